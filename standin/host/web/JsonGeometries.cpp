/*
 * Reads geometries and spatial references from JSON objects. The kind of shape is told by which
 * members are present, then the spatial reference is attached if there is one, and the converter
 * checks the outcome against the type asked for. The helpers report unreadable input as null or an
 * empty optional, which HandOutRead turns into E_INVALIDARG at the edge.
 */
#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/json/Members.h"
#include "platform/projection/SpatialReferences.h"

namespace host {
namespace {

Ref<ISpatialReference> SpatialReferenceFrom(IJSONObject* json) {
    if (!json) return nullptr;
    return projection::MakeSpatialReference(
        {json::LongOf(json, u"code").value_or(0), json::TextOf(json, u"text")});
}

// An empty optional means a missing or malformed array, while an empty array gives an empty list.
// One vertex without two numbers rejects the whole list; numbers after the second are ignored.
std::optional<std::vector<WKSPoint>> VerticesFrom(IJSONArray* json) {
    if (!json) return std::nullopt;
    std::vector<WKSPoint> vertices;
    for (int32_t i = 0, count = json::CountOf(json); i < count; ++i) {
        const auto vertex = json::ArrayAt(json, i);
        const auto x = json::DoubleAt(vertex, 0);
        const auto y = json::DoubleAt(vertex, 1);
        if (!x || !y) return std::nullopt;
        vertices.push_back({*x, *y});
    }
    return vertices;
}

std::optional<geometry::Path> PathFrom(IJSONArray* parts, bool closed) {
    if (!parts) return std::nullopt;
    geometry::Path path;
    for (int32_t i = 0, count = json::CountOf(parts); i < count; ++i) {
        const auto vertices = VerticesFrom(json::ArrayAt(parts, i));
        if (!vertices) return std::nullopt;
        // A part with fewer than two vertices makes no line and is dropped without failing the
        // rest.
        if (vertices->size() > 1) path.AddLines(*vertices, closed);
    }
    return path;
}

Ref<IGeometry> MultipointFrom(const std::vector<WKSPoint>& points) {
    std::vector<double> coordinates;
    // Points go in as triples, so z is filled with 0: (1, 2) and (3, 4) become 1, 2, 0, 3, 4, 0.
    for (const auto& [x, y] : points) coordinates.insert(coordinates.end(), {x, y, 0});
    const auto multipoint = Create<Multipoint>();
    Query<IPointCollectionZ>(multipoint)->SetPointsZ(coordinates);
    return multipoint;
}

// The order of the tests decides when members of several kinds are present: an object with both x,
// y and rings is a point. A malformed array counts as absent and the later kinds are still tried.
// An envelope needs all four bounds.
Ref<IGeometry> ShapeFrom(IJSONObject* json) {
    const auto number = [&](TextView name) { return json::DoubleOf(json, name); };
    if (const auto x = number(u"x"), y = number(u"y"); x && y) return geometry::MakePoint({*x, *y});
    if (const auto points = VerticesFrom(json::ArrayOf(json, u"points"))) return MultipointFrom(*points);
    if (const auto path = PathFrom(json::ArrayOf(json, u"paths"), false))
        return geometry::MakePolyline(*path);
    if (const auto path = PathFrom(json::ArrayOf(json, u"rings"), true)) return geometry::MakePolygon(*path);

    const auto xMin = number(u"xmin"), yMin = number(u"ymin"), xMax = number(u"xmax"), yMax = number(u"ymax");
    return xMin && yMin && xMax && yMax ? geometry::MakeEnvelope({*xMin, *yMin, *xMax, *yMax}) : nullptr;
}

Ref<IGeometry> GeometryFrom(IJSONObject* json) {
    const auto shape = ShapeFrom(json);
    const auto reference = SpatialReferenceFrom(json::ObjectOf(json, u"spatialReference"));
    if (shape && reference) shape->SetSpatialReference(reference);
    return shape;
}

// None accepts any type, and polygons and envelopes stand in for each other. Nothing is converted,
// so a caller who asks for a polygon can receive an envelope.
bool PassesFor(olvanGeometryType given, olvanGeometryType wanted) {
    const auto isArea = [](olvanGeometryType type) {
        return type == olvanGeometryType::Polygon || type == olvanGeometryType::Envelope;
    };
    return wanted == olvanGeometryType::None || given == wanted || (isArea(given) && isArea(wanted));
}

// The result is handed out before the error is chosen, so the caller's pointer is null when
// E_INVALIDARG comes back.
template <class I>
HRESULT HandOutRead(const Ref<I>& object, I** out) {
    RETURN_IF_FAILED(HandOut(object, out));
    return object ? S_OK : E_INVALIDARG;
}

class GeometriesFromJson : public model::Stored<IJSONGeometryConverter> {
    HRESULT ReadSpatialReference(IJSONObject* json, ISpatialReference** out) override {
        return HandOutRead(SpatialReferenceFrom(json), out);
    }

    HRESULT ReadEnvelope(IJSONObject* json, IEnvelope** out) override {
        return HandOutRead(Query<IEnvelope>(GeometryFrom(json)), out);
    }

    HRESULT ReadGeometry(IJSONObject* json, olvanGeometryType type, IGeometry** out) override {
        const auto shape = GeometryFrom(json);
        return HandOutRead(shape && PassesFor(shape->GeometryType(), type) ? shape : nullptr, out);
    }
};

const model::Behaviour<GeometriesFromJson> kGeometriesFromJson;

}  // namespace
}  // namespace host
