/*
 * Reads the parts of a multipatch into plain vertex lists and turns its rings into triangles. For
 * each part in turn, ReadPart copies the vertices and Place either puts the part into the result
 * or files it with the rings of its polygon. Both depend on whether a polygon is open, so the
 * parts must be taken in order. The groups are cut only afterwards, when the bounds of the whole
 * model are known, and so their triangles follow the other parts in the result.
 */
#include "model3d/Tessellation.h"

#include <map>

#include "model/older/pictures.h"
#include "model3d/RingGroups.h"
#include "platform/geometry/Space.h"

namespace mapweave {
namespace {

// About 2.2e-14, used by IsNearlyEqual both as an absolute and as a relative limit.
constexpr double kTolerance = 100 * DBL_EPSILON;

// Models this much taller than wide are flattened before the planes of their rings are found.
constexpr double kTallModelRatio = 1000;
constexpr double kTallModelFactor = 0.1;

// Half open: end is one past the last index. An end before first counts as empty, which ReadPart
// relies on.
struct IndexRange {
    int32_t first = 0;
    int32_t end = 0;

    int32_t Size() const { return std::max(end - first, 0); }
};

bool StartsGroup(PatchKind kind) {
    return kind == PatchKind::OuterRing || kind == PatchKind::FirstRing;
}

bool JoinsGroup(PatchKind kind) {
    return kind == PatchKind::InnerRing || kind == PatchKind::Ring;
}

bool IsRing(PatchKind kind) {
    return StartsGroup(kind) || JoinsGroup(kind);
}

// Copies the parts of a multipatch, and collects its rings into the groups that form one polygon each.
class PartCollector {
public:
    PartCollector(IMultiPatchReader* reader, bool keepAllTexCoords)
        : m_reader(reader),
          m_keepAllTexCoords(keepAllTexCoords),
          m_partCount(reader->GetNumParts()),
          m_pointCount(reader->GetNumPoints()),
          m_texturePointCount(reader->GetNumTexturePoints()) {
        m_result.hasNormals = reader->GetNumNormals() > 0;
    }

    // Moves the result and the ring groups out, so it can run only once per collector.
    TessellationResult Run() && {
        for (int32_t index = 0; index < m_partCount; ++index) Place(ReadPart(index), index);

        const WKSPointZ size = m_bounds.max - m_bounds.min;
        const double ratio = size.Z / std::max(size.X, size.Y);
        // A model 2000 times taller than wide gets a Z scale of 0.1 / 2000 = 0.00005, which makes
        // it a tenth as tall as wide. If all sides are 0 the ratio is NaN, the comparison fails
        // and the scale stays 1.
        const RingSpace space{m_reader->GetPoint(0), ratio > kTallModelRatio ? kTallModelFactor / ratio : 1};
        // One budget for all the groups, so what the first ones use up is gone for the later ones.
        glu::Budget budget(size_t(std::max(m_pointCount, 0)));
        for (size_t group = 0; group < m_ringGroups.size(); ++group) {
            // Taken out of the list so that the rings of each polygon are released once it is cut.
            RingGroup rings = std::exchange(m_ringGroups[group], {});
            size_t corners = 0;
            for (const MeshPart& ring : rings) corners += ring.positions.size();
            if (auto part = TriangulateRingGroup(std::move(rings), space, budget))
                m_result.parts.push_back(std::move(*part));
            else
                m_result.leftOut.push_back({m_groupFirstParts[group], corners});
        }
        return std::move(m_result);
    }

private:
    // A part ends where the next begins, and the last one at the total. Starts of 0, 5 and 12 with
    // a total of 20 give 0 to 5, 5 to 12 and 12 to 20. Clamping keeps a bad start from leading
    // outside the multipatch.
    IndexRange RangeOf(int32_t index, HRESULT (IMultiPatchReader::*getFirst)(int32_t, int32_t*),
                       int32_t total) const {
        IndexRange range{0, total};
        (m_reader->*getFirst)(index, &range.first);
        if (index + 1 < m_partCount) (m_reader->*getFirst)(index + 1, &range.end);
        return {std::clamp(range.first, 0, total), std::clamp(range.end, 0, total)};
    }

