/*
 * Converts marker symbols given as JSON into CIM point symbols, and measures such sources with
 * MarkerMeasurer. The conversion tests compare layers, halo and codes through ExpectSymbols. The
 * measuring tests work on the source symbol itself and can depend on state outside it, the
 * screen's resolution and a stored monitor height, which has to be set before the measurer is
 * made.
 */
#include "SymbolCases.h"
#include "platform/geometry/Objects.h"
#include "symbology/MarkerMeasurer.h"

using namespace test;
using enum ResultCode;

namespace {

TEST(MarkerSymbol, SimpleShapesBecomeVectorMarkers) {
    // The anchor is the negated offset turned back by the marker's angle: (3, 4) becomes (-3, -4),
    // and a turn by -90 degrees makes that (-4, 3). An arrow takes its Size from Width, 6, and not
    // from the Size of 20. Style 3 is two crossing lines without an area to fill, so its outline
    // is a second, wider stroke. Style 7 still gives a layer, with an empty graphic.
    ExpectSymbols({
        {R"({"$class": "SimpleMarkerSymbol", "Style": 1, "Size": 12, "Angle": 90, "XOffset": 3, "YOffset": 4})",
         R"({"$class": "CIMPointSymbol", "RotateWithTransform": 1, "ScaleX": 1, "HaloSize": 1, "SymbolLayers": [{
             "$class": "CIMVectorMarker", "Size": 12, "Rotation": 90, "AnchorPoint": {"X": -4, "Y": 3},
             "AnchorPointUnits": 1, "FrameOption": false,
             "Frame": {"XMin": -0.5, "YMin": -0.5, "XMax": 0.5, "YMax": 0.5},
             "MarkerGraphics": [{"Geometry": {"$class": "Envelope"},
                                 "Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}]}]})"},
        {R"({"$class": "SimpleMarkerSymbol", "Outline": true, "OutlineSize": 2,
             "OutlineColor": {"$class": "RgbColor", "Red": 7}})",
         R"({"SymbolLayers": [{"AnchorPoint": null, "Frame": {"XMin": -2, "YMax": 2}, "MarkerGraphics": [
             {"Symbol": {"SymbolLayers": [{"Width": 2, "Color": {"Red": 7}}, {"$class": "CIMSolidFill"}]}}]}]})"},
        {R"({"$class": "SimpleMarkerSymbol", "Style": 3, "Outline": true, "OutlineSize": 1})",
         R"({"SymbolLayers": [{"MarkerGraphics": [{
             "Geometry": {"Coordinates": [-0.5, 0.5, 0.5, -0.5, -0.5, -0.5, 0.5, 0.5]},
             "Symbol": {"$class": "CIMLineSymbol",
                        "SymbolLayers": [{"Width": 0.1, "Locked": false}, {"Width": 2, "Locked": true}]}}]}]})"},
        {R"({"$class": "SimpleMarkerSymbol", "Style": 7})",
         R"({"SymbolLayers": [{"Frame": {"XMin": null}, "MarkerGraphics": [{"Geometry": null, "Symbol": null}]}]})"},
        {R"({"$class": "ArrowMarkerSymbol", "Size": 20, "Width": 6})",
         R"({"SymbolLayers": [{"Size": 6, "FrameOption": true,
             "MarkerGraphics": [{"Geometry": {"Coordinates": [-1, 0, -1, 3, 1, 0, -1, -3, -1, 0]}}]}]})"},
    });
}

TEST(MarkerSymbol, CharactersKeepTheirFontAndUnturnedOffsets) {
    // Unlike the shapes above, a character keeps its offset unturned: (3, 4) at 90 degrees is
    // still (-3, -4). A layer's flags go to the character marker itself; the fill inside it stays
    // enabled and unlocked.
    ExpectSymbols({
        {R"({"$class": "CharacterMarkerSymbol", "CharacterIndex": 65, "Angle": 90, "XOffset": 3, "YOffset": 4,
             "Font": {"$class": "OleFont", "Name": "Cairn Signs", "Bold": true}})",
         R"({"SymbolLayers": [{"$class": "CIMCharacterMarker", "CharacterIndex": 65, "Mode3D": 2, "FlagA": true,
             "FontFamilyName": "Cairn Signs", "FontStyleName": "Bold", "AnchorPoint": {"X": -3, "Y": -4},
             "Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}]})"},
        {R"({"$class": "MultiLayerMarkerSymbol", "VisibleFlags": [true, false], "LockedFlags": [false, true],
             "Layers": [{"$class": "SimpleMarkerSymbol"}, {"$class": "CharacterMarkerSymbol"}]})",
         R"({"SymbolLayers": [{"Enable": true, "Locked": false}, {"Enable": false, "Locked": true,
             "FontFamilyName": "", "Symbol": {"SymbolLayers": [{"Enable": true, "Locked": false}]}}]})"},
    });
}

