#pragma once

#include "model/older/spatial_references.h"

// Units of length and angle. Each maker gives null for an unknown unit, or when the object cannot be created.
namespace UnitUtil {

inline constexpr int32_t kMeterCode = 9001;
inline constexpr int32_t kFootCode = 9002;
inline constexpr int32_t kSurveyFootCode = 9003;

Ref<IUnit> CreateUnit(olvanUnits units);

// Null for decimal degrees too.
Ref<ILinearUnit> CreateLinearUnit(olvanUnits units);

Ref<ILinearUnit> Points();

Ref<IUnit> CreateUnitFromCode(int32_t factoryCode);

// A unit of any length, which has no factory code.
Ref<ILinearUnit> CreateCustomUnit(double metersPerUnit);

// Metres or radians in one unit; 0 for an unknown code.
double FactorOfCode(int32_t factoryCode);

// The value as it is when a unit is missing.
double ConvertUnits(double value, ILinearUnit* from, ILinearUnit* to);

}  // namespace UnitUtil

// The value as it is unless both units are lengths.
double ConvertUnits(double value, olvanUnits from, olvanUnits to);

// The unit of the coordinates; a survey unit counts as its international namesake.
olvanUnits LookupUnitCode(ISpatialReference* reference);
