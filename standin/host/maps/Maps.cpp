#include <unordered_set>

#include "model/older/layers.h"
#include "model/older/maps.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

// Each layer before those that it holds, in a loop of its own, as a host can nest groups to any depth. A host
// can also put a group inside itself, or inside what it holds: there it is not listed again.
void CollectLayers(const std::vector<Ref<ILayer>>& top, const IID& kind, bool recursive, IEnumLayer* found) {
    struct Pending {
        Ref<ILayer> layer;
        size_t groupsAbove;
    };
    // The layers still to be met, the next one last.
    std::vector<Pending> pending;
    for (auto layer = top.rbegin(); layer != top.rend(); ++layer) pending.push_back({*layer, 0});
    // The groups above the layer met last, outermost first.
    std::vector<IUnknown*> path;
    std::unordered_set<IUnknown*> onPath;
    while (!pending.empty()) {
        const auto [layer, groupsAbove] = std::move(pending.back());
        pending.pop_back();
        if (!layer) continue;
        for (; path.size() > groupsAbove; path.pop_back()) onPath.erase(path.back());
        IUnknown* const identity = Identity(layer);
        if (onPath.contains(identity)) continue;
        Ref<IUnknown> answer;
        if (kind == GUID_NULL || SUCCEEDED(layer->QueryInterface(kind, answer.PutVoid()))) found->Add(layer);
        const auto composite = recursive ? Query<ICompositeLayer>(layer) : nullptr;
        if (!composite) continue;
        path.push_back(identity);
        onPath.insert(identity);
        const std::vector<Ref<ILayer>> held = composite->Layers();
        for (auto inner = held.rbegin(); inner != held.rend(); ++inner)
            pending.push_back({*inner, groupsAbove + 1});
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
