/*
 * Turns layout elements into graphics and compares them with expected JSON, in which a null stands
 * for a value that must be absent. Tables of input and expectation cover the element kinds, the
 * status left behind when no graphic comes out, and the rewriting of dynamic text tags. The
 * remaining tests follow nested groups, the frame of a paragraph, and the choice between a
 * picture's file and the picture held by its element.
 */
#include "layout/LayoutFixtures.h"
#include "model/cim/graphics.h"
#include "model/older/elements.h"
#include "model/older/pictures.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"

namespace {

using namespace test;
using testing::ElementsAre;

// Both arguments are raw JSON fragments: properties lands inside its own braces and so has no
// leading comma, while object continues an open object and must start with one. With the defaults,
// the view of 2540 by 1270 becomes 1 by 0.5 inches, and at 1 map unit per inch it is centred on
// 100, 200. That gives X from 99.5 to 100.5 and Y from 199.75 to 200.25.
std::string Embedded(const std::string& properties = R"("MapUnitsPerInch": 1,
                         "InsertionPoint": {"$class": "Point", "X": 100, "Y": 200})",
                     const std::string& object = R"(, "TextDefinition": "ink",
                         "Views": [{"$class": "EmbeddedView", "Rectangle": [0, 0, 2540, 1270]}])") {
    return Object("ObjectElement", R"(, "Double12": 7, "Properties": {)" + properties +
                                       R"(}, "HeldObject": )" + Object("EmbeddedObject", object));
}

TEST(GraphicConverter, ConvertsEachKindOfElement) {
    const std::string fill = R"(, "Symbol": {"$class": "SimpleFillSymbol"})" + kBox;
    const std::string polygon = R"({"$class": "CIMPolygonGraphic", "Shape": {"$class": "Polygon"},
                                    "Symbol": {"Symbol": {"$class": "CIMPolygonSymbol"}}})";
    // Each pair holds an element and the JSON its graphic must match. Unusable properties of an
    // embedded object lose the shape but not the graphic. In the text case the run \r\n\n shrinks
    // to one \n, while a plain \r\n stays as it is. A picture takes its dynamic source from the
    // field name until UsesFilter is set; then the filter wins, even though the field name is
    // still there.
    const std::pair<std::string, std::string> cases[] = {
        {Object("LineElement", kLine + R"(, "Double12": 500, "Symbol": )" + Pen(3)),
         R"({"$class": "CIMLineGraphic", "Double11": 500, "Shape": {"Coordinates": [0,0, 2,1]}, "Symbol": )" +
             Stroke(3) + "}"},
        {Object("MarkerElement", kPoint), R"({"$class": "CIMPointGraphic", "Symbol": null})"},
        {Object("FilledShapeElement", fill), polygon},
        {Object("SecondFilledShapeElement", fill), polygon},
        {Object("ThirdFilledShapeElement", fill), polygon},
        {Object("FourthFilledShapeElement", fill), polygon},
        {Embedded(), R"({"$class": "CIMObjectGraphic", "TextDefinition": "ink", "Double11": 7,
                         "Shape": {"XMin": 99.5, "YMin": 199.75, "XMax": 100.5, "YMax": 200.25}})"},
        {Embedded(R"("MapUnitsPerInch": "many", "InsertionPoint": 3)"), R"({"Shape": null})"},
        {Object("TextElement", kPoint + R"(, "Text": "a\r\n\nb\r\nc", "Symbol": {"$class": "TextSymbol",
             "Background": {"$class": "BalloonCallout", "Anchor": {"$class": "Point", "X": 8, "Y": 9}}})"),
         R"({"$class": "CIMTextGraphic", "Text": "a\nb\r\nc", "Shape": {"X": 3},
             "Leader": {"LeaderPoint": {"Geometry": {"X": 8, "Y": 9}}}})"},
        {Object("PictureElement", kBox + R"(, "FieldName": "PHOTO", "FilePath": "a.png")"),
         R"({"SourceURL": "<dyn field=\"PHOTO\"/>", "PictureURL": null, "Box": {"XMin": 1, "YMax": 6}})"},
        {Object("PictureElement", R"(, "FieldName": "PHOTO", "UsesFilter": true, "Filter": "JPG")"),
         R"({"SourceURL": "<dyn filter=\"JPG\"/>", "Box": null})"},
    };
    // A new Conversion for each pair keeps results and state of one case out of the next.
    for (const auto& [element, graphic] : cases) EXPECT_TRUE(Matches(Conversion().Convert(element), graphic));
}

