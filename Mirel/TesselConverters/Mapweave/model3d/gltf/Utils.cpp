/*
 * Moves documents between GLB blobs and memory, and answers questions about their geometry: face
 * counts, levels of detail and whether accessors can be read. References between elements are
 * plain indices that may name nothing, so they are looked up with Find before use. Face counting
 * first totals each mesh, then walks the node tree adding those totals. The accessor check builds
 * on GetViewBytes, which resolves a view to the bytes of its buffer.
 */
#include "model3d/gltf/Utils.h"

#include <sstream>

#include "com/Limits.h"
#include "model3d/gltf/Glb.h"
#include "platform/runtime/Blobs.h"

namespace glTFUtils {
namespace {

using namespace gltf;

// Counts from the number of corners alone, without reading any. Seven corners make 2 separate
// triangles, but 5 in a strip or fan. An index accessor that does not exist gives 0 and does not
// fall back on the positions.
uint64_t CountFaces(const Document& document, const Primitive& primitive) {
    const Accessor* corners = Find(
        document.accessors, primitive.indices >= 0 ? primitive.indices : primitive.Attribute(ATTR_POSITION));
    // Fewer than three corners make no face, and would take the subtraction below under zero.
    if (!corners || corners->count < 3) return 0;
    if (primitive.mode == Primitive::Mode::Triangles) return corners->count / 3;
    const bool chained =
        primitive.mode == Primitive::Mode::TriangleStrip || primitive.mode == Primitive::Mode::TriangleFan;
    return chained ? corners->count - 2 : 0;
}

// A node has one parent at most, so each is counted once; that also ends any cycle.
class FaceCounter {
public:
    explicit FaceCounter(const Document& document) : m_document(document), m_counted(document.nodes.size()) {
        for (const Mesh& mesh : document.meshes) {
            // A mesh without faces gets an entry too, so that the index of a mesh is also its
            // place in m_meshFaces.
            uint64_t& faces = m_meshFaces.emplace_back();
            for (const Primitive& primitive : mesh.primitives) faces += CountFaces(document, primitive);
        }
    }

