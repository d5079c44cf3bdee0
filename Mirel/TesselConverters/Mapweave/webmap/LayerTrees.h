#pragma once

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

void ShowParents(ILayer* root, ILayer* layer);

// Nothing unless it is a sub-layer of a map service.
std::optional<int32_t> SubLayerIdOf(ILayer* layer);

// Null unless it is a sub-layer of a WMS layer.
Ref<IWMSLayerDescription> WMSDescriptionOf(ILayer* layer);

// That of the class's workspace; null when it has none.
Ref<ISQLSyntax> SQLSyntaxOf(IFeatureClass* features);

}  // namespace mapweave
