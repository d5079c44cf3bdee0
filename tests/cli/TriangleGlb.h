#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace test {

// A GLB file of one triangle: accessor 0 its positions, 1 the indices 0, 1, 5 as bytes, 2 a count far past
// the positions' view. `more` adds members to the JSON, after a comma.
inline std::string TriangleGlb(const std::string& primitives, const std::string& more = "") {
    std::string binary(36, '\0');
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(binary.data(), corners, sizeof corners);
    binary += std::string("\0\1\5\0", 4);
    const std::string json = R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 40}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 4}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 3},
            {"bufferView": 1, "componentType": 5121, "type": "SCALAR", "count": 3},
            {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 2147483647}],
        "meshes": [{"primitives": [)" +
                             primitives + R"(]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}])" + more + "}";
    const auto word = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    return "glTF" + word(2) + word(28 + json.size() + binary.size()) + word(json.size()) + "JSON" + json +
           word(binary.size()) + "BIN" + '\0' + binary;
}

}  // namespace test
