#pragma once

#include "model/library/service_layers.h"
#include "speciallayers/ServiceLayerConverter.h"

namespace mapweave {

// Converts one layer of a globe service. One that gives the globe its heights is left to the map converter.
class GlobeServiceLayerConverter : public ServiceLayerConverter<ILayer, IGlobeServiceLayerConverter> {
public:
    static constexpr CLSID kClassID = CLSID_GlobeServiceLayerConverter;
    static constexpr TextView kClassName = u"GlobeServiceLayerConverter";

    GlobeServiceLayerConverter() : ServiceLayerConverter(kGlobeServiceKind) {}

    HRESULT GetServiceDataConnection(IUnknown* layer, ICIMConnection** connection) override;

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) override;
    HRESULT BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) override;
};

}  // namespace mapweave
