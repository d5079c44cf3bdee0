#pragma once

#include "com/Unknown.h"

struct ICIMCamera;
struct ICIMMapDefinition;
struct IGlobeViewCamera;
struct IMap;
struct ISpatialReference;
struct IViewCamera3D;

// The cameras and lights of maps that are shown in three dimensions; any other map has neither.
namespace mapweave {

inline constexpr double kStraightDown = -90.0;

// The values of a CIM camera.
struct CameraView {
    double x = 0, y = 0, z = 0;
    double heading = 0, pitch = kStraightDown, roll = 0;
    double scale = 0;
};

void ConvertSceneCamera(IMap* map, ICIMMapDefinition* cimMap);
void ConvertSceneLighting(IMap* map, ICIMMapDefinition* cimMap);

Ref<IViewCamera3D> GetActiveViewCamera(IMap* map);

// Null unless the map is a scene or a globe.
Ref<ISpatialReference> SceneSpatialReference(IMap* map);

// Null without a camera, and for a parallel view that shows no extent.
Ref<ICIMCamera> MakeCIMCamera(IViewCamera3D* camera, ISpatialReference* reference);

// A heading or pitch that is no number gets its default.
Ref<ICIMCamera> MakeCIMCamera(const CameraView& view);

// Without a scale, and with Z in the camera's own unit.
CameraView PerspectiveView(IViewCamera3D* camera);

// Looks straight down unless it is to be oriented as the camera is.
CameraView GlobeView(IGlobeViewCamera* camera, double fieldAngle, bool oriented);

// What turns a scene's heights into metres; in a geographic scene they count in degrees.
double MetersInUnit(ISpatialReference* reference);

// The scale at which a camera with that field of view, in degrees, shows what lies at the distance.
double ViewScale(double fieldAngle, double distance);

}  // namespace mapweave
