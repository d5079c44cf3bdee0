#pragma once

#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "support/Conversion.h"

namespace test {

// The JSON form of a line feature class with the fields ID, NAME and FULLNAME. `members` may replace nothing
// that is given here; it begins with a comma.
inline std::string RoadsData(const std::string& members = "", const std::string& className = "FeatureClass",
                             const std::string& factory = "FileWorkspaceFactory") {
    return R"({"$class": ")" + className + R"(", "Name": "Roads", "ShapeType": 3,
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city.db", "Factory": {"$class": ")" +
           factory + R"("}},
        "Fields": [{"$class": "Field", "Name": "ID", "Type": 1}, {"$class": "Field", "Name": "NAME", "Type": 4},
                   {"$class": "Field", "Name": "FULLNAME", "Type": 4}])" +
           members + "}";
}

// The JSON form of a layer over that data.
inline std::string RoadsLayer(const std::string& members = "", const std::string& className = "FeatureLayer",
                              const std::string& data = RoadsData()) {
    return R"({"$class": ")" + className + R"(", "Name": "Roads", "FeatureClass": )" + data + members + "}";
}

}  // namespace test
