/*
 * Converts map grids of each kind and compares the components, names, label tags and reported
 * codes with expected patterns. Most grids go through a document whose map supplies the coordinate
 * system and extent; others are converted alone to show what remains without a map. Lengths given
 * in points come out in inches, so 9 becomes 0.125. Codes and results pile up in the fixture's run
 * over several conversions of one test, which the order of the assertions takes into account.
 */
#include "layout/GridFixtures.h"

namespace {

using namespace test;
using namespace test::grids;

// Each case runs with the full set of symbols, so the list of kinds is the longest one that grid
// can show here. The reference grid also becomes a CIMMeasuredGrid, but its kinds are its own and
// the symbols add no gridlines or ticks to it.
TEST_F(GridsTest, EachKindHasItsComponentsInOrder) {
    const struct {
        std::string className, label, cimClass, kinds;
        bool alone;
    } cases[] = {
        {"Graticule", Label("PlaceValueGridLabel"), "CIMGraticule",
         "Gridlines; Ticks; Ticks 1; Labels; Intersection Points", true},
        {"MeasuredGrid", Label("PlaceValueGridLabel"), "CIMMeasuredGrid",
         "Gridlines; Ticks; Ticks 1; Labels; Corner Labels; Intersection Points", false},
        {"IndexGrid", Label("BackgroundGridLabel"), "CIMIndexGrid",
         "Gridlines; Ticks; Tabs; Labels; Intersection Points", true},
        {"ReferenceGrid", "", "CIMMeasuredGrid", "100,000m Grid Labels; Interior Labels", false},
        {"OverlayGrid", Member("FeatureClass", RoadsData()), "CIMOverlayGrid", "Ticks; Labels", false},
    };
    for (const auto& [className, label, cimClass, kinds, alone] : cases) {
        const std::string members = Named("G") + R"(, "Visible": false)" + kDrawn + label;
        const std::string pattern =
            Object(cimClass, Named("G") + R"(, "Visible": false)" + Member("BorderSymbol", Stroke(7)));
        std::vector<Ref<IUnknown>> grids = {InFrame(className, members)};
        // A kind that needs the map of a frame gives null when converted alone. The size check
        // below catches both a missing result and an unexpected one, and the loop then holds the
        // lone grid to the same pattern as the framed one.
        if (const auto lone = Alone(className, members)) grids.push_back(lone);
        EXPECT_EQ(grids.size(), alone ? 2u : 1u) << className;
        for (const auto& grid : grids) {
            EXPECT_TRUE(Matches(grid, pattern));
            EXPECT_EQ(KindsOf(grid), kinds);
        }
    }
}

TEST_F(GridsTest, NamesAreUniqueWithinAFrameAndLossesAreReported) {
    const std::string grid = Object("Graticule", Named("Grid") + kBorder);
    // The graticule has the geographic system 4326 although the map is in 3857. Two equal names
    // become "Grid" and "Grid 1", and the two grids together report a single code.
    EXPECT_TRUE(
        Matches(ConvertFrame(kMercator, List({grid, grid})),
                R"({"Grids": [{"Name": "Grid", "CoordinateSystem": {"FactoryCode": 4326}, "Origin": null},
                                      {"Name": "Grid 1", "Flag9": true}]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode{20055}));

    // A geographic map takes neither a measured nor a reference grid, but they use up their names.
    EXPECT_TRUE(Matches(ConvertFrame(System(4326), List({Object("MeasuredGrid", Named("Grid")),
                                                         Object("ReferenceGrid", Named("Grid")), "null",
                                                         Object("Graticule", Named("Grid"))})),
                        R"({"Grids": [{"Name": "Grid 2", "BorderSymbol": null}]})"));
    // A superset is enough because the code of the first conversion is still among the results.
    EXPECT_THAT(run.Codes(), testing::IsSupersetOf({ResultCode{20056}, ResultCode{20057}}));

    // A measured grid with a projected system of its own does convert on a geographic map. The
    // next line shows that the unit can also rule a grid out, even on a projected map.
    EXPECT_TRUE(InFrame("MeasuredGrid", System(3857), System(4326)));
    EXPECT_FALSE(InFrame("MeasuredGrid", R"(, "Units": 11)"));
}