    bool HasTexture(int32_t material) {
        // A new entry starts as false and is filled in below, so the pixels of a material are
        // fetched once, however many parts use it.
        const auto [known, added] = m_textured.try_emplace(material);
        if (!added) return known->second;
        const auto texture = m_reader->GetMaterialTexture(material);
        return known->second =
                   texture && texture->Width() > 0 && texture->Height() > 0 && !texture->Pixels().empty();
    }

    // A triangle that is a hole, or has one, must go through the tessellator with the rest of its polygon.
    // Parts that are no rings stand between the rings of a polygon without ending it.
    bool TakesPartInHole(int32_t index, PatchKind kind) const {
        // A joining ring is a hole only while a polygon is open. A starting ring looks ahead to
        // the next ring: in OuterRing, Triangles, InnerRing it finds the inner one and so has a
        // hole.
        if (JoinsGroup(kind)) return m_groupIsOpen;
        if (!StartsGroup(kind)) return false;
        int32_t next = index + 1;
        while (next < m_partCount && !IsRing(m_reader->GetPartType(next))) ++next;
        return next < m_partCount && JoinsGroup(m_reader->GetPartType(next));
    }

    bool IsClosedTriangle(const IndexRange& points, const IndexRange& texturePoints) const {
        // Three corners and the first one repeated. Texture points must be absent or match the
        // four points, so that dropping the last of each keeps them in step.
        if (points.Size() != 4 || (texturePoints.Size() != 0 && texturePoints.Size() != 4)) return false;
        const WKSPointZ first = m_reader->GetPoint(points.first), last = m_reader->GetPoint(points.end - 1);
        return IsNearlyEqual(first.X, last.X) && IsNearlyEqual(first.Y, last.Y) &&
               IsNearlyEqual(first.Z, last.Z);
    }

    bool IsDegenerateTriangle(int32_t first) const {
        const WKSPointZ corner = m_reader->GetPoint(first);
        const WKSPointZ area =
            (m_reader->GetPoint(first + 1) - corner) % (m_reader->GetPoint(first + 2) - corner);
        // The cross product is twice the area of the triangle, so this is true for corners on one
        // line or on top of each other.
        return IsNearlyEqual(geometry::Norm(area), 0);
    }

    MeshPart ReadPart(int32_t index) {
        MeshPart part{m_reader->GetPartType(index), m_reader->GetPartTag(index),
                      m_reader->GetPartMaterial(index)};
        IndexRange points = RangeOf(index, &IMultiPatchReader::GetPartFirstPoint, m_pointCount);
        IndexRange texturePoints;
        // Otherwise the range stays empty and the part counts as untextured from here on.
        if (m_keepAllTexCoords || HasTexture(part.material))
            texturePoints = RangeOf(index, &IMultiPatchReader::GetPartFirstTexturePoint, m_texturePointCount);

        if (IsRing(part.kind) && IsClosedTriangle(points, texturePoints) &&
            !TakesPartInHole(index, part.kind)) {
            // A ring that became a triangle still ends the polygon before it.
            if (StartsGroup(part.kind)) m_groupIsOpen = false;
            part.kind = PatchKind::Triangles;
            // Returned without vertices but already as Triangles, so Place adds it as an empty
            // part and starts no group.
            if (IsDegenerateTriangle(points.first)) return part;
            // Drops the repeated closing point. For an empty texture range the end becomes -1,
            // which Size still reports as 0.
            --points.end;
            --texturePoints.end;
        }
        ReadVertices(points, texturePoints, part);
        return part;
    }

