/*
 * Builds the whole description of a GLB that comes as a file or as a stream. Both entries load a
 * document and share one builder, which adds the materials and textures, then describes the
 * geometries of one level of detail or of the scene, and at the end adds the version and product
 * fields. The steps write into one context, where whatever is left out is counted and then
 * reported as notes. Loading and building run inside OrFail, because they can throw.
 */
#include "model3d/I3SModel.h"

#include "com/Format.h"
#include "com/Stream.h"
#include "model/cim/definitions.h"
#include "model3d/ConvertMultiPatch.h"
#include "model3d/gltf/Glb.h"
#include "model3d/gltf/Utils.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/mapping/MappingErrors.h"

namespace mapweave {
namespace {

constexpr uint64_t kDescribedLevelFaces = 6000;

// The most detailed level with fewer faces than that, or else the first; nothing without levels of detail.
std::optional<int32_t> ChooseLevel(const gltf::Document& document) {
    const std::vector<int32_t> levels = glTFUtils::GetLODNodeIndices(document);
    if (levels.empty()) return std::nullopt;
    // The limit itself is excluded, and the first match wins: for counts of 20000, 5900 and 800 in
    // that order the level with 5900 is taken, while one with exactly 6000 would be passed over.
    for (const auto& [node, faces] : glTFUtils::GetSortedFaceCountsPerNode(document, false)) {
        if (faces < kDescribedLevelFaces) return node;
    }
    return levels.front();
}

Ref<IJSONObject> DescribeModel(const gltf::Document& document, I3SModelContext& context) {
    String name;
    // The name is that of the level's node, so a model described from its scene gets the fixed
    // name below. A negative scene index, which means that no default is set, falls back to the
    // first scene.
    if (const auto level = ChooseLevel(document)) {
        name = FromUtf8(document.nodes[*level].name);
        AddNodeGeometries(document, {uint32_t(*level)}, context);
    } else if (const gltf::Scene* scene = gltf::Find(document.scenes, std::max(document.scene, 0))) {
        AddNodeGeometries(document, scene->nodes, context);
    }

    // Read after the nodes have been walked, since the box grows while the positions are written.
    const auto& [min, max] = context.extent;
    const auto model = i3sUtils::CreateJSONObject();
    model->AddJSONArray(u"geometries", context.geometries);
    model->AddString(u"name", name.empty() ? u"ModelFromglTFInZenth" : name);
    model->AddJSONArray(u"pivotOffset", i3sUtils::ToJSONArrayLong({0, 0, 0}));
    model->AddJSONArray(
        u"mbb", i3sUtils::ToJSONArrayDouble({min.X, min.Y, min.Z, max.X, max.Y, max.Z}, kPositionPrecision));
    return model;
}

// Says, as notes about `source`, how many primitives were left out for each reason, and how many textures.
void ReportLeftOut(const I3SModelContext& context, TextView source) {
    if (const size_t count = context.texturesLeftOut) {
        MappingErrorUtil::SetErrorMsg(
            MappingErrorUtil::kConversionNote,
            Format(u"%d %s left out", count,
                   count == 1 ? u"texture whose picture cannot be read" : u"textures whose pictures cannot be read"),
            source);
    }
    // The texts stand in the order of LeftOutPrimitive. A new kind needs its text at the same
    // place, as a list that is too short still compiles and leaves the reason blank.
    constexpr std::array<TextView, size_t(LeftOutPrimitive::Kinds)> kReasons = {
        u"of points or lines", u"whose positions cannot be read", u"whose indices cannot be read",
        u"whose indices reach past the positions", u"with no whole triangle"};
    for (size_t reason = 0; reason < kReasons.size(); ++reason) {
        if (const size_t count = context.leftOut[reason]) {
            MappingErrorUtil::SetErrorMsg(
                MappingErrorUtil::kConversionNote,
                Format(u"%d %s %s left out", count, count == 1 ? u"primitive" : u"primitives", kReasons[reason]),
                source);
        }
    }
}

// No geometry, whatever was left out, is a failure: its bounding box would span all numbers.
HRESULT BuildI3SModel(const gltf::Document& document, TextView source, IJSONObject** description) {
    RETURN_IF_FAILED(HandOut(Ref<IJSONObject>(), description));
    const auto product = Create<CIMDocumentInfo>();
    if (!product || !glTFUtils::OptimalGLBIsUsable(document) || document.buffers.size() != 1) return E_FAIL;

    I3SModelContext context;
    // Has to run before DescribeModel, which looks up the texture of each primitive's material in
    // what this stores.
    AddMaterialAndTextureDefinitions(document, context);
    context.root->AddJSONObject(u"model", DescribeModel(document, context));
    // Comes before the check below, so that the notes also explain a model of which nothing
    // remained.
    ReportLeftOut(context, source);
    if (context.geometries->GetCount() == 0) return i3sUtils::kNoGeometry;
    context.root->AddString(u"version", u"1.1");
    context.root->AddString(u"authoringApp", u"Velmora Zenth");
    context.root->AddString(u"authoringAppVersion", product->GetProductVersion());
    return HandOut(context.root, description);
}

}  // namespace

HRESULT ConvertMultiPatch::GetI3SModelFromGLBFile(TextView path, IJSONObject** description) {
    const imaging::PictureBudgetForCall pictures;
    // Cleared here as well, because the file is loaded before BuildI3SModel is entered, and
    // loading may throw.
    if (description) *description = nullptr;
    return OrFail([&] {
        return BuildI3SModel(gltf::LoadFromGlb(ToUtf8(path), glTFUtils::GetDefaultReadQuota()), path,
                             description);
    });
}

HRESULT ConvertMultiPatch::GetI3SModelStreamFromGLB(IMemoryBlobStream* glb,
                                                    IMemoryBlobStreamOutput** description) {
    if (!glb) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IMemoryBlobStreamOutput>(), description));
    return OrFail([&] {
        gltf::Document document;
        RETURN_IF_FAILED(glTFUtils::LoadOptimalGLBBinaryReferenceIntoDocument(glb, document));
        Ref<IJSONObject> root;
        // A stream has no path, so the notes are given with an empty source.
        RETURN_IF_FAILED(BuildI3SModel(document, {}, root.Put()));

        const auto writer = Create<JSONWriter>();
        const auto text = Create<MemoryBlobStream, IMemoryBlobStreamOutput>();
        if (!writer || !text) return E_FAIL;
        writer->PutIndented(false);
        writer->SetOutputStream(Query<IStream>(text));
        RETURN_IF_FAILED(root->ToJSON(nullptr, writer));
        // Reached once the whole text has been written, so a failed ToJSON does not hand the
        // caller half a description.
        return HandOut(text, description);
    });
}

}  // namespace mapweave
