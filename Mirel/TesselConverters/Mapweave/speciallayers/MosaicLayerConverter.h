#pragma once

#include "model/cim/rasters.h"
#include "model/older/rasters.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

// Converts a mosaic. Its three feature layers and its raster layer become layers of their own, which the CIM
// mosaic names by URI.
class MosaicLayerConverter : public CommonShapeConverter<IMosaicLayer, CIMMosaicLayer> {
public:
    static constexpr CLSID kClassID = CLSID_MosaicLayerConverter;
    static constexpr TextView kClassName = u"MosaicLayerConverter";

    MosaicLayerConverter() : CommonShapeConverter(kMosaicKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    HRESULT BuildLayerContent(IMosaicLayer* layer, ICIMMosaicLayer* cimLayer) override;

    void ConvertDataSource(IMosaicLayer* layer, ICIMMosaicLayer* cimLayer);

    // Gives the converted layer its URI and kind. It stays null when the mosaic lacks the sub-layer or that
    // does not become a CIMSubLayer; the only failure is E_ABORT.
    template <class CIMSubLayer>
    HRESULT ConvertMember(ILayer* subLayer, MosaicSubLayerKind kind, Ref<CIMSubLayer>& converted);
    HRESULT ConvertFeatureSubLayer(ILayer* subLayer, MosaicSubLayerKind kind,
                                   Ref<ICIMRenderedLayer>& converted);
    HRESULT ConvertRasterSubLayer(ILayer* subLayer, Ref<ICIMRasterLayer>& converted);
};

}  // namespace mapweave
