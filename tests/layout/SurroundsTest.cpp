/*
 * Converts map surrounds, such as scale bars, north arrows, scale texts and dated frames, and
 * checks how they are tied to a map frame, a layer or a place on the page. A surround is linked by
 * the name of the map frame, which may stand anywhere on the page. A scale text becomes a text
 * element with a dynamic tag if its map has a frame, and is dropped with a message otherwise.
 * Expected elements and messages follow the reverse of the page's order, except for scale texts
 * that are dropped or leave a group.
 */
#include "layout/LayoutFixtures.h"
#include "model/cim/surrounds.h"

namespace {

using namespace test;

// The two angles differ so that they can be told apart in the result: the symbol's 30 becomes
// Rotation -30, and the surround's own 15 becomes Angle -15. A size of 72 points makes a frame one
// inch wide.
const std::string kNorthArrow = Object("MarkerSurround", R"(, "Angle": 15, "Long23": 4,
    "MarkerSymbol": {"$class": "SimpleMarkerSymbol", "Style": 1, "Size": 72, "Angle": 30})");

TEST_F(LayoutTest, SurroundsAreLinkedToTheFrameOfTheirMap) {
    const std::string scaleText = Object("ScaleText", kOfMap + R"(,
        "Symbol": {"$class": "TextSymbol", "HorizontalAlignment": 2, "VerticalAlignment": 0})");
    const std::string bar =
        Object("DoubleSymbolScaleBarStyle1", R"(, "UsesAnchorOffset": true, "AnchorOffset": [0.5, 0])");
    // The map frame is last on the page and so first in the result, before the surrounds that name
    // it. The scale bar without a link gets no frame name, although there are frames on the page.
    const auto layout =
        ConvertDocument("", List({SurroundFrame(scaleText), Object("MapFrame", kBox + Named("Without a map")),
                                  SurroundFrame(Object("SingleSymbolScaleBar")), SurroundFrame(bar, kOfFrame),
                                  SurroundFrame(kNorthArrow, kOfFrame), MapFrameJson()}));
    // The arrow's frame is one inch around the middle of its box, which is 4, 4, and so reaches
    // from 3.5 to 4.5. The scale bar keeps the whole box. The text stands at the corner 7, 6, as
    // its alignments 2 and 0 ask. Unnamed surrounds are numbered in the order of the result, so
    // the text, the fourth of them, is "Map Surround 3".
    EXPECT_TRUE(Matches(layout, R"({"Elements": [
        {"Name": "Layers Map Frame"},
        {"$class": "CIMMarkerSurround", "MapFrameName": "Layers Map Frame", "Rotation": -30, "Anchor": 5,
         "Frame": {"Coordinates": [3.5,3.5, 3.5,4.5, 4.5,4.5, 4.5,3.5, 3.5,3.5]}},
        {"Style": 1, "MapFrameName": "Layers Map Frame", "UsesAnchorOffset": true, "AnchorOffset": {"X": 0.5},
         "Frame": {"Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]}},
        {"MapFrameName": null, "AnchorOffset": null},
        {"MapURI": ""},
        {"Name": "Map Surround 3", "Anchor": null, "Graphic": {"Shape": {"X": 7, "Y": 6}, "Symbol": {},
         "Text": "<dyn type=\"mapFrame\" name=\"Layers Map Frame\" property=\"scale\" preStr=\"1:\"/>"}}]})"));
}

TEST_F(LayoutTest, ALayoutByItselfLinksItsSurroundsToTheFramesOfTheirMaps) {
    // The map is known only through this frame and has no definition of its own in the run, so
    // MapURI stays empty. The links go by the frame's name and work all the same.
    const std::string frame = Object("MapFrame", R"(, "$id": "frame", "Map": {"$class": "Map", "$id": "map",
        "Name": "Layers"})" + kBox);
    const auto layout = ConvertPage(List({SurroundFrame(Object("ScaleText", kOfMap)),
                                          SurroundFrame(Object("SingleSymbolScaleBar"), kOfFrame), frame}));
    EXPECT_TRUE(Matches(layout, R"({"Elements": [
        {"Name": "Layers Map Frame", "MapURI": ""},
        {"MapFrameName": "Layers Map Frame"},
        {"Graphic": {"Text": "<dyn type=\"mapFrame\" name=\"Layers Map Frame\" property=\"scale\" preStr=\"1:\"/>"}}]})"));
    EXPECT_THAT(run.Codes(), testing::ElementsAre(ResultCode::ScaleTextConverted));
}