TEST(MarkerSymbol, HasAHaloWhenItsMaskIsVisible) {
    // Without this setting the value is 1, as in the first test. It must be made before the
    // conversions and outlive them.
    const Setting setting(u"Software\\OLVAN\\Symbology\\Settings", u"RotateWithTransform", 0);
    // A mask style is not enough for a halo: when the mask's fill has a null color, HaloSize is 1,
    // as for a marker without a mask.
    ExpectSymbols({
        {R"({"$class": "SimpleMarkerSymbol", "Outline": true, "MaskStyle": 1, "MaskSize": 3,
             "MaskSymbol": {"$class": "SimpleFillSymbol"}})",
         R"({"HaloSize": 3, "HaloSymbol": {"SymbolLayers": [{}]}, "RotateWithTransform": 0})",
         {SimpleMarkerWithHalo}},
        {R"({"$class": "SimpleMarkerSymbol", "MaskStyle": 1, "MaskSize": 3,
             "MaskSymbol": {"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "NullColor": true}}})",
         R"({"HaloSize": 1, "HaloSymbol": null})"},
    });
}

TEST(MarkerSymbol, ChartsBecomeChartMarkers) {
    // Numbered members change their numbers, Double9 to Double4 and Double11 to Double2, and the
    // values differ so that a swap would show. The line needs both ShowLine and a LineSymbol: the
    // bar chart lacks the first and the pie chart the second, and both come out with ShowLine
    // false.
    ExpectSymbols({
        {R"({"$class": "BarChartSymbol", "Size": 30, "Flag3": true, "Double9": 4, "Double11": 5, "SettingNumber": 20,
             "LineSymbol": {"$class": "SimpleLineSymbol"},
             "Symbols": [{"$class": "SimpleFillSymbol"}, {"$class": "SimpleFillSymbol"}]})",
         R"({"SymbolLayers": [{"$class": "CIMBarChartMarker", "Size": 30, "ShowLine": false, "LineSymbol": null,
             "Double2": 5, "Flag3": true, "Double4": 4, "SettingNumber": 20,
             "Parts": [{"Symbol": {"$class": "CIMPolygonSymbol"}}, {}]}]})"},
        {R"({"$class": "StackedChartSymbol", "Double3": 8, "Flag11": true, "ShowLine": true,
             "LineSymbol": {"$class": "SimpleLineSymbol", "Width": 2}})",
         R"({"SymbolLayers": [{"Flag1": true, "Flag4": false, "Double5": 8, "ShowLine": true,
             "LineSymbol": {"$class": "CIMLineSymbol", "SymbolLayers": [{"Width": 2}]}}]})"},
        // A part that is no fill keeps its place without a symbol, and the settings stay.
        {R"({"$class": "PieChartSymbol", "ShowLine": true, "SettingNumber": 20,
             "Symbols": [{"$class": "SimpleLineSymbol"}, {"$class": "SimpleFillSymbol"}]})",
         R"({"SymbolLayers": [{"ShowLine": false, "Parts": [{"Symbol": null}, {"Symbol": {"$class": "CIMPolygonSymbol"}}],
             "SettingNumber": 20}]})",
         {SymbolNotSupported}},
    });
}

