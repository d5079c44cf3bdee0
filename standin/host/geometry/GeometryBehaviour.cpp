#include "host/geometry/GeometryBehaviour.h"

#include <cmath>

#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"
#include "platform/geometry/Objects.h"
#include "platform/projection/SpatialReferences.h"

namespace host {
namespace {

class Transformations : public model::Stored<IGeometryTransform> {
    HRESULT Move(double dx, double dy) override { return Apply(geometry::Translation(dx, dy)); }

    HRESULT Scale(IPoint* origin, double sx, double sy) override {
        return ApplyAbout(origin, geometry::Scaling(sx, sy));
    }

    HRESULT Rotate(IPoint* origin, double radians) override {
        return ApplyAbout(origin, geometry::Rotation(radians));
    }

    HRESULT ApplyAbout(IPoint* origin, const geometry::Matrix& matrix) {
        if (!origin || origin->IsEmpty()) return E_INVALIDARG;
        return Apply(geometry::About(geometry::CoordinatesOf(origin), matrix));
    }

    HRESULT Apply(const geometry::Matrix& matrix) {
        auto* shape = dynamic_cast<GeometryBehaviour*>(As<IGeometry>());
        if (!shape) return E_NOTIMPL;
        return Guarded([&] {
            shape->Transform(matrix);
            return S_OK;
        });
    }
};

class Centre : public model::Stored<IArea> {
    HRESULT Centroid(IPoint** centre) override {
        return Guarded([&] {
            const WKSPoint point = geometry::Centroid(geometry::PathOf(As<IGeometry>()));
            return HandOut(geometry::MakePoint(point, As<IGeometry>()->SpatialReference()), centre);
        });
    }
};

const model::Behaviour<Transformations> kTransformations;
const model::Behaviour<Centre> kCentre;

}  // namespace

void GeometryBehaviour::Transform(const geometry::Matrix& matrix) {
    if (geometry::IsEmpty(Bounds())) return;
    MapPoints([&](std::span<WKSPoint> points) {
        for (WKSPoint& point : points) point = geometry::Transform(point, matrix);
        return true;
    });
}

void GeometryBehaviour::Unset(std::initializer_list<const model::Property*> properties) {
    for (const model::Property* property : properties) Owner().Unset(*property);
}

HRESULT GeometryBehaviour::GeometryType(olvanGeometryType* type) {
    return HandOut(Type(), type);
}

HRESULT GeometryBehaviour::IsEmpty(VARIANT_BOOL* empty) {
    return Guarded([&] { return HandOut(geometry::IsEmpty(Bounds()), empty); });
}

HRESULT GeometryBehaviour::SetEmpty() {
    Clear();
    return S_OK;
}

HRESULT GeometryBehaviour::QueryEnvelope(IEnvelope* envelope) {
    if (!envelope) return E_POINTER;
    if (IsSameObject(envelope, Self())) return S_OK;
    return Guarded([&] {
        RETURN_IF_FAILED(envelope->SetEmpty());
        RETURN_IF_FAILED(envelope->SetCoords(Bounds()));
        QueryHeights(*envelope);
        const Ref<ISpatialReference> reference = SpatialReference();
        return reference || envelope->SpatialReference() ? envelope->SetSpatialReference(reference) : S_OK;
    });
}

HRESULT GeometryBehaviour::Envelope(IEnvelope** envelope) {
    const auto bounds = Create<::Envelope>();
    if (!bounds) return E_FAIL;
    RETURN_IF_FAILED(QueryEnvelope(bounds));
    return HandOut(bounds, envelope);
}

std::optional<std::pair<projection::System, projection::System>> GeometryBehaviour::SystemsFor(
    ISpatialReference* target) {
    const auto from = projection::SystemOf(SpatialReference());
    const auto to = projection::SystemOf(target);
    if (!from || !to || from == to || geometry::IsEmpty(Bounds())) return std::nullopt;
    return std::pair(*from, *to);
}

HRESULT GeometryBehaviour::Reproject(ISpatialReference* target) {
    const auto systems = SystemsFor(target);
    const auto project = [&](std::span<WKSPoint> points) {
        return projection::Transform(systems->first, systems->second, points);
    };
    return !systems || MapPoints(project) ? S_OK : E_FAIL;
}

HRESULT GeometryBehaviour::Project(ISpatialReference* target) {
    if (!target) return S_FALSE;
    return Guarded([&] {
        RETURN_IF_FAILED(Reproject(target));
        return SetSpatialReference(target);
    });
}

HRESULT GeometryBehaviour::ApplyPrecision() {
    const auto reference = Query<ISpatialReferencePrecision>(SpatialReference());
    const double step = reference ? reference->Precision() : 0;
    return Guarded([&] {
        if (!(step > 0) || geometry::IsEmpty(Bounds())) return S_OK;
        MapPoints([&](std::span<WKSPoint> points) {
            for (WKSPoint& point : points)
                point = WKSPoint{std::round(point.X / step), std::round(point.Y / step)} * step;
            return true;
        });
        return S_OK;
    });
}

}  // namespace host
