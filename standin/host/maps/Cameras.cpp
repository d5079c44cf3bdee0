/*
 * Keeps a camera's observer, target, angles and distance in agreement and derives a globe camera's
 * position from them. The setters only store a value and note whether the observer or the angles
 * changed last; Update then recomputes the other side, so it has to follow them. On a globe,
 * coordinates start at the centre and the radius counts as 1, and directions are measured against
 * the local east, north and up at a place.
 */
#include <cmath>
#include <numbers>

#include "com/Persistence.h"
#include "model/older/bookmarks.stored.h"
#include "model/older/cameras.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/Space.h"

namespace host {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Globe coordinates are multiples of this radius, so altitudes are converted with it in both
// directions.
constexpr double kGlobeRadiusKilometers = 6378.137;

// Degrees: clockwise from Y, and up from the plane of X and Y.
struct Direction {
    double azimuth, inclination, length;
};

WKSPointZ VectorOf(const Direction& d) {
    // The part of the length that lies in the plane of X and Y. Azimuth 90, inclination 0 and
    // length 2 give (2, 0, 0).
    const double level = d.length * std::cos(d.inclination * kDegree);
    return {level * std::sin(d.azimuth * kDegree), level * std::cos(d.azimuth * kDegree),
            d.length * std::sin(d.inclination * kDegree)};
}

Direction DirectionOf(const WKSPointZ& v) {
    // X comes first in atan2 because the azimuth starts at Y and runs clockwise: (1, 0, 0) gives
    // 90. A zero vector gives zeros throughout.
    return {std::atan2(v.X, v.Y) / kDegree, std::atan2(v.Z, std::hypot(v.X, v.Y)) / kDegree,
            geometry::Norm(v)};
}

WKSPointZ PlaceOf(IPoint* point) {
    return {point->X(), point->Y(), point->Z()};
}

// The directions east, north and up. A scene has the same everywhere, and so does the centre of a globe.
class Horizon {
public:
    explicit Horizon(const WKSPointZ& place) : m_origin(place) {}

    static Horizon OnGlobe(const WKSPointZ& place) {
        Horizon horizon(place);
        if (geometry::Norm(place) == 0) return horizon;
        const auto [azimuth, latitude, radius] = DirectionOf(place);
        // Azimuth runs clockwise but longitude eastwards runs the other way, hence the minus. At
        // (1, 0, 0) the azimuth is 90 and the latitude 0, which makes east (0, 1, 0), north (0, 0,
        // 1) and up (1, 0, 0).
        horizon.m_east = VectorOf({azimuth - 90, 0, 1});
        horizon.m_north = VectorOf({azimuth, latitude + 90, 1});
        horizon.m_up = VectorOf({azimuth, latitude, 1});
        return horizon;
    }

    WKSPointZ PlaceAt(const Direction& direction) const {
        const WKSPointZ v = VectorOf(direction);
        return m_origin + m_east * v.X + m_north * v.Y + m_up * v.Z;
    }

