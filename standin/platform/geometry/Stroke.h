#pragma once

#include "platform/geometry/Path.h"

namespace geometry {

enum class Cap { Round, Square, Flat };
enum class Join { Round, Bevel, Miter };

struct Pen {
    double width = 1;
    Cap cap = Cap::Flat;
    Join join = Join::Miter;
    double miterLimit = 10;  // a miter longer than this many widths is bevelled
};

// The area that the pen covers along the path, in the form that Simplify gives.
Path Widen(const Path& path, const Pen& pen, double tolerance = 0);

}  // namespace geometry