TEST_F(GridsTest, AMapThatIsNowhereOnEarthHasNoGridsAndSaysSo) {
    const std::string nowhere = Member("SpatialReference", Object("EmptySpatialReference"));
    // An empty list of grids gives null rather than an empty list, on either map, and reports
    // nothing. The codes must still be empty here, or the exact match at the end of the test would
    // see more than its one code.
    EXPECT_FALSE(ConvertFrame(nowhere, "[]")->Grids());
    EXPECT_FALSE(ConvertFrame(kMercator, "[]")->Grids());
    EXPECT_THAT(run.Codes(), IsEmpty());

    EXPECT_FALSE(ConvertFrame(nowhere, List({Object("Graticule")}))->Grids());
    EXPECT_THAT(run.Codes(), testing::ElementsAre(ResultCode::MapGridsDropped));
}

// Ten components are expected, in pairs of Y and X: gridlines, ticks, second ticks, labels and
// intersection points. YInterval 2 goes to the first of a pair; the X gridlines turn the interval
// 0 into 1, while the second X ticks keep 0. The second Y ticks have 2 / 4 = 0.5, from the
// SubTickCount in kDrawn. Points become inches for lengths and offsets, 36 to 0.5 and 18 to 0.25,
// but the font height stays 8.
TEST_F(GridsTest, LoneGraticule) {
    const auto grid = Alone(
        "Graticule",
        kDrawn + R"(, "XInterval": 0, "YInterval": 2, "FixedOrigin": true, "XOrigin": -180, "YOrigin": -90,
                    "TickOffset": 36)" +
            Sides("TickSides", R"("Left": false, "Top": false)") +
            Sides("SubTickSides", R"("Right": false)") + Sides("LabelSides", R"("Right": false)") +
            Label("DMSGridLabel", Sides("AlignedSides", R"("Left": false)") + R"(, "Offset": 18,
                "Font": {"$class": "OleFont", "Name": "Nowhere", "Size": 8, "Bold": true, "Italic": 1, "Underline": true},
                "Color": {"$class": "RgbColor", "Red": 1, "Green": 2, "Blue": 3},
                "LatLonFormat": {"$class": "LatLonFormat", "RoundingValue": 2, "ShowDirections": true})"));
    // The two endings swap their meaning between ticks and labels. Switching off "Right" hides the
    // end of the second Y ticks but the start of the Y labels. "AlignedSides" follows the labels:
    // with "Left" off, the end loses its angle and has Display 0, while the start keeps 90 and 7.
    EXPECT_TRUE(Matches(grid, R"({"Origin": {"X": -180, "Y": -90}, "CoordinateSystem": null, "Components": [
        {"Type": 0, "Pattern": {"Interval": 2}, "Symbol": )" +
                                  Stroke(1) + R"(}, {"Pattern": {"Interval": 1}},
        {"Type": 1, "StartEnding": {"Length": 0.125, "Offset": 0.5, "Visible": false, "Symbol": )" +
                                  Stroke(2) + R"(},
         "EndEnding": {"Length": 0.125, "Visible": true, "Sides": null, "Symbol": )" +
                                  Stroke(2) + R"(}},
        {"StartEnding": {"Visible": true}, "EndEnding": {"Visible": false}},
        {"Pattern": {"Interval": 0.5}, "EndEnding": {"Length": 0.25, "Visible": false, "Symbol": )" +
                                  Stroke(3) + R"(}},
        {"Pattern": {"Interval": 0}},
        {"Type": 2, "Pattern": {"Interval": 2},
         "StartEnding": {"Length": 0.125, "Visible": false, "LabelStyle": {"Offset": 0.25, "Long7": 2, "Display": 7,
            "Format": {"Symbol": {"Symbol": {"Angle": 90, "FontFamilyName": "Nowhere", "FontStyleName": "Bold Italic",
                "Height": 8, "Underline": true,
                "Symbol": {"SymbolLayers": [{"Color": {"Red": 1, "Green": 2, "Blue": 3}}]}}}}}},
         "EndEnding": {"LabelStyle": {"Display": 0, "Format": {"Symbol": {"Symbol": {"Angle": null}}}}}},
        {}, {"Type": 4, "Pattern": {"Interval": 2}}, {}]})"));
    EXPECT_EQ(TagOf(grid), R"(<dyn type="grid" units="dms" decimalPlaces="2" showDirections="True" )"
                           R"(showZeroMinutes="False" showZeroSeconds="False"/>)");
    // Ticks and labels exist even without symbols or sides; the other kinds are left out.
    EXPECT_EQ(KindsOf(Alone("Graticule", R"(, "SubTickCount": 1, "TickSides": null)")), "Ticks; Labels");
}

// The output takes the input flags in the order fourth, second, first, third. So [true, false,
// false, false] gives [0, 0, 1, 0], and second and fourth together give [1, 1, 0, 0]. When all
// four are set the list is empty instead of full of ones.
TEST_F(GridsTest, CornerFlagsAreReordered) {
    const std::pair<std::string, std::string> cases[] = {
        {"[true, true, true, true]", "[]"},
        {"[true, false, false, false]", "[0, 0, 1, 0]"},
        {"[false, true, false, true]", "[1, 1, 0, 0]"},
        {"[false, false, false, true]", "[1, 0, 0, 0]"},
    };
    for (const auto& [flags, list] : cases) {
        const auto grid = InFrame("MeasuredGrid", Label("PlaceValueGridLabel", Member("Corners", flags)));
        EXPECT_TRUE(Matches(Component(grid, u"Corner Labels"), R"({"Type": 3, "Corners": )" + list + "}"));
    }
}

// The tags are compared as whole strings, so the order of attributes and even the spacing count,
// such as the two blanks before digits="1" where no place value is written. Without a label the
// tag is empty. ShowDirections given as the number 1 comes out as False, though true gives True in
// LoneGraticule. "$without" takes an interface away from the label, which then gets a plain tag
// instead of a place value.
TEST_F(GridsTest, LabelsBecomeTags) {
    const auto numeric = [](const std::string& more) {
        return Member("NumberFormat", Object("NumericFormat", more));
    };
    // The place value is a power of ten one below PlaceDigits: 3 gives 10^2 = 100. The extremes of
    // a 32-bit integer guard the arithmetic, as subtracting one from the smallest would overflow.
    // The smallest ends at 10 and the largest at 10^9, the highest power of ten that fits in 32
    // bits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {Label("DMSGridLabel", R"(, "LabelType": 2)"),
         R"(<dyn type="grid" units="dd" decimalPlaces="0" showDirections="False" showZeroMinutes="False" showZeroSeconds="False"/>)"},
        {Label("DMSGridLabel",
               R"(, "LabelType": 3, "LatLonFormat": {"$class": "LatLonFormat", "RoundingKind": 1,
            "ShowDirections": 1, "ShowZeroMinutes": true})"),
         R"(<dyn type="grid" units="ddm" decimalPlaces="0" showDirections="False" showZeroMinutes="True" showZeroSeconds="False"/>)"},
        {Label("FormattedGridLabel", numeric(R"(, "UseSeparator": true)")),
         R"(<dyn type="grid" decimalPlaces="0" showDirections="False" separator="True" />)"},
        {Label("PlaceValueGridLabel", R"(, "$without": ["IPlaceValueGridLabel"])"),
         R"(<dyn type="grid" decimalPlaces="0" showDirections="False" />)"},
        {Label("PlaceValueGridLabel", R"(, "PlaceDigits": 3, "Digits": 2)"),
         R"(<dyn type="grid" placeValue="100" digits="2" />)"},
        {Label("PlaceValueGridLabel", R"(, "PlaceDigits": -2147483648)"),
         R"(<dyn type="grid" placeValue="10" digits="0" />)"},
        {Label("PlaceValueGridLabel", R"(, "PlaceDigits": 2147483647)"),
         R"(<dyn type="grid" placeValue="1000000000" digits="0" />)"},
        {Label("MixedFontGridLabel"), R"(<dyn type="grid" showDirections="False" decimalPlaces="0" />)"},
        {R"(, "Units": 6)" +
             Label("MixedFontGridLabel", numeric(R"(, "RoundingValue": 2, "ZeroPad": true)") + R"(,
            "GroupedDigits": 1,
            "SecondFont": {"$class": "OleFont", "Name": "F", "Bold": true, "Italic": true, "Underline": true})"),
         R"(<dyn type="grid" showDirections="False" separator="False" units="mi"  digits="1"/>)"
         R"(<FNT name='F' size='10.000'><BOL><UND><ITA><dyn type="grid" vAlign ="top" units="mi" decimalPlaces="2" />)"
         R"(</ITA></UND></BOL></FNT>)"},
    };
    for (const auto& [members, tag] : cases) EXPECT_EQ(TagOf(Alone("Graticule", members)), tag);
}

