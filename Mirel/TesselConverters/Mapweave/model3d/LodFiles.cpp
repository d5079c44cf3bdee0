/*
 * Splits a GLB with levels of detail in place: each level with a mesh gets a buffer with a file
 * name of its own, and each picture held in the GLB becomes a file. The level nodes are found
 * first, then the new document is planned in memory, and writing starts once the plan has
 * succeeded. The source document must outlive the splitter, whose list of pictures points into its
 * bytes. The new GLB is made under a temporary name and then takes the input's place, while the
 * input stays beside it as a backup.
 */
#include <numeric>
#include <set>

#include "com/Format.h"
#include "model3d/ConvertMultiPatch.h"
#include "model3d/GltfExtras.h"
#include "model3d/GltfMeshes.h"
#include "model3d/gltf/Glb.h"
#include "model3d/gltf/Utils.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

// A GLB with levels of detail is rewritten so that each level's vertices, and each image, is a file of its
// own.
namespace mapweave {
namespace {

using namespace gltf;
using namespace glTFUtils;

// The root and its lower levels; empty when the document does not name them properly.
std::set<int64_t> FindLevels(const Document& document) {
    const Scene* scene = Find(document.scenes, document.scene);
    const Node* root = scene && scene->nodes.size() == 1 ? Find(document.nodes, scene->nodes[0]) : nullptr;
    const Json* ids =
        root ? FindMember(root->extensionsAndExtras, {"extensions", kLodExtension, "ids"}) : nullptr;
    if (!ids || !ids->is_array()) return {};

    std::set<int64_t> levels{scene->nodes[0]};
    for (const Json& id : *ids) {
        // One bad id gives up the whole list instead of dropping a level unnoticed. Plan then
        // finds no nodes and returns E_INVALIDARG.
        if (!id.is_number_integer() || !Find(document.nodes, ReadInteger(id))) return {};
        levels.insert(ReadInteger(id));
    }
    return levels;
}

bool IsPlainFileName(const std::string& name) {
    // The length is given because the fourth character is a zero, where a plain C string would
    // end. A colon is refused since on Windows it can mark a drive or a stream within a file. Two
    // dots are refused anywhere, so a..b does not pass either.
    constexpr std::string_view kForbidden("\\/:\0", 4);
    return !name.empty() && name.find_first_of(kForbidden) == name.npos && name.find("..") == name.npos;
}

// Plans the new document and its files in memory, so that nothing is written for one that cannot be split.
// E_INVALIDARG is for what the new form cannot express, E_FAIL for what is damaged.
class LevelSplitter {
public:
    // For city.glb the names are city_tmp.glb and city_original.glb. They are built from m_base,
    // so these members must stay declared in this order. Both are claimed at once, so that no
    // image can take them.
    LevelSplitter(const Document& source, TextView path)
        : m_source(source),
          m_path(path),
          m_base(StemOf(path)),
          m_temporaryName(m_base + u"_tmp" + ExtensionOf(path)),
          m_originalName(m_base + u"_original" + ExtensionOf(path)),
          m_takenNames{m_temporaryName, m_originalName} {}

    HRESULT Plan(const std::set<int64_t>& levels) {
        WriteDocumentExtras(m_result);
        // Levels go before images, so the names of their .bin files are already claimed when the
        // images get theirs. A level without a mesh adds no node.
        for (const int64_t level : levels) RETURN_IF_FAILED(CopyLevel(level));
        if (m_result.nodes.empty()) return E_INVALIDARG;

        // These are copied whole, and the images below one for one in their order, so the indices
        // between primitives, materials, textures and images hold without translation.
        m_result.materials = m_source.materials;
        m_result.textures = m_source.textures;
        m_result.samplers = m_source.samplers;
        for (const Image& image : m_source.images) RETURN_IF_FAILED(CopyImage(image));

        // The check for no nodes above keeps size() - 1 from wrapping round. With 3 copied nodes
        // the lower levels are 1 and 2.
        std::vector<int32_t> lowerLevels(m_result.nodes.size() - 1);
        std::iota(lowerLevels.begin(), lowerLevels.end(), 1);
        WriteLodExtension(m_result, 0, lowerLevels);
        return S_OK;
    }