    // The inverse of PlaceAt. Dot products suffice because the three axes have length 1 and are
    // perpendicular to each other.
    Direction DirectionTo(const WKSPointZ& place) const {
        const WKSPointZ v = place - m_origin;
        return DirectionOf({geometry::Dot(v, m_east), geometry::Dot(v, m_north), geometry::Dot(v, m_up)});
    }

private:
    WKSPointZ m_origin;
    WKSPointZ m_east{1, 0, 0};
    WKSPointZ m_north{0, 1, 0};
    WKSPointZ m_up{0, 0, 1};
};

void UpdateGlobePosition(IGlobeViewCamera* globe, IViewCamera3D* camera) {
    const WKSPointZ observer = PlaceOf(camera->Observer());
    const WKSPointZ target = PlaceOf(camera->Target());
    const Direction position = DirectionOf(observer);
    globe->SetLatitude(position.inclination);
    globe->SetLongitude(std::atan2(observer.Y, observer.X) / kDegree);
    // In kilometres above the surface: a distance of 1.5 from the centre gives half the radius,
    // about 3189.
    globe->SetAltitude((position.length - 1) * kGlobeRadiusKilometers);

    // Looking straight down gives no heading, but the one that the camera came with; towards the centre it is
    // north.
    const Direction view = Horizon::OnGlobe(observer).DirectionTo(target);
    const bool vertical = std::abs(view.inclination) > 90 - 1e-6;
    // The camera's azimuth points from the target to the observer, so half a turn makes it the
    // viewing direction. The remainder brings it into -180 to 180: an azimuth of 90 becomes 270
    // and then -90.
    const double verticalHeading =
        geometry::Norm(target) == 0 ? 0 : std::remainder(camera->Azimuth() + 180, 360);
    globe->SetHeading(vertical ? verticalHeading : view.azimuth);
    globe->SetTilt(-view.inclination);
    globe->SetRoll(camera->RollAngle());
}

class MovingCamera : public model::Stored<IViewCamera3D> {
    HRESULT put_Observer(IPoint* observer) override { return Moved(true, Stored::put_Observer(observer)); }
    HRESULT put_Azimuth(double angle) override { return Moved(false, Stored::put_Azimuth(angle)); }
    HRESULT put_Inclination(double angle) override { return Moved(false, Stored::put_Inclination(angle)); }
    HRESULT put_ViewingDistance(double length) override {
        return Moved(false, Stored::put_ViewingDistance(length));
    }

    HRESULT Update() override {
        if (!Target()) return E_UNEXPECTED;
        IGlobeViewCamera* globe = As<IGlobeViewCamera>();
        // The angles are measured at the target, so the horizon is the target's and not the
        // observer's.
        const Horizon horizon = globe ? Horizon::OnGlobe(PlaceOf(Target())) : Horizon(PlaceOf(Target()));
        if (m_observerLeads && Observer()) {
            const Direction direction = horizon.DirectionTo(PlaceOf(Observer()));
            SetAzimuth(direction.azimuth);
            SetInclination(direction.inclination);
            SetViewingDistance(direction.length);
        } else {
            // Calling the stored setter directly goes past the override above, so this derived
            // observer does not count as a move by the caller.
            Stored::put_Observer(
                geometry::MakePointZ(horizon.PlaceAt({Azimuth(), Inclination(), ViewingDistance()})));
        }
        if (globe && Observer()) UpdateGlobePosition(globe, this);
        return S_OK;
    }

    HRESULT Moved(bool observer, HRESULT result) {
        m_observerLeads = observer;
        return result;
    }

    bool m_observerLeads = false;
};

class GlobeCamera : public model::Stored<IGlobeViewCamera> {
    HRESULT PutTargetLatLonAlt(double latitude, double longitude, double meters) override {
        // Metres become kilometres and then a share of the radius. Latitude 0, longitude 0 and 0
        // metres give azimuth 90 and radius 1, which is the point (1, 0, 0).
        const double radius = 1 + meters / 1000 / kGlobeRadiusKilometers;
        return As<IViewCamera3D>()->SetTarget(
            geometry::MakePointZ(VectorOf({90 - longitude, latitude, radius})));
    }

    HRESULT GetObserverLatLonAlt(double* latitude, double* longitude, double* altitude) override {
        RETURN_IF_FAILED(get_Latitude(latitude));
        RETURN_IF_FAILED(get_Longitude(longitude));
        return get_Altitude(altitude);
    }

    HRESULT GetOrientation(double* heading, double* tilt, double* roll) override {
        RETURN_IF_FAILED(get_Heading(heading));
        RETURN_IF_FAILED(get_Tilt(tilt));
        return get_Roll(roll);
    }
};

class StoredView : public model::Stored<ICameraBookmarkView> {
    HRESULT ApplyTo(IViewCamera3D* camera) override {
        // The bookmark's camera is copied into the caller's object, which stays the same object.
        const auto target = Query<IClone>(camera);
        return target ? target->Assign(Query<IClone>(Camera())) : E_INVALIDARG;
    }
};

const model::Behaviour<MovingCamera> kMovingCamera;
const model::Behaviour<GlobeCamera> kGlobeCamera;
const model::Behaviour<StoredView> kStoredView;

}  // namespace
}  // namespace host
