/*
 * Declares the converter for terrain layers. It takes its renderer handling from
 * CSurfaceLayerConverterBase, passed as the base of CommonShapeConverter, and itself adds the
 * class test, the layer content and the callback that adds the terrain extras.
 */
#pragma once

#include "model/cim/surfaces.h"
#include "model/older/surfaces.h"
#include "speciallayers/SpecialLayerConverter.h"
#include "speciallayers/SurfaceLayerConverterBase.h"

namespace mapweave {

class TerrainLayerConverter
    : public CommonShapeConverter<ITerrainLayer, CIMTerrainLayer, CSurfaceLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_TerrainLayerConverter;
    static constexpr TextView kClassName = u"TerrainLayerConverter";

    TerrainLayerConverter() : CommonShapeConverter(kTerrainKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayerContent(ITerrainLayer* layer, ICIMTerrainLayer* cimLayer) override;

    Ref<ICIMTinRendererList> ConvertSurfaceRenderers(ITerrainLayer* layer);
};

}  // namespace mapweave