    // After a failure the input is in its place.
    HRESULT Write() const {
        const String original = PathOf(m_originalName), temporary = PathOf(m_temporaryName);
        // An existing backup is not overwritten, so a second run on the same file ends here.
        if (FileExists(original)) return E_FAIL;
        for (const auto& [name, bytes] : m_imageFiles) {
            if (FAILED(ReplaceFile(PathOf(name), bytes))) return E_FAIL;
        }
        // The input is moved aside after the new file has been saved in full. If the second rename
        // fails, the first one is undone.
        if (SaveAsGlb(m_result, ToUtf8(temporary), false) && MoveFileW(m_path, original)) {
            if (MoveFileW(temporary, m_path)) return S_OK;
            MoveFileW(original, m_path);
        }
        DeleteFileW(temporary);
        return E_FAIL;
    }

private:
    String PathOf(TextView name) const { return JoinPath(FolderOf(m_path), name); }

    HRESULT CopyLevel(int64_t index) {
        const Node& node = m_source.nodes[index];
        const Mesh* source = Find(m_source.meshes, node.mesh);
        if (!source) return S_OK;

        const String name = Format(u"%s_lod_node_%d_data", m_base, index);
        m_takenNames.insert(name + u".bin");
        // CopyView appends to the last buffer, so this one has to be added before the primitives
        // are copied.
        m_result.buffers.push_back({.name = ToUtf8(name), .uri = ToUtf8(name + u".bin")});
        Mesh mesh{.name = source->name};
        for (const Primitive& primitive : source->primitives)
            RETURN_IF_FAILED(CopyPrimitive(primitive, mesh));
        if (mesh.primitives.empty()) return E_INVALIDARG;
        m_result.nodes.push_back({.name = node.name, .mesh = Add(m_result.meshes, std::move(mesh))});
        return S_OK;
    }

    // One without positions draws nothing, and is left out.
    HRESULT CopyPrimitive(const Primitive& source, Mesh& mesh) {
        if (source.Attribute(ATTR_POSITION) == kNone) return S_OK;
        if (source.indices >= 0 || source.mode != Primitive::Mode::Triangles) return E_INVALIDARG;
        const Accessor *positions = nullptr, *normals = nullptr, *texCoords = nullptr;
        RETURN_IF_FAILED(FindAccessor(source, ATTR_POSITION, positions));
        RETURN_IF_FAILED(FindAccessor(source, ATTR_NORMAL, normals));
        RETURN_IF_FAILED(FindAccessor(source, ATTR_TEXCOORD_0, texCoords));
        const uint32_t stride = StrideOf(*positions);
        // Positions and normals must share one interleaved view, which is then copied once for
        // both. Two attributes in one view need a stated stride, for instance 24 for 12 + 12
        // bytes.
        if (normals && (normals->bufferView != positions->bufferView || stride == 0)) return E_INVALIDARG;
        if (texCoords && !IsTightlyPacked(*texCoords)) return E_INVALIDARG;

        Primitive& copy = mesh.primitives.emplace_back(Primitive{.material = source.material});
        // CopyAccessor ties an accessor to the view copied last, so positions and normals must be
        // done before the view of the texture coordinates is copied.
        RETURN_IF_FAILED(CopyView(positions->bufferView, stride));
        copy.attributes[ATTR_POSITION] = CopyAccessor(*positions);
        if (normals) copy.attributes[ATTR_NORMAL] = CopyAccessor(*normals);
        if (!texCoords) return S_OK;
        RETURN_IF_FAILED(CopyView(texCoords->bufferView, 0));
        copy.attributes[ATTR_TEXCOORD_0] = CopyAccessor(*texCoords);
        return S_OK;
    }

    // The accessor stays null when the primitive has no such attribute.
    HRESULT FindAccessor(const Primitive& primitive, const char* attribute, const Accessor*& accessor) const {
        const int64_t index = primitive.Attribute(attribute);
        if (index == kNone) return S_OK;
        accessor = Find(m_source.accessors, index);
        // Tested before IsInvalidOrEmpty, so that a sparse accessor or one without a view, both of
        // which glTF allows, counts as not expressible and not as damaged.
        if (accessor && (accessor->bufferView == kNone || !accessor->sparse.empty())) return E_INVALIDARG;
        return IsInvalidOrEmpty(m_source, index) ? E_FAIL : S_OK;
    }

    uint32_t StrideOf(const Accessor& accessor) const {
        return m_source.bufferViews[accessor.bufferView].byteStride;
    }

