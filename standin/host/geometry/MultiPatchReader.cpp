#include <cmath>

#include "com/Numbers.h"
#include "host/geometry/MultiPatches.h"
#include "model/core/basics.h"
#include "model/older/pictures.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class Reader : public model::Stored<IMultiPatchReader> {
    HRESULT SetGeometry(IUnknown* multipatch) override {
        m_mesh = dynamic_cast<MultiPatchData*>(Query<IMultiPatchGeometry>(multipatch).Get());
        return m_mesh ? S_OK : E_INVALIDARG;
    }

    HRESULT GetNumPoints(int32_t* count) override { return Count(&MultiPatchData::ViewPoints, 3, count); }
    HRESULT GetNumNormals(int32_t* count) override { return Count(&MultiPatchData::ViewNormals, 3, count); }
    HRESULT GetNumTexturePoints(int32_t* count) override {
        return Count(&MultiPatchData::ViewTexturePoints, 2, count);
    }
    HRESULT GetNumParts(int32_t* count) override {
        return m_mesh ? m_mesh->get_PartCount(count) : E_UNEXPECTED;
    }
    HRESULT GetNumMaterials(int32_t* count) override {
        return m_mesh ? m_mesh->get_MaterialCount(count) : E_UNEXPECTED;
    }

    HRESULT GetPoint(int32_t index, WKSPointZ* point) override {
        return ReadTriple(&MultiPatchData::ViewPoints, index, point);
    }
    HRESULT GetNormal(int32_t index, WKSPointZ* normal) override {
        return ReadTriple(&MultiPatchData::ViewNormals, index, normal);
    }

    HRESULT GetTexturePoint(int32_t index, WKSPoint* uv) override {
        const double* values = Element(&MultiPatchData::ViewTexturePoints, 2, index);
        return values ? HandOut(WKSPoint{values[0], values[1]}, uv) : E_INVALIDARG;
    }

    HRESULT GetPartFirstPoint(int32_t part, int32_t* point) override {
        return Read(PartAt(part), &IMultiPatchPart::get_FirstPoint, point);
    }
    HRESULT GetPartType(int32_t part, PatchKind* kind) override {
        return Read(PartAt(part), &IMultiPatchPart::get_Kind, kind);
    }
    HRESULT GetPartTag(int32_t part, int32_t* tag) override {
        return Read(PartAt(part), &IMultiPatchPart::get_Tag, tag);
    }
    HRESULT GetPartMaterial(int32_t part, int32_t* material) override {
        return Read(PartAt(part), &IMultiPatchPart::get_Material, material);
    }
    HRESULT GetPartFirstTexturePoint(int32_t part, int32_t* point) override {
        return Read(PartAt(part), &IMultiPatchPart::get_FirstTexturePoint, point);
    }

    HRESULT GetMaterialColor(int32_t index, double* red, double* green, double* blue) override {
        const auto material = MaterialAt(index);
        RETURN_IF_FAILED(Read(material, &IMultiPatchMaterial::get_Red, red));
        RETURN_IF_FAILED(material->get_Green(green));
        return material->get_Blue(blue);
    }

    HRESULT GetMaterialTransparency(int32_t index, int32_t* transparency) override {
        const auto material = MaterialAt(index);
        return material ? HandOut(Truncate(std::round(material->Transparency() * 255)), transparency)
                        : E_INVALIDARG;
    }

    HRESULT GetMaterialValue(int32_t index, double* value) override {
        return Read(MaterialAt(index), &IMultiPatchMaterial::get_Double24, value);
    }
    HRESULT GetMaterialTexture(int32_t index, ITextureImage** texture) override {
        return Read(MaterialAt(index), &IMultiPatchMaterial::get_Texture, texture);
    }
    HRESULT GetMaterialFlag(int32_t index, VARIANT_BOOL* value) override {
        return Read(MaterialAt(index), &IMultiPatchMaterial::get_Flag26, value);
    }

    using Array = std::span<const double> (MultiPatchData::*)() const;

    HRESULT Count(Array array, size_t dimensions, int32_t* count) const {
        return m_mesh ? HandOut(int32_t((*m_mesh.*array)().size() / dimensions), count) : E_UNEXPECTED;
    }

    // Null beyond the array.
    const double* Element(Array array, size_t dimensions, size_t index) const {
        const auto values = m_mesh ? (*m_mesh.*array)() : std::span<const double>();
        return index < values.size() / dimensions ? &values[index * dimensions] : nullptr;
    }

    HRESULT ReadTriple(Array array, int32_t index, WKSPointZ* out) const {
        const double* values = Element(array, 3, index);
        return values ? HandOut(WKSPointZ{values[0], values[1], values[2]}, out) : E_INVALIDARG;
    }

    Ref<IMultiPatchPart> PartAt(int32_t index) const {
        return m_mesh ? m_mesh->IMultiPatchGeometry::Part(index) : nullptr;
    }
    Ref<IMultiPatchMaterial> MaterialAt(int32_t index) const {
        return m_mesh ? m_mesh->Material(index) : nullptr;
    }

    template <class I, class T>
    static HRESULT Read(const Ref<I>& object, HRESULT (I::*get)(T*), T* out) {
        return object ? (*object.*get)(out) : E_INVALIDARG;
    }

    Ref<MultiPatchData> m_mesh;
};

const model::Behaviour<Reader> kReader;

}  // namespace
}  // namespace host