// A lone grid has no view and writes no place value for mixed fonts; here the extent supplies one.
// With three grouped digits, a seven-digit coordinate such as 5400000 splits into 540 and 0000,
// hence the place value 10000. The second tag takes the digits to its right. As "Bold" is not set,
// the font is written with _BOL where a bold one has BOL.
TEST_F(GridsTest, MixedFontLabelsSplitTheDigitsOfTheView) {
    const auto tagAt = [&](const std::string& xMin, const std::string& xMax) {
        return TagOf(InFrame("MeasuredGrid",
                             R"(, "Units": 9)" + Label("MixedFontGridLabel", R"(, "GroupedDigits": 3,
            "NumberFormat": {"$class": "NumericFormat"}, "SecondColor": {"$class": "RgbColor", "Green": 9},
            "SecondFont": {"$class": "OleFont", "Name": "Arial", "Size": 12})"),
                             System(3857) + Extent(xMin, xMax)));
    };
    EXPECT_EQ(
        tagAt("5400000", "5600000"),
        R"(<dyn type="grid" showDirections="False" separator="False" units="m" placeValue="10000" digits="3"/>)"
        R"(<FNT name='Arial' size='12.000'><_BOL><CLR red='0' green='9' blue='0' alpha='255'>)"
        R"(<dyn type="grid" vAlign ="top" units="m" placeValue="10000.right" decimalPlaces="0" />)"
        R"(</CLR></_BOL></FNT>)");
    // The closing quote is part of the text searched for, since without it "10" would also match
    // 10000 or 1000000000. A huge but finite extent stops at 10^9, while an infinite one falls
    // back to 1.
    EXPECT_THAT(tagAt("0", "20000"), HasSubstr(R"(placeValue="10")"));
    EXPECT_THAT(tagAt("0", "1e300"), HasSubstr(R"(placeValue="1000000000")"));
    EXPECT_THAT(tagAt("0", R"("Infinity")"), HasSubstr(R"(placeValue="1")"));
}

