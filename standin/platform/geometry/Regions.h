#pragma once

#include <functional>
#include <optional>

#include "platform/geometry/PackedPath.h"

// Operations on the areas that paths fill. Open figures count as closed.
namespace geometry {

enum class FillRule { EvenOdd, NonZero };

// The same area as closed figures that cross neither themselves nor each other, the outer ones clockwise and
// the holes counter-clockwise, so that both rules read them alike. A figure that nothing cuts keeps its
// curves and its first point; others are flattened as by Path::Flattened. One without area, or not finite, is
// dropped.
Path Simplify(const Path& path, FillRule rule, double tolerance = 0);

// What Simplify gives, packed as a ring, for a figure of straight lines or a lone arc, stored as IPathData holds
// it (straight lines without commands, which then stay without): none for any other figure, or one that does not
// evidently keep clear of itself.
std::optional<PackedPath> SimplifiedRing(std::span<const double> coordinates, TextView commands);

// Whether Simplify would take too long: figures cut each other where a scan across them meets so many edges
// that its work grows with the square of their size. An estimate, from curves followed coarsely.
bool IsCostlyToSimplify(const Path& path);

// The work of the polygon clipper, counted before each of its calls as (points + crossings) x rings +
// crossings^2 of what it is given: rings that join one growing outline are each walked along it, and each
// crossing can open a hole whose place is sought among the others. Answers whether it takes the work; one
// that refuses ends the operation.
using ClipWork = std::function<bool(double work)>;

// Simplify with the non-zero rule, in as many calls of the clipper as `work` takes; nothing where it refuses
// one.
std::optional<Path> SimplifyWithin(const Path& path, double tolerance, const ClipWork& work);

struct Edge {
    WKSPoint from, to;
};

// How many pairs of the edges cross. Pairs whose spans across x overlap are tried one by one, which costs
// little for most shapes. Where there are too many, as for a stack of long lines, a sample of all pairs is
// tried instead; it is large enough to tell the crossings that approach the limits from few, and takes a
// million pairs at least.
double CountCrossings(std::vector<Edge> edges, size_t samplesPerEdge = 64);

// How many pairs of an edge of the first and one of the second cross, where neither crosses its own: two areas
// that a union gave, of which only the edges near the other's are tried. Where there are too many such pairs
// to try each, a sample of all pairs is tried instead, as above.
double CountCrossingsBetween(std::vector<Edge> first, std::vector<Edge> second);

// Each operand is read by the even-odd rule, and the result is as Simplify's.
Path Unite(std::span<const Path> areas);
Path Intersect(const Path& a, const Path& b);

}  // namespace geometry
