/*
 * Declares the converter for TIN layers. CommonShapeConverter is built on
 * CSurfaceLayerConverterBase here, which supplies the collecting and converting of renderers, so
 * that this class adds just the class test, the layer content and the choice of surface kind.
 */
#pragma once

#include "model/cim/surfaces.h"
#include "model/older/surfaces.h"
#include "speciallayers/SpecialLayerConverter.h"
#include "speciallayers/SurfaceLayerConverterBase.h"

namespace mapweave {

class TinLayerConverter : public CommonShapeConverter<ITinLayer, CIMTinLayer, CSurfaceLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_TinLayerConverter;
    static constexpr TextView kClassName = u"TinLayerConverter";

    TinLayerConverter() : CommonShapeConverter(kTinKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayerContent(ITinLayer* layer, ICIMTinLayer* cimLayer) override;

    Ref<ICIMTinRendererList> ConvertSurfaceRenderers(ITinLayer* layer);
};

}  // namespace mapweave
