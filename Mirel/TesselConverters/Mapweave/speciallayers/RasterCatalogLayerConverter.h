#pragma once

#include "layers/FeatureLayerConverterBase.h"
#include "speciallayers/RasterLayerConverterBase.h"
#include "speciallayers/SpecialLayerConverter.h"

struct ICIMFeatureTable;
struct ICIMRasterCatalogLayer;
struct ICIMRasterCatalogRasterSettings;
struct IRasterCatalogDisplay;
struct IRasterCatalogLayer;
struct IRasterCatalogRasterSettings;
struct IRasterCatalogTable;

namespace mapweave {

class FeatureAndRasterState : public CFeatureLayerConverterBase, public CRasterLayerConverterBase {};

// Converts a layer over a table of rasters: their footprints as a feature layer, the rasters as a raster
// layer. The manager does not have it by default.
class RasterCatalogLayerConverter : public SpecialLayerConverter<IUnknown, FeatureAndRasterState> {
public:
    static constexpr CLSID kClassID = CLSID_RasterCatalogLayerConverter;
    static constexpr TextView kClassName = u"RasterCatalogLayerConverter";

    RasterCatalogLayerConverter() : SpecialLayerConverter(kRasterCatalogKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(IUnknown* layer, Ref<ICIMDefinition>& definition) override;

    void BuildLayerContent(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer);
    void ConvertFootprintTable(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer);
    void ConvertFootprintSymbology(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer);

    // Each of the two kinds of layer has its raster side only if this is true.
    bool ConvertDisplaySettings(IUnknown* layer, ICIMRasterCatalogLayer* cimLayer);

    void ConvertDisplayRasters(IRasterCatalogDisplay* display, ICIMRasterCatalogLayer* cimLayer);
    void ConvertCatalogRaster(IRasterCatalogLayer* layer, ICIMRasterCatalogLayer* cimLayer);

    // Those that convert; false only when there is nowhere to put them.
    bool ConvertColorizers(IUnknown* layer, std::span<const Ref<IUnknown>> renderers,
                           ICIMRasterCatalogLayer* cimLayer);

    Ref<ICIMRasterCatalogRasterSettings> ConvertRasterSettings(IRasterCatalogRasterSettings* source,
                                                               IUnknown* layer);
    Ref<ICIMFeatureTable> ConvertCatalogTable(IRasterCatalogTable* catalog, IUnknown* layer);
};

}  // namespace mapweave
