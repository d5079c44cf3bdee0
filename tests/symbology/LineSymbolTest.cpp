/*
 * Converts line symbols given as JSON into CIM line symbols and checks their strokes, dash
 * effects, marker placements, decorations and result codes. Most tests hand a table of cases to
 * ExpectSymbols. The snapping test keeps one Conversion through several calls instead, because the
 * option it adds has to be present in all of them.
 */
#include "SymbolCases.h"
#include "model/older/layers.h"

using namespace test;
using enum ResultCode;
using testing::ElementsAre;

namespace {

// The text in more is added right after the Layers array, so it must be empty or start with a
// comma.
std::string Stack(double upper, double lower, const std::string& more = "") {
    return R"({"$class": "MultiLayerLineSymbol", "Layers": [{"$class": "SimpleLineSymbol", "Width": )" +
           std::to_string(upper) + R"(}, {"$class": "SimpleLineSymbol", "Width": )" + std::to_string(lower) +
           "}]" + more + "}";
}

std::string MarkerLine(const std::string& interval, const std::string& elements) {
    // Both parameters are pasted in as JSON. An element is a pair, a mark and the gap after it,
    // counted in intervals.
    return R"({"$class": "MarkerLineSymbol", "Offset": 3,
        "MarkerSymbol": {"$class": "SimpleMarkerSymbol", "Angle": 45},
        "Template": {"$class": "LineTemplate", "Interval": )" +
           interval + R"(, "Elements": )" + elements + "}}";
}

TEST(LineSymbol, BecomesAStroke) {
    // A template's marks and gaps are multiplied by its interval: [3, 1] with Interval 2 gives the
    // dashes [6, 2]. The dash effect comes before the offset effect, and the offset of 3 gets
    // Method 0 where -1 gets Method 1. Joins 0 and 2 trade their numbers, and a Cap of 9 comes out
    // as 1.
    ExpectSymbols({
        {R"({"$class": "SimpleLineSymbol", "Width": 2, "Color": {"$class": "RgbColor", "Red": 200}})",
         R"({"$class": "CIMLineSymbol", "SymbolLayers": [{"$class": "CIMSolidStroke", "Width": 2, "CapStyle": 1,
             "JoinStyle": 1, "MiterLimit": 10, "Enable": true, "Locked": false, "Effects": null,
             "Color": {"Red": 200}}]})"},
        {R"({"$class": "SimpleLineSymbol", "Width": 2, "Style": 1})",
         R"({"SymbolLayers": [{"Effects": [{"DashTemplate": [10, 6]}]}]})",
         {NonSolidSimpleLine}},
        {R"({"$class": "SimpleLineSymbol", "Width": 2, "Style": 5})", R"({"SymbolLayers": [{"Width": 0}]})"},
        {R"({"$class": "SimpleLineSymbol", "Style": 6})",
         R"({"SymbolLayers": [{"Effects": null}]})",
         {NonSolidSimpleLine}},
        {R"({"$class": "SimpleLine3DSymbol", "Style": 2})",
         R"({"SymbolLayers": [{"LineStyle3D": 2, "CapStyle": 0}]})"},
        {R"({"$class": "CartographicLineSymbol", "Cap": 2, "Join": 0, "MiterLimit": 4, "Offset": 3,
             "Template": {"$class": "LineTemplate", "Interval": 2, "Elements": [[3, 1]]}})",
         R"({"SymbolLayers": [{"CapStyle": 2, "JoinStyle": 2, "MiterLimit": 4,
             "Effects": [{"DashTemplate": [6, 2]}, {"Offset": 3, "Method": 0}]}]})"},
        {R"({"$class": "CartographicLineSymbol", "Cap": 9, "Join": 2, "Offset": -1})",
         R"({"SymbolLayers": [{"CapStyle": 1, "JoinStyle": 0, "Effects": [{"Offset": -1, "Method": 1}]}]})"},
    });
}

TEST(LineSymbol, PlacesMarkersByItsTemplate) {
    // Markers sit at the middle of the marks. With interval 10 the first pattern is 90 long; its
    // marks cover 0 to 10 and 60 to 80, with middles at 5 and 70. These are 65 apart, and 25 lie
    // between 70 and the next pattern's 95. OffsetAlongLine is the rest after the last middle, 90
    // - 70 = 20. A mark of length 0 gets no marker, but its gap counts: two of them leave an empty
    // template and the full length, 15, as the offset.
    ExpectSymbols({
        {MarkerLine("10", "[[1, 2], [0, 3], [2, 1]]"),
         R"({"SymbolLayers": [{"$class": "CIMVectorMarker", "Rotation": 0, "Placement": {
             "PlacementTemplate": [25, 65], "OffsetAlongLine": 20, "Offset": 3, "AngleToLine": true}}]})"},
        {MarkerLine("5", "[[1, 0]]"),
         R"({"SymbolLayers": [{"Placement": {"$class": "CIMMarkerPlacementOnLine", "RelativeTo": 3}}]})"},
        {MarkerLine("5", "[[0, 1], [0, 2]]"),
         R"({"SymbolLayers": [{"Placement": {"PlacementTemplate": [], "OffsetAlongLine": 15}}]})"},
        {R"({"$class": "HashLineSymbol", "Width": 4, "Angle": 30,
             "HashSymbol": {"$class": "SimpleLineSymbol", "Width": 0.5},
             "Template": {"$class": "LineTemplate", "Interval": 5, "Elements": [[2, 1]]}})",
         R"({"SymbolLayers": [{"Size": 4, "Rotation": 30, "Mode3D": 0, "FrameOption": true,
             "Frame": {"XMin": -2, "YMin": -2, "XMax": 2, "YMax": 2},
             "Placement": {"PlacementTemplate": [15], "OffsetAlongLine": 10},
             "MarkerGraphics": [{"Geometry": {"Coordinates": [2, 0, -2, 0]},
                                 "Symbol": {"SymbolLayers": [{"Width": 0.5}]}}]}]})"},
    });
}

