#pragma once

#include <array>
#include <optional>

#include "model/core/basics.h"

// GLU's polygon tessellator (kept in tess/, where it counts its work), which needs no graphics context.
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

// What tessellating the polygons of one model may cost, its corners' own room and what is left of the steps
// that all the models of the command share (kept with its pictures' budget), in steps of the loops that the tessellator walks: its
// sweep keeps the edges that it meets in a list, and each cut walks the loop of the face that it leaves, so a
// polygon whose levels each meet many edges, or whose cuts each leave a long loop, costs the square of its size.
class Budget {
public:
    explicit Budget(size_t corners);

    // What a polygon of so many corners may spend: what is left, but for the share of the corners still to come.
    long long Allowance(size_t corners) const;
    void Spend(size_t corners, long long steps);

private:
    double m_own;  // what the model's corners bring, beside the steps that all the command's models share
    size_t m_cornersToCome;
};

// By the odd winding rule. A polygon that the tessellator finds fault with gives the triangles that it could
// make; one that would spend more than its allowance gives none, with the budget charged what it spent.
std::optional<Triangulation> Tessellate(const std::vector<std::span<const WKSPointZ>>& contours,
                                        const WKSPointZ& normal, Budget& budget);

}  // namespace glu
