#include "model/older/layers.h"
#include "model/older/maps.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

void CollectLayers(const std::vector<Ref<ILayer>>& layers, const IID& kind, bool recursive,
                   IEnumLayer* found) {
    for (const auto& layer : layers) {
        if (!layer) continue;
        Ref<IUnknown> answer;
        if (kind == GUID_NULL || SUCCEEDED(layer->QueryInterface(kind, answer.PutVoid()))) found->Add(layer);
        const auto composite = recursive ? Query<ICompositeLayer>(layer) : nullptr;
        if (composite) CollectLayers(composite->Layers(), kind, true, found);
    }
}

class LayerWalk : public model::Stored<IMap> {
    HRESULT EnumerateLayers(const GUID& kind, FlagValue recursive, IEnumLayer** layers) override {
        const auto found = Create<LayerSequence>();
        if (!found) return E_OUTOFMEMORY;
        CollectLayers(Layers(), kind, recursive, found);
        return HandOut(found, layers);
    }
};

class TopLevelLayers : public model::Stored<ILayerSource> {
    HRESULT GetLayers(IEnumLayer** layers) override {
        return As<IMap>()->EnumerateLayers(GUID_NULL, false, layers);
    }
};

const model::Behaviour<LayerWalk> kLayerWalk;
const model::Behaviour<TopLevelLayers> kTopLevelLayers;

}  // namespace
}  // namespace host
