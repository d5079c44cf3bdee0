#pragma once

#include "model/older/geometry.h"

namespace mapweave {

// What kind of symbol or label suits a geometry type.
enum class ShapeFamily { Point, Line, Area, Undrawable, Unknown };

ShapeFamily ShapeFamilyOf(olvanGeometryType type);

}  // namespace mapweave
