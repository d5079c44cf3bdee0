#pragma once

#include <optional>
#include <span>

#include "platform/geometry/Regions.h"

namespace geometry {

// The outline that Simplify gives, found without a union for figures of few edges that cross each other
// cleanly, as most small shapes that cross themselves do: no corner lies on another edge or close to it, no
// two edges run along each other, and no three meet. Curves are followed within `tolerance`, as by
// Path::FlattenedFigure. Nothing where any of that does not hold, or the edges are many.
std::optional<Path> ArrangedOutline(const Path& path, FillRule rule, double tolerance);

// For a lone ring of a few lines, as its points are given: 1 where ArrangedOutline gives it closed as it
// runs, -1 where it gives it turned, and 0 where it gives anything else or nothing, as for a ring that
// crosses itself. Told without making the arrangement.
int LoneRingSide(std::span<const WKSPoint> lines, FillRule rule);

}  // namespace geometry
