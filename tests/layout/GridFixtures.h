/*
 * Builds JSON members for map grids and takes the converted grids apart for assertions. The string
 * builders yield comma-led members that nest inside Object and end up in a whole document.
 * GridsTest converts a grid inside a map frame or by itself, and ComponentsOf, Component, KindsOf
 * and TagOf look into the result.
 */
#pragma once

#include "com/ComObject.h"
#include "layout/LayoutFixtures.h"
#include "model/cim/grids.h"
#include "model/cim/maps.h"
#include "model/older/geometry.h"
#include "model/older/grids.h"

// Pieces of JSON for the tests of map grids, and a frame to convert them in.
namespace test::grids {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The value goes in as raw JSON, so a string value must bring its own quotes. The leading comma
// lets members be chained after the "$class" that Object writes first.
inline std::string Member(const std::string& name, const std::string& value) {
    return ", \"" + name + "\": " + value;
}

inline std::string System(int code) {
    return Member("SpatialReference",
                  Object(code == 4326 ? "GeographicCoordinateSystem" : "ProjectedCoordinateSystem",
                         Member("FactoryCode", std::to_string(code))));
}

// Taking the bounds as text lets a test pass 1e300 or a quoted "Infinity", which JSON cannot write
// as a number.
inline std::string Extent(const std::string& xMin, const std::string& xMax) {
    return Member("Extent", Object("Envelope", Member("XMin", xMin) + Member("XMax", xMax) +
                                                   R"(, "YMin": 2000, "YMax": 9000)"));
}

inline std::string Label(const std::string& className, const std::string& more = "") {
    return Member("Label", Object(className, more));
}

// The flags come without a leading comma, unlike the extra members of Label, because it is added
// here.
inline std::string Sides(const std::string& name, const std::string& flags) {
    return Member(name, Object("GridSides", ", " + flags));
}

// The pens of kBorder and kDrawn have the widths 7, 1, 2 and 3, so a pattern can tell which symbol
// ended up where.
inline const std::string kBorder =
    Member("Border", Object("SimpleMapGridBorder", Member("LineSymbol", Pen(7))));
inline const std::string kMercator = System(3857) + Extent("1000", "101000");

// Something for every component.
inline const std::string kDrawn = kBorder + Member("LineSymbol", Pen(1)) + Member("TickSymbol", Pen(2)) +
                                  Member("SubTickSymbol", Pen(3)) +
                                  Member("IntersectionSymbol", Object("SimpleMarkerSymbol")) +
                                  R"(, "TickLength": 9, "SubTickLength": 18, "SubTickCount": 4)";

// Throws for anything but the four grid interfaces, so a wrong type cannot pass for a grid without
// components.
inline std::vector<Ref<ICIMMapGridComponent>> ComponentsOf(IUnknown* grid) {
    if (const auto graticule = Query<ICIMGraticule>(grid)) return graticule->Components()->Items();
    if (const auto measured = Query<ICIMMeasuredGrid>(grid)) return measured->Components()->Items();
    if (const auto index = Query<ICIMIndexGrid>(grid)) return index->Components()->Items();
    const auto overlay = Query<ICIMOverlayGrid>(grid);
    return overlay ? overlay->Components()->Items() : throw std::runtime_error("no grid");
}

inline constexpr auto kX = CIMGridOrientation::X, kY = CIMGridOrientation::Y;

inline Ref<ICIMMapGridComponent> Component(IUnknown* grid, TextView name,
                                           CIMGridOrientation orientation = kY) {
    for (const auto& component : ComponentsOf(grid)) {
        if (component->Name() == name && component->Orientation() == orientation) return component;
    }
    return nullptr;
}

// Each name once; the components must come in pairs.
inline std::string KindsOf(IUnknown* grid) {
    std::vector<String> names;
    const auto components = ComponentsOf(grid);
    for (size_t i = 0; i < components.size(); i += 2) {
        EXPECT_EQ(components[i]->Orientation(), kY);
        // Component returns the first match, so a repeated name fails here too. With an odd count,
        // at() throws instead of reading past the end.
        EXPECT_EQ(components.at(i + 1), Component(grid, components[i]->Name(), kX));
        names.push_back(components[i]->Name());
    }
    return ToUtf8(Join(names, u"; "));
}

// Reads the start of the Y labels; the grid must have such a component with a tag format, since
// nothing is checked for null.
inline std::string TagOf(IUnknown* grid) {
    const auto style = Component(grid, u"Labels")->StartEnding()->LabelStyle();
    return ToUtf8(Query<ICIMMapGridTagLabelFormat>(style->Format())->Tag());
}

class GridsTest : public LayoutTest {
protected:
    Ref<ICIMMapFrame> ConvertFrame(const std::string& mapMembers, const std::string& grids) {
        const auto layout = ConvertDocument(mapMembers, List({MapFrameJson(Member("Grids", grids))}));
        return Query<ICIMMapFrame>(Query<ICIMElementContainer>(layout)->Elements()->Item(0));
    }

    // The members are those of a single grid, which is wrapped in a list here, whereas
    // ConvertFrame takes the complete list.
    Ref<ICIMMapGrid> InFrame(const std::string& className, const std::string& members,
                             const std::string& mapMembers = kMercator) {
        return ConvertFrame(mapMembers, List({Object(className, members)}))->Grids()->Item(0);
    }

    Ref<IUnknown> Alone(const std::string& className, const std::string& members) {
        return run.Convert(Object(className, members));
    }
};

}  // namespace test::grids
