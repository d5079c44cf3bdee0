/*
 * Converts page layouts, alone or together with a document's maps, and compares the result with
 * JSON that names just the members a test is about. The fixture's tests read the converted layout
 * from the return value, the untouched original from source, and status, messages and stored
 * definitions from run. Elements come out in the reverse of the page's order, which the expected
 * lists and codes below rely on. Tests over a table of page layouts make a new Conversion for each
 * row where the reported codes count. Several tests also compare the source afterwards, because a
 * conversion must leave the document as it was read.
 */
#include "layout/LayoutFixtures.h"
#include "model/cim/graphics.h"
#include "model/older/display.h"
#include "model/older/elements.h"
#include "model/older/geometry.h"
#include "model/runtime/JsonForm.h"
#include "platform/registry/Registry.h"

namespace {

using namespace test;
using enum ResultCode;

std::string Marker(const std::string& name) {
    return Object("MarkerElement", kPoint + Named(name));
}

TEST_F(LayoutTest, ConvertsFromCodeSixOnAndStoresUnlessThatIsOff) {
    run.code = 5;
    EXPECT_FALSE(ConvertPage("[]"));
    EXPECT_EQ(run.status, E_FAIL);

    // The code stays 6 for the rest of the test, so that the store switch and the class override
    // alone decide the later results.
    run.code = 6;
    run.documentContext->PutStoreSwitch(false);
    EXPECT_TRUE(ConvertPage("[]"));
    EXPECT_TRUE(run.StoredDefinitions().empty());

    run.documentContext->PutStoreSwitch(true);
    const auto layout = ConvertPage("[]");
    // The stored definition, the mapping from the source and the returned layout have to be one
    // object, not equal copies.
    EXPECT_TRUE(IsSameObject(run.Stored(u"Layout/Layout.json"), layout));
    EXPECT_TRUE(IsSameObject(run.managerImpl->FindObjectMappingBySource(Identity(source)), layout));

    // Stands last in the test, because no layout can be made while this override is in place. The
    // conversion then has to return nothing and report E_FAIL.
    const ClassOverride noLayouts(CLSID_CIMLayout);
    EXPECT_FALSE(ConvertPage("[]"));
    EXPECT_EQ(run.status, E_FAIL);
}

TEST_F(LayoutTest, IsNamedAfterTheFirstSourceThatHasAName) {
    const auto nameWith = [&](const std::string& item) {
        const auto layout = ConvertPage("[]", R"(, "DocumentInfo": )" + Object("DocumentInfo", item));
        return Query<ICIMDefinition>(layout)->Name();
    };
    // A file name that is nothing but its extension still ends the search: ".pld" leaves an empty
    // name, and the result is the default "Layout" and not the title "Town".
    EXPECT_EQ(nameWith(R"(, "Text23": ".pld", "Title": "Town")"), u"Layout");
    EXPECT_EQ(nameWith(R"(, "Title": "Town")"), u"Town");
    // The file name goes before the title and loses its extension whatever its case.
    EXPECT_EQ(nameWith(R"(, "Text23": "City.PLD", "Title": "Town")"), u"City");
    // This text outranks the document info and is taken as it is, extension included. It stays set
    // for the last check, which thereby shows that the title in the repository outranks it in turn
    // and is cut from a full path to "Roads".
    run.text = u"Given.pld";
    EXPECT_EQ(nameWith(R"(, "Title": "Town")"), u"Given.pld");
    run.repository->SetDocumentInfo(
        FromJson<ICIMDocumentInfo>(R"({"$class": "CIMDocumentInfo", "Title": "C:\\Maps\\Roads.pld"})"));
    EXPECT_EQ(nameWith(R"(, "Title": "Town")"), u"Roads");
}

TEST_F(LayoutTest, CopiesThePage) {
    // The width is rounded to four decimals, 8.50004 to 8.5, while the height is too large for
    // that and keeps its digits. Both guide collections end up in one list, where Orientation
    // tells them apart: 0 for the first and 1 for the second. ShowGuides is expected although only
    // the second collection states that it is visible.
    EXPECT_TRUE(Matches(ConvertPage("[]", R"(, "RulerSetting": 3,
        "Page": {"$class": "Page", "Width": 8.50004, "Height": -300000.00004, "Units": 9, "Flag12": true},
        "FirstGuides": {"$class": "GuideCollection", "Positions": [1, 2]},
        "SecondGuides": {"$class": "GuideCollection", "Positions": [3], "Visible": true})"),
                        R"({"MapSeries": null, "Page": {"Width": 8.5, "Height": -300000.00004, "Flag5": true,
        "Units": {"FactoryCode": 9001}, "RulerSetting": 3, "ShowGuides": true, "Guides": [
        {"Position": 1, "Orientation": 0}, {"Position": 2, "Orientation": 0}, {"Position": 3, "Orientation": 1}]}})"));
}

