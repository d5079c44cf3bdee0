#pragma once

#include "com/Unknown.h"

struct ICIMCamera;
struct ISpatialReference;

// The cameras of three-dimensional places. The host's own cameras work out where the observer stands.
namespace mapweave {

// Angles are degrees.
struct BookmarkViewState {
    double RollAngle = 0;
    double Azimuth = 0;
    double Inclination = 0;
    double TargetX = 0;
    double TargetY = 0;
    double TargetZ = 0;
    double ViewingDistance = 0;
    double ViewFieldAngle = 0;
};

// A place in such a spatial reference was taken on a globe, and any other in a scene.
bool IsGeographic(ISpatialReference* reference);

Ref<ICIMCamera> MakeGeographicCamera(const BookmarkViewState& view);
Ref<ICIMCamera> MakePlanarCamera(const BookmarkViewState& view, ISpatialReference* target);

// Makes the camera of a scene's place one for a globe. Its scale stays.
void PlaceCameraOnGlobe(ICIMCamera* camera, const BookmarkViewState& view, ISpatialReference* fileReference,
                        ISpatialReference* target);

}  // namespace mapweave
