#pragma once

#include "com/Unknown.h"

struct ICIMCamera;
struct ICIMMapDefinition;
struct IMap;
struct ISpatialReference;
struct IViewCamera3D;

// The cameras and lights of maps that are shown in three dimensions; any other map has neither.
namespace mapweave {

void ConvertSceneCamera(IMap* map, ICIMMapDefinition* cimMap);
void ConvertSceneLighting(IMap* map, ICIMMapDefinition* cimMap);

Ref<IViewCamera3D> GetActiveViewCamera(IMap* map);

// Null unless the map is a scene or a globe.
Ref<ISpatialReference> SceneSpatialReference(IMap* map);

// Null without a camera, and for a parallel view that shows no extent.
Ref<ICIMCamera> MakeCIMCamera(IViewCamera3D* camera, ISpatialReference* reference);

// The scale at which a camera with that field of view, in degrees, shows what lies at the distance.
double ViewScale(double fieldAngle, double distance);

}  // namespace mapweave
