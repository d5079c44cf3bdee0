/*
 * Rebuilds the model of an object marker as a multipatch. The resource is parsed into geometries,
 * materials and textures; the textures are written to a temporary folder, one material per
 * geometry is mixed with the external colour, and a builder is then filled part by part. A glTF
 * marker takes the same path once its GLB has been turned into such a resource and its properties
 * copied to an object marker. The order is fixed: materials name texture files that must already
 * exist, and parts name materials by index.
 */
#include "model3d/ObjectResources.h"

#include "com/Format.h"
#include "model3d/ColorMixing.h"
#include "model3d/ConvertMultiPatch.h"
#include "platform/geometry/Space.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Markers3D.h"
#include "platform/meshes/Qelm.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace mapweave {
namespace {

using i3sUtils::i3sGeometry;
using i3sUtils::i3sModel;

constexpr HRESULT kRestrictedMarker = MakeResult(0x80040101);

// Materials take their textures from files, which last as long as this does.
class TextureFolder {
public:
    // The folder is only created when there is something to put in it. The first file that cannot
    // be written ends the conversion.
    HRESULT Write(const std::vector<i3sUtils::i3sTexture>& textures) const {
        if (!textures.empty() && !CreateFolder(m_folder.Path())) return E_FAIL;
        for (size_t i = 0; i < textures.size(); ++i)
            RETURN_IF_FAILED(ReplaceFile(PathOf(int32_t(i)), textures[i].file));
        return S_OK;
    }

    // Whatever the picture's real format.
    String PathOf(int32_t texture) const { return JoinPath(m_folder.Path(), Format(u"%d.jpg", texture)); }

private:
    TemporaryPath m_folder;
};

// A geometry without a material is white, and so takes the external colour as it is.
int32_t AddMaterialOf(const i3sGeometry& geometry, const i3sModel& model, const TextureFolder& folder,
                      ICIMColor* externalColor, IMultiPatchMaterialList* list) {
    // An empty geometry adds no material but still returns a value, so that the list of part
    // materials keeps one entry per geometry.
    if (!list || geometry.positions.empty()) return -1;
    // The cast turns a negative index into a huge one, so a single comparison catches both -1 and
    // an index past the end.
    const auto own = size_t(geometry.material) < model.materials.size()
                         ? model.materials[geometry.material]
                         : i3sUtils::i3sMaterial{.mixMode = ColorMixMode::Multiply};
    // Channels from 0 to 1 become 0 to 255, and transparency becomes opacity in percent: 0.25
    // gives 75.
    const auto color =
        Mirel::CreateRGBColor(own.red * 255, own.green * 255, own.blue * 255, (1 - own.transparency) * 100);
    const String texturePath =
        IsTextured(geometry, model.textures) ? folder.PathOf(geometry.texture) : String();
    return AddMixedMaterial(list, externalColor, color, texturePath, own.mixMode);
}

// Serves twice in BuildMultiPatch: as the sums over the model that size the builder, and as a
// running sum whose counts are the first indices of the next part.
struct Totals {
    int32_t points = 0;
    int32_t texturePoints = 0;
    bool hasNormals = true;

    void Add(const i3sGeometry& geometry, const i3sModel& model) {
        points += int32_t(geometry.positions.size());
        if (IsTextured(geometry, model.textures)) texturePoints += int32_t(geometry.texCoords.size());
        // A single geometry whose normals do not match its points in number turns normals off for
        // the whole multipatch.
        hasNormals &= geometry.normals.size() == geometry.positions.size();
    }
};

// Takes the counts of the parts before this one. After geometries of 30 and 12 points the third
// part begins at point 42.
HRESULT SetPart(IMultiPatchBuilder* builder, int32_t part, const Totals& before, int32_t material) {
    RETURN_IF_FAILED(builder->SetPartTag(part, 0));
    RETURN_IF_FAILED(builder->SetPartKind(part, PatchKind::Triangles));
    RETURN_IF_FAILED(builder->SetPartFirstPoint(part, before.points));
    RETURN_IF_FAILED(builder->SetPartFirstTexturePoint(part, before.texturePoints));
    return builder->SetPartMaterial(part, material);
}

HRESULT SetNormals(IMultiPatchBuilder* builder, int32_t index, const std::vector<WKSPointZ>& normals) {
    const auto vector = Create<NormalVector>();
    if (!vector) return E_FAIL;
    for (const WKSPointZ& normal : normals) {
        // A normal that is not a number is replaced by a default vector before normalizing, so no
        // NaN reaches the builder. The same vector object is refilled for each normal.
        vector->SetComponents(geometry::HasNaN(normal) ? WKSPointZ() : normal);
        vector->Normalize();
        RETURN_IF_FAILED(builder->SetNormal(index++, vector));
    }
    return S_OK;
}

// Goes over the geometries twice, because Begin wants the total counts before the first point can
// be set. Needs one entry in partMaterials for each geometry, empty ones included.
HRESULT BuildMultiPatch(const i3sModel& model, const std::vector<int32_t>& partMaterials,
                        IMultiPatchMaterialList* materials, Ref<IMultiPatch>& multipatch) {
    Totals totals;
    for (const i3sGeometry& geometry : model.geometries) totals.Add(geometry, model);
    const auto builder = Create<MultiPatchBuilder>();
    // Fewer than three points cannot make a triangle, so an empty model fails here too.
    if (totals.points < 3 || !builder) return E_FAIL;
    const auto partCount = int32_t(model.geometries.size());
    RETURN_IF_FAILED(
        builder->Begin(totals.points, partCount, totals.hasNormals, totals.texturePoints, materials));

    Totals before;
    for (int32_t part = 0; part < partCount; ++part) {
        const i3sGeometry& geometry = model.geometries[part];
        // An empty geometry keeps its part number, which Begin has counted, but nothing is set for
        // it. Skipping the number would shift partMaterials against the parts.
        if (geometry.positions.empty()) continue;
        RETURN_IF_FAILED(SetPart(builder, part, before, partMaterials[part]));
        for (int32_t index = before.points; const WKSPointZ& point : geometry.positions)
            RETURN_IF_FAILED(builder->SetPoint(index++, point));
        if (totals.hasNormals) RETURN_IF_FAILED(SetNormals(builder, before.points, geometry.normals));
        if (IsTextured(geometry, model.textures)) {
            for (int32_t index = before.texturePoints; const WKSPoint& uv : geometry.texCoords)
                RETURN_IF_FAILED(builder->SetTexturePoint(index++, uv));
        }
        // Comes after the points, normals and texture points are written, as those still need the
        // offsets without this geometry.
        before.Add(geometry, model);
    }
    multipatch = Query<IMultiPatch>(builder->Build());
    return multipatch ? S_OK : E_FAIL;
}

bool KeepsPivot(ICIMObjectMarker3D* marker) {
    // Starts as true, so if the getter writes nothing the model is not moved.
    VARIANT_BOOL keep = VARIANT_TRUE;
    marker->get_KeepPivot(&keep);
    return keep;
}

}  // namespace

