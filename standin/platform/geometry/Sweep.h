#pragma once

#include <optional>

#include "third_party/clipper/clipper.hpp"

// What a sweep across rings of whole-number points tells without cutting them. Each ring is closed, and its
// points lie within 31 bits, so that every product of two differences fits in 64.
namespace geometry::sweep {

// How many rings enclose the area just outside each ring, counted as the non-zero rule counts: a
// counter-clockwise ring adds one, a clockwise one takes one away. Nothing when any two edges touch or cross,
// but for the corner that two edges in a row of one ring share; a ring without area always does.
std::optional<std::vector<int>> WindingsOutside(const ClipperLib::Paths& rings);

// About the steps that a scan along y takes through these rings: for every local minimum and every level,
// the edges that it passes. It grows with the square of the rings' size when a level meets most edges.
double ScanWork(const ClipperLib::Paths& rings);

}  // namespace geometry::sweep