// A scale text is reported where the loop meets it, which is the reverse of the page's order, and only as
// what becomes of it: converted when its map has a frame anywhere on the page, dropped after the loop
// otherwise.
TEST(Layout, AScaleTextIsReportedInItsPlace) {
    using enum ResultCode;
    // The frame shares its map with the scale texts that carry kOfMap. The unframed text below has
    // no such link and so cannot be converted.
    const std::string frame =
        Object("MapFrame", R"(, "Map": {"$class": "Map", "$id": "map", "Name": "L"})" + kBox);
    const std::string scaleText = SurroundFrame(Object("ScaleText", kOfMap));
    const std::string dynamic = Object("TextElement", kPoint + R"(, "Text": "<dyn type=\"date\"/>")");
    const std::string unframed = SurroundFrame(Object("ScaleText"));
    const std::string grouped = Object("GroupElement", R"(, "Elements": )" + List({scaleText}));
    // In the first row the page is met as frame, scale text, dynamic text, so the conversion is
    // reported first. The third row gives the same codes although the frame is met last, because
    // frames are looked up on the whole page. In the last row the scale text is met before the
    // dynamic text, yet its drop is reported after it. The move out of a group is a further code
    // at the end.
    const std::pair<std::string, std::vector<ResultCode>> cases[] = {
        {List({dynamic, scaleText, frame}), {ScaleTextConverted, DynamicTextChanged}},
        {List({scaleText, dynamic, frame}), {DynamicTextChanged, ScaleTextConverted}},
        {List({frame, dynamic, scaleText}), {ScaleTextConverted, DynamicTextChanged}},
        {List({dynamic, grouped, frame}), {ScaleTextConverted, DynamicTextChanged, ScaleTextOutOfGroup}},
        {List({dynamic, unframed, frame}), {DynamicTextChanged, ScaleTextDropped}},
    };
    for (const auto& [elements, codes] : cases) {
        Conversion run;
        run.Convert(Object("PageLayout", R"(, "Elements": )" + elements));
        EXPECT_EQ(run.Codes(), codes) << elements;
    }
}

// Its dynamic text is made after the loop, among the page's own elements, which is said of one in a group.
TEST_F(LayoutTest, AScaleTextOfAGroupIsSaidToLeaveIt) {
    const std::string grouped =
        Object("GroupElement", Named("Margin") + R"(, "Elements": )" +
                                   List({SurroundFrame(Object("ScaleText", kOfMap), Named("Scale"))}));
    // The group has nothing left in it but is kept, and the text stands at the end of the page's
    // elements under its own name.
    const auto layout = ConvertDocument("", List({grouped, MapFrameJson()}));
    EXPECT_TRUE(Matches(layout, R"({"Elements": [{"Name": "Layers Map Frame"},
        {"$class": "CIMGroupElement", "Name": "Margin", "Elements": null},
        {"Name": "Scale", "Graphic": {"$class": "CIMTextGraphic"}}]})"));
    // Contains is enough here, since the run may report the conversion itself as well.
    EXPECT_THAT(
        run.Messages(),
        testing::Contains("Scale text element \"Scale\" (of group \"Margin\") was converted outside its "
                          "group, among the elements of the page itself."));
}

