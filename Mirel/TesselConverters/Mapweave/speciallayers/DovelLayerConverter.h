#pragma once

#include "model/cim/surfaces.h"
#include "model/older/statistical_surfaces.h"
#include "speciallayers/SpecialLayerConverter.h"
#include "speciallayers/SurfaceLayerConverterBase.h"

namespace xml {
class Node;
}

namespace mapweave {

// Converts a statistical surface. Its analysis travels as XML; without that the layer is of no use, so
// anything but S_OK from a step leaves no layer.
class DovelLayerConverter
    : public CommonShapeConverter<IDovelLayer, CIMDovelLayer, CSurfaceLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_DovelLayerConverter;
    static constexpr TextView kClassName = u"DovelLayerConverter";

    DovelLayerConverter() : CommonShapeConverter(kDovelKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    bool SpoilsLayer(HRESULT answer) const override { return answer != S_OK; }
    HRESULT BuildLayerContent(IDovelLayer* layer, ICIMDovelLayer* cimLayer) override;

    Ref<ICIMDovelDataSource> ConvertDataSource(IDovelLayer* layer, IDovelDataSource* source) const;

    // Adds one renderer to the list, and its XML to `description`.
    HRESULT ConvertRenderer(IDovelLayer* layer, const xml::Node& description, ICIMDovelRendererList* list);
    HRESULT ConvertBreaks(IDovelClassification* classification, ICIMDovelClassBreaksRenderer* renderer);
};

}  // namespace mapweave
