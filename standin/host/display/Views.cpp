/*
 * Sets up the display transformation of a map or page layout when it is activated and resets it
 * when it is let go. Both ways go through one method, which passes on the spatial reference, the
 * units per point and the active state. The transformation also keeps the measured bounds of group
 * elements while it is active, and drops them whenever one of those three is set.
 */
#include "host/display/ActiveTransformation.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/MapGraphics.h"
#include "platform/mapping/Units.h"

namespace host {

HRESULT ActiveTransformation::get_SpatialReference(ISpatialReference** out) {
    return HandOut(m_reference, out);
}

HRESULT ActiveTransformation::put_SpatialReference(ISpatialReference* reference) {
    m_reference = reference;
    m_heldBounds.clear();
    return S_OK;
}

HRESULT ActiveTransformation::get_UnitsPerPoint(double* out) {
    return HandOut(m_unitsPerPoint, out);
}

HRESULT ActiveTransformation::put_UnitsPerPoint(double value) {
    m_unitsPerPoint = value;
    m_heldBounds.clear();
    return S_OK;
}

void ActiveTransformation::SetActive(bool active) {
    m_active = active;
    m_heldBounds.clear();
}

const WKSEnvelope* ActiveTransformation::FindHeldBounds(IGroupElement* group) const {
    const auto found = m_active ? m_heldBounds.find(group) : m_heldBounds.end();
    // The pointer leads into the map. Adding other groups leaves it good, but setting the
    // reference, the units or the active state ends it.
    return found != m_heldBounds.end() ? &found->second.second : nullptr;
}

void ActiveTransformation::KeepHeldBounds(IGroupElement* group, const WKSEnvelope& bounds) {
    // Bounds offered while inactive are dropped without an error. A group that is already known
    // gets its new bounds in place of the old.
    if (m_active && group) m_heldBounds.insert_or_assign(group, std::pair(Ref(group), bounds));
}

namespace {

// Of a map or a page layout.
class View : public model::Stored<IDisplayView> {
    HRESULT get_FocusMap(IMap** map) override {
        // A map is its own focus map; a page layout answers with the stored one.
        return As<IMap>() ? HandOut(Ref(As<IMap>()), map) : Stored::get_FocusMap(map);
    }

    HRESULT Activate(int32_t) override {
        if (IMap* map = As<IMap>()) {
            // A reference scale of 0 stands for none, and the current scale is used instead.
            const double scale = map->ReferenceScale() != 0 ? map->ReferenceScale() : map->Scale();
            const auto reference = map->SpatialReference();
            return SetUpDisplay(reference, TransformUtil::GetPoint2WorldTransformation(reference, scale).A,
                                true);
        }
        // A layout works in the units of its page and has no spatial reference. Without a page it
        // counts in inches, so a point is 1/72.
        const auto page = As<IPageLayout>() ? As<IPageLayout>()->Page() : nullptr;
        return SetUpDisplay(
            nullptr, ConvertUnits(1, olvanUnits::Points, page ? page->Units() : olvanUnits::Inches), true);
    }

    HRESULT Deactivate() override { return SetUpDisplay(nullptr, 0, false); }

    HRESULT SetUpDisplay(ISpatialReference* reference, double unitsPerPoint, bool active) {
        const auto display = ScreenDisplay();
        const auto transformation = display ? display->Transformation() : nullptr;
        if (!transformation) return E_FAIL;
        transformation->SetSpatialReference(reference);
        RETURN_IF_FAILED(transformation->put_UnitsPerPoint(unitsPerPoint));
        // The active state comes last, when reference and units are already in place. A
        // transformation of another class has no such state and is left with just the two values.
        if (auto* own = dynamic_cast<ActiveTransformation*>(transformation.Get())) own->SetActive(active);
        return S_OK;
    }
};

const model::Behaviour<ActiveTransformation> kActiveTransformation;
const model::Behaviour<View> kView;

}  // namespace
}  // namespace host
