#pragma once

#include "model/older/geometry.stored.h"
#include "model/older/spatial_references.h"
#include "platform/geometry/Path.h"
#include "platform/projection/Projections.h"

namespace host {

// IGeometry for every kind of geometry, in terms of the few things in which the kinds differ.
class GeometryBehaviour : public model::Stored<IGeometry> {
public:
    // Changes points in place, or fails and leaves them.
    using PointMap = std::function<bool(std::span<WKSPoint>)>;

    virtual bool MapPoints(const PointMap& map) = 0;

    void Transform(const geometry::Matrix& matrix);

protected:
    virtual olvanGeometryType Type() = 0;
    virtual WKSEnvelope Bounds() = 0;
    virtual void Clear() = 0;

    // Gives the envelope the geometry's range of heights, if it has one.
    virtual void QueryHeights(IEnvelope&) {}

    virtual HRESULT Reproject(ISpatialReference* target);

    void Unset(std::initializer_list<const model::Property*> properties);

    HRESULT GeometryType(olvanGeometryType* type) override;
    HRESULT IsEmpty(VARIANT_BOOL* empty) override;
    HRESULT SetEmpty() override;
    HRESULT QueryEnvelope(IEnvelope* envelope) override;
    HRESULT Envelope(IEnvelope** envelope) override;
    HRESULT Project(ISpatialReference* target) override;
    HRESULT ApplyPrecision() override;

    // The systems between which projecting to `target` moves points; nothing when it moves none.
    std::optional<std::pair<projection::System, projection::System>> SystemsFor(ISpatialReference* target);
};

}  // namespace host