TEST(Layout, PageSizesAreTheNearestDoublesOfTheirRoundedValues) {
    // Each pair is a given width and the expected one, rounded to steps of 0.0001: 11.69296
    // becomes 11.693, and the sign makes no difference. Rounding ends somewhere between the last
    // two pairs, so 214747.12346 still becomes 214747.1235, but 214748.00004 comes out unchanged.
    const std::pair<double, double> cases[] = {
        {29.7, 29.7},
        {21.00004, 21.0},
        {11.69296, 11.693},
        {-8.26806, -8.2681},
        {0.3, 0.3},
        // Below the half step once divided by the step as it is stored, though not once multiplied by 10,000.
        {2.00005, 2.0},
        {-2.00005, -2.0},
        {0.00065, 0.0006},
        {214747.12346, 214747.1235},
        {214748.00004, 214748.00004},
    };
    for (const auto& [given, expected] : cases) {
        Conversion run;
        // std::to_string writes six decimals, which loses nothing here, since no given width has
        // more than five.
        const auto layout =
            Query<ICIMLayout>(run.Convert(R"({"$class": "PageLayout", "Page": {"$class": "Page", "Width": )" +
                                          std::to_string(given) + R"(, "Height": 1}})"));
        ASSERT_TRUE(layout) << given;
        // EXPECT_EQ allows no tolerance. A whole number of steps multiplied by 0.0001 can miss the
        // nearest double by one bit, and such a result would fail.
        EXPECT_EQ(layout->Page()->Width(), expected) << given;
    }
}

TEST_F(LayoutTest, ReversesThePageButNotItsGroupsAndKeepsNamesUnique) {
    const std::string inner = Object("GroupElement", R"(, "Elements": )" + List({Marker("C"), Marker("D")}));
    const std::string outer = Object("GroupElement", R"(, "Elements": )" + List({inner, Marker("C")}));
    // Anchor 4 has to come out as 5, whereas a marker that states no anchor gets 7.
    const std::string flagged =
        Object("MarkerElement", kPoint + R"(, "Name": "A", "Anchor": 4, "Flag12": true, "Flag3": true)");
    // Names are given out in the order of the result. "C" and "C 1" are taken by the page's last
    // two elements, so the marker in the inner group becomes "C 2" and the one after it "C 3". The
    // outer group is met before the inner one and keeps "Group". Inside a group the order of the
    // source stays: the inner group is still before the marker.
    EXPECT_TRUE(Matches(ConvertPage(List({outer, flagged, Marker("C 1"), Marker("C")})), R"({"Elements": [
        {"Name": "C", "Anchor": 7, "Flag5": false, "Flag9": true, "Flag15": false}, {"Name": "C 1"},
        {"Name": "A", "Anchor": 5, "Flag5": true, "Flag15": true},
        {"Name": "Group", "Elements": [{"Name": "Group 1", "Elements": [{"Name": "C 2"}, {"Name": "D"}]},
                                       {"Name": "C 3"}]}]})"));
}

