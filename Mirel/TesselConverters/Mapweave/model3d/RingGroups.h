#pragma once

#include <optional>

#include "model3d/Tessellation.h"
#include "platform/meshes/Tessellator.h"

namespace mapweave {

// The rings of one polygon; the first gives it its material and tag.
using RingGroup = std::vector<MeshPart>;

// Where the planes of rings are worked out: near the model, so that large coordinates cost no precision.
struct RingSpace {
    WKSPointZ origin;
    double zScale;
};

// A triangle list that keeps the turning sense of the rings. Holes follow from the odd winding rule. Nothing
// when cutting it would pass the budget.
std::optional<MeshPart> TriangulateRingGroup(const RingGroup& rings, const RingSpace& space,
                                             glu::Budget& budget);

}  // namespace mapweave
