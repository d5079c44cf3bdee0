/*
 * Holds the building blocks shared by the makers of grid components: unit conversion, side
 * switches, and the creation of components, endings, patterns and colours. AddGridComponents runs
 * the given makers against one GridSource and collects what they return.
 */
#include "layout/GridComponents.h"

#include "model/older/colors.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Units.h"

namespace mapweave {

double GridSource::ToPageUnits(double points) const {
    return UnitUtil::ConvertUnits(points, UnitUtil::Points(), pageUnit);
}

void AddGridComponents(const GridSource& source, ICIMMapGridComponentArray* components,
                       std::initializer_list<GridComponentMaker*> kinds) {
    if (!components) return;
    for (GridComponentMaker* make : kinds) {
        for (const auto orientation : {CIMGridOrientation::Y, CIMGridOrientation::X}) {
            // A maker's null is skipped. Lines and ticks, in that order, give lines for Y, lines
            // for X, ticks for Y, ticks for X.
            if (const auto component = make(source, orientation)) components->Add(component);
        }
    }
}

SideFlags::SideFlags(IGridSides* sides)
    : bottom(sides && sides->Bottom()),
      left(sides && sides->Left()),
      top(sides && sides->Top()),
      right(sides && sides->Right()) {}

// The order is fixed, and sides that are off are left out: with right and left on, the list holds
// Left, Right. It is empty when all are off.
Ref<ILongArray> SideFlags::CreateSideList() const {
    const auto list = Create<LongArray>();
    if (!list) return nullptr;
    if (bottom) list->Add(static_cast<int32_t>(CIMGridSide::Bottom));
    if (left) list->Add(static_cast<int32_t>(CIMGridSide::Left));
    if (top) list->Add(static_cast<int32_t>(CIMGridSide::Top));
    if (right) list->Add(static_cast<int32_t>(CIMGridSide::Right));
    return list;
}

Ref<ICIMMapGridComponent> CreateGridComponent(StringID name, CIMGridComponentType type,
                                              CIMGridOrientation orientation, const CLSID& classID) {
    const auto component = Create<ICIMMapGridComponent>(classID);
    if (!component) return nullptr;
    component->SetName(LoadText(name));
    component->SetType(type);
    component->SetOrientation(orientation);
    return component;
}

bool CreateGridEndings(ICIMMapGridComponent* component) {
    const auto start = Create<CIMMapGridEnding>(), end = Create<CIMMapGridEnding>();
    // Both endings must exist before either is set, so a failure leaves the component as it was.
    if (!start || !end) return false;
    component->SetStartEnding(start);
    component->SetEndEnding(end);
    return true;
}

Ref<ICIMMapGridPattern> CreateGridPattern(double interval) {
    const auto pattern = Create<CIMMapGridPattern>();
    if (pattern) pattern->SetInterval(interval);
    return pattern;
}

Ref<ICIMColor> CreateGridColor(IColor* color) {
    // A missing colour unpacks from 0 and so becomes black.
    const colors::Rgb rgb = colors::Unpack(color ? color->RGB() : 0);
    return Mirel::CreateRGBColor(rgb.red, rgb.green, rgb.blue, 100);
}

}  // namespace mapweave