// A group is framed around all that it holds, the borders of the groups inside it among that, but not its own
// border, which it keeps.
TEST_F(LayoutTest, AGroupIsFramedWithoutItsOwnBorderWhichItKeeps) {
    // The gaps are in points and the page is in inches. Around the box from 1, 2 to 7, 6 the inner
    // border adds 72 / 72 = 1 at the sides and 36 / 72 = 0.5 above and below, which gives the
    // outer frame from 0, 1.5 to 8, 6.5. Had the outer border been counted too, that frame would
    // reach from -1, 1 to 9, 7.
    const std::string border =
        R"(, "Border": {"$class": "SymbolBorder", "HorizontalGap": 72, "VerticalGap": 36})";
    const std::string inner =
        Object("GroupElement", kBox + border + R"(, "Elements": )" + List({Marker("C")}));
    const std::string outer = Object("GroupElement", border + R"(, "Elements": )" + List({inner}));
    EXPECT_TRUE(Matches(ConvertPage(List({outer})), R"({"Elements": [
        {"Frame": {"Coordinates": [0,1.5, 0,6.5, 8,6.5, 8,1.5, 0,1.5]}, "GraphicFrame": {"BorderGapX": 72},
         "Elements": [{"Frame": {"Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]}, "GraphicFrame": {"BorderGapX": 72}}]}]})"));
    // The group is compared with a fresh reading of the same JSON, so a border that is taken off
    // for measuring and not put back would show here.
    EXPECT_TRUE(AreEqualObjects(Query<IGraphicsContainer>(source)->Element(0), FromJson(outer)));
}

// Framing an element takes nothing of its decorations: wherever a decorated group or map frame stands, the
// document saves as it was read.
TEST_F(LayoutTest, FramingLeavesEveryDecorationOfTheDocumentAsItWas) {
    const std::string decorated = R"(,
        "Border": {"$class": "SymbolBorder", "HorizontalGap": 4, "VerticalGap": 6},
        "Background": {"$class": "FrameDecoration", "HorizontalGap": 5, "FillSymbol": {"$class": "SimpleFillSymbol"}},
        "Shadow": {"$class": "SymbolShadow", "HorizontalOffset": 3, "VerticalOffset": -3})";
    const std::string text = Object("ParagraphTextElement", kBox + R"(, "Text": "quay")" + decorated);
    const std::string inner = Object("GroupElement", R"(, "$id": "inner", "Elements": )" +
                                                         List({MapFrameJson(decorated), text}) + decorated);
    const std::string outer = Object("GroupElement", decorated + R"(, "Elements": )" + List({inner}));
    std::string before;
    // The hook fills the variable while ConvertDocument runs, so it must be set before that call.
    // The comparison thus starts from the document as it is at that moment.
    afterMaps = [&] { before = model::WriteJson(source); };
    // The inner group is met twice, as a member of the outer group and, through the reference, as
    // an element of the page. Both ways of reaching the same object must leave its decorations
    // alone.
    ConvertDocument("", List({outer, R"({"$ref": "inner"})"}));
    EXPECT_EQ(model::WriteJson(source), before);
}

// An active view measures what a group holds once, and anew each time that it is activated.
TEST(GroupBoundsTest, AreMeasuredAgainOnceTheViewIsActivatedAgain) {
    const auto layout = FromJson<IPageLayout>(Object(
        "PageLayout",
        R"(, "Elements": )" + List({Object("GroupElement", R"(, "Elements": )" + List({Marker("A")}))})));
    const auto group = Query<IGroupElement>(Query<IGraphicsContainer>(layout)->Element(0));
    const auto view = Query<IDisplayView>(layout);
    const auto width = [&] {
        const auto bounds = Create<Envelope>();
        EXPECT_EQ(Query<IElement>(group)->QueryBounds(view->ScreenDisplay(), bounds), S_OK);
        return bounds->Width();
    };
    const auto further =
        FromJson<IElement>(Object("MarkerElement", R"(, "Geometry": {"$class": "Point", "X": 13, "Y": 4})"));
    // A single marker is a point, so the group has no width.
    EXPECT_EQ(width(), 0);
    group->AddElement(further);
    // The view is not active yet, so the added marker counts at once: 13 - 3 = 10.
    EXPECT_EQ(width(), 10);
    view->Activate(0);
    // The first measurement under the active view, and so the value that the view keeps.
    EXPECT_EQ(width(), 10);
    // Taking the marker away while the view is active makes the kept width of 10 out of date. No
    // width is asked for until the view has been activated again, when the group must be measured
    // as a single point once more.
    group->RemoveElement(1);
    view->Deactivate();
    view->Activate(0);
    EXPECT_EQ(width(), 0);
    view->Deactivate();
}

TEST_F(LayoutTest, AnElementWithoutNameOrTypeIsNamedAfterItsClass) {
    // An empty TypeText counts as none, so neither the element nor its type offers a name.
    const std::string element = Object("MarkerElement", kPoint + R"(, "TypeText": "")");
    EXPECT_EQ(ConvertElement(element)->Name(), u"<element>");

    // The name comes from the default value of the class's registry key, without the part up to
    // the dot: "olvanCore.Pin" gives "Pin". The check above needs this key to be absent.
    const String path = u"CLSID\\" + GuidText(CLSID_MarkerElement);
    RegSetValueExW(*RegCreateKeyExW(HKEY_CLASSES_ROOT, path), {}, u"olvanCore.Pin");
    EXPECT_EQ(ConvertElement(element)->Name(), u"Pin");
    // The key is shared by the whole process, so a later test would find markers named "Pin" if it
    // stayed. EXPECT_EQ does not leave the test on failure, so this line is still reached.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, path);
}

TEST(Layout, ReportsWhatItDropsOrChanges) {
    struct Case {
        std::string element;
        std::vector<ResultCode> codes;
        // How many elements the converted page has at its top level, members of groups not
        // counted. Rows whose element is dropped use the default.
        int32_t kept = 0;
    };
    // A code is listed once however often it applies: two neatlines without a shape give one
    // NeatlinesDropped, and two tags in one text give one DynamicTextChanged. The tag is matched
    // by case, so "<DYN />" reports nothing. A substitute element is reported as the class it
    // names. An element that lacks IPersistStream and a null element are both left out without a
    // code. In the group, one neatline is converted and one dropped, and the group itself is the
    // one element kept.
    const Case cases[] = {
        {Object("OleFrame", kBox), {OleObjectsDropped}},
        {Object("TableFrame", kBox), {TableFramesDropped}},
        {Object("SubstituteElement", kBox + R"(, "ElementClass": "TableFrame")"), {TableFramesDropped}},
        {SurroundFrame(Object("TitleSurround")), {TitleElementsDropped}},
        {SurroundFrame(Object("SecondMapInset")), {MapInsetsDropped}},
        {SurroundFrame(Object("ScaleText")), {ScaleTextDropped}},
        {SurroundFrame("null"), {UnknownElementsDropped}},
        {Object("LineElement", R"(, "Geometry": {"$class": "Polyline"})"), {UnknownElementsDropped}},
        {Object("MapFrame"), {UnknownElementsDropped}},
        {Object("NeatlineElement"), {NeatlinesDropped}},
        {Object("NeatlineElement", kBox), {NeatlinesConverted}, 1},
        {Object("GroupElement",
                R"(, "Elements": )" + List({Object("NeatlineElement", kBox), Object("NeatlineElement")})),
         {NeatlinesConverted, NeatlinesDropped},
         1},
        {Object("NeatlineElement") + ", " + Object("NeatlineElement"), {NeatlinesDropped}},
        {Object("TextElement", R"(, "Text": "a <dyn /> <dyn />")"), {DynamicTextChanged}, 1},
        {Object("TextElement", R"(, "Text": "<DYN />")"), {}, 1},
        {Object("OleFrame", R"(, "$without": ["IPersistStream"])"), {}},
        {"null", {}},
    };
    for (const Case& each : cases) {
        // Codes gather in the run, so a shared one would carry those of earlier rows into this
        // comparison.
        Conversion run;
        const auto layout = run.Convert(Object("PageLayout", R"(, "Elements": )" + List({each.element})));
        EXPECT_EQ(run.Codes(), each.codes) << each.element;
        EXPECT_EQ(Query<ICIMElementContainer>(layout)->Elements()->Count(), each.kept) << each.element;
    }
}

TEST_F(LayoutTest, ANeatlineBecomesARectangleWithOneSymbol) {
    // The pen widths serve as labels in the result: 1 and 2 are the layers of the border, 3 is the
    // outline of the background.
    const std::string twoPens = Object("MultiLayerLineSymbol", R"(, "Layers": )" + List({Pen(1), Pen(2)}));
    const std::string fill = R"("FillSymbol": {"$class": "SimpleFillSymbol")";
    const auto element =
        ConvertElement(Object("NeatlineElement", kBox + R"(, "Name": "Mine",
        "Border": {"$class": "SymbolBorder", "HorizontalGap": 4, "VerticalGap": 6, "LineSymbol": )" +
                                                     twoPens + R"(},
        "Background": {"$class": "FrameDecoration", "HorizontalGap": 5, )" +
                                                     fill + R"(, "Outline": )" + Pen(3) + R"(}},
        "Shadow": {"$class": "SymbolShadow", "HorizontalOffset": 3, "VerticalOffset": -3, "CornerRounding": 10, )" +
                                                     fill + "}}"));
    // The layers run from the border through the background's outline and fill to the shadow. The
    // border's gaps 4 and 6 become one offset of 6, and both of its strokes refer to the same
    // effect object. The outline gets no effect. The name is set to "Neatline" even though the
    // source has one of its own.
    EXPECT_TRUE(Matches(element, R"({"Name": "Neatline", "Graphic": {
        "Shape": {"Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]}, "Symbol": {"Symbol": {"SymbolLayers": [
        {"Width": 1, "Effects": [{"$id": "1", "Offset": 6, "Method": 3}]}, {"Width": 2, "Effects": [{"$ref": "1"}]},
        {"Width": 3, "Effects": null}, {"$class": "CIMSolidFill", "Effects": [{"Offset": 5, "Method": 3}]},
        {"Effects": [{"Offset": 5, "Method": 2}, {"XOffset": 3, "YOffset": -3}]}]}}}})"));
    // The new name belongs to the converted element alone.
    EXPECT_TRUE(Matches(source, R"({"Elements": [{"Name": "Mine"}]})"));
}

