#pragma once

#include "model/older/services.h"
#include "speciallayers/ServiceLayerConverter.h"

namespace mapweave {

// Converts the layer of a map service that draws each picture on request.
class DynamicServiceLayerConverter : public ServiceLayerConverter<IMapServerLayer> {
public:
    static constexpr CLSID kClassID = CLSID_DynamicServiceLayerConverter;
    static constexpr TextView kClassName = u"DynamicServiceLayerConverter";

    DynamicServiceLayerConverter() : ServiceLayerConverter(kDynamicServiceKind) {}

    // Unlike the others, it keeps its text and its contexts.
    HRESULT Reset() override;

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(IMapServerLayer* layer, Ref<ICIMDefinition>& definition) override;
    HRESULT BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) override;
};

}  // namespace mapweave