// Each dropped scale text is named: by its own name, or else by its place on the page.
TEST(Layout, EachDroppedScaleTextIsNamed) {
    // Its box starts at 2.5, 0.25, and that lower left corner is the place that the message gives.
    // Without a second place, two unnamed texts could not be told apart.
    const std::string elsewhere = Object("MapSurroundFrame", R"(, "Surround": {"$class": "ScaleText"},
        "Geometry": {"$class": "Polygon", "Coordinates": [2.5,0.25, 2.5,1, 4,1, 4,0.25, 2.5,0.25]})");
    Conversion run;
    run.Convert(Object("PageLayout",
                       R"(, "Elements": )" + List({SurroundFrame(Object("ScaleText"), Named("North scale")),
                                                   SurroundFrame(Object("ScaleText")), elsewhere})));
    // Each would also hold for an empty list, but the three messages expected below rule that out.
    EXPECT_THAT(run.Codes(), testing::Each(ResultCode::ScaleTextDropped));
    EXPECT_THAT(
        run.Messages(),
        testing::ElementsAre(
            "Scale text element at 2.5, 0.25 on the page was dropped, because its map has no map frame "
            "on the layout.",
            "Scale text element at 1, 2 on the page was dropped, because its map has no map frame on "
            "the layout.",
            "Scale text element \"North scale\" was dropped, because its map has no map frame on the "
            "layout."));
}

TEST_F(LayoutTest, AMarkerSurroundByItselfKeepsItsRotation) {
    // The arrow is read once and converted twice. If the first conversion turned the angles of the
    // source or of its symbol, the second would give other numbers.
    const auto arrow = FromJson(kNorthArrow);
    for (int time = 0; time < 2; ++time) {
        // With no box to lie in, the symbol is centred on 0, 0, and half of its one inch reaches
        // to each side.
        EXPECT_TRUE(Matches(run.Convert(arrow), R"({"Rotation": -30, "Angle": -15, "Long9": 1,
            "Frame": {"Coordinates": [-0.5,-0.5, -0.5,0.5, 0.5,0.5, 0.5,-0.5, -0.5,-0.5]}})"));
    }
    // Without a marker symbol there is no angle to take, and the rotation is 0.
    EXPECT_TRUE(Matches(run.Convert(Object("MarkerSurround")), R"({"Rotation": 0, "Symbol": null})"));
}

TEST_F(LayoutTest, AScaleBarKeepsItsFamily) {
    const std::string one = R"(, "Symbol": )" + Pen(2);
    const std::string two = R"(, "FirstSymbol": )" + Pen(2) + R"(, "SecondSymbol": )" + Pen(3);
    // Long13 is translated and not copied: Long45 3 gives 2, 7 gives nothing, and a bar that does
    // not state it gets 3. The style number follows from the class, and each symbol has its own
    // pen width so that a mix-up would show.
    const std::pair<std::string, std::string> cases[] = {
        {Object("VariantSymbolScaleBar", one),
         R"({"VariantFlag": false, "Long13": 3, "Symbol": )" + Stroke(2) + "}"},
        {Object("FlaggedVariantScaleBar", R"(, "Long45": 7)"), R"({"VariantFlag": true, "Long13": null})"},
        {Object("SingleSymbolScaleBar", one),
         R"({"$class": "CIMSingleSymbolScaleBar", "Symbol": )" + Stroke(2) + "}"},
        {Object("DoubleSymbolScaleBarStyle0", two),
         R"({"Style": 0, "FirstSymbol": )" + Stroke(2) + R"(, "SecondSymbol": )" + Stroke(3) + "}"},
        {Object("DoubleSymbolScaleBarStyle2", R"(, "Long45": 3, "Short15": -2, "Units": 9, "UnitLabel": "m",
             "NumberFormat": {"$class": "NumericFormat"}, "Short38": 1, "ExtraSymbol5": )" +
                                                  Pen(4)),
         R"({"Style": 2, "Long13": 2, "Long9": -2, "Units": {"FactoryCode": 9001}, "UnitLabel": "m",
             "NumberFormat": {}, "Short37": 1, "ExtraSymbol13": )" +
             Stroke(4) + "}"},
    };
    for (const auto& [bar, converted] : cases) EXPECT_TRUE(Matches(run.Convert(bar), converted));

    // An object of a known class that lacks the interface of its family gives no result and
    // E_FAIL.
    EXPECT_FALSE(run.Convert(Object("SingleSymbolScaleBar", R"(, "$without": ["ISingleSymbolScaleBar"])")));
    EXPECT_EQ(run.status, E_FAIL);
}

