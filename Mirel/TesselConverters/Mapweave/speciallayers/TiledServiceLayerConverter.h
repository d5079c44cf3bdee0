#pragma once

#include "speciallayers/ServiceLayerConverter.h"

namespace mapweave {

// Converts layers that draw ready-made tiles: those of a provider, a WMTS service or a map service's cache.
class TiledServiceLayerConverter : public ServiceLayerConverter<> {
public:
    static constexpr CLSID kClassID = CLSID_TiledServiceLayerConverter;
    static constexpr TextView kClassName = u"TiledServiceLayerConverter";

    TiledServiceLayerConverter() : ServiceLayerConverter(kTiledServiceKind) {}

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) override;
    HRESULT BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) override;

    HRESULT ConvertServiceSide(ILayer* layer, ICIMServiceLayer* cimLayer);
    bool LiesOnGround(ICIMLayerDefinition* cimLayer) const;
};

}  // namespace mapweave
