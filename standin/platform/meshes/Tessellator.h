#pragma once

#include <array>

#include "model/core/basics.h"

// GLU's polygon tessellator, which needs no graphics context.
namespace glu {

// A vertex that was added where edges cross or vertices coincide: a blend of earlier ones.
struct Crossing {
    WKSPointZ point;
    std::array<size_t, 4> sources;  // only those with a weight above 0 count
    std::array<float, 4> weights;
};

// Vertices are numbered through all contours in turn, and on through the crossings.
struct Triangulation {
    std::vector<Crossing> crossings;
    std::vector<size_t> corners;  // three for each triangle, counter-clockwise about the normal
};

// By the odd winding rule. A polygon that GLU finds fault with gives the triangles that it could make.
Triangulation Tessellate(const std::vector<std::span<const WKSPointZ>>& contours, const WKSPointZ& normal);

// What tessellating the polygons of one model may cost, in steps of a scan across them: GLU keeps the edges
// that its sweep meets in a list, so a polygon whose levels each meet many edges costs the square of its
// size.
class Budget {
public:
    explicit Budget(size_t corners);

    // Takes the price of tessellating the polygon; false, with nothing taken, when it would pass the budget.
    bool Afford(const std::vector<std::span<const WKSPointZ>>& contours, const WKSPointZ& normal);

private:
    double m_left;
};

}  // namespace glu
