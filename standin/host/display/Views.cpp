#include "model/older/display.stored.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/MapGraphics.h"
#include "platform/mapping/Units.h"

namespace host {
namespace {

// What an active view tells its display is not part of the document, so it is kept in fields.
class ActiveTransformation : public model::Stored<IScreenTransformation> {
    HRESULT get_SpatialReference(ISpatialReference** out) override { return HandOut(m_reference, out); }
    HRESULT put_SpatialReference(ISpatialReference* reference) override {
        m_reference = reference;
        return S_OK;
    }

    HRESULT get_UnitsPerPoint(double* out) override { return HandOut(m_unitsPerPoint, out); }
    HRESULT put_UnitsPerPoint(double value) override {
        m_unitsPerPoint = value;
        return S_OK;
    }

    Ref<ISpatialReference> m_reference;
    double m_unitsPerPoint = 0;
};

// Of a map or a page layout.
class View : public model::Stored<IDisplayView> {
    HRESULT get_FocusMap(IMap** map) override {
        return As<IMap>() ? HandOut(Ref(As<IMap>()), map) : Stored::get_FocusMap(map);
    }

    HRESULT Activate(int32_t) override {
        if (IMap* map = As<IMap>()) {
            const double scale = map->ReferenceScale() != 0 ? map->ReferenceScale() : map->Scale();
            const auto reference = map->SpatialReference();
            return SetUpDisplay(reference, TransformUtil::GetPoint2WorldTransformation(reference, scale).A);
        }
        const auto page = As<IPageLayout>() ? As<IPageLayout>()->Page() : nullptr;
        return SetUpDisplay(nullptr,
                            ConvertUnits(1, olvanUnits::Points, page ? page->Units() : olvanUnits::Inches));
    }

    HRESULT Deactivate() override { return SetUpDisplay(nullptr, 0); }

    HRESULT SetUpDisplay(ISpatialReference* reference, double unitsPerPoint) {
        const auto display = ScreenDisplay();
        const auto transformation = display ? display->Transformation() : nullptr;
        if (!transformation) return E_FAIL;
        transformation->SetSpatialReference(reference);
        return transformation->put_UnitsPerPoint(unitsPerPoint);
    }
};

const model::Behaviour<ActiveTransformation> kActiveTransformation;
const model::Behaviour<View> kView;

}  // namespace
}  // namespace host
