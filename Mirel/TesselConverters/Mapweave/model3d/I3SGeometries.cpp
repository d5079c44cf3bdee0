/*
 * Turns the triangle primitives below the given nodes into geometry objects with flat attribute
 * arrays in world coordinates with Z up. A walk over the node tree hands each mesh it meets, with
 * the node's world matrix, to a step that first settles the list of triangle corners and then
 * writes the attributes in that same corner order. The shared context collects the geometries, the
 * bounding box, the counts of primitives left out and the work done so far. It must already hold
 * the materials' textures.
 */
#include <variant>

#include "com/Limits.h"
#include "com/Numbers.h"
#include "model3d/I3SModel.h"
#include "model3d/gltf/AccessorReader.h"
#include "model3d/gltf/Transforms.h"
#include "model3d/gltf/Utils.h"
#include "platform/meshes/Triangles.h"

namespace mapweave {
namespace {

using namespace gltf;
using namespace i3sUtils;

constexpr int32_t kNormalPrecision = 3;
constexpr int32_t kTexCoordPrecision = 4;

// The total runs over the whole model, and callers charge their share before they do the work, so
// a small file that repeats one mesh many times stops here instead of filling memory.
void Spend(size_t work, I3SModelContext& context) {
    context.work += work;
    if (context.work > limits::kDescribedVertices) throw std::length_error("the model expands too much");
}

std::optional<prax_render::primitive> MeshKindOf(Primitive::Mode mode) {
    if (mode == Primitive::Mode::Triangles) return prax_render::primitive::triangles;
    if (mode == Primitive::Mode::TriangleStrip) return prax_render::primitive::triangle_strip;
    if (mode == Primitive::Mode::TriangleFan) return prax_render::primitive::triangle_fan;
    return std::nullopt;
}

// A quarter turn about X and not a mirror, so it leaves the winding alone: (1, 2, 3) becomes (1,
// -3, 2). Subtracting from 0 instead of negating keeps a zero from becoming -0.
Vector3 ToZUp(const Vector3& point) {
    return {point[0], 0 - point[2], point[1]};
}

// The vertex of every triangle corner, last first; or why the primitive has no usable triangles.
std::variant<std::vector<uint32_t>, LeftOutPrimitive> ReadCorners(const Document& document,
                                                                  const Primitive& primitive,
                                                                  uint32_t vertexCount, I3SModelContext& context) {
    const auto kind = MeshKindOf(primitive.mode);
    if (!kind) return LeftOutPrimitive::NotTriangles;
    if (vertexCount == 0) return LeftOutPrimitive::NoPositions;
    const bool indexed = primitive.indices >= 0;
    const AccessorReader source(document, primitive.indices, 1);
    if (indexed && source.Count() == 0) return LeftOutPrimitive::NoIndices;
    const size_t count = indexed ? source.Count() : vertexCount;
    // A strip or fan of n vertices gives at most n - 2 triangles, so 3 * count is an upper bound
    // for its corners: 5 vertices give up to 9 and are charged 15. The charge comes before the
    // vector below is allocated.
    Spend(*kind == prax_render::primitive::triangles ? count : 3 * count, context);

    std::vector<uint32_t> indices(count);
    for (size_t i = 0; i < count; ++i) {
        // A negative index wraps to a huge unsigned number here, so the one comparison below
        // refuses it as well.
        const uint64_t vertex = indexed ? Truncate<int64_t>(source.Component(i, 0)) : i;
        if (vertex >= vertexCount) return LeftOutPrimitive::IndexPastPositions;
        indices[i] = uint32_t(vertex);
    }
    std::vector<uint32_t> corners = Mirel::FixMesh(std::move(indices), *kind);
    if (corners.empty()) return LeftOutPrimitive::NoTriangle;
    // Reversing the whole list turns each triangle round and also puts the last one first: 0 1 2,
    // 2 1 3 becomes 3 1 2, 2 1 0. The attributes are all written from this one list and so stay in
    // step.
    std::ranges::reverse(corners);
    return corners;
}

// `read` gives the numbers of one vertex.
template <class Read>
Ref<IJSONObject> CreateAttribute(const std::vector<uint32_t>& corners, int32_t precision, Read read) {
    // There is no index list, so a vertex shared between triangles is written again for each
    // corner: 6 corners over 4 positions give 18 numbers.
    const auto values = CreateJSONArray();
    for (const uint32_t vertex : corners) {
        for (const float value : read(vertex)) values->AddDouble(value, precision);
    }
    const auto attribute = CreateJSONObject();
    attribute->AddString(u"valueType", u"Float32");
    attribute->AddLong(u"valuesPerElement", std::tuple_size_v<decltype(read(0))>);
    attribute->AddJSONArray(u"values", values);
    return attribute;
}

// Nothing unless there is a pair for every position, and the material, if there is one, has a texture.
std::optional<AccessorReader> FindTexCoords(const Document& document, const Primitive& primitive,
                                            uint32_t vertexCount, const int32_t* texture) {
    const int64_t accessor = primitive.Attribute(glTFUtils::ATTR_TEXCOORD_0);
    const AccessorReader texCoords(document, accessor, 2);
    // A null `texture` means that the material has no entry, and the coordinates are then written
    // without a texture name.
    if (texCoords.Count() != vertexCount || (texture && *texture == kNone)) return std::nullopt;
    return document.accessors[accessor].componentType != Accessor::ComponentType::None
               ? std::optional(texCoords)
               : std::nullopt;
}

void AddGeometry(const Document& document, const Primitive& primitive, const Matrix& world,
                 I3SModelContext& context) {
    const AccessorReader positions(document, primitive.Attribute(glTFUtils::ATTR_POSITION), 3);
    const AccessorReader normals(document, primitive.Attribute(glTFUtils::ATTR_NORMAL), 3);
    // Runs before anything is written, so a primitive that is left out adds no geometry and does
    // not widen the extent.
    auto read = ReadCorners(document, primitive, positions.Count(), context);
    if (const auto* reason = std::get_if<LeftOutPrimitive>(&read)) {
        ++context.leftOut[size_t(*reason)];
        return;
    }
    const std::vector<uint32_t> corners = std::get<std::vector<uint32_t>>(std::move(read));

    const auto attributes = CreateJSONObject();
    attributes->AddJSONObject(u"position", CreateAttribute(corners, kPositionPrecision, [&](uint32_t vertex) {
                                  const Vector3 point =
                                      ToZUp(TransformPoint(world, positions.Triple(vertex)));
                                  context.extent.merge({point[0], point[1], point[2]});
                                  return point;
                              }));
    // Under uneven scaling the world matrix itself would tilt normals off their surface, so they
    // are transformed by way of its inverse.
    const Matrix inverse = InvertMatrix4(world);
    attributes->AddJSONObject(u"normal", CreateAttribute(corners, kNormalPrecision, [&](uint32_t vertex) {
                                  return ToZUp(TransformNormal(inverse, normals.Triple(vertex)));
                              }));

    const auto parameters = CreateJSONObject();
    parameters->AddString(u"topology", u"PerAttributeArray");
    parameters->AddString(u"material", GetMaterialDefinitionNameFromIndex(primitive.material));
    const int32_t* texture = Find(context.materialTextures, primitive.material);
    if (const auto texCoords = FindTexCoords(document, primitive, positions.Count(), texture)) {
        if (texture) parameters->AddString(u"texture", GetTextureDefinitionNameFromIndex(*texture));
        attributes->AddJSONObject(u"uv0", CreateAttribute(corners, kTexCoordPrecision, [&](uint32_t vertex) {
                                      return std::array{float(texCoords->Component(vertex, 0)),
                                                        float(texCoords->Component(vertex, 1))};
                                  }));
    }
    parameters->AddJSONObject(u"vertexAttributes", attributes);

    const auto geometry = CreateJSONObject();
    geometry->AddString(u"type", u"Embedded");
    geometry->AddJSONArray(u"transformation", CreateIdentityTransform());
    geometry->AddJSONObject(u"params", parameters);
    context.geometries->AddJSONObject(geometry);
}

void AddMeshGeometries(const Document& document, const Mesh& mesh, const Matrix& world,
                       I3SModelContext& context) {
    // Charged for primitives that are then left out too, and anew for each node that shows the
    // mesh.
    Spend(mesh.primitives.size() * limits::kDescribedPrimitiveWork, context);
    for (const Primitive& primitive : mesh.primitives) AddGeometry(document, primitive, world, context);
}

}  // namespace

// Depth first, parents before their children, and without recursion, since a file decides the depth.
void AddNodeGeometries(const Document& document, const std::vector<uint32_t>& roots,
                       I3SModelContext& context) {
    struct Ancestor {
        int64_t node;
        Matrix world;
        size_t nextChild = 0;
    };
    std::vector<Ancestor> path;
    std::vector<bool> onPath(document.nodes.size());

    const auto enter = [&](int64_t index) {
        // Charged per visit, since shared children multiply: if every node names the next one
        // twice, 30 steps down already mean over a billion visits without any cycle.
        Spend(1, context);
        const Node* node = Find(document.nodes, index);
        if (!node) return;
        // The mark is cleared when the walk leaves a node, so two parents may share one, which is
        // then described under both. A node met beneath itself ends up here.
        if (onPath[index]) throw invalid_gltf_document("A node is its own descendant");
        onPath[index] = true;
        path.push_back({index, GetNodeWorldMatrix(path.empty() ? kIdentity : path.back().world, *node)});
        if (const Mesh* mesh = Find(document.meshes, node->mesh))
            AddMeshGeometries(document, *mesh, path.back().world, context);
    };

    for (const uint32_t root : roots) {
        enter(root);
        while (!path.empty()) {
            Ancestor& parent = path.back();
            // nextChild is advanced before enter is called, because enter may grow the path and
            // leave `parent` dangling. A child index that names no node is passed over, as enter
            // then pushes nothing.
            if (const int32_t* child = Find(document.nodes[parent.node].children, parent.nextChild++)) {
                enter(*child);
            } else {
                onPath[parent.node] = false;
                path.pop_back();
            }
        }
    }
}

}  // namespace mapweave
