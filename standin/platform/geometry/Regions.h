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

// Whether Simplify would take too long: figures cut each other where a scan across them meets so many edges
// that its work grows with the square of their size. An estimate, from curves followed coarsely.
bool IsCostlyToSimplify(const Path& path);

// Each operand is read by the even-odd rule, and the result is as Simplify's.
Path Unite(std::span<const Path> areas);
Path Intersect(const Path& a, const Path& b);

}  // namespace geometry
