/*
 * Writes the triangles of one tessellated model into the glTF buffer as a mesh with its own node.
 * AddModelMesh groups the parts by glTF material, reserves room, and has a PrimitiveWriter turn
 * each group into one primitive. The writer adds a view, which grows the buffer, and then fills it
 * attribute by attribute through accessors. The views name buffer 0 while the bytes go to the last
 * buffer, so the document must hold exactly one. GrowBuffer is the common way to lengthen it and
 * keeps its byteLength right.
 */
#include "model3d/GltfMeshes.h"

#include "model3d/gltf/Utils.h"
#include "platform/geometry/Space.h"

namespace mapweave {
namespace {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Group = std::vector<const MeshPart*>;

float ToFiniteFloat(double value) {
    const auto narrowed = float(value);
    // Infinity and NaN have no place in glTF data or in JSON numbers. A double such as 1e39 is
    // finite but overflows a float, hence the test after narrowing.
    return std::isfinite(narrowed) ? narrowed : 0;
}

Vec3 ToYUp(const WKSPointZ& point) {
    // Turns Z-up into Y-up: (1, 2, 3) becomes (1, 3, -2). This is a pure rotation, so it does not
    // change the winding. Subtracting from 0 avoids a negative zero where Y is 0.
    return {ToFiniteFloat(point.X), ToFiniteFloat(point.Z), ToFiniteFloat(0 - point.Y)};
}

Vec3 ToUnitYUp(const WKSPointZ& normal) {
    const auto [x, y, z] = ToYUp(normal);
    const WKSPointZ unit = geometry::Unit({x, y, z});
    return {float(unit.X), float(unit.Y), float(unit.Z)};
}

// A vertex or two left over would shift the triangles of the parts that follow.
size_t CornerCount(const MeshPart* part) {
    // Of 8 positions, 6 count, and the last two are dropped.
    return part->positions.size() - part->positions.size() % 3;
}

class PrimitiveWriter {
public:
    PrimitiveWriter(gltf::Document& document, const Group& parts)
        : m_document(document), m_buffer(document.buffers.back()), m_parts(parts) {
        for (const MeshPart* part : parts) m_count += CornerCount(part);
    }

    gltf::Primitive Write(int32_t material, bool hasNormals) {
        gltf::Primitive primitive{.material = material};
        // Accessors of floats must start at a multiple of 4.
        glTFUtils::PadBinaryBuffer(m_buffer, 4);
        // Positions and normals are interleaved: 24 bytes a vertex, with the normal at byte 12.
        // Without normals it is 12 bytes.
        const uint32_t stride = hasNormals ? 2 * sizeof(Vec3) : sizeof(Vec3);
        AddView(stride).byteStride = stride;
        primitive.attributes[glTFUtils::ATTR_POSITION] =
            AddAccessor(0, &MeshPart::positions, [](const WKSPointZ& point) { return ToYUp(point); });
        if (hasNormals)
            primitive.attributes[glTFUtils::ATTR_NORMAL] = AddAccessor(
                sizeof(Vec3), &MeshPart::normals, [](const WKSPointZ& normal) { return ToUnitYUp(normal); });
        // Evaluated for the whole group: one part without a full set of texture coordinates leaves
        // them out for all, since AddAccessor would otherwise read past the end of its array.
        if (!IsTextured(material)) return primitive;

        AddView(sizeof(Vec2));
        primitive.attributes[glTFUtils::ATTR_TEXCOORD_0] =
            AddAccessor(0, &MeshPart::texCoords, [](const WKSPoint& point) {
                return Vec2{ToFiniteFloat(point.X), ToFiniteFloat(point.Y)};
            });
        return primitive;
    }

private:
    bool IsTextured(int32_t material) const {
        return !m_document.materials[material].pbrMetallicRoughness.baseColorTexture.empty() &&
               std::ranges::all_of(m_parts, [](const MeshPart* part) {
                   return part->texCoords.size() == part->positions.size();
               });
    }

    gltf::BufferView& AddView(size_t vertexSize) {
        const uint32_t offset = m_buffer.byteLength;
        // May move the bytes, so pointers into the buffer must be taken after this, as AddAccessor
        // does.
        GrowBuffer(m_buffer, vertexSize * m_count);
        return m_document.bufferViews.emplace_back(
            gltf::BufferView{.buffer = 0, .byteOffset = offset, .byteLength = m_buffer.byteLength - offset});
    }