TEST_F(LayoutTest, ConvertsTheRarerKinds) {
    // Only the first interval is given, so the second has to come out null. Its Long3 changes from
    // 2 to 0, while the other three values move to other members unchanged.
    const std::string dated = kBox + R"(, "FrameSetting": 2, "Date": {"$type": "DATE", "$value": 45000.5},
        "FirstInterval": {"$class": "SurroundInterval", "Long3": 2, "Long4": 4, "Long5": 5, "Double6": 6})";
    const std::string convertedDated =
        R"("$class": "CIMDatedSurround", "FrameSetting": 2, "SecondInterval": null,
        "Date": {"Date": {"Date": 45000.5}}, "FirstInterval": {"Long3": 0, "Long5": 4, "Long7": 5, "Double9": 6}})";
    const std::string red = kBox + R"(, "Color": {"$class": "RgbColor", "Red": 255})";
    // The text ends with one brace more than it opens. That brace closes the object of the row, as
    // the end of convertedDated does too, so both have to come last in a row.
    const auto lineOf = [](const std::string& width) {
        return R"("LineSymbol": {"Symbol": {"SymbolLayers": [{"CapStyle": 0, "JoinStyle": 2, "Width": )" +
               width + "}]}}}";
    };
    // Colours and symbols take turns, since one converter must not be used for both.
    const std::pair<std::string, std::string> cases[] = {
        {Object("StyledTextLineFrame", red + R"(, "Mode": 1)"), R"({"Mode": 1, "Flag3": true, "Part": {},
             "TextSymbol": {"Symbol": {"Height": 6, "Symbol": {"SymbolLayers": [{}]}}}, )" +
                                                                    lineOf("0.566929")},
        {Object("StyledDatedFrame", dated + R"(, "Short32": 3, "Symbol": )" + Pen(2) +
                                        R"(, "Color": {"$class": "CmykColor", "Cyan": 100, "Magenta": 30})"),
         R"({"Style": 1, "Flag23": true, "Short7": 3, "Symbol": )" + Stroke(2) + ", " + convertedDated},
        {Object("StyledTextLineFrame", red + R"(, "Mode": 3)"), R"({"Mode": 0, )" + lineOf("0.708661")},
        {Object("StyledTextLineFrame", kBox), R"({"Part": {}, "TextSymbol": null, "LineSymbol": null})"},
        {Object("PlainTextLineFrame", kBox), R"({"Mode": 3, "Flag3": true, "Part": {}})"},
        {Object("StyledDatedFrame", kBox + R"(, "Date": "today", "Long16": 1)"),
         R"({"Style": 0, "Date": null, "Flag23": false})"},
        {Object("PlainDatedFrame", dated), R"({"Style": 3, "Flag23": null, )" + convertedDated},
    };
    // The rows run in the order of the table on the fixture's one run, which is what makes the
    // turns between colours and symbols count. A date that is a plain string, "today", is not
    // taken over and leaves Date null.
    for (const auto& [frame, converted] : cases) EXPECT_TRUE(Matches(ConvertElement(frame), converted));
}

TEST_F(LayoutTest, LayerSurroundsFindTheirLayers) {
    // The group "Photo" and the layer "photo.jpg" differ by the extension alone, so a match that
    // ignored it could pick the group.
    const std::string map =
        R"(, "Layers": [{"$class": "GroupLayer", "$id": "group", "Name": "Photo", "Layers": [
        {"$class": "FeatureLayer", "Name": "photo.jpg"}]}])";
    // The file is found by its last part, compared without regard to case: "Photo.JPG" matches the
    // layer "photo.jpg". That needs a link to the map frame. The same frame without kOfFrame gets
    // no LayerURI but keeps its other values.
    const std::string file = kBox + R"(, "FilePath": "C:\\Data\\Photo.JPG", "Short3": 1, "Long19": 2)";
    const auto layout = ConvertDocument(
        map, List({MapFrameJson(), Object("FileLayerFrame", file), Object("FileLayerFrame", file + kOfFrame),
                   Object("LayerSurroundFrame",
                          kBox + kOfFrame + R"(, "Layer": {"$ref": "group"}, "Text7": "t")")}));
    EXPECT_TRUE(Matches(layout, R"({"Elements": [{"LayerURI": "Layers/Photo.json", "Text7": "t"},
        {"LayerURI": "Layers/photo_jpg.json"}, {"LayerURI": null, "Short3": 1, "Long7": 2}, {}]})"));
}

}  // namespace