// Row labels go to the first label component and column labels to the second. Bottom is the one
// side not switched off, and a single ending of the two tab components is visible. The outline
// comes before the fill among the symbol layers, with a width of 2.
TEST_F(GridsTest, IndexGridHasTabsAndListsOfLabels) {
    const auto grid =
        Alone("IndexGrid", R"(, "ColumnLabels": ["1A", "2A", "3A"], "RowLabels": ["1", "b"])" +
                               Sides("LabelSides", R"("Left": false, "Top": false, "Right": false)") +
                               Label("IndexGridLabel", R"(, "StyleName": "Button Tabs", "TabSize": 18,
        "FillColor": {"$class": "RgbColor", "Red": 5}, "OutlineColor": {"$class": "RgbColor", "Blue": 6})"));
    EXPECT_TRUE(Matches(grid, R"({"RowCount": 2, "ColumnCount": 3, "Components": [{"Pattern": null}, {},
        {"Shape": 2, "TabSize": 0.25, "Type": null, "StartEnding": {"Visible": true}, "EndEnding": {"Visible": false},
         "Symbol": {"Symbol": {"SymbolLayers": [{"Width": 2, "Color": {"Blue": 6}}, {"Color": {"Red": 5}}]}}},
        {"StartEnding": {"Visible": false}, "EndEnding": {"Visible": false}},
        {"EndEnding": {"LabelStyle": {"Format": {"Alphabet": "1234567", "Texts": ["1", "b"], "Separator": ","}}}},
        {"EndEnding": {"LabelStyle": {"Format": {"Alphabet": "ABCDEF", "Texts": ["1A", "2A", "3A"]}}}}]})"));

    const auto tabsOf = [&](const std::string& label) {
        return Component(Alone("IndexGrid", label), u"Tabs");
    };
    // A null fill color leaves its layer out, so the outline stands alone. TabSize 36 sets both
    // the background size and the tab size to 0.5.
    EXPECT_TRUE(Matches(tabsOf(Label("BackgroundGridLabel", R"(, "BackgroundKind": 2, "TabSize": 36,
        "FillColor": {"$class": "RgbColor", "NullColor": true}, "OutlineColor": {"$class": "RgbColor"})")),
                        R"({"BackgroundKind": 2, "BackgroundSize": 0.5, "TabSize": 0.5,
                            "Symbol": {"Symbol": {"SymbolLayers": [{"Width": 2}]}}})"));
    // An unknown background kind becomes null, but the tabs themselves remain, unlike in the next
    // two cases.
    EXPECT_TRUE(Matches(tabsOf(Label("BackgroundGridLabel", R"(, "BackgroundKind": 3)")),
                        R"({"BackgroundKind": null})"));
    // The style name is compared with its case, and it counts for an IndexGridLabel but not for a
    // DMSGridLabel. Component then finds no tabs and returns null.
    EXPECT_FALSE(tabsOf(Label("IndexGridLabel", R"(, "StyleName": "button tabs")")));
    EXPECT_FALSE(tabsOf(Label("DMSGridLabel", R"(, "StyleName": "Button Tabs")")));
}

TEST_F(GridsTest, ReferenceGridLabelsItsSquaresAndTheirInterior) {
    // The two fonts must not be mixed up: size 14 belongs to the labels of the squares and size 6
    // to those of their interior. The place value label goes to the interior as its tag.
    EXPECT_TRUE(
        Matches(InFrame("ReferenceGrid", Label("PlaceValueGridLabel") + R"(, "SquareMode": 1, "TickLength": 9,
        "SquareFont": {"$class": "OleFont", "Size": 14}, "InteriorFont": {"$class": "OleFont", "Size": 6})"),
                R"({"Origin": {"X": 0, "Y": 0}, "Components": [
        {"Type": 2, "Double3": 0.3, "Double5": 0.3, "Long7": 2, "Pattern": {"Interval": 100000},
         "Symbol": {"Symbol": {"Height": 14}}, "EndEnding": {"Length": 0.125, "LabelStyle": {"Display": 7}}}, {},
        {"Type": 0, "Tag": "<dyn type=\"grid\" placeValue=\"10\" digits=\"0\" />",
         "Symbol": {"Symbol": {"Height": 6}}}, {}]})"));

    const struct {
        std::string count, xMax, pattern;
    } cases[] = {
        {"0", "100000", R"({"Long9": 0, "Pattern": {"Interval": 100000}})"},
        {"2", "100000", R"({"Long9": 1, "Pattern": {"Interval": 10000}})"},
        {"2147483647", "100000", R"({"Long9": 2, "Pattern": {"Interval": 0.1}})"},
        {"-1", "100000", R"({"Long9": 2, "Pattern": null})"},
        {"1", R"("Infinity")", R"({"Long9": 0, "Pattern": null})"},
    };
    for (const auto& [count, xMax, pattern] : cases) {
        const auto grid =
            InFrame("ReferenceGrid", Member("InteriorCount", count), System(3857) + Extent("0", xMax));
        EXPECT_TRUE(Matches(Component(grid, u"Interior Labels"), pattern)) << count;
    }
}

