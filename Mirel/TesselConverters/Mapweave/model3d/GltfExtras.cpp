/*
 * Writes the JSON that marks a glTF document as a symbol resource and links its levels of detail;
 * the marking comes before there are nodes, the linking after all of them.
 */
#include "model3d/GltfExtras.h"

#include "model3d/gltf/Utils.h"

namespace mapweave {

void WriteDocumentExtras(gltf::Document& document, const std::optional<WebStyleSymbol>& symbol) {
    gltf::Json extras = {{"OLVAN_type", "symbolResource"}, {"OLVAN_version", "1.1"}};
    if (symbol)
        extras["OLVAN_webstyleSymbol"] = {{"name", ToUtf8(symbol->name)},
                                          {"webstyle", ToUtf8(symbol->webstyle)}};
    document.asset.extensionsAndExtras["extras"] = std::move(extras);
    document.scenes.push_back({.nodes = {0}});
    document.scene = 0;
}

void WriteLodExtension(gltf::Document& document, int32_t node, const std::vector<int32_t>& lowerLevels) {
    // Replaces whatever extensions the node had.
    document.nodes[node].extensionsAndExtras["extensions"] = {
        {glTFUtils::kLodExtension, {{"ids", lowerLevels}}}};
    // Appended without looking for an earlier entry, so call this once per document.
    document.extensionsUsed.push_back(glTFUtils::kLodExtension);
}

}  // namespace mapweave
