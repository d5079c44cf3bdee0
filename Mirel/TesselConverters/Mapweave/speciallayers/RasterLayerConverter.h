#pragma once

#include "model/older/rasters.h"
#include "speciallayers/RasterLayerConverterBase.h"
#include "speciallayers/SpecialLayerConverter.h"

struct ICIMFeatureTable;
struct ICIMImageServiceLayer;
struct ICIMRasterLayer;
struct ICIMRasterTable;
struct IDisplayTable;
struct IServiceRasterLayer;
struct ITable;

namespace mapweave {

// Converts layers that draw one raster, be it a file's, an image service's or a mosaic's.
class RasterLayerConverter : public SpecialLayerConverter<IRasterLayer, CRasterLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_RasterLayerConverter;
    static constexpr TextView kClassName = u"RasterLayerConverter";

    RasterLayerConverter() : SpecialLayerConverter(kRasterKind) {}

    HRESULT Reset() override;

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    HRESULT BuildLayer(IRasterLayer* layer, Ref<ICIMDefinition>& definition) override;

    void ConvertRasterDataSource(IRasterLayer* layer, ICIMRasterLayer* cimLayer);
    Ref<ICIMDataConnection> GetLayerDataConnection(IRasterLayer* layer);
    Ref<ICIMRasterColorizer> CreateTilePackageColorizer(IRasterLayer* layer) const;
    Ref<ICIMRasterTable> ConvertAttributeTable(IRasterLayer* layer, ITable* displayed);

    // A table that is shown by the named field, or by the one that suits best; null when none can be created.
    static Ref<ICIMRasterTable> CreateCIMRasterTable(ITable* source, TextView displayField = {});

    // ImageServiceLayers.cpp

    void ConvertImageServiceLayer(IServiceRasterLayer* layer, ICIMImageServiceLayer* cimLayer);
    Ref<ICIMFeatureTable> ConvertImageCatalog(IServiceRasterLayer* layer) const;
    void ConvertServiceRendering(IUnknown* layer, ICIMImageServiceLayer* cimLayer);
    Ref<ICIMSymbolReference> ConvertServiceSymbol(IUnknown* symbol);

    Ref<IMapweaveImpl> m_symbolConverter;
};

}  // namespace mapweave