TEST(MarkerSymbol, ReportsWhatTheMapOrRendererCannotDo) {
    // The callback gives every case a rotated map and a renderer with a size flag. The plain
    // marker shows that these alone report nothing; the other two cases each add what clashes with
    // one of them.
    ExpectSymbols(
        {{R"({"$class": "SimpleMarkerSymbol"})", "{}"},
         {R"({"$class": "SimpleMarkerSymbol", "RotatesWithMap": false})",
          "{}",
          {UnrotatedMarkersNotSupported}},
         {R"({"$class": "ArrowMarkerSymbol"})", "{}", {SizeRendererWithArrowMarker}}},
        [](Conversion& run) {
            run.InMap(FromJson(R"({"$class": "Map", "ScreenDisplay": {"$class": "ScreenDisplay",
                          "Transformation": {"$class": "ScreenTransformation", "Rotation": 15}}})"));
            run.InLayer(FromJson(
                R"({"$class": "FeatureLayer", "Renderer": {"$class": "SimpleRenderer", "SizeFlags": 1}})"));
        });
}

TEST(MarkerMeasurer, GivesPointsAtAnyResolution) {
    // The bounds take in the hidden layer, which reaches from 20 to 40 across and 10 up and down;
    // the square gives the left edge, -5. In the outline the turned arrow sets the height, 16 / 2
    // = 8 each way, as the square, moved by 2, reaches only 7.
    const auto stack =
        FromJson(R"({"$class": "MultiLayerMarkerSymbol", "VisibleFlags": [true, true, false], "Layers": [
        {"$class": "SimpleMarkerSymbol", "Style": 1, "Size": 10, "YOffset": 2},
        {"$class": "ArrowMarkerSymbol", "Length": 16, "Width": 4, "Angle": 90},
        {"$class": "SimpleMarkerSymbol", "Size": 20, "XOffset": 30}]})");
    for (const int32_t dpi : {72, 300, 96}) {
        display::SetScreen({.dpi = dpi});
        const mapweave::MarkerMeasurer measurer(96);
        EXPECT_EQ(measurer.GetMarkerBounds(stack), (DeviceRect{-5, -10, 40, 10}));

        // The hidden layer is no part of the outline.
        const WKSEnvelope outline = geometry::BoundsOf(measurer.GetMarkerOutline(stack, 0));
        EXPECT_NEAR(outline.XMax, 5, 0.01);
        EXPECT_NEAR(outline.YMin, -8, 0.01);
        EXPECT_NEAR(outline.YMax, 8, 0.01);
    }
}

// The height is read once, so this needs a process of its own.
TEST(MarkerMeasurerDeathTest, TakesTheResolutionFromTheMonitorsHeight) {
    // In this style the child process starts the program anew, so it does not inherit a height
    // that an earlier test has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambda returns before std::exit is called, so the destructor of height still runs;
    // std::exit does not destroy local objects.
    const auto measure = [] {
        // 1080 rows on 300 mm are 91 to the inch, so the 96 pixels of half the marker make 76 points.
        const Setting height(u"Software\\OLVAN\\Tovim\\Settings\\Monitor", u"Height", 300);
        const auto marker = FromJson(R"({"$class": "SimpleMarkerSymbol", "Size": 144})");
        return static_cast<int>(mapweave::MarkerMeasurer(96).GetMarkerBounds(marker).Right);
    };
    EXPECT_EXIT(std::exit(measure()), testing::ExitedWithCode(76), "");
}

TEST(MarkerMeasurer, TurnsTheOffsetsOfACharacterWithIt) {
    // With Angle 90 the XOffset of 50 becomes a Y of 50, in the bounds as in the outline. The
    // converter differs here: its anchor keeps a character's offset unturned.
    const auto letter =
        FromJson(R"({"$class": "CharacterMarkerSymbol", "CharacterIndex": 72, "Size": 20, "Angle": 90,
        "XOffset": 50, "Font": {"$class": "OleFont", "Name": "Liberation Sans"}})");
    const mapweave::MarkerMeasurer measurer(96);
    const DeviceRect bounds = measurer.GetMarkerBounds(letter);
    EXPECT_NEAR((bounds.Top + bounds.Bottom) / 2, 50, 1);
    EXPECT_NEAR(bounds.Right - bounds.Left, 14, 1);
    EXPECT_NEAR(geometry::Center(geometry::BoundsOf(measurer.GetMarkerOutline(letter, 0))).Y, 50, 1);
}

}  // namespace
