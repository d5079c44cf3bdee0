#pragma once

#include <string>

namespace test {

// A point layer whose one feature lives in memory, so that a conversion copies it into the workspace of the
// folder that it writes.
inline const std::string kLayerInMemory = R"({"$class": "FeatureLayer", "Name": "Notes", "FeatureClass": {
    "$class": "TransientFeatureClass", "Name": "Notes", "ShapeType": 1, "ShapeFieldName": "Shape",
    "Fields": [{"$class": "Field", "Name": "OBJECTID", "Type": 6}, {"$class": "ShapeField", "Name": "Shape",
        "Type": 7, "GeometryDefinition": {"$class": "GeometryDefinition", "GeometryType": 1}}],
    "WorkspaceName": {"$class": "WorkspaceName", "PathName": "InMemory",
        "Factory": {"$class": "InMemoryWorkspaceFactory", "Kind": 3, "Type": 1}},
    "Features": [{"$class": "Feature", "ObjectID": 1, "Shape": {"$class": "Point", "X": 1, "Y": 2}}]}})";

}  // namespace test