TEST_F(LayoutTest, ATextIsAnchoredAsItsSymbolIsAlignedHoweverItIsTurned) {
    // The anchor is at the text's point for every alignment but the baseline.
    const std::tuple<int, int, int, int> cases[] = {{1, 1, 0, 5}, {2, 3, 0, 9}, {3, 0, 90, 1}, {2, 1, 30, 6}};
    // The angle goes into Rotation unchanged, and the anchor follows from the two alignments. For
    // example, 2 and 3 give anchor 9.
    for (const auto& [horizontal, vertical, angle, anchor] : cases) {
        const std::string symbol =
            Object("TextSymbol", R"(, "Size": 36, "HorizontalAlignment": )" + std::to_string(horizontal) +
                                     R"(, "VerticalAlignment": )" + std::to_string(vertical) +
                                     R"(, "Angle": )" + std::to_string(angle));
        const std::string text =
            Object("TextElement", kPoint + R"(, "Text": "Harbour", "Symbol": )" + symbol);
        EXPECT_TRUE(Matches(ConvertElement(text),
                            R"({"Geometry": {"X": 3, "Y": 4}, "Graphic": {"Text": "Harbour"}, "Anchor": )" +
                                std::to_string(anchor) + R"(, "Rotation": )" + std::to_string(angle) + "}"));
        // Whatever is done to the symbol or the text to find the anchor, the source must not keep
        // any trace of it.
        EXPECT_TRUE(AreEqualObjects(Query<IGraphicsContainer>(source)->Element(0), FromJson(text)));
    }

    // Half an inch high and turned a quarter: the foot of the letters is a descent to the right of the
    // baseline.
    const auto turned = ConvertElement(Object("TextElement", kPoint + R"(, "Text": "Harbour",
        "Symbol": {"$class": "TextSymbol", "Size": 36, "VerticalAlignment": 2, "Angle": 90})"));
    // The text is 36 / 72 = 0.5 inch high, and its descent is about 0.11 inch, so X goes from 3 to
    // about 3.11. The tolerance leaves room for the metrics of the font.
    EXPECT_NEAR(Query<IPoint>(turned->Geometry())->X(), 3.11, 0.03);
    // After a quarter turn the shift lies wholly along X, hence the much tighter tolerance for Y.
    EXPECT_NEAR(Query<IPoint>(turned->Geometry())->Y(), 4, 1e-9);
}

// What a text element covers, in points, as the host measures it for the frames and anchors of a layout.
TEST(TextBoundsTest, ATextIsAsWideAsItsFontShapesIt) {
    const auto width = [](const std::string& text, const std::string& symbol = "") {
        const std::string font = R"("Font": {"$class": "OleFont", "Name": "Noto Sans"})";
        const auto element = FromJson<IElement>(
            Object("TextElement", kPoint + R"(, "Text": ")" + text + R"(", "Symbol": )" +
                                      Object("TextSymbol", R"(, "Size": 40, )" + font + symbol)));
        const auto display = Create<ScreenDisplay>();
        // With one unit to the point, widths can be compared with font units directly: 90 of 1000
        // units at size 40 are 3.6 points.
        display->Transformation()->SetUnitsPerPoint(1);
        const auto bounds = Create<Envelope>();
        EXPECT_EQ(element->QueryBounds(display, bounds), S_OK);
        return bounds->Width();
    };
    // Noto Sans kerns "Te" by -70 and "ex" by -20 of its 1000 units, in its layout tables alone.
    EXPECT_NEAR(width("Text", R"(, "Kerning": true)"), width("Text") - 90 * 40 / 1000.0, 1e-9);
    // A character beyond the first plane is one character, shown by one glyph as a missing one is.
    EXPECT_EQ(width("C\U0001F600D"), width("C\u0378D"));
    // Without this check the one above would also pass if both characters had no width at all.
    EXPECT_GT(width("C\U0001F600D"), width("CD"));
}

TEST_F(LayoutTest, AMapFrameShowsItsMapFromAbove) {
    // The camera stands over the middle of the extent, at 50, 25, and its heading is the rotation
    // with the sign turned, 30 to -30. The margin is a factor here and a percentage in the result:
    // 1.1 becomes 10.
    const std::string map = R"(, "Scale": 5000, "ExtentType": 3, "Margin": 1.1, "MarginUnits": 9,
        "Layers": [{"$class": "GroupLayer", "$id": "zones", "Name": "Zones"}], "ExtentLayer": {"$ref": "zones"},
        "LinkedMap": {"$ref": "inset"}, "Extent": {"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 100, "YMax": 50},
        "ScreenDisplay": {"$class": "ScreenDisplay", "Transformation": {"$class": "ScreenTransformation", "Rotation": 30}})";
    // The first indicator names no map frame and is left out, so one is expected from two. Pen 2
    // is the leader and pen 3 the border, which becomes the symbol of the indicator.
    const std::string frame =
        MapFrameJson(R"(, "Border": {"$class": "SymbolBorder", "HorizontalGap": 72},
        "ExtentIndicators": [{"$class": "ExtentIndicator"},
            {"$class": "ExtentIndicator", "MapFrame": {"$ref": "small"}, "ShowLeader": true, "LeaderSymbol": )" +
                     Pen(2) + R"(, "Border": {"$class": "SymbolBorder", "LineSymbol": )" + Pen(3) + "}}]");
    const std::string inset = Object("MapFrame", kBox + R"(, "$id": "small", "Map": {"$ref": "inset"})");
    // The large frame comes first in the result, ahead of the inset that its options and its
    // indicator refer to. The name "Inset Map Frame" therefore has to be known independently of
    // that order.
    EXPECT_TRUE(Matches(ConvertDocument(map, List({inset, frame}), "",
                                        R"(, {"$class": "Map", "$id": "inset", "Name": "Inset"})"),
                        R"({"Elements": [{"Name": "Layers Map Frame", "MapURI": "Layers/Layers.json",
        "Frame": {"Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]}, "GraphicFrame": {"BorderGapX": 72},
        "View": {"Camera": {"Heading": -30, "Pitch": -90, "Roll": 0, "Scale": 5000, "X": 50, "Y": 25, "Z": "NaN"}},
        "ExtentOptions": {"SourceKind": 2, "Mode": 3, "Margin": 10, "MarginKind": 0, "LayerURI": "Layers/Zones.json",
                          "MarginUnit": {"FactoryCode": 9001}, "LinkedFrameName": "Inset Map Frame"},
        "ExtentIndicators": [{"Name": "Extent of Inset Map Frame", "SourceFrameName": "Inset Map Frame",
                              "LeaderMode": 3, "LeaderSymbol": )" +
                            Stroke(2) + R"(, "Symbol": )" + Stroke(3) + R"(}]},
        {"Name": "Inset Map Frame", "ExtentOptions": null, "ExtentIndicators": null}]})"));
}

TEST_F(LayoutTest, ExtentOptionsFollowTheMapsExtentType) {
    // The index is the map's ExtentType. Types 0 and 6 give no options, and 3 to 5 give margin
    // kinds 0 to 2. Kind 0 is a percentage beyond a factor of one, so the factor 0.5 ends at 0 and
    // not at -50, while the other two kinds keep 0.5 as it is.
    const char* expected[] = {
        "null",
        R"({"SourceKind": 1, "Mode": 1, "Camera": {"Scale": 200}})",
        R"({"SourceKind": 1, "Mode": 3, "FixedExtent": {"XMin": 9}})",
        R"({"MarginKind": 0, "Margin": 0})",
        R"({"MarginKind": 1, "Margin": 0.5})",
        R"({"MarginKind": 2, "Margin": 0.5})",
        "null",
        R"({"Camera": {}, "SourceKind": null})",
    };
    for (int type = 0; type < std::ssize(expected); ++type) {
        const std::string map = Object("Map", R"(, "FixedScale": 200, "Margin": 0.5,
            "FixedExtent": {"$class": "Envelope", "XMin": 9}, "ExtentType": )" +
                                                  std::to_string(type));
        EXPECT_TRUE(Matches(ConvertElement(Object("MapFrame", kBox + R"(, "Map": )" + map)),
                            R"({"ExtentOptions": )" + std::string(expected[type]) + "}"));
    }
}

TEST_F(LayoutTest, APageSeriesDrivesItsMapFrameWhereverThatIs) {
    const std::string map =
        R"(, "ClipType": 3, "Layers": [{"$class": "GroupLayer", "$id": "index", "Name": "Sheets"}])";
    const auto field = [](const char* name) { return Object("Field", Named(name)); };
    // The fields are told apart by their place in the list. The null in third place leaves Field7
    // empty and does not move "d", "e" and "f" up. The margin 1.1 of kind 2 comes out as 10 of
    // kind 0.
    const std::string series = R"(, "PageSeries": {"$class": "PageSeries", "MapFrame": {"$ref": "frame"},
        "IndexLayer": {"$ref": "index"}, "Long27": 4, "Long39": 5, "Flag9": true, "Double11": 6, "Long15": 7,
        "MarginKind": 2, "Margin": 1.1, "MarginUnits": 9, "Fields": )" +
                               List({field("a"), field("b"), "null", field("d"), field("e"), field("f")}) +
                               "}";
    // The frame lies inside a group, so looking through the page's top level alone would not find
    // it.
    const std::string group = Object("GroupElement", R"(, "Elements": )" + List({MapFrameJson()}));
    EXPECT_TRUE(Matches(ConvertDocument(map, List({group}), series), R"({"MapSeries": {"Long3": -1,
        "MapFrameName": "Layers Map Frame", "Long7": 4, "Long9": 5, "IndexLayerURI": "Layers/Sheets.json",
        "Field5": "a", "Field13": "b", "Field7": null, "Field11": "d", "Field15": "e", "Field17": "f", "Flag19": true,
        "Double21": 6, "Long23": 2, "MarginKind": 0, "Margin": 10, "MarginUnit": {}, "ClipsToPageShape": true}})"));

    // A series without a map frame is still converted, but its Long27 is not carried over, and
    // Long7 stays null.
    EXPECT_TRUE(Matches(ConvertPage("[]", R"(, "PageSeries": {"$class": "PageSeries", "Long27": 4})"),
                        R"({"MapSeries": {"Long3": -1, "Long7": null}})"));
}

