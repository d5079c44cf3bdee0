/*
 * Cuts the rings of one polygon into a triangle list. A plane is fitted to the rings and turned to
 * the side from which they run counter-clockwise, and that normal guides the tessellator. Its
 * corners are indices into one vertex list, which holds the ring points in order and then the
 * points where edges cross. The shifted and scaled coordinates serve only to find the normal; the
 * triangles keep the original positions.
 */
#include "model3d/RingGroups.h"

#include "platform/geometry/Space.h"
#include "platform/meshes/Tessellator.h"

namespace mapweave {
namespace {

using geometry::DistanceSquared;
using geometry::Dot;

constexpr WKSPointZ kUp{0, 0, 1};

// Of equal maxima the first.
template <class Measure>
WKSPointZ Largest(const std::vector<WKSPointZ>& points, Measure measure) {
    // The points must not be empty, since the result is dereferenced unchecked.
    return *std::ranges::max_element(points, {}, measure);
}

// The normal of the plane through three points that lie far apart, to either side.
WKSPointZ FindPlaneNormal(const std::vector<WKSPointZ>& points) {
    if (points.empty()) return kUp;
    WKSPointZ centre;
    for (const WKSPointZ& point : points) centre = centre + point;
    centre = centre * (1.0 / points.size());

    // Takes a farthest from the centre, b farthest from a, and c farthest from the line through
    // the centre along b - a. For the square (0,0), (2,0), (2,2), (0,2) these are (0,0), (2,2) and
    // (2,0); the cross product is (0,0,4), so the normal is +Z.
    const WKSPointZ a =
        Largest(points, [&](const WKSPointZ& point) { return DistanceSquared(point, centre); });
    const WKSPointZ b = Largest(points, [&](const WKSPointZ& point) { return DistanceSquared(point, a); });
    const auto across = [&](const WKSPointZ& point) { return (point - centre) % (b - a); };
    const WKSPointZ c =
        Largest(points, [&](const WKSPointZ& point) { return Dot(across(point), across(point)); });
    return geometry::Unit(across(c), kUp);
}

// On the side from which the rings, taken together, run counter-clockwise.
WKSPointZ ComputeRingGroupNormal(const RingGroup& rings, const RingSpace& space) {
    std::vector<WKSPointZ> points;
    for (const MeshPart& ring : rings) {
        for (const WKSPointZ& position : ring.positions)
            points.emplace_back(position - space.origin).Z *= space.zScale;
    }
    const WKSPointZ plane = FindPlaneNormal(points);

    // Each ring is summed as a fan from its first point, and rings that turn the other way
    // subtract. A 2 by 2 square counter-clockwise about the plane normal gives 4 + 4 = 8 and keeps
    // it; a clockwise one gives -8 and flips it. It does not matter which side FindPlaneNormal
    // chose.
    double doubleArea = 0;
    const WKSPointZ* first = points.data();
    for (const MeshPart& ring : rings) {
        for (size_t k = 2; k < ring.positions.size(); ++k)
            doubleArea += Dot((first[k - 1] - *first) % (first[k] - *first), plane);
        // The points of the rings lie end to end, so this moves on to the next ring, even past one
        // too short to have an area.
        first += ring.positions.size();
    }
    return geometry::Unit(plane * doubleArea, kUp);
}

struct Vertex {
    WKSPointZ position;
    WKSPointZ normal;
    std::optional<WKSPoint> texCoord;
};

// It has texture coordinates when its first source has.
Vertex Blend(const glu::Crossing& crossing, const std::vector<Vertex>& vertices) {
    Vertex blend{crossing.point};
    const Vertex* owner = nullptr;
    WKSPoint texCoord;
    for (size_t i = 0; i < crossing.sources.size(); ++i) {
        const double weight = crossing.weights[i];
        // Written this way round so that a NaN weight is skipped along with zero and negative
        // ones.
        if (!(weight > 0)) continue;
        const Vertex& source = vertices[crossing.sources[i]];
        if (!owner) owner = &source;
        blend.normal = blend.normal + source.normal * weight;
        // A source without texture coordinates counts as (0, 0) in the sum.
        const auto [u, v] = source.texCoord.value_or(WKSPoint());
        texCoord = {texCoord.X + u * weight, texCoord.Y + v * weight};
    }
    if (owner && owner->texCoord) blend.texCoord = texCoord;
    return blend;
}

}  // namespace

std::optional<MeshPart> TriangulateRingGroup(const RingGroup& rings, const RingSpace& space,
                                             glu::Budget& budget) {
    std::vector<std::span<const WKSPointZ>> contours;
    std::vector<Vertex> vertices;
    for (const MeshPart& ring : rings) {
        // Only a view of the positions, so the rings must stay unchanged until the tessellator is
        // done.
        contours.push_back(ring.positions);
        for (size_t i = 0; i < ring.positions.size(); ++i) {
            vertices.push_back({ring.positions[i], ring.normals[i]});
            if (i < ring.texCoords.size()) vertices.back().texCoord = ring.texCoords[i];
        }
    }
    const WKSPointZ normal = ComputeRingGroupNormal(rings, space);
    const std::optional<glu::Triangulation> triangulation = glu::Tessellate(contours, normal, budget);
    if (!triangulation) return std::nullopt;
    // Crossings must be appended in their order, because corners number them after the ring
    // points: with 8 ring points the first crossing is corner 8. Each one is blended from the list
    // as it stands, earlier crossings included.
    for (const glu::Crossing& crossing : triangulation->crossings)
        vertices.push_back(Blend(crossing, vertices));

    MeshPart part{PatchKind::Triangles, rings.front().tag, rings.front().material};
    for (const size_t corner : triangulation->corners) {
        const Vertex& vertex = vertices[corner];
        part.positions.push_back(vertex.position);
        part.normals.push_back(vertex.normal);
        if (vertex.texCoord) part.texCoords.push_back(*vertex.texCoord);
    }
    return part;
}

}  // namespace mapweave
