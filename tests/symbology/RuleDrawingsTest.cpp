/*
 * Checks the drawings inside markers of representation rules and the optional dump of converted
 * rules. A drawing is a list of graphics, each a geometry with its own layers, and it becomes one
 * vector marker with a frame, an anchor point and marker graphics. Graphics may be merged, dropped
 * or split on the way, and the source must stay as it was. The dump depends on settings read when
 * a converter is created, so that test replaces the fixture's converter.
 */
#include "symbology/RuleFixtures.h"

namespace {

using namespace test;
using namespace test::rules;

TEST_F(RepresentationRules, AMarkerDrawingIsFramedAndMergedWithoutChangingIt) {
    const string box = R"({"$class": "Polygon", "$id": "box", "Coordinates": [0,0, 0,4, 10,4, 10,0, 0,0]})";
    // Both graphics refer to the same polygon object, so they are merged into one graphic with the
    // stroke above the fill.
    const string drawing =
        Drawing(Graphic(box, SolidLayer()) + ", " + Graphic(R"({"$ref": "box"})", LineLayer()));
    const string json = Rule(MarkerLayer(Attributes("MarkerPlacementAtRatioPositions", 8, "3, 0, 0, true"),
                                         "null, " + drawing + ", 12, 270, false"));
    const auto rule = FromJson(json);

    const auto symbol = Convert(rule, kLine);
    // The box is 10 by 4 with its centre at (5, 2). The frame is a square of side 10 around it,
    // hence Y from 2 - 5 = -3 to 7. The anchor is the drawing's origin relative to that centre: -5
    // / 10 = -0.5 and -2 / 10 = -0.2. The angle 270 comes out as 360 - 270 = 90, and three
    // positions are spread as 0, 0.5 and 1.
    EXPECT_TRUE(Matches(
        symbol,
        R"({"SymbolLayers": [{"$class": "CIMVectorMarker", "Enable": true, "Locked": null, "Rotation": 90,
        "Frame": {"XMin": 0, "YMin": -3, "XMax": 10, "YMax": 7}, "AnchorPoint": {"X": -0.5, "Y": -0.2},
        "Placement": {"PositionArray": [0, 0.5, 1]}, "FrameOption": true,
        "MarkerGraphics": [{"Symbol": {"SymbolLayers": [
            {"$class": "CIMSolidStroke", "Enable": true, "Locked": null, "PrimitiveName": null},
            {"$class": "CIMSolidFill", "Enable": true, "Locked": null}]}}]}]})"));
    // Symbols inside a drawing have no primitive names, so nothing is mapped for the stroke.
    EXPECT_EQ(Mappings(2), "");
    // A second conversion of the same object would differ if the first had altered the rule or its
    // shared geometry.
    EXPECT_TRUE(AreEqualObjects(Convert(rule, kLine), symbol));
    EXPECT_TRUE(AreEqualObjects(rule, FromJson(json)));
}

TEST_F(RepresentationRules, AGraphicThatCannotBeBuiltLeavesTheOthers) {
    const string envelope = R"({"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 2, "YMax": 2})";
    const string box = R"({"$class": "Polygon", "Coordinates": [0,0, 0,4, 10,4, 10,0, 0,0]})";
    const auto marker = ConvertDrawing(Graphic(envelope, SolidLayer()) + ", " + Graphic(box, SolidLayer()));
    EXPECT_TRUE(Matches(marker, R"({"MarkerGraphics": [{"Geometry": {"$class": "Polygon"},
        "Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}]})"));
    EXPECT_THAT(Reports(), ElementsAre(testing::HasSubstr("geometry")));
}

TEST_F(RepresentationRules, GraphicsThatDrawNothingAreDropped) {
    const string point = R"({"$class": "Point", "X": 3, "Y": 3})";
    // A null colour, a line of width 0 and a marker of size 0.
    const string nothing = SolidLayer(kNoColor) + ", " + LineLayer("0, 0, 0, " + kRed) + ", " +
                           MarkerLayer("null", "null, null, 0");
    EXPECT_TRUE(Matches(ConvertDrawing(Graphic(point, nothing)),
                        R"({"MarkerGraphics": null, "AnchorPoint": {"X": 0, "Y": 0}})"));
    // An empty drawing still has a frame object, which is itself empty.
    EXPECT_TRUE(ConvertDrawing("")->Frame()->IsEmpty());
}

