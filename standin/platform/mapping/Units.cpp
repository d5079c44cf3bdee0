/*
 * Converts between units of measure and makes the host's unit objects, all from one table that
 * ties the host's unit values to codes and factors. A request by unit or by code is first turned
 * into a projection::Unit, from which MakeUnit creates the object. Conversions need just the
 * factors, which are metres for lengths and radians for angles. LookupUnitCode goes the other way,
 * from a coordinate system's factor to a unit.
 */
#include "platform/mapping/Units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/projection/Projections.h"

namespace {

struct NamedUnit {
    olvanUnits units;
    projection::Unit unit;
};

// Of two rows for one unit, the first is the one that is made. The six-digit codes are the host's own.
constexpr NamedUnit kUnits[] = {
    {olvanUnits::Inches, {109009, 0.0254}},
    {olvanUnits::Points, {0, 0.0254 / 72}},
    {olvanUnits::Feet, {UnitUtil::kFootCode, 0.3048}},
    {olvanUnits::Feet, {UnitUtil::kSurveyFootCode, 1200.0 / 3937}},
    {olvanUnits::Yards, {109002, 0.9144}},
    {olvanUnits::Miles, {9093, 1609.344}},
    {olvanUnits::Miles, {9035, 5280 * 1200.0 / 3937}},
    {olvanUnits::NauticalMiles, {9030, 1852}},
    {olvanUnits::Millimeters, {1025, 0.001}},
    {olvanUnits::Centimeters, {1033, 0.01}},
    {olvanUnits::Meters, {UnitUtil::kMeterCode, 1}},
    {olvanUnits::Kilometers, {9036, 1000}},
    {olvanUnits::DecimalDegrees, {9102, std::numbers::pi / 180, false}},
    {olvanUnits::Decimeters, {109005, 0.1}},
};

std::optional<projection::Unit> UnitOf(olvanUnits units) {
    const auto row = std::ranges::find(kUnits, units, &NamedUnit::units);
    return row == std::end(kUnits) ? std::nullopt : std::optional(row->unit);
}

std::optional<projection::Unit> UnitOfCode(int32_t code) {
    // Zero marks a unit without a factory code. Searched for in the table, it would wrongly find
    // the row of points.
    if (code == 0) return std::nullopt;
    const auto row = std::ranges::find(kUnits, code, [](const NamedUnit& each) { return each.unit.code; });
    return row == std::end(kUnits) ? projection::FindUnit(code) : row->unit;
}

Ref<IUnit> MakeUnit(const std::optional<projection::Unit>& unit) {
    if (!unit) return nullptr;
    const auto object = Create<IUnit>(unit->linear ? CLSID_LinearUnit : CLSID_AngularUnit);
    // A unit with a code is set up by it; one without, such as points or a custom unit, is
    // described by its factor alone.
    if (object) unit->code ? object->SetFactoryCode(unit->code) : object->SetConversionFactor(unit->factor);
    return object;
}

double Convert(double value, double fromFactor, double toFactor) {
    // A factor of 0 stands for an unknown or unsuitable unit; the value then passes through, which
    // also avoids a division by zero. Equal factors return early, so no rounding creeps in.
    // Example: 72 points to inches is 72 * (0.0254 / 72) / 0.0254 = 1.
    return fromFactor == toFactor || fromFactor == 0 || toFactor == 0 ? value : value * fromFactor / toFactor;
}

double MetersIn(olvanUnits units) {
    const auto unit = UnitOf(units);
    // Degrees give 0 like an unknown unit, so Convert never mixes radians with metres.
    return unit && unit->linear ? unit->factor : 0;
}

}  // namespace

namespace UnitUtil {

Ref<IUnit> CreateUnit(olvanUnits units) {
    return MakeUnit(UnitOf(units));
}

Ref<ILinearUnit> CreateLinearUnit(olvanUnits units) {
    return Query<ILinearUnit>(CreateUnit(units));
}

Ref<ILinearUnit> Points() {
    return CreateLinearUnit(olvanUnits::Points);
}

Ref<IUnit> CreateUnitFromCode(int32_t factoryCode) {
    return MakeUnit(UnitOfCode(factoryCode));
}

Ref<ILinearUnit> CreateCustomUnit(double metersPerUnit) {
    return Query<ILinearUnit>(MakeUnit(projection::Unit{0, metersPerUnit}));
}

double FactorOfCode(int32_t factoryCode) {
    return UnitOfCode(factoryCode).value_or(projection::Unit()).factor;
}

double ConvertUnits(double value, ILinearUnit* from, ILinearUnit* to) {
    return from && to ? Convert(value, from->ConversionFactor(), to->ConversionFactor()) : value;
}

}  // namespace UnitUtil

double ConvertUnits(double value, olvanUnits from, olvanUnits to) {
    return Convert(value, MetersIn(from), MetersIn(to));
}

olvanUnits LookupUnitCode(ISpatialReference* reference) {
    // Geographic systems are settled first, as they measure in angles and have no linear unit to
    // compare.
    if (Answers<IGeographicCoordinateSystem>(reference)) return olvanUnits::DecimalDegrees;
    const auto projected = Query<IProjectedCoordinateSystem>(reference);
    const Ref<ILinearUnit> unit = projected ? projected->LinearUnit() : nullptr;
    if (!unit) return olvanUnits::Unknown;
    const auto row = std::ranges::find_if(kUnits, [factor = unit->ConversionFactor()](const NamedUnit& each) {
        // The tolerance is relative, so it suits millimetres and miles alike. The two feet differ
        // by about 2 parts in a million, far more than it allows, so the survey foot is matched by
        // its own row.
        return each.unit.linear && std::abs(factor / each.unit.factor - 1) < 1e-9;
    });
    return row == std::end(kUnits) ? olvanUnits::Unknown : row->units;
}
