/*
 * Gives a multipatch its shape operations, its movement in space, the loading of material textures
 * and the scaling of normals. Points lie in one flat array of x, y, z triples. Code that only
 * reads them takes a view, while code that changes them works on a copy and hands it back through
 * SetPoints, since a view ends with the next change. The constants at the end bind the behaviours.
 */
#include "host/geometry/MultiPatches.h"

#include <algorithm>

#include "host/geometry/GeometryBehaviour.h"
#include "model/older/pictures.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Space.h"
#include "platform/imaging/TextureFiles.h"

namespace host {
namespace {

class MultiPatchShape : public GeometryBehaviour {
    // The downcast holds only while IMultiPatchGeometry is implemented by MultiPatchData, which
    // kData binds below.
    MultiPatchData* Mesh() const { return static_cast<MultiPatchData*>(As<IMultiPatchGeometry>()); }

    olvanGeometryType Type() override { return olvanGeometryType::MultiPatch; }

    void Clear() override {
        Mesh()->SetPoints({});
        Mesh()->SetNormals({});
        Mesh()->SetTexturePoints({});
        Mesh()->RemoveAllParts();
    }

    WKSEnvelope Bounds() override {
        const auto xyz = Mesh()->ViewPoints();
        // The union of the points' own boxes, those of a point without a number being empty.
        size_t i = 0;
        while (i + 2 < xyz.size() && (std::isnan(xyz[i]) || std::isnan(xyz[i + 1]))) i += 3;
        if (i + 2 >= xyz.size()) return geometry::kEmptyEnvelope;
        // The box starts from the first point that has both numbers, since min and max would carry
        // a NaN start along. Points (NaN, 0), (2, 5) and (4, 3) give a box from (2, 3) to (4, 5).
        WKSEnvelope bounds{xyz[i], xyz[i + 1], xyz[i], xyz[i + 1]};
        for (i += 3; i + 2 < xyz.size(); i += 3) {
            const double x = xyz[i], y = xyz[i + 1];
            if (std::isnan(x) || std::isnan(y)) continue;
            bounds = {std::min(bounds.XMin, x), std::min(bounds.YMin, y), std::max(bounds.XMax, x),
                      std::max(bounds.YMax, y)};
        }
        return bounds;
    }

    void QueryHeights(IEnvelope& envelope) override {
        const auto xyz = Mesh()->ViewPoints();
        if (xyz.size() < 3) return;
        double lowest = kInfinity, highest = -kInfinity;
        for (size_t i = 2; i < xyz.size(); i += 3) {
            // A NaN height changes neither bound: it compares false, and the running value comes
            // first in min and max.
            lowest = std::min(lowest, xyz[i]);
            highest = std::max(highest, xyz[i]);
        }
        envelope.SetZMin(lowest);
        envelope.SetZMax(highest);
    }

    bool MapPoints(const PointMap& map) override {
        auto xyz = Mesh()->Points();
        std::vector<WKSPoint> points(xyz.size() / 3);
        for (size_t i = 0; i < points.size(); ++i) points[i] = {xyz[3 * i], xyz[3 * i + 1]};
        // The map sees no heights, and nothing is stored unless it succeeds.
        if (!map(points)) return false;
        for (size_t i = 0; i < points.size(); ++i)
            std::tie(xyz[3 * i], xyz[3 * i + 1]) = std::pair(points[i].X, points[i].Y);
        return SUCCEEDED(Mesh()->SetPoints(xyz));
    }
};

class Movement : public model::Stored<IGeometryMove3D> {
    HRESULT Move3D(double dx, double dy, double dz) override {
        const double shift[] = {dx, dy, dz};
        auto xyz = As<IMultiPatchGeometry>()->Points();
        // Index 4 is the y of the second point, and 4 % 3 is 1, so it gets dy.
        for (size_t i = 0; i < xyz.size(); ++i) xyz[i] += shift[i % 3];
        return As<IMultiPatchGeometry>()->SetPoints(xyz);
    }
};

// A file that is no picture leaves the material without a texture.
class Material : public model::Stored<IMultiPatchMaterial> {
    HRESULT put_TexturePath(TextView path) override {
        // The path is stored first, so it stays even when loading the picture fails.
        RETURN_IF_FAILED(Stored::put_TexturePath(path));
        return Guarded([&] { return SetTexture(imaging::LoadTexture(path)); });
    }
};

class Normal : public model::Stored<INormalVector> {
    HRESULT Normalize() override { return SetComponents(geometry::Unit(Components())); }
};

const model::Behaviour<MultiPatchShape, MultiPatch> kShape;
const model::Behaviour<MultiPatchData> kData;
const model::Behaviour<Movement> kMovement;
const model::Behaviour<Material> kMaterial;
const model::Behaviour<Normal> kNormal;

}  // namespace
}  // namespace host