// The map already shows roads, but the grid's data is a separate object, so a new layer is made
// for the grid lines. It comes first among the map's layers and takes the line symbol as the
// outline of a polygon symbol.
TEST_F(GridsTest, OverlayGridGetsALayerAndListsItsSides) {
    const std::string twoSides = R"("Top": false, "Right": false)";
    const auto frame = ConvertFrame(
        kMercator + Member("Layers", List({RoadsLayer()})),
        List({Object("OverlayGrid", kDrawn + Member("FeatureClass", RoadsData()) +
                                        R"(, "LabelSource": "NAME")" + Sides("TickSides", twoSides) +
                                        Sides("LabelSides", twoSides) +
                                        Label("FormattedGridLabel", Sides("AlignedSides", twoSides)))}));
    const auto grid = Query<ICIMOverlayGrid>(frame->Grids()->Item(0));
    EXPECT_THAT(Query<ICIMMap>(run.Stored(frame->MapURI()))->Layers()->Items(),
                ElementsAre(grid->LayerURI(), testing::_));
    EXPECT_TRUE(Matches(run.Stored(grid->LayerURI()), R"({"Name": "Gridlines",
        "FeatureTable": {"DataConnection": {"Dataset": "Roads"}},
        "Renderer": {"Symbol": {"Symbol": {"$class": "CIMPolygonSymbol", "SymbolLayers": [{"Width": 1}]}}}})"));
    // Sides are numbered along the ring of the frame checked below, which starts at 7,2 instead of
    // the 1,2 of kBox: 0 is the bottom, 1 the left, 2 the top and 3 the right. With top and right
    // off, the list is [0, 1], and those two unaligned sides get the angle 90.
    EXPECT_TRUE(Matches(grid, R"({"Components": [{"EndEnding": {"Visible": true, "Sides": [0, 1]}}, {},
        {"EndEnding": {"Visible": true, "Sides": [0, 1], "LabelStyle": {"Display": 7,
            "Format": {"LabelText": {"Text": "NAME"}, "SideAngles": [0, 0, 90, 90]}}}}, {}]})"));
    EXPECT_TRUE(Matches(frame, R"({"Frame": {"Coordinates": [7,2, 1,2, 1,6, 7,6, 7,2]}})"));
}

