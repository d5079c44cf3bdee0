#pragma once

#include <unordered_map>
#include <utility>

#include "model/core/basics.h"
#include "model/older/display.stored.h"
#include "model/older/elements.h"

namespace host {

// What an active view tells its display is not part of the document, so it is kept in fields.
//
// A view is active while what it shows is drawn or converted, and what a conversion changes of that meanwhile
// (a text turned level to find its anchor, an element's decorations taken away to frame it) it gives back before
// any group that holds it is measured again. So its display measures what each group element holds once: each
// level of groups inside groups would otherwise measure all the levels below it again. What was measured is
// forgotten when the view is activated or let go, and whenever the transformation changes.
class ActiveTransformation : public model::Stored<IScreenTransformation> {
public:
    HRESULT get_SpatialReference(ISpatialReference** out) override;
    HRESULT put_SpatialReference(ISpatialReference* reference) override;
    HRESULT get_UnitsPerPoint(double* out) override;
    HRESULT put_UnitsPerPoint(double value) override;

    void SetActive(bool active);

    // In the spatial reference of the transformation; null unless the view is active and measured them.
    const WKSEnvelope* FindHeldBounds(IGroupElement* group) const;
    void KeepHeldBounds(IGroupElement* group, const WKSEnvelope& bounds);

private:
    Ref<ISpatialReference> m_reference;
    double m_unitsPerPoint = 0;
    bool m_active = false;
    // Each group is held here, so that no other takes its address while it is known.
    std::unordered_map<IGroupElement*, std::pair<Ref<IGroupElement>, WKSEnvelope>> m_heldBounds;
};

}  // namespace host
