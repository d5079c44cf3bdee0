#include <algorithm>

#include "host/geometry/GeometryBehaviour.h"
#include "model/older/meshes.stored.h"
#include "model/older/pictures.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class MultiPatchShape : public GeometryBehaviour {
    IMultiPatchGeometry* Mesh() const { return As<IMultiPatchGeometry>(); }

    olvanGeometryType Type() override { return olvanGeometryType::MultiPatch; }

    void Clear() override {
        Mesh()->SetPoints({});
        Mesh()->SetNormals({});
        Mesh()->SetTexturePoints({});
        Mesh()->RemoveAllParts();
    }

    WKSEnvelope Bounds() override {
        const auto xyz = Mesh()->Points();
        WKSEnvelope bounds = geometry::kEmptyEnvelope;
        for (size_t i = 0; i + 2 < xyz.size(); i += 3)
            bounds = geometry::Union(bounds, {xyz[i], xyz[i + 1], xyz[i], xyz[i + 1]});
        return bounds;
    }

    void QueryHeights(IEnvelope& envelope) override {
        const auto xyz = Mesh()->Points();
        if (xyz.size() < 3) return;
        double lowest = kInfinity, highest = -kInfinity;
        for (size_t i = 2; i < xyz.size(); i += 3) {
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
        if (!map(points)) return false;
        for (size_t i = 0; i < points.size(); ++i)
            std::tie(xyz[3 * i], xyz[3 * i + 1]) = std::pair(points[i].X, points[i].Y);
        return SUCCEEDED(Mesh()->SetPoints(xyz));
    }
};

class Reader : public model::Stored<IMultiPatchReader> {
    HRESULT SetGeometry(IUnknown* multipatch) override {
        m_mesh = Query<IMultiPatchGeometry>(multipatch);
        return m_mesh ? S_OK : E_INVALIDARG;
    }

    HRESULT GetNumPoints(int32_t* count) override {
        return m_mesh ? HandOut(int32_t(m_mesh->Points().size() / 3), count) : E_UNEXPECTED;
    }

    HRESULT GetNumParts(int32_t* count) override {
        return m_mesh ? m_mesh->get_PartCount(count) : E_UNEXPECTED;
    }

    HRESULT GetNumMaterials(int32_t* count) override {
        return m_mesh ? m_mesh->get_MaterialCount(count) : E_UNEXPECTED;
    }

    HRESULT GetMaterialTexture(int32_t index, ITextureImage** texture) override {
        if (!m_mesh) return E_UNEXPECTED;
        const auto material = m_mesh->Material(index);
        return material ? material->get_Texture(texture) : E_INVALIDARG;
    }

    Ref<IMultiPatchGeometry> m_mesh;
};

const model::Behaviour<MultiPatchShape, MultiPatch> kShape;
const model::Behaviour<Reader> kReader;

}  // namespace
}  // namespace host
