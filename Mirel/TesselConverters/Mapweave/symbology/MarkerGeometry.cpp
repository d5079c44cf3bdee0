/*
 * Builds the basic shapes used as marks: circle, square, cross, diamond, arrow, hash and
 * rectangle. The makers pass their result through one helper that gives it an empty spatial
 * reference, so the coordinates stay plain numbers about the origin. Polygons are written as
 * closed rings that repeat their first point.
 */
#include "symbology/MarkerGeometry.h"

#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

template <class I>
Ref<I> Unreferenced(Ref<I> geometry) {
    SetEmptySpatialReference(geometry);
    return geometry;
}

Ref<IGeometry> CreatePolygon(std::initializer_list<WKSPoint> ring) {
    return Unreferenced(geometry::MakePolygon(std::span(ring)));
}

Ref<IGeometry> CreateLines(std::initializer_list<std::pair<WKSPoint, WKSPoint>> lines) {
    geometry::Path path;
    // Each pair starts a new part with MoveTo, so the strokes of a cross are not joined to each
    // other.
    for (const auto& [from, to] : lines) {
        path.MoveTo(from);
        path.LineTo(to);
    }
    return Unreferenced(geometry::MakePolyline(path));
}

// A length of 4 gives 2; a length of 0 with a fallback of 5 gives 2.5.
double HalfOf(double length, double fallback) {
    return (length > 0 ? length : fallback) / 2;
}

}  // namespace

void SetEmptySpatialReference(IGeometry* geometry) {
    // Null is let through, so the makers can pass on a failed creation without a test of their
    // own.
    if (geometry) geometry->SetSpatialReference(Create<EmptySpatialReference, ISpatialReference>());
}

Ref<IPoint> CreateOrigin() {
    return Unreferenced(geometry::MakePoint({0, 0}));
}

Ref<IGeometry> CreateCircleGeometry() {
    const auto arc = Create<CircularArc>();
    const auto ring = Create<Polygon, ISegmentCollection>();
    if (!arc || !ring || FAILED(arc->ConstructCircle(CreateOrigin(), 2, false))) return nullptr;
    ring->AddSegment(arc);
    return Unreferenced(Query<IGeometry>(ring));
}

Ref<IGeometry> CreateSquareGeometry() {
    return Unreferenced(geometry::MakeEnvelope({-0.5, -0.5, 0.5, 0.5}));
}

Ref<IGeometry> CreateCrossGeometry(bool diagonal) {
    return diagonal ? CreateLines({{{-0.5, 0.5}, {0.5, -0.5}}, {{-0.5, -0.5}, {0.5, 0.5}}})
                    : CreateLines({{{-0.5, 0}, {0.5, 0}}, {{0, -0.5}, {0, 0.5}}});
}

Ref<IGeometry> CreateDiamondGeometry() {
    return CreatePolygon({{-0.5, 0}, {0, 0.5}, {0.5, 0}, {0, -0.5}, {-0.5, 0}});
}

Ref<IGeometry> CreateArrowGeometry(double length, double width) {
    const double x = HalfOf(length, 2), y = HalfOf(width, 1);
    // Length 4 and width 2 give a base from (-2, -1) to (-2, 1) and the tip at (2, 0).
    return CreatePolygon({{-x, 0}, {-x, y}, {x, 0}, {-x, -y}, {-x, 0}});
}

Ref<IGeometry> CreateHashGeometry(double length) {
    const double x = HalfOf(length, 5);
    return CreateLines({{{x, 0}, {-x, 0}}});
}

Ref<IGeometry> CreateRectangleGeometry(double height, double width) {
    // The height comes first in the parameters but lies along y; the defaults make a mark 3 wide
    // and 5 high.
    const double x = HalfOf(width, 3), y = HalfOf(height, 5);
    return CreatePolygon({{-x, -y}, {-x, y}, {x, y}, {x, -y}, {-x, -y}});
}

}  // namespace mapweave
