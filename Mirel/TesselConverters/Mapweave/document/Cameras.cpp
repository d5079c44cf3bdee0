/*
 * Derives CIM cameras and lighting from the scene or globe display of an older map. The different
 * kinds of camera are first brought to a common CameraView, with heights in meters and a scale,
 * and MakeCIMCamera turns that into the CIM object. ConvertSceneCamera and ConvertSceneLighting
 * write the results into the CIM map, and leave it untouched when the display offers nothing to
 * convert.
 */
#include "document/Cameras.h"

#include <cmath>

#include "model/cim/map_parts.h"
#include "model/cim/maps.h"
#include "model/older/cameras.h"
#include "model/older/display.h"
#include "model/older/geometry.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "model/older/spatial_references.h"

namespace mapweave {
namespace {

constexpr double kRadiansInDegree = 0.017453292519943295;
constexpr double kDegreesInRadian = 57.29577951308232;
constexpr double kMetersInDegree = 111320.0;
constexpr double kMetersInKilometer = 1000.0;

// Stored definitions were made with just these digits: nearly 55 degrees, and nearly one.
constexpr double kExtentViewAngle = 0.9599311150000001;
constexpr double kLightRadiansInDegree = 0.0174532925194;

constexpr double kExtentMargin = 1.2;
constexpr double kLightSettingsScale = 10.0;

double ZeroIfNaN(double value) {
    return std::isnan(value) ? 0 : value;
}

// Half of the size to give to a side of an extent that has none.
double HalfOfFlatSide(double position, double otherHalf, double halfDepth) {
    // Written as a negation so that NaN is caught too. With no other side to go by, the size
    // follows the position: 200000 gives 2 + 1 = 3.
    if (!(otherHalf > 0)) return std::abs(position) * 1e-5 + 1.0;
    return halfDepth > 0 ? std::min(otherHalf, halfDepth) : otherHalf;
}

std::optional<CameraView> ViewFromExtent(IEnvelope* extent) {
    if (!extent || extent->IsEmpty()) return std::nullopt;
    auto [xMin, yMin, xMax, yMax] = extent->Coords();
    const double halfDepth = (ZeroIfNaN(extent->ZMax()) - ZeroIfNaN(extent->ZMin())) * 0.5;
    // The center is fixed before flat sides are widened, so widening does not move it.
    CameraView view{(xMin + xMax) * 0.5, (yMin + yMax) * 0.5};

    // Both ends move here because the next step measures the width. For a flat y moving yMax is
    // enough, as the radius is taken from the center to the upper corner.
    if (xMin == xMax) {
        const double half = HalfOfFlatSide(xMin, (yMax - yMin) * 0.5, halfDepth);
        xMin -= half;
        xMax += half;
    }
    if (yMin == yMax) yMax += HalfOfFlatSide(yMin, (xMax - xMin) * 0.5, halfDepth);

    // An extent of 6 by 8 has a half diagonal of 5, so the radius is 6 and the height 6 / sin(55
    // degrees), about 7.32.
    const double radius = kExtentMargin * std::hypot(xMax - view.x, yMax - view.y);
    view.z = (radius == 0 ? kExtentMargin : radius) / std::sin(kExtentViewAngle);
    return view;
}

// A parallel camera has no useful distance, so its position comes from its extent and its scale is
// taken over directly. Heading, pitch and roll then keep the defaults of CameraView.
std::optional<CameraView> SceneView(IViewCamera3D* camera, ISpatialReference* reference) {
    if (camera->ProjectionType() == CameraProjection::Parallel) {
        auto view = ViewFromExtent(camera->OrthoExtent());
        if (!view) return std::nullopt;
        view->z *= MetersInUnit(reference);
        view->scale = camera->OrthoScale();
        return view;
    }
    CameraView view = PerspectiveView(camera);
    // The height must be in meters before ViewScale uses it as the distance.
    view.z *= MetersInUnit(reference);
    view.scale = ViewScale(camera->ViewFieldAngle(), view.z);
    return view;
}

Ref<IScreenDisplay> DisplayOf(IMap* map) {
    const auto view = Query<IDisplayView>(map);
    return view ? view->ScreenDisplay() : nullptr;
}

Ref<IViewCamera3D> CameraOf(IViewer* viewer) {
    return viewer ? viewer->Camera() : nullptr;
}

void CopySceneLight(ISceneDisplay* display, ICIMIllumination* illumination) {
    const auto light = display->Light();
    illumination->SetLightLevel(display->LightLevel());
    // The angles cross over: the first comes from B and the second from A. Both turn from radians
    // into degrees, and a display without a light gives 0.
    illumination->SetFirstLightAngle(light ? light->LightAngleB() * kDegreesInRadian : 0);
    illumination->SetSecondLightAngle(light ? light->LightAngleA() * kDegreesInRadian : 0);
}

void CopyGlobeLight(IGlobeDisplay* display, ICIMIllumination* illumination) {
    const auto lighting = Query<IGlobeDisplayLighting>(display);
    if (!lighting) return;
    illumination->SetLightingMode(lighting->LightingSwitch() ? CIMLightingMode::Directed
                                                             : CIMLightingMode::Off);
    illumination->SetLightLevel(lighting->LightLevel());

    const double p = lighting->LightAngles().P * kLightRadiansInDegree;
    const double q = lighting->LightAngles().Q * kLightRadiansInDegree;
    // The three parts form a vector of length one. P = 0 and Q = 0 give (0, 0, 1), and P = 90
    // turns it to about (0, 1, 0).
    illumination->SetDirectionX(std::sin(q) * std::cos(p));
    illumination->SetDirectionY(std::sin(p));
    illumination->SetDirectionZ(std::cos(q) * std::cos(p));

    const auto options = Query<IGlobeCameraOptions>(CameraOf(display->ActiveViewer()));
    illumination->SetCameraSwitch(options && options->CameraSwitch());
    illumination->SetLightOption(lighting->LightOption());
}

}  // namespace

double ViewScale(double fieldAngle, double distance) {
    if (distance == 0) return 1.0;
    // An angle of 90 degrees at a distance of 1000 gives 2 * (2 * 1 * 1000 * 4 / 5) = 3200. The
    // sign of the distance does not matter, and a distance of zero is answered above so that the
    // scale does not become 0.
    return 2 * ((2 * std::tan(fieldAngle * kRadiansInDegree * 0.5)) * std::abs(distance) * 4.0 / 5.0);
}

double MetersInUnit(ISpatialReference* reference) {
    const bool geographic =
        Answers<IGeographicCoordinateSystem>(reference) || Answers<IUnprojectedCoordinateSystem>(reference);
    // Geographic and unprojected references count in degrees, so a height of 0.01 becomes 1113.2
    // meters. Anything else is taken as meters.
    return geographic ? kMetersInDegree : 1.0;
}

// Azimuth 30 becomes heading 150, and inclination 40 becomes pitch -40. The heading is not
// wrapped: azimuth 270 gives -90. The height stays in the units of the scene, and SceneView
// converts it.
CameraView PerspectiveView(IViewCamera3D* camera) {
    CameraView view{
        .heading = 180 - camera->Azimuth(), .pitch = -camera->Inclination(), .roll = camera->RollAngle()};
    if (const auto observer = camera->Observer()) {
        observer->QueryCoords(&view.x, &view.y);
        view.z = observer->Z();
    }
    return view;
}

CameraView GlobeView(IGlobeViewCamera* camera, double fieldAngle, bool oriented) {
    CameraView view;
    // Latitude comes first and goes to y, longitude to x. The altitude is in kilometers and must
    // be converted before the scale is computed from it.
    camera->GetObserverLatLonAlt(&view.y, &view.x, &view.z);
    view.z *= kMetersInKilometer;
    view.scale = ViewScale(fieldAngle, view.z);
    if (oriented) {
        double heading = 0, tilt = 0;
        camera->GetOrientation(&heading, &tilt, &view.roll);
        view.heading = -heading;
        view.pitch = -tilt;
    }
    return view;
}

Ref<ICIMCamera> MakeCIMCamera(const CameraView& view) {
    const auto camera = Create<CIMCamera>();
    if (!camera) return nullptr;
    camera->SetHeading(ZeroIfNaN(view.heading));
    // A camera with no defined pitch looks straight down, while an undefined heading becomes 0.
    camera->SetPitch(std::isnan(view.pitch) ? kStraightDown : view.pitch);
    camera->SetRoll(view.roll);
    camera->SetScale(view.scale);
    camera->SetX(view.x);
    camera->SetY(view.y);
    camera->SetZ(view.z);
    return camera;
}

Ref<IViewCamera3D> GetActiveViewCamera(IMap* map) {
    const auto display = DisplayOf(map);
    if (const auto scene = Query<ISceneDisplay>(display)) return CameraOf(scene->ActiveViewer());
    const auto globe = Query<IGlobeDisplay>(display);
    return globe ? CameraOf(globe->ActiveViewer()) : nullptr;
}

Ref<ISpatialReference> SceneSpatialReference(IMap* map) {
    const auto scene = Query<IScene>(map);
    return scene ? scene->SpatialReference() : nullptr;
}

Ref<ICIMCamera> MakeCIMCamera(IViewCamera3D* camera, ISpatialReference* reference) {
    if (!camera) return nullptr;
    // Tested first, because a globe camera also answers as a general one. The reference plays no
    // part here, as GlobeView makes its own conversion to meters.
    if (const auto globe = Query<IGlobeViewCamera>(camera)) {
        const bool oriented = globe->OrientationMode() == GlobeOrientationMode::Oriented;
        return MakeCIMCamera(GlobeView(globe, camera->ViewFieldAngle(), oriented));
    }
    const auto view = SceneView(camera, reference);
    return view ? MakeCIMCamera(*view) : nullptr;
}

void ConvertSceneCamera(IMap* map, ICIMMapDefinition* cimMap) {
    const auto camera = MakeCIMCamera(GetActiveViewCamera(map), SceneSpatialReference(map));
    if (const auto content = Query<ICIMMap>(cimMap); content && camera) content->SetCamera(camera);
}

void ConvertSceneLighting(IMap* map, ICIMMapDefinition* cimMap) {
    const auto display = DisplayOf(map);
    if (!display) return;
    const auto scene = Query<ISceneDisplay>(display);
    const auto globe = Query<IGlobeDisplay>(display);
    // The query cannot give null here, since DisplayOf reached the display through the same
    // interface.
    const auto settings = Query<IDisplayView>(map)->LightSettings();
    const auto content = Query<ICIMMap>(cimMap);
    const auto illumination = scene || globe || settings ? Create<CIMIllumination>() : nullptr;
    if (!illumination || !content) return;

    // The starting value for a globe that offers no lighting and a map without settings.
    illumination->SetLightLevel(0);
    if (scene) CopySceneLight(scene, illumination);
    if (globe) CopyGlobeLight(globe, illumination);
    // Applied last, so the map's own settings replace the level and angles of the scene or globe.
    // A level of 5 becomes 50. The mode and direction from a globe remain.
    if (settings) {
        illumination->SetLightLevel(settings->Level() * kLightSettingsScale);
        illumination->SetFirstLightAngle(settings->FirstAngle());
        illumination->SetSecondLightAngle(settings->SecondAngle());
    }
    content->SetIllumination(illumination);
}

}  // namespace mapweave
