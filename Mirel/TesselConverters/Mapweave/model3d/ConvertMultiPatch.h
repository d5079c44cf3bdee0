/*
 * Holds one COM object that turns multipatches into triangles, markers, textures and GLB files,
 * and markers back into multipatches. The GLB exports build on Tessellate: for each model they
 * call it on this same object, then take the triangles and the reader from Tessellation and Reader
 * before the next model replaces them. An export therefore also replaces what an earlier call of
 * Tessellate had left. OrFail is the outer edge of those exports, where a C++ exception becomes an
 * HRESULT.
 */
#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/meshes.h"
#include "model3d/Tessellation.h"

namespace mapweave {

// The exception barrier of the operations that answer E_FAIL even to a lack of memory.
template <class Operation>
HRESULT OrFail(Operation&& operation) noexcept {
    // The function is noexcept, so an exception that got past this block would end the process.
    // One that arrives here is, for example, the std::length_error that GrowBuffer throws for a
    // model too large for a glTF buffer.
    try {
        // Codes that are returned, not thrown, pass through unchanged, so S_FALSE and specific
        // failures such as E_BOUNDS still reach the caller.
        return operation();
    } catch (...) {
        return E_FAIL;
    }
}

// The one entry to everything about 3D models. Between calls it keeps the last tessellation, the reader of
// the last multipatch and the last resource store; each operation is defined in the file of its road.
class ConvertMultiPatch : public olvan::Implements<IMultiPatchConverter> {
public:
    static constexpr CLSID kClassID = CLSID_ConvertMultiPatch;
    static constexpr TextView kClassName = u"ConvertMultiPatch";

    HRESULT ConvertToMarker3D(IUnknown* multipatch, IUnknown* resourceStore, ICIM3DMarker* target,
                              FlagValue forceMultiply) override;
    HRESULT ConvertGeometryToMarker3D(IUnknown* multipatch, ICIM3DMarker* target,
                                      FlagValue forceMultiply) override;
    HRESULT GetTextureStream(IUnknown* multipatch, int32_t material, int32_t* width, int32_t* height,
                             int32_t* bytesPerPixel, int32_t* byteCount, VARIANT_BOOL* hasAlpha,
                             IStream** stream) override;
    HRESULT Tessellate(IUnknown* multipatch, FlagValue keepAllTexCoords) override;
    HRESULT GetPartCount(int32_t* count) override;
    HRESULT GetPartInfo(int32_t index, PatchKind* kind, int32_t* vertexCount,
                        VARIANT_BOOL* hasTexCoords) override;
    HRESULT GetPartArrays(int32_t index, VARIANT* positions, VARIANT* normals, VARIANT* texCoords,
                          PatchKind* kind, int32_t* material, int32_t* tag) override;
    HRESULT GetMaterial(int32_t material, double* red, double* green, double* blue, double* opacity,
                        double* value) override;
    HRESULT GetTextureInfo(int32_t material, int32_t* width, int32_t* height,
                           int32_t* bytesPerPixel) override;
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT ConvertObjectMarker3DToMultiPatch(IUnknown* resources, ICIMObjectMarker3D* marker,
                                              ICIMColor* externalColor, ISpatialReference* reference,
                                              FlagValue geometryOnly, IMultiPatch** multipatch) override;
    // S_FALSE is a success here: the file is written and the marker handed out, but faces of some
    // model were left out.
    HRESULT ExportModelsToGLB(IStringArray* paths, TextView target, IPropertySet* options,
                              ICIMglTFMarker3D** marker) override;
    HRESULT GetI3SModelFromGLBFile(TextView path, IJSONObject** description) override;
    HRESULT GetI3SModelStreamFromGLB(IMemoryBlobStream* glb, IMemoryBlobStreamOutput** description) override;
    // Answers S_OK even when polygons were left out; only the conversion notes tell of them.
    HRESULT ConvertQELMToGLB(IMemoryBlobStream* resource, TextView path) override;
    HRESULT WriteLODGLBFiles(TextView path) override;
    HRESULT ConvertglTFMarkerToMultiPatch(IUnknown* resources, ICIMglTFMarker3D* marker,
                                          ICIMColor* externalColor, ISpatialReference* reference,
                                          FlagValue geometryOnly, IMultiPatch** multipatch) override;

    // Both are there after a successful Tessellate.
    IMultiPatchReader* Reader() const { return m_reader; }
    // Dereferences the optional without a check, so calling it while there is no tessellation is
    // undefined behaviour.
    const TessellationResult& Tessellation() const { return *m_tessellation; }

private:
    HRESULT OpenReader(IUnknown* multipatch);
    HRESULT FindPart(int32_t index, const MeshPart*& part) const;
    HRESULT MultiPatchToMarker3D(IUnknown* multipatch, ICIM3DMarker* target, bool storeTextures,
                                 bool forceMultiply);

    Ref<IMultiPatchReader> m_reader;
    // An optional keeps "not tessellated yet" apart from a tessellation without parts, which
    // AddModels meets when every polygon was left out.
    std::optional<TessellationResult> m_tessellation;
    Ref<IUnknown> m_resourceStore;
};

}  // namespace mapweave
