#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace test {

// A GLB file of one triangle: accessor 0 its positions, 1 the indices 0, 1, 5 as bytes, 2 a count far past
// the positions' view. `more` adds members to the JSON, after a comma; the bytes of `picture`, if any, are
// view 2.
inline std::string TriangleGlb(const std::string& primitives, const std::string& more = "",
                               const std::string& picture = "") {
    std::string binary(36, '\0');
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(binary.data(), corners, sizeof corners);
    binary += std::string("\0\1\5\0", 4);
    binary += picture + std::string((4 - picture.size() % 4) % 4, '\0');
    const std::string pictureView = picture.empty() ? ""
                                                    : R"(, {"buffer": 0, "byteOffset": 40, "byteLength": )" +
                                                          std::to_string(picture.size()) + "}";
    const std::string json = R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": )" +
                             std::to_string(binary.size()) + R"(}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 4})" +
                             pictureView + R"(],
        "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 3},
            {"bufferView": 1, "componentType": 5121, "type": "SCALAR", "count": 3},
            {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 2147483647}],
        "meshes": [{"primitives": [)" +
                             primitives + R"(]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}])" +
                             more + "}";
    const auto word = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    return "glTF" + word(2) + word(28 + json.size() + binary.size()) + word(json.size()) + "JSON" + json +
           word(binary.size()) + "BIN" + '\0' + binary;
}

}  // namespace test
