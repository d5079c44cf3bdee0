#include "com/Persistence.h"
#include "model/older/bookmarks.stored.h"
#include "model/older/cameras.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class GlobeCamera : public model::Stored<IGlobeViewCamera> {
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
        const auto target = Query<IClone>(camera);
        return target ? target->Assign(Query<IClone>(Camera())) : E_INVALIDARG;
    }
};

const model::Behaviour<GlobeCamera> kGlobeCamera;
const model::Behaviour<StoredView> kStoredView;

}  // namespace
}  // namespace host
