/*
 * Expands fans and strips into separate triangles, and cuts a plain list to whole ones.
 */
#include "platform/meshes/Triangles.h"

#include <cstddef>

std::vector<uint32_t> Mirel::FixMesh(std::vector<uint32_t> indices, prax_render::primitive kind) {
    if (kind == prax_render::primitive::triangles) {
        indices.resize(indices.size() - indices.size() % 3);
        return indices;
    }
    std::vector<uint32_t> corners;
    for (size_t i = 2; i < indices.size(); ++i) {
        if (kind == prax_render::primitive::triangle_fan) {
            corners.insert(corners.end(), {indices[0], indices[i - 1], indices[i]});
        } else {
            // Odd steps swap the first two corners to keep the winding: i = 3 gives corners 2, 1,
            // 3.
            corners.insert(corners.end(), {indices[i - 2 + i % 2], indices[i - 1 - i % 2], indices[i]});
        }
    }
    return corners;
}
