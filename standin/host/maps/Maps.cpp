#include <algorithm>

#include "model/older/layers.h"
#include "model/older/maps.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

// Each layer before those that it holds, in a loop of its own, as a host can nest groups to any depth.
void CollectLayers(std::vector<Ref<ILayer>> layers, const IID& kind, bool recursive, IEnumLayer* found) {
    // The layers still to be met, the next one last.
    std::ranges::reverse(layers);
    while (!layers.empty()) {
        const Ref<ILayer> layer = std::move(layers.back());
        layers.pop_back();
        if (!layer) continue;
        Ref<IUnknown> answer;
        if (kind == GUID_NULL || SUCCEEDED(layer->QueryInterface(kind, answer.PutVoid()))) found->Add(layer);
        const auto composite = recursive ? Query<ICompositeLayer>(layer) : nullptr;
        if (!composite) continue;
        const std::vector<Ref<ILayer>> held = composite->Layers();
        layers.insert(layers.end(), held.rbegin(), held.rend());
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
