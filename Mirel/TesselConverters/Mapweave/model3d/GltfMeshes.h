#pragma once

#include "model3d/GltfMaterials.h"
#include "model3d/Tessellation.h"

namespace mapweave {

// Adds a node and its mesh, with one primitive for each material, and writes the vertices into the last
// buffer. Z up becomes Y up, and every triangle is reversed. E_FAIL for a model with a strip or a fan, or
// without a triangle; the document is then of no use.
HRESULT AddModelMesh(const TessellationResult& tessellation, TextView name, GltfExportCache& cache,
                     gltf::Document& document);

// Gives the first of the new bytes, which are zero. Throws when the buffer would outgrow its 32-bit length.
uint8_t* GrowBuffer(gltf::Buffer& buffer, size_t count);

}  // namespace mapweave
