#pragma once

#include <unordered_map>
#include <unordered_set>

#include "model/older/layers.h"

struct IEnumLayer;
struct IFeatureClass;
struct IMap;
struct ISQLSyntax;
struct IWMSLayerDescription;

// Small steps on layers and their trees that several readers share. Null is allowed for every layer.
namespace mapweave {

void AddToMap(IMap* map, ILayer* layer);        // on top
void AddToGroup(ILayer* group, ILayer* layer);  // at the bottom

Ref<ILayer> FirstChildOf(ILayer* layer);
Ref<ILayer> FirstOf(IEnumLayer* layers);

// Of the layer and all within it.
void SetLayerVisibility(ILayer* layer, bool visible);

// The group that holds each layer of a tree, noted as an index walks down from the root, so that the groups
// above a layer are found without walking the tree again for each layer that a list names.
class LayerHolders {
public:
    explicit LayerHolders(ILayer* root) : m_root(Identity(root)) {}

    // Where the walk first meets the layer; later meetings of it change nothing.
    void Note(ILayer* holder, ILayer* layer);

    // Switches on the groups between the root and the layer, innermost first. A group switched on before, and
    // so every group above it, is not switched on again.
    void ShowAbove(ILayer* layer);

private:
    IUnknown* m_root;
    std::unordered_map<IUnknown*, Ref<ILayer>> m_holders;  // by the layer's identity; none for the root's own
    std::unordered_set<IUnknown*> m_shown;
};

// Nothing unless it is a sub-layer of a map service.
std::optional<int32_t> SubLayerIdOf(ILayer* layer);

// Null unless it is a sub-layer of a WMS layer.
Ref<IWMSLayerDescription> WMSDescriptionOf(ILayer* layer);

// That of the class's workspace; null when it has none.
Ref<ISQLSyntax> SQLSyntaxOf(IFeatureClass* features);

}  // namespace mapweave
