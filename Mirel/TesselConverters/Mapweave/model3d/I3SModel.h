#pragma once

#include "model3d/gltf/Document.h"
#include "platform/geometry/Space.h"
#include "platform/meshes/DescriptionValues.h"

// The steps by which a glTF document becomes an I3S-style model description. A primitive that gives no
// triangles is left out and counted by its reason; what makes the whole description fail is thrown.
namespace mapweave {

inline constexpr int32_t kPositionPrecision = 7;

// Why a primitive gave no geometry.
enum class LeftOutPrimitive { NotTriangles, NoPositions, NoIndices, IndexPastPositions, NoTriangle, Kinds };

struct I3SModelContext {
    const Ref<IJSONObject> root = i3sUtils::CreateJSONObject();
    const Ref<IJSONArray> geometries = i3sUtils::CreateJSONArray();
    prax_render::box extent;
    std::vector<int32_t> materialTextures;  // by material: its texture definition, or gltf::kNone
    size_t work = 0;                        // against limits::kDescribedVertices
    std::array<size_t, size_t(LeftOutPrimitive::Kinds)> leftOut{};
    size_t texturesLeftOut = 0;  // pictures of materials that gave no texture definition
};

// Comes first. Adds "materialDefinitions" and "textureDefinitions" to the root.
void AddMaterialAndTextureDefinitions(const gltf::Document& document, I3SModelContext& context);

// One geometry for each triangle primitive of the nodes and their descendants, in world coordinates with Z
// up. Throws for a node that is its own descendant.
void AddNodeGeometries(const gltf::Document& document, const std::vector<uint32_t>& roots,
                       I3SModelContext& context);

}  // namespace mapweave