TEST_F(GridsTest, OverlayGridUsesALayerThatShowsItsData) {
    // The "$id" makes grid and layer share one data object, which is how the layer is recognized.
    // It sits inside a group layer, so the search has to go below the top level.
    const std::string layer = RoadsLayer("", "FeatureLayer", RoadsData(R"(, "$id": "cells")"));
    const auto grid =
        InFrame("OverlayGrid", R"(, "FeatureClass": {"$ref": "cells"})",
                kMercator + Member("Layers", List({Object("GroupLayer", Member("Layers", List({layer})))})));
    EXPECT_TRUE(Matches(run.Stored(Query<ICIMOverlayGrid>(grid)->LayerURI()), R"({"Name": "Roads"})"));
    EXPECT_TRUE(Matches(Component(grid, u"Labels"),
                        R"({"StartEnding": {"Visible": true, "Sides": null,
                            "LabelStyle": {"Format": {"SideAngles": null}}}})"));

    // Without data or symbol it still has a layer, of whose missing data the message names the grid and its
    // frame, since the layer is not the user's; without a converted map it has nothing. A grid without a name
    // is named by its place among the frame's grids.
    const auto bare = Query<ICIMOverlayGrid>(InFrame("OverlayGrid", Named("Cells")));
    EXPECT_TRUE(
        Matches(run.Stored(bare->LayerURI()), R"({"Name": "Gridlines", "Renderer": {"Symbol": null}})"));
    size_t seen = 0;
    const auto lacking = [&] {
        const auto results = run.Results();
        std::vector<std::string> messages;
        // exchange moves the mark to the current count and hands back the old one, so each call
        // covers just the results added since the last. The first call also covers the grid with
        // the shared layer, which must not have produced such a message.
        for (const auto& result : std::span(results).subspan(std::exchange(seen, results.size()))) {
            if (result->GetCode() != ResultCode::DataSourceInaccessible) continue;
            messages.push_back(ToUtf8(result->GetMessage()));
            EXPECT_TRUE(Matches(Query<IArray>(result->GetObject())->Item(0), R"({"Name": "Gridlines"})"));
        }
        return messages;
    };
    EXPECT_THAT(lacking(), ElementsAre(R"(Layer's data source is inaccessible: the lines of grid "Cells" of )"
                                       R"(map frame "Layers Map Frame")"));
    ConvertFrame(kMercator, List({Object("Graticule"), Object("OverlayGrid")}));
    EXPECT_THAT(lacking(), ElementsAre(R"(Layer's data source is inaccessible: the lines of grid 2 of map )"
                                       R"(frame "Layers Map Frame")"));
    // A page by itself has no converted map, so even the symbols of kDrawn yield no components.
    const auto frame =
        ConvertElement(Object("MapFrame", kBox + Member("Grids", List({Object("OverlayGrid", kDrawn)}))));
    EXPECT_EQ(KindsOf(Query<ICIMMapFrame>(frame)->Grids()->Item(0)), "");
}

}  // namespace
