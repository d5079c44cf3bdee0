#pragma once

#include "model/cim/service_layers.h"
#include "model/older/layers.h"
#include "speciallayers/SpecialLayerConverter.h"

namespace mapweave {

// The steps that the converters of tiled, WMS, dynamic and globe service layers share.
class ServiceLayerConverterBase : public CLayerConverterBase {
public:
    HRESULT Reset() override;

protected:
    // Whatever becomes of the content, the CIM layer is handed out.
    HRESULT BuildServiceLayer(const CLSID& classID, ILayer* layer, Ref<ICIMDefinition>& definition);

    virtual HRESULT BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) = 0;

    // Reports a layer whose service cannot be reached.
    bool CheckValid(ILayer* layer);

    static Ref<ICIMConnection> ConnectionOf(IUnknown* layer);

    // Only a map server layer has them.
    HRESULT ConvertServerColors(ILayer* layer, ICIMServiceLayer* cimLayer);

    // A missing colour is no failure.
    HRESULT ConvertOptionalColor(IUnknown* color, Ref<ICIMColor>& result);

private:
    void SetServiceLayerName(ILayer* layer, ICIMDefinition* definition);
    void FillServiceLayerDefinition(ILayer* layer, ICIMLayerDefinition* definition);
};

template <class Kind = ILayer, class... OtherInterfaces>
class ServiceLayerConverter
    : public SpecialLayerConverter<Kind, ServiceLayerConverterBase, OtherInterfaces...> {
protected:
    explicit ServiceLayerConverter(const LayerKind& kind)
        : SpecialLayerConverter<Kind, ServiceLayerConverterBase, OtherInterfaces...>(kind) {}

    bool EndsConversion(HRESULT built) const override { return built != S_OK; }
};

}  // namespace mapweave
