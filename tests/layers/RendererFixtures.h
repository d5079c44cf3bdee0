#pragma once

#include "layers/LayerFixtures.h"

namespace test {

// The JSON form of a line symbol that can be told by its width, and a pattern for the reference that it
// becomes.
inline std::string Line(int width, const std::string& members = "") {
    return R"({"$class": "SimpleLineSymbol", "Width": )" + std::to_string(width) + members + "}";
}

inline std::string Stroke(int width) {
    return R"({"Symbol": {"SymbolLayers": [{"Width": )" + std::to_string(width) + "}]}}";
}

// `members` begins with a comma.
inline std::string Simple(const std::string& symbol, const std::string& members = "") {
    return R"({"$class": "SimpleRenderer", "Symbol": )" + symbol + members + "}";
}

inline std::string DrawnRoads(const std::string& renderer, const std::string& members = "",
                              const std::string& className = "FeatureLayer",
                              const std::string& data = RoadsData()) {
    return RoadsLayer(R"(, "Renderer": )" + renderer + members, className, data);
}

// A feature class of another shape than the roads, with the real field DEPTH.
inline std::string DataOfShape(int shapeType) {
    return R"({"$class": "FeatureClass", "Name": "Roads", "WorkspaceName": {"$class": "WorkspaceName"},
        "Fields": [{"$class": "Field", "Name": "DEPTH", "Type": 3}, {"$class": "Field", "Name": "NAME", "Type": 4}],
        "ShapeType": )" +
           std::to_string(shapeType) + "}";
}

}  // namespace test
