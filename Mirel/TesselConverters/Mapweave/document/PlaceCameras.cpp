/*
 * Turns stored view states into CIM cameras by setting up one of the host's 3D cameras and reading
 * back where it stands. Two functions make a new CIM camera, one by way of a globe and one by way
 * of a planar view; PlaceCameraOnGlobe changes a camera that it is given. In all three the points
 * are set before Aim applies the angles, and the result is read last.
 */
#include "document/PlaceCameras.h"

#include <cmath>

#include "com/Persistence.h"
#include "document/Cameras.h"
#include "model/cim/maps.h"
#include "model/older/cameras.h"
#include "model/older/geometry.h"
#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

// In radii of the globe, like the distance.
constexpr WKSPointZ kFirstGlobeObserver{1.1522274605785787, -1.3731712156302243, 1.7925477143849613};
constexpr double kDistanceOnGlobe = 0.1;

constexpr double kHeightOnGlobe = 1000000.0;

Ref<IPoint> TargetOf(const BookmarkViewState& view, ISpatialReference* reference = nullptr) {
    return geometry::MakePointZ({view.TargetX, view.TargetY, view.TargetZ}, reference);
}

// A camera takes angles only once it has had both of its points.
Ref<IViewCamera3D> NewCamera(const CLSID& classID, IPoint* target, const WKSPointZ& observer) {
    const auto camera = Create<IViewCamera3D>(classID);
    if (!camera) return nullptr;
    camera->SetTarget(target);
    camera->SetObserver(geometry::MakePointZ(observer));
    camera->Update();
    return camera;
}

Ref<IViewCamera3D> NewGlobeCamera() {
    return NewCamera(CLSID_GlobeViewCamera, geometry::MakePointZ({}), kFirstGlobeObserver);
}

void Aim(IViewCamera3D* camera, const BookmarkViewState& view) {
    camera->SetAzimuth(view.Azimuth);
    camera->SetInclination(view.Inclination);
    camera->SetRollAngle(view.RollAngle);
    camera->SetViewingDistance(view.ViewingDistance);
    camera->SetViewFieldAngle(view.ViewFieldAngle);
    camera->Update();
}

}  // namespace

bool IsGeographic(ISpatialReference* reference) {
    return Answers<IGeographicCoordinateSystem>(reference) && !Answers<IProjectedCoordinateSystem>(reference);
}

Ref<ICIMCamera> MakeGeographicCamera(const BookmarkViewState& view) {
    const auto camera = NewGlobeCamera();
    const auto globe = Query<IGlobeViewCamera>(camera);
    if (!globe) return nullptr;
    camera->SetTarget(TargetOf(view));
    Aim(camera, view);
    return MakeCIMCamera(GlobeView(globe, view.ViewFieldAngle, true));
}

Ref<ICIMCamera> MakePlanarCamera(const BookmarkViewState& view, ISpatialReference* target) {
    // The origin serves as a first observer, because both points are needed before the angles; Aim
    // then sets direction and distance.
    const auto camera = NewCamera(CLSID_ViewCamera3D, TargetOf(view), {});
    if (!camera) return nullptr;
    camera->SetTarget(TargetOf(view));
    Aim(camera, view);
    CameraView result = PerspectiveView(camera);
    // The height goes into the scale in metres: with a unit of 0.3048 metres, a z of 1000 counts
    // as 304.8. The camera's own z is not converted.
    result.scale = ViewScale(view.ViewFieldAngle, result.z * MetersInUnit(target));
    return MakeCIMCamera(result);
}

void PlaceCameraOnGlobe(ICIMCamera* camera, const BookmarkViewState& view, ISpatialReference* fileReference,
                        ISpatialReference* target) {
    const auto viewCamera = NewGlobeCamera();
    const auto globe = Query<IGlobeViewCamera>(viewCamera);
    const auto point = TargetOf(view, fileReference);
    if (!globe || !point) return;
    // Project changes the point in place. If it fails, the CIM camera is left as it was.
    if (!AreEqualObjects(fileReference, target) && FAILED(point->Project(target))) return;
    // Latitude goes first, so a point with X 8 and Y 47 is passed as 47, 8.
    globe->PutTargetLatLonAlt(point->Y(), point->X(), point->Z());

    BookmarkViewState onGlobe = view;
    onGlobe.Inclination = -view.Inclination;
    onGlobe.ViewingDistance = kDistanceOnGlobe;
    Aim(viewCamera, onGlobe);

    const CameraView result = GlobeView(globe, view.ViewFieldAngle, true);
    camera->SetHeading(std::isnan(result.heading) ? 0 : result.heading);
    camera->SetRoll(result.roll);
    // Whatever sign the globe reports, a numeric pitch ends at or below zero: 35 and -35 both give
    // -35. A pitch that is not a number becomes kStraightDown.
    camera->SetPitch(std::isnan(result.pitch) ? kStraightDown : -std::abs(result.pitch));
    camera->SetX(result.x);
    camera->SetY(result.y);
    // Fixed for every view, so the z worked out above is not used.
    camera->SetZ(kHeightOnGlobe);
}

}  // namespace mapweave
