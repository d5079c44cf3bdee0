/*
 * Builds the components of a converted map grid that are drawn at intervals: lines, intersection
 * points, ticks and sub-ticks, for one orientation per call. Lines and points share a path that
 * sets one symbol and the pattern. Ticks and sub-ticks share another that fills a start and an end
 * ending, after which the caller sets the pattern. Spacing comes from IntervalOf and stays in
 * units of the coordinate system, while tick lengths and offsets go to page units. A grid without
 * intervals still gets the first three kinds, with no pattern set here, but no sub-ticks.
 */
#include "com/Persistence.h"
#include "layout/ElementMaker.h"
#include "layout/GridComponents.h"
#include "model/older/symbols.h"
#include "platform/mapping/Units.h"
#include "strings/grids.h"

namespace mapweave {
namespace {

// In the units of the coordinate system.
std::optional<double> IntervalOf(const GridSource& source, CIMGridOrientation orientation) {
    const auto intervals = Query<IGridIntervals>(source.grid);
    if (!intervals) return std::nullopt;
    const double interval =
        orientation == CIMGridOrientation::Y ? intervals->YInterval() : intervals->XInterval();
    // Only a measured grid states its interval in units of its own. The reference may turn out not
    // to be projected; the system is then null and the interval comes back unchanged.
    if (!Answers<IMeasuredGrid>(source.grid)) return interval;
    return ConvertGridDistance(interval, intervals, Query<IProjectedCoordinateSystem>(source.reference));
}

// One that draws the symbol at every interval.
Ref<ICIMMapGridComponent> CreateSymbolComponent(const GridSource& source, IUnknown* symbol, StringID name,
                                                CIMGridComponentType type, CIMGridOrientation orientation) {
    // It is the source symbol that decides: a grid without one gets no component of this type.
    const auto component = symbol ? CreateGridComponent(name, type, orientation) : nullptr;
    if (!component) return nullptr;
    component->SetSymbol(source.maker.ConvertSymbol(symbol));
    SetGridPatternInterval(source, component);
    return component;
}

// With both endings, and without a pattern.
Ref<ICIMMapGridComponent> CreateTickComponent(const GridSource& source, StringID name,
                                              CIMGridOrientation orientation, ILineSymbol* symbol,
                                              double length, const SideFlags& sides) {
    const auto component = CreateGridComponent(name, CIMGridComponentType::Ticks, orientation);
    if (!component || !CreateGridEndings(component)) return nullptr;

    // Only a graticule passes on a tick offset; for other grids SetOffset is not called at all.
    const auto offset = Answers<IGraticule>(source.grid) ? Query<IGraticuleOffset>(source.grid) : nullptr;
    const auto fill = [&](ICIMMapGridEnding* ending, ICIMSymbolReference* converted, bool visible) {
        ending->SetLength(source.ToPageUnits(length));
        if (offset) ending->SetOffset(source.ToPageUnits(offset->TickOffset()));
        ending->SetSymbol(converted);
        ending->SetVisible(visible);
    };
    // Converted once and cloned for the second ending, so that the two endings do not hold the
    // same symbol reference.
    const auto converted = source.maker.ConvertSymbol(symbol);
    fill(component->StartEnding(), converted, sides.AtStart(orientation));
    fill(component->EndEnding(), CloneOf(converted), sides.AtEnd(orientation));
    return component;
}

// The lines of an overlay grid may meet any side, so its endings list the sides instead.
void SetOverlayTickSides(ICIMMapGridComponent* component, const SideFlags& sides) {
    // Replaces the visibility that CreateTickComponent derived from the orientation, so this has
    // to run after it.
    const auto list = sides.CreateSideList();
    for (const auto& ending : {component->StartEnding(), component->EndEnding()}) {
        ending->SetVisible(true);
        ending->SetSides(list);
    }
}

}  // namespace

void SetGridPatternInterval(const GridSource& source, ICIMMapGridComponent* component) {
    if (const auto interval = IntervalOf(source, component->Orientation())) {
        // An interval of 0 becomes 1, as a pattern needs a step to advance by; 0.5 stays 0.5.
        component->SetPattern(CreateGridPattern(*interval == 0 ? 1 : *interval));
    }
}

// Gives the distance in the linear unit of the system, or unchanged if either unit is missing. The
// system may be null, the grid may not.
double ConvertGridDistance(double distance, IGridIntervals* grid, IProjectedCoordinateSystem* system) {
    const auto to = system ? system->LinearUnit() : nullptr;
    const auto from = UnitUtil::CreateLinearUnit(grid->Units());
    if (!from || !to) return distance;

    // A grid cannot name the survey foot, so its feet are those of the system.
    const int32_t fromCode = from->FactoryCode(), toCode = to->FactoryCode();
    // With a system in survey feet, a grid interval of 1000 feet stays 1000; a conversion would
    // make it about 999.998 and shift the lines more with each step.
    if (fromCode == UnitUtil::kFootCode && toCode == UnitUtil::kSurveyFootCode) return distance;
    // Equal codes spare the conversion, except two codes of 0, which do not prove that the units
    // are the same.
    return fromCode == toCode && toCode != 0 ? distance : UnitUtil::ConvertUnits(distance, from, to);
}

Ref<ICIMMapGridComponent> ConvertGridLines(const GridSource& source, CIMGridOrientation orientation) {
    return CreateSymbolComponent(source, source.grid->LineSymbol(), strings::GridLinesName,
                                 CIMGridComponentType::Lines, orientation);
}

Ref<ICIMMapGridComponent> ConvertGridIntersectionPoints(const GridSource& source,
                                                        CIMGridOrientation orientation) {
    return CreateSymbolComponent(source, source.grid->IntersectionSymbol(),
                                 strings::GridIntersectionPointsName,
                                 CIMGridComponentType::IntersectionPoints, orientation);
}

Ref<ICIMMapGridComponent> ConvertGridTicks(const GridSource& source, CIMGridOrientation orientation) {
    IMapGrid* grid = source.grid;
    const SideFlags sides(grid->TickSides());
    const auto component = CreateTickComponent(source, strings::GridTicksName, orientation,
                                               grid->TickSymbol(), grid->TickLength(), sides);
    if (!component) return nullptr;
    SetGridPatternInterval(source, component);
    // When all sides are alike, the visibility set from the orientation already says enough and no
    // list is needed.
    if (Answers<IOverlayGrid>(grid) && !sides.AreAllAlike()) SetOverlayTickSides(component, sides);
    return component;
}

Ref<ICIMMapGridComponent> ConvertGridSubTicks(const GridSource& source, CIMGridOrientation orientation) {
    IMapGrid* grid = source.grid;
    const auto interval = IntervalOf(source, orientation);
    // A count of 1 would only repeat the ticks, and 0 would divide by zero below.
    if (grid->SubTickCount() < 2 || !interval) return nullptr;
    const auto component =
        CreateTickComponent(source, strings::GridSubTicksName, orientation, grid->SubTickSymbol(),
                            grid->SubTickLength(), SideFlags(grid->SubTickSides()));
    // An interval of 1000 with a count of 5 gives a sub-tick every 200, so every fifth one falls
    // on a tick.
    if (component) component->SetPattern(CreateGridPattern(*interval / grid->SubTickCount()));
    return component;
}

}  // namespace mapweave
