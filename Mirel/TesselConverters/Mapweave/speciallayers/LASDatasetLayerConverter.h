#pragma once

#include "model/cim/surfaces.h"
#include "model/older/surfaces.h"
#include "speciallayers/SpecialLayerConverter.h"
#include "speciallayers/SurfaceLayerConverterBase.h"

namespace mapweave {

// Converts the layer of a point cloud. Some of its renderers have no counterpart and are replaced.
class LASDatasetLayerConverter
    : public CommonShapeConverter<ILasDatasetLayer, CIMLASDatasetLayer, CSurfaceLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_LASDatasetLayerConverter;
    static constexpr TextView kClassName = u"LASDatasetLayerConverter";

    LASDatasetLayerConverter() : CommonShapeConverter(kLasDatasetKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT FillDefinition(ILasDatasetLayer* layer, ICIMDefinition* definition) override;
    HRESULT BuildLayerContent(ILasDatasetLayer* layer, ICIMLASDatasetLayer* cimLayer) override;

    void ConvertLayerSymbols(ILasDatasetLayer* layer, ICIMLASDatasetLayer* cimLayer);
    Ref<ICIMTinRendererList> ConvertSurfaceRenderers(ILasDatasetLayer* layer);

    // `dataset` may be null.
    Ref<ICIMTinRenderer> ConvertPointRenderer(ISurfaceRenderer* source, ILasDataset* dataset);
    Ref<ICIMTinRenderer> ConvertByFamily(ISurfaceRenderer* source);
};

}  // namespace mapweave
