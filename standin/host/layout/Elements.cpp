/*
 * Answers three stored interfaces: a name that can come from a map, a property lookup that ignores
 * case, and the fitting of a patch's shape into a box. The three don't call each other and keep no
 * state beyond the stored values.
 */
#include "com/Persistence.h"
#include "model/older/elements.stored.h"
#include "model/older/layout.h"
#include "model/older/legends.stored.h"
#include "model/older/maps.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"

namespace host {
namespace {

class NamedAfterMap : public model::Stored<INamedElement> {
    HRESULT get_Name(BSTR* name) override {
        // A name stored on the element wins; the map is asked only when that is empty.
        const auto map = As<IElementProperties>()->Name().empty() ? As<IMapFrame>()->Map() : nullptr;
        return map ? map->get_Name(name) : Stored::get_Name(name);
    }
};

class PropertyBag : public model::Stored<IPropertyBag> {
    HRESULT Read(TextView name, VARIANT* value) override {
        for (const auto& [key, stored] : Properties()) {
            if (EqualsNoCase(key, name)) return HandOut(stored, value);
        }
        RETURN_IF_FAILED(HandOut(Variant(), value));
        return E_INVALIDARG;
    }
};

class StretchedPatch : public model::Stored<IPatch> {
    HRESULT GetGeometry(IEnvelope* box, IGeometry** stretched) override {
        using namespace geometry;
        if (!box) return E_INVALIDARG;
        // Moving and scaling a clone leaves the stored shape as it was.
        const auto shape = CloneOf(Shape());
        if (const auto transform = Query<IGeometryTransform>(shape)) {
            // A shape without width or height ends up in the middle of the box.
            const WKSEnvelope from = BoundsOf(shape), to = BoundsOf(box);
            const auto ratio = [](double wanted, double given) { return given > 0 ? wanted / given : 1; };
            // Scaling is about the origin, so the centre goes there first. A width from 0 to 10
            // fitted to 100 to 120 becomes -5 to 5, then -10 to 10, then 100 to 120.
            transform->Move(-Center(from).X, -Center(from).Y);
            transform->Scale(MakePoint({0, 0}), ratio(Width(to), Width(from)),
                             ratio(Height(to), Height(from)));
            transform->Move(Center(to).X, Center(to).Y);
        }
        return HandOut(shape, stretched);
    }
};

const model::Behaviour<NamedAfterMap, MapFrame> kNamedAfterMap;
const model::Behaviour<PropertyBag> kPropertyBag;
const model::Behaviour<StretchedPatch> kStretchedPatch;

}  // namespace
}  // namespace host
