#pragma once

#include "support/Conversion.h"

// JSON forms for the tests of raster and surface layers. `members` always begins with a comma.
namespace test {

inline std::string ObjectOf(const std::string& className, const std::string& members = "") {
    return R"({"$class": ")" + className + '"' + members + "}";
}

inline std::string RedOf(int red) {
    return ObjectOf("RgbColor", R"(, "Red": )" + std::to_string(red));
}

inline std::string FillOf(int red) {
    return ObjectOf("SimpleFillSymbol", R"(, "Color": )" + RedOf(red));
}

// The pattern of the symbol reference that FillOf becomes.
inline std::string FilledWith(int red) {
    return R"({"Symbol": {"SymbolLayers": [{"Color": {"Red": )" + std::to_string(red) + "}}]}}";
}

// Classes "L0", "L1"... with the descriptions "D0"... and fills whose red is 100, 101...
inline std::string LegendClasses(int count) {
    std::string classes;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        classes += (i ? "," : "") +
                   ObjectOf("RendererLegendClass", R"(, "Label": "L)" + n + R"(", "Description": "D)" + n +
                                                       R"(", "Symbol": )" + FillOf(100 + i));
    }
    return "[" + classes + "]";
}

inline std::string DatasetOf(const std::string& className, const std::string& name,
                             const std::string& members = "", const std::string& workspace = "survey") {
    return ObjectOf(className, R"(, "Name": ")" + name +
                                   R"(", "WorkspaceName": {"$class": "WorkspaceName", "PathName": ")" +
                                   workspace + R"("})" + members);
}

inline std::string RasterOf(const std::string& name, const std::string& members = "") {
    return ObjectOf("Raster", R"(, "RasterDataset": )" + DatasetOf("RasterDataset", name) + members);
}

// A run inside a map.
class InMapTest : public testing::Test {
protected:
    InMapTest() { run.InMap(); }

    Ref<IUnknown> Convert(const std::string& className, const std::string& members) {
        return run.Convert(ObjectOf(className, R"(, "Name": "Depths")" + members));
    }

    Conversion run;
};

}  // namespace test
