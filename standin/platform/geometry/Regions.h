#pragma once

#include "platform/geometry/Path.h"

// Operations on the areas that paths fill. Open figures count as closed.
namespace geometry {

enum class FillRule { EvenOdd, NonZero };

// The same area as closed figures that cross neither themselves nor each other, the outer ones clockwise and
// the holes counter-clockwise, so that both rules read them alike. A figure that nothing cuts keeps its
// curves and its first point; others are flattened as by Path::Flattened. One without area, or not finite, is
// dropped.
Path Simplify(const Path& path, FillRule rule, double tolerance = 0);

// Each operand is read by the even-odd rule, and the result is as Simplify's.
Path Unite(std::span<const Path> areas);
Path Intersect(const Path& a, const Path& b);

}  // namespace geometry
