#pragma once

#include "model/older/spatial_references.h"
#include "platform/geometry/Path.h"

// Between plain values and the host's geometry objects. Each maker gives null when the object cannot be
// created.
namespace geometry {

Ref<IPoint> MakePoint(WKSPoint point, ISpatialReference* reference = nullptr);
Ref<IPoint> MakePointZ(WKSPointZ point, ISpatialReference* reference = nullptr);  // Z-aware
Ref<IEnvelope> MakeEnvelope(const WKSEnvelope& box, ISpatialReference* reference = nullptr);
Ref<IPolyline> MakePolyline(const Path& path, ISpatialReference* reference = nullptr);

// Every figure becomes a closed ring as it stands; nothing is simplified.
Ref<IPolygon> MakePolygon(const Path& path, ISpatialReference* reference = nullptr);
Ref<IPolygon> MakePolygon(std::span<const WKSPoint> ring, ISpatialReference* reference = nullptr);

// Five vertices, clockwise from the lower-left corner; none for an empty envelope.
Ref<IPolygon> MakeRectangle(const WKSEnvelope& box, ISpatialReference* reference = nullptr);

// NaN for no point.
WKSPoint CoordinatesOf(IPoint* point);

// Empty for no geometry.
WKSEnvelope BoundsOf(IGeometry* geometry);

// The figures of a segment, path, polyline, polygon, envelope or bag; those of an area are closed.
Path PathOf(IGeometry* geometry);

// Whether two points are one, rounding errors aside.
bool Coincide(WKSPoint p, WKSPoint q);

// Whether both are of one type and run through the same points in the same order, rounding errors aside; with
// `eitherWay`, also in the opposite order.
bool IsIdentical(IGeometry* a, IGeometry* b, bool eitherWay = false);

// The same for the figures of two such geometries, read already.
bool IsIdentical(const Path& a, const Path& b, bool eitherWay = false);

}  // namespace geometry
