#include <algorithm>

#include "model/core/basics.h"
#include "model/older/meshes.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

HRESULT Put(std::vector<double>& array, size_t index, std::initializer_list<double> values) {
    if (index >= array.size() / values.size()) return E_INVALIDARG;
    std::ranges::copy(values, &array[index * values.size()]);
    return S_OK;
}

class Builder : public model::Stored<IMultiPatchBuilder> {
    HRESULT Begin(int32_t pointCount, int32_t partCount, FlagValue hasNormals, int32_t texturePointCount,
                  IMultiPatchMaterialList* materials) override {
        if (pointCount < 0 || partCount < 0 || texturePointCount < 0) return E_INVALIDARG;
        return Guarded([&] {
            m_points.assign(size_t{3} * pointCount, 0);
            m_normals.assign(hasNormals ? m_points.size() : 0, 0);
            m_texturePoints.assign(size_t{2} * texturePointCount, 0);
            m_parts.assign(partCount, nullptr);
            m_materials = materials;
            return S_OK;
        });
    }

    HRESULT SetPartFirstPoint(int32_t part, int32_t point) override {
        return SetOnPart(part, &IMultiPatchPart::put_FirstPoint, point);
    }
    HRESULT SetPartKind(int32_t part, PatchKind kind) override {
        return SetOnPart(part, &IMultiPatchPart::put_Kind, kind);
    }
    HRESULT SetPartTag(int32_t part, int32_t tag) override {
        return SetOnPart(part, &IMultiPatchPart::put_Tag, tag);
    }
    HRESULT SetPartMaterial(int32_t part, int32_t material) override {
        return SetOnPart(part, &IMultiPatchPart::put_Material, material);
    }
    HRESULT SetPartFirstTexturePoint(int32_t part, int32_t point) override {
        return SetOnPart(part, &IMultiPatchPart::put_FirstTexturePoint, point);
    }

    HRESULT SetPoint(int32_t index, const WKSPointZ& point) override {
        return Put(m_points, index, {point.X, point.Y, point.Z});
    }
    HRESULT SetTexturePoint(int32_t index, const WKSPoint& uv) override {
        return Put(m_texturePoints, index, {uv.X, uv.Y});
    }

    HRESULT SetNormal(int32_t index, INormalVector* normal) override {
        if (!normal) return E_INVALIDARG;
        const auto [x, y, z] = normal->Components();
        return Put(m_normals, index, {x, y, z});
    }

    HRESULT Build(IGeometry** geometry) override {
        const auto mesh = Create<MultiPatch, IMultiPatchGeometry>();
        if (!mesh) return E_FAIL;
        RETURN_IF_FAILED(mesh->SetPoints(m_points));
        if (!m_normals.empty()) RETURN_IF_FAILED(mesh->SetNormals(m_normals));
        if (!m_texturePoints.empty()) RETURN_IF_FAILED(mesh->SetTexturePoints(m_texturePoints));
        for (const auto& part : m_parts) {
            if (part) mesh->AddPart(part);
        }
        for (int32_t i = 0; m_materials && i < m_materials->Count(); ++i)
            mesh->AddMaterial(m_materials->Item(i));
        return HandOut(Query<IGeometry>(mesh), geometry);
    }

    template <class T>
    HRESULT SetOnPart(size_t index, HRESULT (IMultiPatchPart::*put)(T), T value) {
        if (index >= m_parts.size()) return E_INVALIDARG;
        if (!m_parts[index]) m_parts[index] = Create<MultiPatchPart>();
        return m_parts[index] ? (*m_parts[index].*put)(value) : E_FAIL;
    }

    std::vector<double> m_points;
    std::vector<double> m_normals;
    std::vector<double> m_texturePoints;
    std::vector<Ref<IMultiPatchPart>> m_parts;
    Ref<IMultiPatchMaterialList> m_materials;
};

const model::Behaviour<Builder> kBuilder;

}  // namespace
}  // namespace host