    uint64_t Count(int32_t root) {
        uint64_t faces = 0;
        // An explicit stack instead of recursion, so that a deep tree cannot exhaust the call
        // stack.
        for (std::vector<int32_t> pending{root}; !pending.empty();) {
            const int32_t index = pending.back();
            pending.pop_back();
            const Node* node = Find(m_document.nodes, index);
            // The lookup has to come first: only an index that names a node may be used on
            // m_counted.
            if (!node || m_counted[index]) continue;
            m_counted[index] = true;
            if (const uint64_t* own = Find(m_meshFaces, node->mesh)) faces += *own;
            pending.insert(pending.end(), node->children.begin(), node->children.end());
        }
        return faces;
    }

private:
    // Held by reference, so the document must outlive the counter.
    const Document& m_document;
    std::vector<uint64_t> m_meshFaces;
    std::vector<bool> m_counted;
};

std::vector<int32_t> NodesWithMeshes(const Document& document) {
    std::vector<int32_t> nodes;
    for (size_t i = 0; i < document.nodes.size(); ++i) {
        if (Find(document.meshes, document.nodes[i].mesh)) nodes.push_back(int32_t(i));
    }
    return nodes;
}

}  // namespace

ReadQuotas GetDefaultReadQuota() {
    return {limits::kGlbBuffers, limits::kGlbSize, limits::kGlbSize};
}

HRESULT LoadOptimalGLBBinaryReferenceIntoDocument(IMemoryBlobStream* glb, Document& document) {
    return Guarded([&] {
        std::istringstream stream{std::string(AsChars(glb->ExportToMemory()))};
        // The document is assigned only once loading has succeeded; an exception from LoadFromGlb
        // leaves it as it was.
        document = LoadFromGlb(stream, std::nullopt, GetDefaultReadQuota());
        return S_OK;
    });
}

HRESULT SaveOptimalGLBToMemoryBlobStream(Document document, IMemoryBlobStream** glb) {
    return Guarded([&] {
        const Bytes bytes = PackGlb(document, true);
        // Packing reads the buffers, so they can be dropped only after it; dropping them now frees
        // their memory before the blob is made.
        document.buffers.clear();
        const auto blob = CreateBlob(bytes);
        return blob ? HandOut(blob, glb) : E_FAIL;
    });
}

// Looks only at required extensions. One that is merely listed as used does not make the document
// unusable.
bool OptimalGLBIsUsable(const Document& document) {
    return std::ranges::none_of(document.extensionsRequired, [](const std::string& name) {
        return name == "KHR_draco_mesh_compression" || name.ends_with("_meshopt_compression");
    });
}

std::vector<int32_t> GetLODNodeIndices(const Document& document) {
    for (size_t i = 0; i < document.nodes.size(); ++i) {
        const Json* ids =
            FindMember(document.nodes[i].extensionsAndExtras, {"extensions", kLodExtension, "ids"});
        if (!ids) continue;
        // Only the first node with a list of ids is considered, even when none of its ids is
        // valid. Among ten nodes, node 2 with the ids 5, 5, 2 and 99 gives 2 and 5.
        std::vector<int32_t> levels{int32_t(i)};
        std::vector<bool> listed(document.nodes.size());
        listed[i] = true;
        for (const Json& id : *ids) {
            const int64_t level = id.is_number_integer() ? ReadInteger(id) : kNone;
            if (!Find(document.nodes, level) || listed[level]) continue;
            listed[level] = true;
            levels.push_back(int32_t(level));
        }
        return levels;
    }
    return {};
}

std::vector<NodeFaces> GetSortedFaceCountsPerNode(const Document& document, bool everyMesh) {
    FaceCounter counter(document);
    std::vector<NodeFaces> counts;
    for (const int32_t node : everyMesh ? NodesWithMeshes(document) : GetLODNodeIndices(document))
        counts.push_back({node, counter.Count(node)});
    // Stable, so nodes with equally many faces keep the order in which they were listed.
    std::ranges::stable_sort(counts, std::greater(), &NodeFaces::faces);
    return counts;
}

uint32_t SizeInBytes(Accessor::ComponentType type) {
    using enum Accessor::ComponentType;
    if (type == Byte || type == UnsignedByte) return 1;
    if (type == Short || type == UnsignedShort) return 2;
    return type == UnsignedInt || type == Float ? 4 : 0;
}

uint32_t NumberOfComponents(Accessor::Type type) {
    // The numeric value of the type is the place in this table, so the order must follow the
    // enumeration.
    constexpr uint32_t kByType[] = {0, 1, 2, 3, 4, 4, 9, 16};
    return size_t(type) < std::size(kByType) ? kByType[size_t(type)] : 0;
}

std::optional<ByteView> GetViewBytes(const Document& document, int64_t index) {
    const BufferView* view = Find(document.bufferViews, index);
    const Buffer* buffer = view ? Find(document.buffers, view->buffer) : nullptr;
    if (!buffer) return std::nullopt;
    ByteReader reader(buffer->data);
    reader.Seek(view->byteOffset);
    const ByteView bytes = reader.Take(view->byteLength);
    // One check after both steps covers a bad offset as well as a bad length.
    return reader.Ok() ? std::optional(bytes) : std::nullopt;
}

bool IsInvalidOrEmpty(const Document& document, int64_t index) {
    const Accessor* accessor = Find(document.accessors, index);
    const auto bytes = accessor ? GetViewBytes(document, accessor->bufferView) : std::nullopt;
    // The count must be at least 1 for the subtraction below, and the view is known to exist once
    // there are bytes.
    if (!bytes || accessor->count == 0) return true;

    // An element of no known type still claims a byte, so that the size of the view bounds the count.
    const uint64_t size =
        std::max(NumberOfComponents(accessor->type) * SizeInBytes(accessor->componentType), 1u);
    const uint64_t stride = document.bufferViews[accessor->bufferView].byteStride;
    // The last element needs its size, not a whole stride. Ten elements of 12 bytes at offset 4
    // with stride 16 end at 4 + 9 * 16 + 12 = 160, so a view of 160 bytes is just enough. A stride
    // of 0 means tightly packed.
    return accessor->byteOffset + (accessor->count - 1) * (stride ? stride : size) + size > bytes->size();
}

// Rounds the size up to a multiple of the alignment, which must not be 0: with 4, 13 bytes become
// 16, and 16 stay 16. The stated length is kept in step with the data.
void PadBinaryBuffer(Buffer& buffer, uint32_t alignment) {
    buffer.data.resize((buffer.data.size() + alignment - 1) / alignment * alignment);
    buffer.byteLength = uint32_t(buffer.data.size());
}

}  // namespace glTFUtils