TEST(LineSymbol, DrawsItsDecorationOnTop) {
    const auto decorated = [](const std::string& element) {
        return R"({"$class": "CartographicLineSymbol", "Decoration": {"$class": "LineDecoration",
            "Elements": [{"$class": "SimpleLineDecorationElement", )" +
               element + "}]}}";
    };
    // BeginPosition is half the marker's extent: 3 for an arrow of Width 6, and 5 for the larger
    // of the sizes 4 and 10. With a single position and no FlipAll, FlipFirst comes out false. A
    // decoration without positions adds no layer.
    ExpectSymbols({
        {decorated(R"("Positions": [0, 1], "FlipFirst": true, "FlipAll": true, "Rotate": false,
                      "MarkerSymbol": {"$class": "ArrowMarkerSymbol", "Length": 20, "Width": 6, "Angle": 270})"),
         R"({"SymbolLayers": [{"Rotation": 90, "Placement": {"PositionArray": [0, 1], "FlipFirst": true,
             "AngleToLine": false, "BeginPosition": 3, "EndPosition": 3}}, {"$class": "CIMSolidStroke"}]})"},
        // Two layers are wrapped into one marker.
        {decorated(
             R"("Positions": [0.5], "FlipFirst": true, "MarkerSymbol": {"$class": "MultiLayerMarkerSymbol",
                      "Layers": [{"$class": "SimpleMarkerSymbol", "Size": 4},
                                 {"$class": "SimpleMarkerSymbol", "Size": 10}]})"),
         R"({"SymbolLayers": [{"Size": 10, "Frame": {"XMin": -5, "YMax": 5},
             "Placement": {"FlipFirst": false, "BeginPosition": 5},
             "MarkerGraphics": [{"Symbol": {"SymbolLayers": [{"Size": 4}, {"Size": 10}]}}]}, {}]})"},
        {decorated(R"("MarkerSymbol": {"$class": "SimpleMarkerSymbol"})"),
         R"({"SymbolLayers": [{"$class": "CIMSolidStroke"}]})"},
    });
}

TEST(LineSymbol, WarnsOfWidthsThatMayAlias) {
    // An expected "{}" names no members, so those cases are about the codes. Hidden layers do not
    // count for the warning: the last case has the widths of the first but hides its second layer.
    ExpectSymbols({
        {Stack(3.2, 1.2), R"({"SymbolLayers": [{"Width": 3.2}, {"Width": 1.2}]})", {LineWidthsMayAlias}},
        {Stack(3, 1), "{}"},
        {Stack(8.2, 1.2), "{}"},
        {Stack(3.2, 1.2, R"(, "VisibleFlags": [true, false], "LockedFlags": [true, false])"),
         R"({"SymbolLayers": [{"Enable": true, "Locked": true}, {"Enable": false, "Locked": false}]})"},
    });
}

TEST(LineSymbol, SnapsOnlyTheLayersOfAMultiLayerLine) {
    Conversion run;
    const auto option = run.AddOption(OptionKind::Snapping, run.InLayer()->GetLayer());
    // 3 and 1.5 are the multiples of 0.75 nearest to 3.2 and 1.2.
    EXPECT_TRUE(
        Matches(ConvertSymbol(run, Stack(3.2, 1.2)), R"({"SymbolLayers": [{"Width": 3}, {"Width": 1.5}]})"));
    // Read before the conversions below, so that it covers the first one alone. The warning is
    // given even though the widths were snapped.
    EXPECT_THAT(run.Codes(), ElementsAre(LineWidthsMayAlias));
    EXPECT_TRUE(option->GetFlag());

    EXPECT_TRUE(Matches(ConvertSymbol(run, R"({"$class": "SimpleLineSymbol", "Width": 1.2})"),
                        R"({"SymbolLayers": [{"Width": 1.2}]})"));

    // A nested multi-layer line ends the snapping.
    const std::string thin = R"({"$class": "SimpleLineSymbol", "Width": 1.2})";
    // The order of the layers matters: the thin line before the nested one becomes 1.5, while the
    // equal one after it stays 1.2.
    EXPECT_TRUE(
        Matches(ConvertSymbol(run, R"({"$class": "MultiLayerLineSymbol", "Layers": [)" + thin + "," +
                                       Stack(3.2, 1.2) + "," + thin + "]}"),
                R"({"SymbolLayers": [{"Width": 1.5}, {"Width": 3.2}, {"Width": 1.2}, {"Width": 1.2}]})"));
}

}  // namespace
