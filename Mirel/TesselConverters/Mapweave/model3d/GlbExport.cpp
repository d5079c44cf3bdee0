#include <set>

#include "com/Format.h"
#include "model/older/symbols.h"
#include "model3d/ConvertMultiPatch.h"
#include "model3d/GltfExtras.h"
#include "model3d/GltfMeshes.h"
#include "model3d/ObjectResources.h"
#include "model3d/gltf/Glb.h"
#include "model3d/gltf/Utils.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/meshes/ObjFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "symbology/PictureSymbol.h"

// Model files, or the resource of an object marker, become a GLB file.
namespace mapweave {
namespace {

struct ModelEntry {
    String baseName;
    Ref<IMultiPatch> geometry;
    uint64_t fileSize = 0;
    String file;  // its name, as warnings give it
};

// A model of many polygons that are left out names only the first few.
constexpr size_t kNamedPolygons = 10;

std::set<String> StringArrayToSet(IStringArray* array) {
    const std::vector<String> items = array ? array->Items() : std::vector<String>();
    return {items.begin(), items.end()};
}

// The host reads models by way of its 3D marker symbol. S_FALSE when faces of the model were left out.
HRESULT ImportModel(TextView path, Ref<IMultiPatch>& geometry) {
    const auto service = Create<Marker3DSymbol>();
    const auto placement = Query<IMarker3DPlacement>(service);
    if (!placement) return E_FAIL;
    HRESULT read = S_OK;
    if (EqualsNoCase(ExtensionOf(path), u".obj")) {
        read = KoltUtil::OBJ2Multipatch(path, geometry.Put());
        RETURN_IF_FAILED(read);
        RETURN_IF_FAILED(placement->SetShape(geometry));
    } else {
        RETURN_IF_FAILED(service->LoadModel(path));
        geometry = Query<IMultiPatch>(placement->Shape());
    }
    return geometry ? read : E_FAIL;
}

// The largest file first. A limit on the levels drops the largest. S_FALSE when something was left out.
HRESULT ImportLevels(IStringArray* paths, size_t maxLevels, std::vector<ModelEntry>& models) {
    HRESULT whole = S_OK;
    for (const String& path : StringArrayToSet(paths)) {
        ModelEntry& model =
            models.emplace_back(ModelEntry{.baseName = StemOf(path), .file = String(FileNameOf(path))});
        const HRESULT read = ImportModel(path, model.geometry);
        RETURN_IF_FAILED(read);
        if (read == S_FALSE) whole = S_FALSE;
        model.fileSize = FileSize(path).value_or(0);
    }
    std::ranges::stable_sort(models, std::greater(), &ModelEntry::fileSize);
    if (maxLevels > 0 && models.size() > maxLevels) models.erase(models.begin(), models.end() - maxLevels);
    return models.empty() ? E_FAIL : whole;
}

// The polygons of a multipatch that were left out, each by its first part, counted from 1 in the order of the
// parts, as the faces of an OBJ file are named by their place in it.
void WarnOfLeftOutPolygons(const ModelEntry& model, const std::vector<LeftOutPolygon>& leftOut) {
    for (size_t i = 0; i < std::min(leftOut.size(), kNamedPolygons); ++i) {
        MappingErrorUtil::SetErrorMsg(
            MappingErrorUtil::kConversionNote,
            Format(u"part %d of %s, of %d corners, is left out: cutting it into triangles would take too long",
                   leftOut[i].firstPart + 1, model.file, leftOut[i].corners));
    }
    if (const size_t unnamed = leftOut.size() - std::min(leftOut.size(), kNamedPolygons)) {
        MappingErrorUtil::SetErrorMsg(
            MappingErrorUtil::kConversionNote,
            unnamed == 1 ? Format(u"1 more polygon of %s is left out: cutting it into triangles would take too "
                                  u"long",
                                  model.file)
                         : Format(u"%d more polygons of %s are left out: cutting them into triangles would take "
                                  u"too long",
                                  unnamed, model.file));
    }
}

// E_BOUNDS where a model keeps nothing but the polygons that would cost too much to cut.
HRESULT AddModels(ConvertMultiPatch& converter, const std::vector<ModelEntry>& models,
                  const MaterialSettings& settings, gltf::Document& document) {
    GltfExportCache cache(document, settings);
    HRESULT whole = S_OK;
    for (const ModelEntry& model : models) {
        const HRESULT tessellated = converter.Tessellate(model.geometry, false);
        RETURN_IF_FAILED(tessellated);
        WarnOfLeftOutPolygons(model, converter.Tessellation().leftOut);
        if (tessellated == S_FALSE && converter.Tessellation().parts.empty()) return E_BOUNDS;
        if (tessellated == S_FALSE) whole = S_FALSE;
        cache.BeginModel(converter.Reader());
        RETURN_IF_FAILED(AddModelMesh(converter.Tessellation(), model.baseName, cache, document));
    }
    cache.AppendImageBytes();
    return whole;
}

// The node with the most faces becomes the scene's only root, and lists the others as its lower levels.
void ArrangeLevels(gltf::Document& document, const ExportOptions& options) {
    std::vector<int32_t> levels;
    for (const auto& [node, faces] : glTFUtils::GetSortedFaceCountsPerNode(document, true))
        levels.push_back(node);
    const int32_t root = levels.front();
    document.scenes[document.scene].nodes = {uint32_t(root)};
    WriteLodExtension(document, root, {levels.begin() + 1, levels.end()});
    for (const auto& [name, text] : options.rootExtras)
        document.nodes[root].extensionsAndExtras["extras"][ToUtf8(name)] = gltf::Json::parse(ToUtf8(text));
}

Ref<ICIMglTFMarker3D> CreateMarker(TextView target, IMultiPatch* model) {
    const auto marker = Create<CIMglTFMarker3D>();
    if (!marker) return nullptr;
    const auto extent = model->Envelope();
    marker->SetResourceURL(target);
    marker->SetLong55(0);
    marker->SetLong49(0);
    marker->SetLong51(0);
    marker->SetSize(extent ? extent->Depth() : 1);
    marker->SetDepth(extent ? extent->Height() : 1);
    marker->SetWidth(extent ? extent->Width() : 1);
    marker->SetLong37(0);

    const auto service = Create<Marker3DSymbol>();
    if (const String url = service ? GetPictureURL(service->Picture().Get()) : String(); !url.empty())
        marker->SetPreviewURL(url);
    return marker;
}

}  // namespace

HRESULT ConvertMultiPatch::ExportModelsToGLB(IStringArray* paths, TextView target, IPropertySet* properties,
                                             ICIMglTFMarker3D** result) {
    const imaging::PictureBudgetForCall pictures;
    if (!result) return E_POINTER;
    return OrFail([&] {
        const ExportOptions options = ReadExportOptions(properties);
        std::vector<ModelEntry> models;
        const HRESULT imported = ImportLevels(paths, options.maxLevels, models);
        RETURN_IF_FAILED(imported);

        gltf::Document document;
        WriteDocumentExtras(document, options.webStyleSymbol);
        document.buffers.push_back({.name = "multilod"});
        const HRESULT added = AddModels(*this, models, options.materials, document);
        RETURN_IF_FAILED(added);
        ArrangeLevels(document, options);

        RETURN_IF_FAILED(Guarded([&] { return gltf::WriteGlb(document, target, true); }));
        const auto marker = CreateMarker(target, models.front().geometry);
        if (!marker) return E_FAIL;
        RETURN_IF_FAILED(HandOut(marker, result));
        // Faces left out of a model, which the caller can name.
        return imported == S_FALSE || added == S_FALSE ? S_FALSE : S_OK;
    });
}

HRESULT ConvertMultiPatch::ConvertQELMToGLB(IMemoryBlobStream* resource, TextView path) {
    const imaging::PictureBudgetForCall pictures;
    if (!resource) return E_INVALIDARG;
    return OrFail([&] {
        const auto marker = Create<CIMObjectMarker3D>();
        if (!marker) return E_FAIL;
        marker->SetKeepPivot(true);
        ModelEntry model{.baseName = u"qelm", .file = u"qelm"};
        RETURN_IF_FAILED(
            ConvertQELMResourceToMultiPatch(resource, marker, nullptr, nullptr, false, model.geometry.Put()));

        gltf::Document document;
        WriteDocumentExtras(document);
        document.buffers.push_back({.name = "singlelod"});
        RETURN_IF_FAILED(AddModels(*this, {model}, {.metallicFactor = 0, .roughnessFactor = 1}, document));
        return gltf::SaveAsGlb(document, ToUtf8(path), true) ? S_OK : E_FAIL;
    });
}

}  // namespace mapweave
