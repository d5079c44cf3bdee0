/*
 * Implements the geometry, coordinate and simplification behaviour of single points and
 * multipoints. A point keeps X, Y and Z as separate values, while a multipoint keeps one flat
 * array of triples. Mapping works on x and y alone and leaves heights where they are. Heights
 * reach an envelope only when the geometry is Z aware.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "host/geometry/GeometryBehaviour.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"

namespace host {
namespace {

class PointCoordinates : public model::Stored<IPoint> {
    HRESULT QueryCoords(double* x, double* y) override {
        // Stops at the first failure, so y is not touched when x cannot be read.
        RETURN_IF_FAILED(get_X(x));
        return get_Y(y);
    }

    HRESULT PutCoords(double x, double y) override {
        RETURN_IF_FAILED(put_X(x));
        return put_Y(y);
    }
};

class PointGeometry : public GeometryBehaviour {
    using Values = model::Stored<IPoint>;

    olvanGeometryType Type() override { return olvanGeometryType::Point; }

    WKSEnvelope Bounds() override {
        const WKSPoint point = geometry::CoordinatesOf(As<IPoint>());
        // Both corners are the point itself, so the box has no width or height.
        return geometry::EnvelopeOf(point, point);
    }

    void Clear() override { Unset({&Values::kX, &Values::kY, &Values::kZ}); }

    bool MapPoints(const PointMap& map) override {
        WKSPoint point = geometry::CoordinatesOf(As<IPoint>());
        // The map changes the local copy in place, and the point is stored only if the map
        // succeeds.
        return map({&point, 1}) && SUCCEEDED(As<IPoint>()->PutCoords(point.X, point.Y));
    }

    void QueryHeights(IEnvelope& envelope) override {
        if (!As<IZAware>()->ZAware()) return;
        envelope.SetZMin(As<IPoint>()->Z());
        envelope.SetZMax(As<IPoint>()->Z());
    }
};

class PointOperations : public model::Stored<IGeometryOperations> {
    // A single point is simple as it is.
    HRESULT Simplify() override { return S_OK; }
};

// Numbers for each point in the stored array, in the order x, y, z: point 2 starts at index 6.
constexpr size_t kAxes = 3;

class MultipointCoordinates : public model::Stored<IPointCollectionZ> {
    size_t Count() const { return ViewDoubles(kPointsZ).size() / kAxes; }

    HRESULT PointCount(int32_t* count) override { return HandOut(int32_t(Count()), count); }

    HRESULT QueryPointsZ(int32_t first, int32_t count, std::vector<double>* xyz) override {
        // Adding as size_t keeps a large first and count from overflowing int32_t. With five
        // points, first 3 and count 2 pass, while count 3 is refused. A count of 0 at first 5 is
        // valid and gives an empty list.
        if (first < 0 || count < 0 || size_t(first) + size_t(count) > Count()) return E_INVALIDARG;
        const auto values = ViewDoubles(kPointsZ).subspan(first * kAxes, count * kAxes);
        return Guarded([&] { return HandOut(std::vector(values.begin(), values.end()), xyz); });
    }
};

class MultipointGeometry : public GeometryBehaviour {
    static const model::Property& Values() { return model::Stored<IPointCollectionZ>::kPointsZ; }

    // Drops the heights but keeps the order, so that point i still belongs to the triple at i *
    // kAxes when MapPoints writes back.
    std::vector<WKSPoint> Points() const {
        const auto xyz = ViewDoubles(Values());
        std::vector<WKSPoint> points(xyz.size() / kAxes);
        for (size_t i = 0; i < points.size(); ++i) points[i] = {xyz[i * kAxes], xyz[i * kAxes + 1]};
        return points;
    }

    olvanGeometryType Type() override { return olvanGeometryType::Multipoint; }

    WKSEnvelope Bounds() override {
        // Starting from the empty envelope makes a multipoint without points come out empty.
        WKSEnvelope bounds = geometry::kEmptyEnvelope;
        for (const WKSPoint point : Points())
            bounds = geometry::Union(bounds, geometry::EnvelopeOf(point, point));
        return bounds;
    }

    void Clear() override { Unset({&Values()}); }

    bool MapPoints(const PointMap& map) override {
        std::vector<WKSPoint> points = Points();
        if (!map(points)) return false;
        // Only the first two numbers of each triple are overwritten, so each height stays with its
        // point.
        std::vector<double>& xyz = EditDoubles(Values());
        for (size_t i = 0; i < points.size(); ++i) {
            xyz[i * kAxes] = points[i].X;
            xyz[i * kAxes + 1] = points[i].Y;
        }
        return true;
    }

    void QueryHeights(IEnvelope& envelope) override {
        if (!As<IZAware>()->ZAware()) return;
        const auto xyz = ViewDoubles(Values());
        for (size_t i = kAxes - 1; i < xyz.size(); i += kAxes) {
            // Widens the heights the envelope already has instead of replacing them, as a single
            // point does. When one side is NaN, fmin and fmax give the other, so a missing height
            // does not spoil the result.
            envelope.SetZMin(std::fmin(envelope.ZMin(), xyz[i]));
            envelope.SetZMax(std::fmax(envelope.ZMax(), xyz[i]));
        }
    }
};

class MultipointOperations : public model::Stored<IGeometryOperations> {
    // Drops empty and repeated points.
    HRESULT Simplify() override {
        return Guarded([&] {
            const std::vector<double> xyz = As<IPointCollectionZ>()->PointsZ();
            std::set<std::pair<double, double>> seen;
            std::vector<double> kept;
            for (auto point = xyz.begin(); size_t(xyz.end() - point) >= kAxes; point += kAxes) {
                // The NaN test has to come first, since NaN would break the ordering of the set.
                // The sum is NaN if either number is. Height plays no part in the comparison, so
                // the first of two points in one place wins: (1, 2, 5), (1, 2, 9), (3, 4, 0)
                // become (1, 2, 5), (3, 4, 0).
                if (!std::isnan(point[0] + point[1]) && seen.emplace(point[0], point[1]).second)
                    kept.insert(kept.end(), point, point + kAxes);
            }
            return As<IPointCollectionZ>()->SetPointsZ(kept);
        });
    }
};

const model::Behaviour<PointCoordinates> kPointCoordinates;
const model::Behaviour<PointGeometry, Point> kPoint;
const model::Behaviour<PointOperations, Point> kPointOperations;
const model::Behaviour<MultipointCoordinates, Multipoint> kMultipointCoordinates;
const model::Behaviour<MultipointGeometry, Multipoint> kMultipoint;
const model::Behaviour<MultipointOperations, Multipoint> kMultipointOperations;

}  // namespace
}  // namespace host