    // A point that is not a number is left out with its texture point, and in a list with its whole triangle.
    void ReadVertices(const IndexRange& points, const IndexRange& texturePoints, MeshPart& part) {
        part.positions.reserve(points.Size());
        part.normals.reserve(points.Size());
        part.texCoords.reserve(texturePoints.Size());
        const auto readTexturePoints = [&](int32_t from, int32_t to) {
            for (int32_t i = from; i < std::min(to, texturePoints.Size()); ++i)
                part.texCoords.push_back(m_reader->GetTexturePoint(texturePoints.first + i));
        };

        // In a list three points stand or fall together: if the fifth of six is not a number,
        // points four to six go and the first triangle stays. In other kinds only the point itself
        // goes.
        const int32_t step = part.kind == PatchKind::Triangles ? 3 : 1;
        for (int32_t start = 0; start < points.Size(); start += step) {
            const int32_t count = std::min(step, points.Size() - start);
            WKSPointZ corners[3];
            for (int32_t i = 0; i < count; ++i) corners[i] = m_reader->GetPoint(points.first + start + i);
            if (std::ranges::any_of(corners, geometry::HasNaN)) continue;
            for (int32_t i = 0; i < count; ++i) {
                // Only points that are kept widen the bounds, so a NaN cannot spoil the ratio in
                // Run.
                m_bounds.merge(corners[i]);
                part.positions.push_back(corners[i]);
                // Zero vectors stand in for missing normals, so that there are as many normals as
                // positions.
                part.normals.push_back(m_result.hasNormals ? m_reader->GetNormal(points.first + start + i)
                                                           : WKSPointZ());
            }
            readTexturePoints(start, start + count);
        }
        // Texture points beyond the number of points are kept as well.
        readTexturePoints(points.Size(), texturePoints.Size());
    }

    // An inner ring without a group is dropped.
    void Place(MeshPart part, int32_t index) {
        if (!IsRing(part.kind)) return m_result.parts.push_back(std::move(part));
        if (m_groupIsOpen && JoinsGroup(part.kind)) return m_ringGroups.back().push_back(std::move(part));
        // A Ring that finds no open polygon gets a group of its own but leaves it closed, so two
        // such rings in a row make two polygons. Only a starting ring opens a group for those that
        // follow.
        m_groupIsOpen = StartsGroup(part.kind);
        if (part.kind == PatchKind::InnerRing) return;
        m_ringGroups.emplace_back().push_back(std::move(part));
        // Must grow together with m_ringGroups, as Run looks up both by the same index.
        m_groupFirstParts.push_back(index);
    }

    IMultiPatchReader* const m_reader;
    const bool m_keepAllTexCoords;
    const int32_t m_partCount;
    const int32_t m_pointCount;
    const int32_t m_texturePointCount;

    TessellationResult m_result;
    std::vector<RingGroup> m_ringGroups;
    std::vector<int32_t> m_groupFirstParts;  // of each ring group, the index of its first part
    bool m_groupIsOpen = false;
    std::map<int32_t, bool> m_textured;  // by material
    // Complete only after the last part is read, and then used to choose the Z scale.
    prax_render::box m_bounds;
};

}  // namespace

TessellationResult TessellateParts(IMultiPatchReader* reader, bool keepAllTexCoords) {
    return PartCollector(reader, keepAllTexCoords).Run();
}

bool IsNearlyEqual(double a, double b) {
    // The difference of two equal infinities is NaN, so they are compared directly.
    if (std::isinf(a) || std::isinf(b)) return a == b;
    const double difference = std::abs(a - b);
    // The absolute limit serves values near 0, the relative one large values: 1000000 and
    // 1000000.000000001 differ by 1e-9, which is below 1000000 * 2.2e-14 = 2.2e-8, and count as
    // equal.
    return difference < kTolerance || difference <= std::max(std::abs(a), std::abs(b)) * kTolerance;
}

}  // namespace mapweave
