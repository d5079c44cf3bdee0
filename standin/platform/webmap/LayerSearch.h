#pragma once

#include "model/older/layers.h"

// The children of a composite layer; none for any other.
std::vector<Ref<ILayer>> ChildrenOf(IUnknown* layer);

// The layer itself and those within it that answer I, each before its children.
template <class I>
void FindMatchingLayers(ILayer* layer, std::vector<Ref<I>>& found) {
    if (auto match = Query<I>(layer)) found.push_back(std::move(match));
    for (const auto& child : ChildrenOf(layer)) FindMatchingLayers(child.Get(), found);
}

// The composite layers between the root, which is not among them, and the layer. False when it is not there.
bool CollectParents(IUnknown* root, ILayer* layer, std::vector<Ref<ILayer>>& parents);
