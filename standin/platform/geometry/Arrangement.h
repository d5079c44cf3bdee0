#pragma once

#include <optional>

#include "platform/geometry/Regions.h"

namespace geometry {

// The outline that Simplify gives, found without a union for figures of few edges that cross each other
// cleanly, as most small shapes that cross themselves do: no corner lies on another edge or close to it, no
// two edges run along each other, and no three meet. Curves are followed within `tolerance`, as by
// Path::FlattenedFigure. Nothing where any of that does not hold, or the edges are many.
std::optional<Path> ArrangedOutline(const Path& path, FillRule rule, double tolerance);

}  // namespace geometry