    // Writes one attribute into the last view, each part from its last vertex to its first.
    template <class Point, class Convert>
    uint32_t AddAccessor(uint32_t offset, std::vector<Point> MeshPart::*array, Convert convert) {
        using Value = std::invoke_result_t<Convert, const Point&>;
        const gltf::BufferView& view = m_document.bufferViews.back();
        // Gets the stride back from the view: 6 vertices with normals take 144 bytes, so 24. The
        // count cannot be 0 here, because AddModelMesh groups only parts with at least one
        // triangle.
        const size_t stride = view.byteLength / m_count;
        Value min, max;
        min.fill(FLT_MAX);
        max.fill(-FLT_MAX);

        // Bytes may alias anything, so what the loop reads stands in locals that a write cannot change.
        uint8_t* place = m_buffer.data.data() + view.byteOffset + offset;
        for (const MeshPart* part : m_parts) {
            const Point* points = (part->*array).data();
            // Going backwards turns corners 0, 1, 2 into 2, 1, 0 and so reverses the winding of
            // each triangle. All attributes are written in this same order, which keeps the values
            // of a vertex together.
            for (size_t i = CornerCount(part); i-- > 0; place += stride) {
                const Value value = convert(points[i]);
                std::memcpy(place, &value, sizeof value);
                for (size_t axis = 0; axis < value.size(); ++axis) {
                    min[axis] = std::min(min[axis], value[axis]);
                    max[axis] = std::max(max[axis], value[axis]);
                }
            }
        }
        return gltf::Add(
            m_document.accessors,
            {.bufferView = int32_t(m_document.bufferViews.size() - 1),
             .byteOffset = offset,
             .count = uint32_t(m_count),
             .componentType = gltf::Accessor::ComponentType::Float,
             .type = std::is_same_v<Value, Vec2> ? gltf::Accessor::Type::Vec2 : gltf::Accessor::Type::Vec3,
             .max = {max.begin(), max.end()},
             .min = {min.begin(), min.end()}});
    }

    gltf::Document& m_document;
    gltf::Buffer& m_buffer;
    // A reference, so the groups must outlive the writer.
    const Group& m_parts;
    size_t m_count = 0;
};

// Room for the most that the groups can write and for the pictures that come after them, so that the buffer
// is not copied, and held twice, on the way.
void ReserveVertices(gltf::Buffer& buffer, const std::map<int32_t, Group>& groups, size_t pictureBytes) {
    size_t size = buffer.data.size() + pictureBytes;
    for (const auto& [material, parts] : groups) {
        size += 3;  // the padding before the group
        // Counts 32 bytes a vertex, as if each had a normal and texture coordinates.
        for (const MeshPart* part : parts) size += CornerCount(part) * (2 * sizeof(Vec3) + sizeof(Vec2));
    }
    // At least doubles the capacity, so that several models in a row do not each cause a small
    // reallocation and a full copy.
    if (size > buffer.data.capacity()) buffer.data.reserve(std::max(size, 2 * buffer.data.capacity()));
}

}  // namespace

HRESULT AddModelMesh(const TessellationResult& tessellation, TextView name, GltfExportCache& cache,
                     gltf::Document& document) {
    std::map<int32_t, Group> groups;
    for (const MeshPart& part : tessellation.parts) {
        if (part.kind != PatchKind::Triangles) return E_FAIL;
        const int32_t material = cache.GetOrCreateMaterial(part.material);
        // Grouped by the glTF index, so parts whose different multipatch materials came out equal
        // share one primitive.
        if (CornerCount(&part) > 0) groups[material].push_back(&part);
    }
    if (groups.empty()) return E_FAIL;

    ReserveVertices(document.buffers.back(), groups, cache.ImageByteCount());
    gltf::Mesh mesh{.name = ToUtf8(name)};
    for (const auto& [material, parts] : groups)
        mesh.primitives.push_back(PrimitiveWriter(document, parts).Write(material, tessellation.hasNormals));
    document.nodes.push_back({.name = ToUtf8(name), .mesh = gltf::Add(document.meshes, std::move(mesh))});
    return S_OK;
}

uint8_t* GrowBuffer(gltf::Buffer& buffer, size_t count) {
    const size_t start = buffer.data.size();
    // Tested before resizing, because byteLength has 32 bits and would wrap; the buffer is
    // unchanged when this throws.
    if (start + count > UINT32_MAX) throw std::length_error("the model is too large for a glTF buffer");
    buffer.data.resize(start + count);
    buffer.byteLength = uint32_t(buffer.data.size());
    // Points to the first new byte, and holds only until the buffer grows again.
    return buffer.data.data() + start;
}

}  // namespace mapweave
