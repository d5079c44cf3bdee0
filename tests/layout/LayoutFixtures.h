#pragma once

#include "layers/RendererFixtures.h"
#include "model/cim/layout.h"
#include "model/core/basics.h"
#include "model/library/layout.h"
#include "model/older/documents.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "support/Conversion.h"

// Pieces of JSON for the tests of layouts. Every `more` begins with a comma.
namespace test {

inline std::string Object(const std::string& className, const std::string& more = "") {
    return R"({"$class": ")" + className + '"' + more + "}";
}

inline std::string List(std::initializer_list<std::string> items) {
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    return "[" + list + "]";
}

inline const std::string kBox =
    R"(, "Geometry": {"$class": "Polygon", "Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]})";
inline const std::string kPoint = R"(, "Geometry": {"$class": "Point", "X": 3, "Y": 4})";
inline const std::string kLine = R"(, "Geometry": {"$class": "Polyline", "Coordinates": [0,0, 2,1]})";

inline std::string Named(const std::string& name) {
    return R"(, "Name": ")" + name + '"';
}

// Stroke is the pattern of what it becomes.
inline std::string Pen(int width) {
    return Line(width);
}

// The map frame has the ID "frame" and shows the map with the ID "map".
inline std::string MapFrameJson(const std::string& more = "") {
    return Object("MapFrame", R"(, "$id": "frame", "Map": {"$ref": "map"})" + kBox + more);
}

inline std::string SurroundFrame(const std::string& surround, const std::string& more = "") {
    return Object("MapSurroundFrame", R"(, "Surround": )" + surround + kBox + more);
}

inline const std::string kOfFrame = R"(, "MapFrame": {"$ref": "frame"})";
inline const std::string kOfMap = R"(, "Map": {"$ref": "map"})";

class LayoutTest : public testing::Test {
protected:
    // A page layout by itself.
    Ref<IUnknown> ConvertPage(const std::string& elements, const std::string& more = "") {
        source = FromJson(Object("PageLayout", R"(, "Elements": )" + elements + more));
        return run.Convert(source);
    }

    // The one element of a page, or null when it is dropped.
    Ref<ICIMElement> ConvertElement(const std::string& element) {
        return Query<ICIMElementContainer>(ConvertPage(List({element})))->Elements()->Item(0);
    }

    // The layout of a document whose first map is "Layers", with the ID "map". Its maps are converted first.
    Ref<IUnknown> ConvertDocument(const std::string& mapMembers, const std::string& elements,
                                  const std::string& layoutMembers = "", const std::string& moreMaps = "") {
        const auto document = FromJson<IHostMapDocument>(
            Object("MapDocument", R"(, "Maps": [)" +
                                      Object("Map", R"(, "$id": "map", "Name": "Layers")" + mapMembers) +
                                      moreMaps + R"(], "PageLayout": )" +
                                      Object("PageLayout", R"(, "Elements": )" + elements + layoutMembers)));
        source = document;
        const auto maps = Create<PropertySet>();
        for (const auto& map : document->Maps()) {
            maps->SetProperty(Query<ICIMDefinition>(run.Convert(map))->URI(), Variant(map));
        }
        afterMaps();
        const auto converter = run.manager->FindConverter(document->PageLayout());
        Query<ILayoutConverter>(converter)->SetMapPropertySet(maps);
        return run.ConvertWith(converter, document->PageLayout());
    }

    Conversion run;
    Ref<IUnknown> source;
    std::function<void()> afterMaps = [] {};
};

}  // namespace test