TEST(GraphicConverter, AnswersWhyNothingCameOut) {
    // An empty result alone doesn't tell failure from nothing to do, so the status is checked too.
    // A neatline, or an object element holding nothing, is skipped with S_OK. A source that is no
    // IElement is a bad argument, while one that lacks the interface of its own kind, or whose
    // embedded object has no view or no textual definition, fails with E_FAIL.
    const std::pair<std::string, HRESULT> cases[] = {
        {Object("NeatlineElement"), S_OK},
        {Object("ObjectElement"), S_OK},
        {Object("LineElement", R"(, "$without": ["IElement"])"), E_INVALIDARG},
        {Object("LineElement", R"(, "$without": ["ILineElement"])"), E_FAIL},
        {Object("FilledShapeElement", R"(, "$without": ["IFillShapeElement"])"), E_FAIL},
        {Embedded("", R"(, "TextDefinition": "no view")"), E_FAIL},
        {Embedded("",
                  R"(, "TextDefinition": 4, "Views": [{"$class": "EmbeddedView", "Rectangle": [0,0,1,1]}])"),
         E_FAIL},
    };
    for (const auto& [element, status] : cases) {
        Conversion run;
        // The converter is named explicitly, so the status read next belongs to this run's call of
        // it.
        EXPECT_FALSE(run.Convert(element, CLSID_GraphicConverter)) << element;
        EXPECT_EQ(run.status, status) << element;
    }
}

TEST(GraphicConverter, FlattensGroups) {
    const std::string line = Object("LineElement");
    const std::string inner = Object("GroupElement", R"(, "Elements": )" + List({line, line}));
    // The inner group's two lines take its place between the text and the marker, and the OLE
    // frame leaves no gap: five members, one of them a group of two and one dropped, give five
    // items in their original order.
    const std::string members =
        List({Object("TextElement"), inner, Object("OleFrame"), Object("MarkerElement"), Embedded()});
    EXPECT_TRUE(Matches(Conversion().Convert(Object("GroupElement", R"(, "Elements": )" + members)),
                        R"({"Items": [{"$class": "CIMTextGraphic"}, {"$class": "CIMLineGraphic"},
                            {"$class": "CIMLineGraphic"}, {"$class": "CIMPointGraphic"},
                            {"$class": "CIMObjectGraphic"}]})"));
}

TEST(GraphicConverter, RewritesDynamicText) {
    // The property decides whether the type document becomes project or layout. Saved, printed and
    // exported times share the property of the date, so a leading bar marks a time format: HH:mm
    // turns into |HH:mm, and an empty one into |short. Names and values match in any case but only
    // as a whole, so names is not taken for name. Curly quotes are straightened when the text has
    // a tag, and a tag without an end stays as it is. The literal is split after \x93 because the
    // d of document would otherwise be read as another hex digit.
    const std::pair<TextView, TextView> cases[] = {
        {uR"(<dyn type="document" property="time saved" timeFormat="HH:mm"/>)",
         uR"(<dyn type="project" property="dateSaved" format="|HH:mm"/>)"},
        {uR"(On <dyn type="document" property="date printed" dateFormat=""/>.)",
         uR"(On <dyn type="layout" property="datePrinted" format="short"/>.)"},
        {uR"(<dyn type="document" property="time exported" format=""/>)",
         uR"(<dyn type="layout" property="dateExported" format="|short"/>)"},
        {u"<DYN TYPE = 'Document' PROPERTY='Title'/>", u"<DYN TYPE = 'layout' PROPERTY='name'/>"},
        {uR"(<dyn type="dataFrame" property="name"/><dyn type="dataFrame" property="names"/>)",
         uR"(<dyn type="mapFrame" property="mapName"/><dyn type="mapFrame" property="names"/>)"},
        {u"\x91<dyn type=\x93"
         u"document\x94 property=\x93path\x94/>",
         uR"('<dyn type="project" property="path"/>)"},
        {uR"(<dyn type="document" property="service layer credits"/> <dyn type="document")",
         uR"(<dyn type="layout" property="serviceLayerCredits"/> <dyn type="document")"},
        // Words in other values, and outside tags, are the user's own.
        {uR"(<dyn type="document" property="title" preStr="Map name: "/>)",
         uR"(<dyn type="layout" property="name" preStr="Map name: "/>)"},
        {uR"(<dyn preStr="type='x' " type="document" property="folder"/>)",
         uR"(<dyn preStr="type='x' " type="project" property="folder"/>)"},
        {uR"(<dyn type="document" property="date saved" preStr="Last time: " dateFormat="d.M"/>)",
         uR"(<dyn type="project" property="dateSaved" preStr="Last time: " format="d.M"/>)"},
        {uR"(the "date saved" is <dyn type="date"/>)", uR"(the "date saved" is <dyn type="date"/>)"},
        {u"\x93no tag\x94 dateFormat=", u"\x93no tag\x94 dateFormat="},
    };
    // One run serves all the texts, so the rewriting of a text must not depend on those before it.
    Conversion run;
    for (const auto& [before, after] : cases) {
        const auto element = Create<TextElement>();
        element->SetText(before);
        EXPECT_EQ(ToUtf8(Query<ICIMTextGraphic>(run.Convert(element))->Text()), ToUtf8(after));
    }
}