    bool IsTightlyPacked(const Accessor& accessor) const {
        const uint32_t stride = StrideOf(accessor);
        // Two floats take 8 bytes, so for them a stride of 0 or 8 passes and 12 does not.
        return stride == 0 ||
               stride == NumberOfComponents(accessor.type) * SizeInBytes(accessor.componentType);
    }

    // Any number of primitives and images can name one view, so the copies are held to the size of a file.
    std::optional<ByteView> TakeViewBytes(int32_t view) {
        const auto bytes = GetViewBytes(m_source, view);
        // Counted before the bytes are copied, over all levels and images together. Going past the
        // limit gives nullopt just as unreadable bytes do, and both callers answer with E_FAIL.
        m_copiedBytes += bytes ? bytes->size() : 0;
        return m_copiedBytes <= GetDefaultReadQuota().MaxFileSize ? bytes : std::nullopt;
    }

    HRESULT CopyView(int32_t view, uint32_t stride) {
        const auto bytes = TakeViewBytes(view);
        if (!bytes) return E_FAIL;
        Buffer& buffer = m_result.buffers.back();
        // The offset is the buffer's length before GrowBuffer raises it, so this has to come
        // first: after a view of 240 bytes the next one starts at 240.
        m_result.bufferViews.push_back({.buffer = int32_t(m_result.buffers.size() - 1),
                                        .byteOffset = buffer.byteLength,
                                        .byteLength = uint32_t(bytes->size()),
                                        .byteStride = stride});
        std::ranges::copy(*bytes, GrowBuffer(buffer, bytes->size()));
        return S_OK;
    }

    // Onto the view that was copied last.
    uint32_t CopyAccessor(Accessor accessor) {
        // The accessor's offset within the view needs no change, since the view is copied from its
        // first byte.
        accessor.bufferView = int32_t(m_result.bufferViews.size() - 1);
        return Add(m_result.accessors, std::move(accessor));
    }

    // The document chooses the names of its images, and must not overwrite a neighbouring file with one.
    bool ClaimName(const String& name, ByteView content) {
        // A file that already has the same content may be used again, so pictures left by an
        // earlier attempt do not block the name. Comparing the sizes first spares reading a file
        // that cannot match.
        const auto size = FileSize(PathOf(name));
        Bytes existing;
        const bool isFree =
            !size || (*size == content.size() && SUCCEEDED(ReadFile(PathOf(name), existing)) &&
                      std::ranges::equal(existing, content));
        return isFree && m_takenNames.insert(name).second;
    }

    HRESULT CopyImage(Image image) {
        if (image.uri.empty()) {
            const auto bytes = TakeViewBytes(image.bufferView);
            if (!bytes) return E_FAIL;
            if (bytes->empty() || !IsPlainFileName(image.name)) return E_INVALIDARG;
            // The prefix grows until the name is free. For wall.jpg in city.glb, with 2 images
            // copied so far, the names tried are city_wall.jpg, city_2_wall.jpg and
            // city_2_2_wall.jpg.
            String prefix = m_base + u'_';
            while (!ClaimName(prefix + FromUtf8(image.name), *bytes))
                prefix += Format(u"%d_", m_result.images.size());
            m_imageFiles.emplace_back(prefix + FromUtf8(image.name), *bytes);
            image.uri = ToUtf8(m_imageFiles.back().first);
        }
        m_result.images.push_back(std::move(image));
        return S_OK;
    }

    const Document& m_source;
    const String m_path;
    const String m_base;
    const String m_temporaryName;
    const String m_originalName;

    Document m_result;
    // Compared without case, because Windows by default treats names that differ in case alone as
    // the same file.
    std::set<String, LessNoCase> m_takenNames;
    std::vector<std::pair<String, ByteView>> m_imageFiles;
    uint64_t m_copiedBytes = 0;
};

}  // namespace

HRESULT ConvertMultiPatch::WriteLODGLBFiles(TextView path) {
    return OrFail([&] {
        if (!EqualsNoCase(ExtensionOf(path), u".glb")) return E_FAIL;
        const Document source = LoadFromGlb(ToUtf8(path), GetDefaultReadQuota());
        if (source.buffers.size() != 1) return E_FAIL;

        LevelSplitter splitter(source, path);
        RETURN_IF_FAILED(splitter.Plan(FindLevels(source)));
        return splitter.Write();
    });
}

}  // namespace mapweave
