/*
 * Turns plain points, boxes and paths into host geometry objects, reads such objects back, and
 * compares them. Lines and areas share one route: a Path is built, then WritePath stores it in a
 * new object through IPathData, with every figure closed for a polygon. PathOf is the way back,
 * and comparison relies on it once cheaper tests of type and first point have failed to part the
 * two.
 */
#include "platform/geometry/Objects.h"

#include <algorithm>

#include "platform/geometry/PackedPath.h"

namespace geometry {
namespace {

template <class Class>
auto Make(ISpatialReference* reference) {
    auto object = Create<Class>();
    // Without a reference the new object keeps whatever it was created with; a failed creation is
    // passed on as null.
    if (object && reference) object->SetSpatialReference(reference);
    return object;
}

template <class Class>
auto MakeFromPath(const Path& path, bool rings, ISpatialReference* reference) {
    auto object = Make<Class>(reference);
    if (const auto data = Query<IPathData>(object)) WritePath(*data, path, rings);
    return object;
}

// The first point of the path as stored, without reading the rest: that of the last move before anything
// else. Nothing where the commands do not begin with a move.
std::optional<WKSPoint> StoredStart(IPathData& data) {
    const auto first = StartPlace(data.Commands());
    if (!first) return std::nullopt;
    const std::vector<double> xy = data.Coordinates();
    // The coordinates may be fewer than the commands call for: a start at place 1 is read from
    // numbers 2 and 3, so four must be there.
    if (xy.size() < 2 * *first + 2) return std::nullopt;
    return WKSPoint{xy[2 * *first], xy[2 * *first + 1]};
}

Path RectanglePath(const WKSEnvelope& box) {
    Path path;
    if (!IsEmpty(box)) path.AddRectangle(box);
    return path;
}

}  // namespace

Ref<IPoint> MakePoint(WKSPoint point, ISpatialReference* reference) {
    auto object = Make<Point>(reference);
    if (object) object->PutCoords(point.X, point.Y);
    return object;
}

Ref<IPoint> MakePointZ(WKSPointZ point, ISpatialReference* reference) {
    auto object = MakePoint({point.X, point.Y}, reference);
    if (const auto aware = Query<IZAware>(object)) {
        // Awareness is switched on before Z is set; an object without IZAware keeps just X and Y.
        aware->SetZAware(true);
        object->SetZ(point.Z);
    }
    return object;
}

Ref<IEnvelope> MakeEnvelope(const WKSEnvelope& box, ISpatialReference* reference) {
    auto object = Make<Envelope>(reference);
    if (object) object->SetCoords(box);
    return object;
}

Ref<IPolyline> MakePolyline(const Path& path, ISpatialReference* reference) {
    return MakeFromPath<Polyline>(path, false, reference);
}

Ref<IPolygon> MakePolygon(const Path& path, ISpatialReference* reference) {
    return MakeFromPath<Polygon>(path, true, reference);
}

Ref<IPolygon> MakePolygon(std::span<const WKSPoint> ring, ISpatialReference* reference) {
    Path path;
    // The ring need not repeat its first point: three corners are stored as four points, because
    // packing with rings adds the start where it is missing.
    path.AddLines(ring, true);
    return MakePolygon(path, reference);
}

Ref<IPolygon> MakeRectangle(const WKSEnvelope& box, ISpatialReference* reference) {
    return MakePolygon(RectanglePath(box), reference);
}

WKSPoint CoordinatesOf(IPoint* point) {
    return point ? WKSPoint{point->X(), point->Y()} : WKSPoint{kNaN, kNaN};
}

WKSEnvelope BoundsOf(IGeometry* geometry) {
    const Ref<IEnvelope> envelope = geometry ? geometry->Envelope() : nullptr;
    return envelope ? envelope->Coords() : kEmptyEnvelope;
}

Path PathOf(IGeometry* geometry) {
    if (const auto data = Query<IPathData>(geometry))
        return ReadPath(*data, HasRings(geometry->GeometryType()));
    if (const auto envelope = Query<IEnvelope>(geometry)) return RectanglePath(envelope->Coords());
    Path path;
    if (const auto bag = Query<IGeometryBag>(geometry)) {
        // Members are read by recursion, so a bag within a bag gives its figures in place, in
        // member order.
        for (const auto& member : bag->Members()) path.Add(PathOf(member));
    }
    return path;
}

bool Coincide(WKSPoint p, WKSPoint q) {
    // The allowance grows with the distance of p from the origin: about 0.000001 at 1,000,000, and
    // zero at the origin itself.
    return p == q || Length(p - q) <= 1e-12 * Length(p);
}

bool IsIdentical(IGeometry* a, IGeometry* b, bool eitherWay) {
    if (!a || !b || a->GeometryType() != b->GeometryType()) return false;
    if (const auto point = Query<IPoint>(a))
        return Coincide(CoordinatesOf(point), CoordinatesOf(Query<IPoint>(b)));

    // Most geometries part at their first point. A ring turned the other way starts where it did.
    const auto data = Query<IPathData>(a), other = Query<IPathData>(b);
    // An open line turned round begins at its other end, so with `eitherWay` differing starts rule
    // out a match for rings alone.
    if (data && other && (!eitherWay || HasRings(a->GeometryType()))) {
        const auto start = StoredStart(*data), otherStart = StoredStart(*other);
        if (start && otherStart && !Coincide(*start, *otherStart)) return false;
    }
    return IsIdentical(PathOf(a), PathOf(b), eitherWay);
}

bool IsIdentical(const Path& a, const Path& b, bool eitherWay) {
    const auto same = [&](const Path& path) {
        return path.Verbs() == b.Verbs() && std::ranges::equal(path.Points(), b.Points(), Coincide);
    };
    if (same(a)) return true;
    // Differing point counts are turned down before the cost of reversing.
    return eitherWay && a.Points().size() == b.Points().size() && same(a.Reversed());
}

}  // namespace geometry
