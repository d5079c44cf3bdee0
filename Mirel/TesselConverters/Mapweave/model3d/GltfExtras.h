#pragma once

#include "model3d/ExportOptions.h"
#include "model3d/gltf/Document.h"

namespace mapweave {

// In a material's extras.
inline constexpr const char* kMixModeExtra = "OLVAN_externalColorMixMode";

// Marks the document as a symbol resource, and gives it a default scene that shows node 0.
void WriteDocumentExtras(gltf::Document& document, const std::optional<WebStyleSymbol>& symbol = {});

void WriteLodExtension(gltf::Document& document, int32_t node, const std::vector<int32_t>& lowerLevels);

}  // namespace mapweave