TEST_F(LayoutTest, SymbolsDoNotTakeTheTransparencyOfTheLastLayer) {
    // Three kinds of layer that hold their symbols in different places. Each is put in a group
    // with transparency 40 and converted before the page's elements.
    const std::string layers[] = {
        DrawnRoads(Simple(Pen(1))),
        R"({"$class": "NetworkLayer", "NetworkDataset": {"$class": "NetworkDataset", "Name": "Streets"},
            "Renderers": [{"$class": "NetworkEdgeRenderer", "RendererID": 3, "Symbol": )" +
            Pen(1) + "}]}",
        R"({"$class": "TopologyLayer", "DataSourceName": {"$class": "TopologyName", "Name": "Rules",
            "LineErrors": {"$class": "DatasetName", "Name": "L"}},
            "Renderers": [null, {"$class": "UniqueValueRenderer", "LegendGroups": [{"$class": "RendererLegendGroup",
                "Classes": [{"$class": "UniqueValueLegendClass", "Values": ["19"], "Symbol": )" +
            Pen(1) + "}]}]}]}",
    };
    // One symbol belongs to a line and one to a scale bar, so both ways to a symbol on the page
    // are covered. The scale bar is last here and therefore first in the expected list.
    const std::string elements =
        List({Object("LineElement", kLine + R"(, "Symbol": )" + Pen(2)),
              SurroundFrame(Object("SingleSymbolScaleBar", R"(, "Symbol": )" + Pen(2)))});
    const std::string opaque = R"({"Symbol": {"Symbol": {"SymbolLayers": [{"Color": {"Alpha": 100}}]}}})";
    run.AddOption(OptionKind::GroupTransparency);
    for (const std::string& layer : layers) {
        const std::string group = Object("GroupLayer", R"(, "Transparency": 40, "Layers": )" + List({layer}));
        EXPECT_TRUE(Matches(ConvertDocument(R"(, "Layers": )" + List({group}), elements),
                            R"({"Elements": [)" + opaque + R"(, {"Graphic": )" + opaque + "}]}"))
            << layer;
    }
}

// Takes the place of the host's layout check and remembers what the conversion hands to it, for
// the test to look at afterwards.
class RecordingCheck : public ComObject<IMapCheckerSetup, ILayoutChecker> {
public:
    HRESULT SetUp(IUID* kind) override { return Query<IClassIdentity>(kind)->get_Guid(&targetKind); }
    HRESULT Check(IPageLayout* layout, IPrepareResultsUpdater* receiver) override {
        // The layout is remembered only if a receiver for the results came with it, so the test
        // fails as well when the receiver is null.
        if (receiver) checked = layout;
        return S_OK;
    }

    GUID targetKind{};
    Ref<IPageLayout> checked;
};

TEST_F(LayoutTest, TheHostChecksTheLayout) {
    const auto check = MakeObject<RecordingCheck>();
    // The factory hands out the object made above and not a new one, since the test reads its
    // fields after the conversion.
    const ClassOverride host(CLSID_LayoutCheck, [&] { return Query<IUnknown>(check); });
    ConvertPage("[]");
    EXPECT_EQ(check->targetKind, GUID_LayoutTargetKind);
    // The check is given the source layout, not the converted one.
    EXPECT_TRUE(IsSameObject(check->checked, source));
}

}  // namespace