HRESULT ConvertQELMResourceToMultiPatch(IMemoryBlobStream* resource, ICIMObjectMarker3D* marker,
                                        ICIMColor* externalColor, ISpatialReference* reference,
                                        bool geometryOnly, IMultiPatch** multipatch) {
    // The resource is used without a null check, which is why both callers test it first.
    i3sModel model;
    RETURN_IF_FAILED(i3sUtils::SimpleQELMParse(AsChars(resource->ExportToMemory()), model));
    // Has to happen before the folder and the materials, so that neither sees a texture.
    if (geometryOnly) model.textures.clear();
    // Declared here so that the files last through the building of the materials and the
    // multipatch; they belong to this call.
    const TextureFolder folder;
    RETURN_IF_FAILED(folder.Write(model.textures));

    const auto materials = Create<MultiPatchMaterialList>();
    std::vector<int32_t> partMaterials;
    for (const i3sGeometry& geometry : model.geometries)
        partMaterials.push_back(AddMaterialOf(geometry, model, folder, externalColor, materials));

    Ref<IMultiPatch> result;
    // With geometryOnly the builder gets no material list, although the parts still carry the
    // indices worked out above.
    RETURN_IF_FAILED(BuildMultiPatch(model, partMaterials, geometryOnly ? nullptr : materials.Get(), result));
    const auto movable = Query<IGeometryMove3D>(result);
    // Moves the model by the negated offset: an offset of (0, 0, 5) lowers it by 5. A marker that
    // keeps its pivot, or a model without an offset, stays where it is.
    if (const auto pivot = model.pivotOffset; pivot && movable && !KeepsPivot(marker))
        movable->Move3D(-pivot->X, -pivot->Y, -pivot->Z);
    if (reference) result->SetSpatialReference(reference);
    return HandOut(result, multipatch);
}

HRESULT ConvertMultiPatch::ConvertObjectMarker3DToMultiPatch(IUnknown* resources, ICIMObjectMarker3D* marker,
                                                             ICIMColor* externalColor,
                                                             ISpatialReference* reference,
                                                             FlagValue geometryOnly,
                                                             IMultiPatch** multipatch) {
    // Cleared before the checks, so a caller that ignores the result finds null after an early
    // failure.
    if (multipatch) *multipatch = nullptr;
    if (!marker || !resources || !reference || !multipatch) return E_FAIL;
    // Has its own code, so that callers can tell a restricted marker from the E_FAIL of bad
    // arguments or a missing resource.
    if (marker->Restricted()) return kRestrictedMarker;
    return OrFail([&] {
        const auto resource = Mirel::GetResourceBlob(resources, marker->ResourceURL());
        if (!resource) return E_FAIL;
        return ConvertQELMResourceToMultiPatch(resource, marker, externalColor, reference, geometryOnly,
                                               multipatch);
    });
}

HRESULT ConvertMultiPatch::ConvertglTFMarkerToMultiPatch(IUnknown* resources, ICIMglTFMarker3D* marker,
                                                         ICIMColor* externalColor,
                                                         ISpatialReference* reference, FlagValue geometryOnly,
                                                         IMultiPatch** multipatch) {
    if (multipatch) *multipatch = nullptr;
    if (!marker || !resources || !reference || !multipatch) return E_FAIL;
    return OrFail([&] {
        const auto glb = Mirel::GetResourceBlob(resources, marker->ResourceURL());
        if (!glb) return E_FAIL;
        Ref<IMemoryBlobStreamOutput> resource;
        RETURN_IF_FAILED(GetI3SModelStreamFromGLB(glb, resource.Put()));

        // The shared conversion reads the pivot setting from an object marker, so a temporary one
        // carries the properties of the glTF marker.
        const auto objectMarker = Create<CIMObjectMarker3D>();
        if (!objectMarker) return E_FAIL;
        Mirel::TransferglTFMarkerPropsToObjectMarker3DProps(marker, objectMarker);
        return ConvertQELMResourceToMultiPatch(resource, objectMarker, externalColor, reference, geometryOnly,
                                               multipatch);
    });
}

}  // namespace mapweave
