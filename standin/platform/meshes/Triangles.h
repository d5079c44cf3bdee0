#pragma once

#include <cstdint>
#include <vector>

namespace prax_render {

enum class primitive { triangles = 3, triangle_strip = 4, triangle_fan = 5 };

}  // namespace prax_render

namespace Mirel {

// The vertex indices as a plain list of whole triangles that all turn the way the first one does.
std::vector<uint32_t> FixMesh(std::vector<uint32_t> indices, prax_render::primitive kind);

}  // namespace Mirel
