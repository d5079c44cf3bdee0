#include "platform/geometry/Objects.h"

#include <algorithm>

#include "platform/geometry/PackedPath.h"

namespace geometry {
namespace {

template <class Class>
auto Make(ISpatialReference* reference) {
    auto object = Create<Class>();
    if (object && reference) object->SetSpatialReference(reference);
    return object;
}

template <class Class>
auto MakeFromPath(const Path& path, bool rings, ISpatialReference* reference) {
    auto object = Make<Class>(reference);
    if (const auto data = Query<IPathData>(object)) WritePath(*data, path, rings);
    return object;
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
        for (const auto& member : bag->Members()) path.Add(PathOf(member));
    }
    return path;
}

bool IsIdentical(IGeometry* a, IGeometry* b, bool eitherWay) {
    if (!a || !b || a->GeometryType() != b->GeometryType()) return false;
    const auto coincide = [](WKSPoint p, WKSPoint q) { return p == q || Length(p - q) <= 1e-12 * Length(p); };
    if (const auto point = Query<IPoint>(a))
        return coincide(CoordinatesOf(point), CoordinatesOf(Query<IPoint>(b)));

    const Path first = PathOf(a);
    const Path second = PathOf(b);
    const auto same = [&](const Path& path) {
        return path.Verbs() == second.Verbs() && std::ranges::equal(path.Points(), second.Points(), coincide);
    };
    if (same(first)) return true;
    return eitherWay && first.Points().size() == second.Points().size() && same(first.Reversed());
}

}  // namespace geometry
