#pragma once

#include <functional>

#include "model/older/layers.h"

// The children of a composite layer; none for any other.
std::vector<Ref<ILayer>> ChildrenOf(IUnknown* layer);

// Meets each of the layers, and with `within` those that composite layers hold too, each before those that it
// holds, in a loop of its own, as a host can nest groups to any depth. A host can also put a group inside
// itself, or inside what it holds: there it is not met again.
void ForEachLayer(const std::vector<Ref<ILayer>>& layers, bool within,
                  const std::function<void(ILayer*)>& meet);

// The layer itself and those within it that answer I, each before its children.
template <class I>
void FindMatchingLayers(ILayer* layer, std::vector<Ref<I>>& found) {
    ForEachLayer({Ref<ILayer>(layer)}, true, [&](ILayer* each) {
        if (auto match = Query<I>(each)) found.push_back(std::move(match));
    });
}
