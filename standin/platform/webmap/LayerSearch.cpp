#include "platform/webmap/LayerSearch.h"

std::vector<Ref<ILayer>> ChildrenOf(IUnknown* layer) {
    const auto composite = Query<ICompositeLayer>(layer);
    return composite ? composite->Layers() : std::vector<Ref<ILayer>>();
}

bool CollectParents(IUnknown* root, ILayer* layer, std::vector<Ref<ILayer>>& parents) {
    for (const auto& child : ChildrenOf(root)) {
        if (IsSameObject(child, layer)) return true;
        if (CollectParents(child, layer, parents)) {
            parents.push_back(child);
            return true;
        }
    }
    return false;
}
