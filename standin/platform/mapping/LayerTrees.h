#pragma once

#include <functional>

#include "com/Unknown.h"

struct ICIMLayerDefinition;
struct ICIMRepository;
struct IMELayer;
struct IMELayerContainer;
struct IMEMap;
struct IStringArray;

// Walks over the layers of stored maps and groups, at any depth. A null argument has no layers.
namespace LayerUtil {

void ForEachLayer(IMELayerContainer* container, const std::function<void(IMELayer*)>& visit);
void ForEachSublayer(ICIMRepository* repository, ICIMLayerDefinition* group,
                     const std::function<void(ICIMLayerDefinition*)>& visit);

// The URIs of the layers that a group holds; null for any other layer.
Ref<IStringArray> GetByReferenceSublayers(ICIMLayerDefinition* layer);

// A scene draws a group either on the ground or in space. So a top-level group with feature layers of both
// kinds keeps those in space, and a copy of it that follows it takes its other members.
void SplitMixedGroupLayers(IMEMap* map, ICIMRepository* repository);

}  // namespace LayerUtil

namespace RepositorySync {

// 0 for no repository.
int32_t GetRepositoryID(ICIMRepository* repository);

}  // namespace RepositorySync
