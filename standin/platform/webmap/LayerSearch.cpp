/*
 * Walks a layer tree depth first with an explicit stack instead of recursion, and keeps the chain
 * of groups above the current layer so that a cycle ends the descent.
 */
#include "platform/webmap/LayerSearch.h"

#include <unordered_set>

std::vector<Ref<ILayer>> ChildrenOf(IUnknown* layer) {
    const auto composite = Query<ICompositeLayer>(layer);
    return composite ? composite->Layers() : std::vector<Ref<ILayer>>();
}

void ForEachLayer(const std::vector<Ref<ILayer>>& layers, bool within,
                  const std::function<void(ILayer*)>& meet) {
    struct Pending {
        Ref<ILayer> layer;
        size_t groupsAbove;
    };
    // The layers still to be met, the next one last.
    std::vector<Pending> pending;
    // Pushed in reverse, so that the first layer is popped first.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) pending.push_back({*layer, 0});
    // The groups above the layer met last, outermost first.
    std::vector<IUnknown*> path;
    std::unordered_set<IUnknown*> onPath;
    while (!pending.empty()) {
        const auto [layer, groupsAbove] = std::move(pending.back());
        pending.pop_back();
        if (!layer) continue;
        // Drops the groups that the walk has left: with A and B on the path and a next layer whose
        // groupsAbove is 1, B goes and A stays.
        for (; path.size() > groupsAbove; path.pop_back()) onPath.erase(path.back());
        IUnknown* const identity = Identity(layer);
        // Tests ancestors only, so a layer held by two separate groups is met twice.
        if (onPath.contains(identity)) continue;
        meet(layer);
        const auto composite = within ? Query<ICompositeLayer>(layer) : nullptr;
        if (!composite) continue;
        path.push_back(identity);
        onPath.insert(identity);
        const std::vector<Ref<ILayer>> held = composite->Layers();
        for (auto inner = held.rbegin(); inner != held.rend(); ++inner)
            pending.push_back({*inner, groupsAbove + 1});
    }
}