TEST_F(RepresentationRules, OnlyPolygonsThatFillRulesDisagreeOnAreSplit) {
    const string outer = "0,0, 0,9, 9,9, 9,0, 0,0, ";
    // The area is signed: clockwise rings count as positive. A hole that runs against its outer
    // ring gives 81 - 9 = 72 and needs no split. One running the same way would add up to 90, so
    // the fill gets its own geometry of 72. The halves of the crossed polygon are 4 each but run
    // in opposite directions and would cancel to 0; the fill's geometry has 8.
    const struct {
        string commands, coordinates;
        int32_t graphics;
        double filledArea;
    } cases[] = {
        {"MLLLL", "0,0, 9,0, 9,9, 0,9, 0,0", 1, -81},
        {"MLLLLMLLLL", outer + "3,3, 6,3, 6,6, 3,6, 3,3", 1, 72},
        {"MLLLLMLLLL", outer + "3,3, 3,6, 6,6, 6,3, 3,3", 2, 72},
        {"MLLLL", "0,0, 4,4, 4,0, 0,4, 0,0", 2, 8},
    };
    for (const auto& [commands, coordinates, count, filledArea] : cases) {
        SCOPED_TRACE(coordinates);
        const string polygon = R"({"$class": "Polygon", "Commands": ")" + commands +
                               R"(", "Coordinates": [)" + coordinates + "]}";
        const auto graphics =
            ConvertDrawing(Graphic(polygon, SolidLayer() + ", " + LineLayer()))->MarkerGraphics();
        // Stops the test before a missing item is used.
        ASSERT_EQ(graphics->Count(), count);
        EXPECT_DOUBLE_EQ(geometry::Area(geometry::PathOf(graphics->Item(0)->Geometry())), filledArea);
        if (count == 1) continue;
        EXPECT_TRUE(
            Matches(graphics->Item(0)->Symbol(), R"({"SymbolLayers": [{"$class": "CIMSolidFill"}]})"));
        EXPECT_TRUE(
            Matches(graphics->Item(1)->Symbol(), R"({"SymbolLayers": [{"$class": "CIMSolidStroke"}]})"));
        // The stroke keeps the polygon as drawn, so the outline still follows its original course.
        EXPECT_TRUE(AreEqualObjects(graphics->Item(1)->Geometry(), FromJson(polygon)));
    }
}

TEST_F(RepresentationRules, EachConverterStartsTheDumpAnewAndAddsEveryRule) {
    const Folder folder;
    const TextView key = u"Software\\OLVAN\\Tovim\\ServerAnalyze";
    const Setting dump(key, u"DumpXML", 1), path(key, u"DumpPath", folder.Path(u"rules.txt"));
    const auto dumped = [&] { return ReadText(folder.Path(u"rules.txt")); };

    // Created after the settings, since the fixture's own converter was made without them.
    converter = Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    Convert(Rule(SolidLayer()));
    Convert(Rule(LineLayer()));
    EXPECT_TRUE(
        dumped().starts_with("IMERepresentationRule::Name = \"Roads\", IMERepresentationRule::Symbol = \n<"));
    EXPECT_THAT(dumped(), testing::AllOf(HasSubstr("CIMSolidFill"), HasSubstr("CIMSolidStroke")));

    converter = Create<IRepresentationRuleConverter>(CLSID_RepresentationRuleConverter);
    // Creating a converter already empties the dump, before it converts anything.
    EXPECT_EQ(dumped(), "");
    Convert(Rule(LineLayer()));
    EXPECT_THAT(dumped(),
                testing::AllOf(testing::Not(HasSubstr("CIMSolidFill")), HasSubstr("CIMSolidStroke")));
}

}  // namespace