TEST(GraphicConverter, GivesAParagraphItsFrameUnlessItIsACallout) {
    // Builds the same paragraph each time and varies just the background of its text symbol, so a
    // difference in the frame can only come from the callout.
    const auto paragraph =
        [](const std::string& background) {
            return Conversion().Convert(
                Object("ParagraphTextElement", R"(, "Long3": 2, "Double5": 3, "Double3": 4,
            "Symbol": {"$class": "TextSymbol", "Background": )" +
                                                   background + R"(},
            "Border": {"$class": "SymbolBorder", "HorizontalGap": 1, "VerticalGap": 2, "CornerRounding": -5,
                       "LineSymbol": )" + Pen(2) + R"(},
            "Background": {"$class": "FrameDecoration", "HorizontalGap": 3, "VerticalGap": 4, "CornerRounding": 6},
            "Shadow": {"$class": "SymbolShadow", "HorizontalOffset": 7, "VerticalOffset": 8, "CornerRounding": 9,
                       "FillSymbol": {"$class": "SimpleFillSymbol"}})"));
        };
    // A line callout without a leader line counts as no callout, so the frame survives. Gaps,
    // offsets and roundings pass through unchanged, even the negative -5, and the background
    // symbol is null because the decoration above names no fill.
    EXPECT_TRUE(Matches(paragraph(Object("LineCallout")), R"({"$class": "CIMParagraphTextGraphic",
        "Long25": 2, "Double27": 3, "Double29": 4, "Leader": null,
        "Frame": {"BorderGapX": 1, "BorderGapY": 2, "BorderRounding": -5, "BackgroundGapX": 3, "BackgroundGapY": 4,
                  "BackgroundRounding": 6, "ShadowOffsetX": 7, "ShadowOffsetY": 8, "ShadowRounding": 9,
                  "BackgroundSymbol": null, "ShadowSymbol": {}, "BorderSymbol": )" +
                                                              Stroke(2) + "}}"));
    // With a leader line the same callout is a real one, and the frame is dropped although border,
    // background and shadow are still set.
    EXPECT_TRUE(
        Matches(paragraph(Object("LineCallout", R"(, "LeaderLine": )" + Pen(1))), R"({"Frame": null})"));
    EXPECT_TRUE(Matches(paragraph(Object("BalloonCallout")), R"({"Frame": null})"));
}

TEST(GraphicConverter, EmbedsAPictureFromItsFileOrElseFromTheElement) {
    const Folder folder;
    // The two images differ in size and therefore in bytes, which lets the comparison below tell
    // which source was embedded.
    const Bytes onDisk = imaging::EncodePng(*imaging::Image::New(1, 1)),
                held = imaging::EncodePng(*imaging::Image::New(2, 2));
    const auto element = Create<PictureElement, IPictureHolder>();
    element->SetPicture(Create<Picture>());
    element->Picture()->SetContent(held);

    // The missing file must come first, since the file stays in the folder once written. The
    // source URL names the path both times; only the embedded content changes from the held
    // picture to the file's.
    for (const bool exists : {false, true}) {
        if (exists) folder.Write(u"logo.png", std::string(onDisk.begin(), onDisk.end()));
        Query<IPictureSourceFile>(element)->SetFilePath(folder.Path(u"logo.png"));
        const auto graphic = Query<ICIMPictureGraphic>(Conversion().Convert(element));
        EXPECT_EQ(graphic->SourceURL(), folder.Path(u"logo.png"));
        EXPECT_EQ(imaging::DataUrlContent(graphic->PictureURL()), exists ? onDisk : held);
    }
}

// A file is embedded only when it is the picture that its first bytes claim, since a document can name any.
TEST(GraphicConverter, EmbedsNoFileThatOnlyBeginsLikeAPicture) {
    const Folder folder;
    const Bytes held = imaging::EncodePng(*imaging::Image::New(2, 2));
    const auto element = Create<PictureElement, IPictureHolder>();
    element->SetPicture(Create<Picture>());
    element->Picture()->SetContent(held);

    // These contents start with the marks of BMP, GIF and PNG but hold no image after them, so a
    // check of the first bytes alone would let them through.
    for (const std::string_view content :
         {"BM private notes", "GIF89a private notes", "\x89PNG private notes"}) {
        SCOPED_TRACE(content);
        Query<IPictureSourceFile>(element)->SetFilePath(folder.Write(u"notes.txt", content));
        Conversion run;
        const auto graphic = Query<ICIMPictureGraphic>(run.Convert(element));
        // The held picture takes the place of the refused file, and the refusal is still reported,
        // once per conversion.
        EXPECT_EQ(imaging::DataUrlContent(graphic->PictureURL()), held);
        EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::PictureFileNotEmbedded));
        // named by its file, which tells one picture from another
        EXPECT_THAT(run.Messages(), ElementsAre(testing::EndsWith(", so it was not embedded: " +
                                                                  ToUtf8(folder.Path(u"notes.txt")))));
    }
}

}  // namespace
