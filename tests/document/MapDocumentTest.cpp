/*
 * Converts map documents end to end and checks what comes out. The helpers build a document as
 * JSON text, the fixture writes it into its folder and runs the converter on the file, and the
 * tests read the log, the definitions and the extra object that the run handed out. Some tests
 * hand the converter an object instead of a file. Each test sets the home folder, options, extra
 * converters or cancel count on the shared conversion before it converts, because the run reads
 * them from there. The history tests at the end write the document as a storage with a second,
 * binary stream.
 */
#include <filesystem>

#include "document/Fixtures.h"
#include "layers/LayerFixtures.h"
#include "model/cim/layers.h"
#include "model/cim/layout.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/documents.h"
#include "model/older/layers.h"
#include "model/older/layout.h"
#include "model/older/maps.h"
#include "model/runtime/JsonForm.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/Storage.h"
#include "platform/xml/Dom.h"

namespace test {
namespace {

using namespace ItemInfoConstants;
using testing::ElementsAre;

// The name also serves as the id, so that a focus map, an active view or a map frame can point to
// the map by "$ref". The text in "more" follows the closing bracket of the layers directly and so
// must begin with a comma, as in ', "Description": "First"'.
std::string MapOf(const std::string& name, const std::string& layers = "", const std::string& more = "") {
    return R"({"$class": "Map", "$id": ")" + name + R"(", "Name": ")" + name + R"(", "Layers": [)" + layers +
           "]" + more + "}";
}

// "more" adds members to the document and "layout" adds them inside the page, although the page's
// text comes first in the result. Both must begin with a comma. The page has the id "page", so a
// document can name it as its active view.
std::string Document(const std::string& maps, const std::string& more = "", const std::string& layout = "") {
    return R"({"$class": "MapDocument", "Maps": [)" + maps +
           R"(], "PageLayout": {"$class": "PageLayout", "$id": "page")" + layout + "}" + more + "}";
}

// Layer and map share a number, so an expected list such as l1, m1, l2 shows at a glance which
// layer came with which map.
const std::string kThreeMaps =
    MapOf("m1", DataLayer("l1")) + "," + MapOf("m2", DataLayer("l2")) + "," + MapOf("m3", DataLayer("l3"));
const std::string kForeignLayer = R"({"$class": "ForeignLayer", "Name": "X"})";

class MapDocumentTest : public testing::Test {
protected:
    // The log is written into the folder ImportLog below the home folder, so a test finds it
    // inside its own folder.
    MapDocumentTest() { run.repository->Location()->SetHomeFolder(folder.Path() + u"/"); }

    // Every call fills the same three members, so the helpers below look at the latest conversion.
    HRESULT ConvertFile(TextView path) {
        return run.converter->ConvertDocument(path, run.repository, u"Test", run.code, log.Put(),
                                              definitions.Put(), extra.Put());
    }

    // The file is called city.pld each time, which is why the page appears as "city" in the
    // expected names and messages.
    HRESULT Convert(const std::string& document) { return ConvertFile(folder.Write(u"city.pld", document)); }

    // Gives the text of the named element of each message, in the order of the log. An element
    // without text counts as an empty string, so the result keeps one entry for each message that
    // has the element.
    std::vector<String> Logged(TextView field) const {
        xml::Document document;
        // ASSERT_TRUE would not compile here, since it returns without a value and this method
        // returns a list.
        EXPECT_TRUE(document.LoadFile(log));
        std::vector<String> texts;
        for (const auto& node : document.SelectNodes(u"//Message/" + String(field)))
            texts.push_back(node.Text());
        return texts;
    }

    // The index is the place in the list that was handed out, where what the document shows comes
    // first, not the order in which things were converted. A cancelled run leaves no list, so this
    // needs a run that gave one.
    Ref<ICIMDefinition> Definition(int32_t index) const {
        return Query<IDefinitionList>(definitions)->Item(index);
    }

    // Metadata is kept in the repository under the definition's URI. An empty result can mean that
    // the definition has no metadata or that its metadata lacks this property.
    Variant MetadataOf(int32_t index, TextView name) const {
        const auto metadata =
            Query<ICIMRepositoryMetadata>(run.repository)->GetMetadata(Definition(index)->URI());
        return metadata ? metadata->GetProperty(name) : Variant();
    }

    // Declared before the conversion, so it is destroyed after it and after everything that the
    // conversion handed out.
    const Folder folder;
    Conversion run;
    BString log;
    Ref<IUnknown> definitions;
    // Receives the document's history, and stays empty where the document has none that can be
    // read.
    Ref<IUnknown> extra;
};

// The extension is in capitals to show that its case does not matter. The second round converts
// the same path again and must get a new log name with "_1", while the content stays the same.
TEST_F(MapDocumentTest, LogsAnUnsupportedLayerAndNeverOverwritesALog) {
    const String path = folder.Write(u"city.PLD", Document(MapOf("Town", kForeignLayer)));
    for (const TextView name : {u"city_Import.xml", u"city_Import_1.xml"}) {
        ASSERT_EQ(ConvertFile(path), S_OK);
        EXPECT_EQ(log.View(), folder.Path() + u"/ImportLog/" + String(name));
        // The whole text is compared, so tabs and line ends count as well, down to the closing
        // Message tag that is not indented.
        EXPECT_EQ(ReadText(log),
                  "<ImportPLDLog>\t<Messages>\n\t\t<FileName>" + ToUtf8(path) +
                      "</FileName>\n\t\t<Message>\n\t\t\t<Name></Name>\n"
                      "\t\t\t<MessageType>Error</MessageType>\n\t\t\t<Severity>High</Severity>\n"
                      "\t\t\t<Description>Layer type is not supported</Description>\n"
                      "\t\t\t<Code>00005</Code>\n\t\t\t<ComponentName>X</ComponentName>\n"
                      "\t\t\t<ComponentType>Layer</ComponentType>\n</Message>\n</Messages>\n"
                      "</ImportPLDLog>");
    }
}

// A host may name its home folder relative to where it runs and without the separator at its end.
TEST_F(MapDocumentTest, TheLogGoesIntoTheHomeFolderHoweverItIsNamed) {
    // The working folder belongs to the whole process, and the relative home names below are
    // resolved against it.
    const std::filesystem::path earlier = std::filesystem::current_path();
    std::filesystem::current_path(NativePath(folder.Path()));
    const String document = folder.Write(u"city.pld", Document(MapOf("Town", kForeignLayer)));
    for (const TextView home : {u"out", u"./out", u"out/", u"deeper/out"}) {
        const String absolute = JoinPath(folder.Path(), home);
        ASSERT_TRUE(CreateFolder(absolute)) << ToUtf8(home);
        run.repository->Location()->SetHomeFolder(String(home));
        EXPECT_EQ(ConvertFile(document), S_OK);
        EXPECT_TRUE(FileExists(JoinPath(absolute, u"ImportLog/city_Import.xml"))) << ToUtf8(home);
        // The first three names mean the same folder. If it stayed, the log of the round before
        // would satisfy the check of the next one.
        std::filesystem::remove_all(NativePath(absolute));
    }
    std::filesystem::current_path(earlier);
    // Removing "deeper/out" leaves "deeper" behind. Nothing else may be here, which shows that no
    // log went into the working folder itself.
    EXPECT_THAT(ListFolder(folder.Path()), testing::UnorderedElementsAre(u"city.pld", u"deeper"));
}

TEST_F(MapDocumentTest, TheLogNamesWhatEachResultConcerns) {
    // The last subject has neither a name nor a kind that the log knows, so it gives two empty
    // texts. The dataset type 23 is one that gets the fallback text.
    const char* subjects[] = {
        R"({"$class": "Scene", "Name": "a"})", R"({"$class": "FeatureClass", "Name": "b"})",
        R"({"$class": "DatasetName", "Name": "c", "DatasetType": 23})", R"({"$class": "Point"})"};
    for (const char* subject : subjects) {
        const auto objects = Create<ObjectSet>();
        const auto result = Create<IPrepareResult>(CLSID_PrepareResult);
        objects->Add(FromJson(subject));
        result->PutObject(objects);
        result->PutMessage(FromUtf8(subject));
        // The results are placed in the updater before the run. The empty style file adds none of
        // its own, so the log holds these four in this order.
        run.documentContext->GetResultsUpdater()->GetResults()->Add(result);
    }
    // Without a home folder the log goes next to the repository's own file, here into ImportLog
    // beside project.file.
    run.repository->Location()->SetHomeFolder({});
    run.repository->Location()->SetFilePath(folder.Path(u"project.file"));
    ASSERT_EQ(ConvertFile(folder.Write(u"plain.style", "")), S_OK);

    EXPECT_TRUE(FileExists(folder.Path(u"ImportLog/plain_Import.xml")));
    EXPECT_THAT(Logged(u"ComponentName"), ElementsAre(u"a", u"b", u"c", u""));
    EXPECT_THAT(Logged(u"ComponentType"),
                ElementsAre(u"Scene", u"olvanDTFeatureClass", u"Unrecognized dataset type", u""));
    EXPECT_THAT(Logged(u"Code"), testing::Each(u""));
}

TEST_F(MapDocumentTest, AnswersByKindOfFileAndByWhatFailed) {
    const std::string one = Document(MapOf("m"));
    // The list and the document are left open, so that each case can close them at once or add a
    // second map first.
    const std::string noLayout = R"({"$class": "MapDocument", "Maps": [{"$class": "Map"})";
    // Only the last extension counts, so "city.pld.bak" is refused. The cut text ends within the
    // first map's "$class" key, and "map.pld" is well-formed but holds a map where a document is
    // needed. A document without maps succeeds with no definitions at all: its page is not handed
    // out either.
    const struct {
        TextView name;
        std::string content;
        HRESULT answer;
        size_t definitions;
    } cases[] = {
        {u"city.pld.bak", one, E_FAIL, 0},
        {u"plain.style", "", S_OK, 0},
        {u"empty.pld", "", S_FALSE, 0},
        {u"cut.pld", one.substr(0, 40), E_FAIL, 0},
        {u"map.pld", MapOf("m"), E_FAIL, 0},
        {u"no maps.pld", Document(""), S_OK, 0},
        {u"one map, no layout.pld", noLayout + "]}", S_OK, 1},
        {u"two maps, no layout.pld", noLayout + R"(, {"$class": "Map"}]})", S_OK, 2},
        {u"one map missing.pld", Document(MapOf("m") + ", null"), S_OK, 1},
    };
    for (const auto& [name, content, answer, count] : cases) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_EQ(ConvertFile(folder.Write(name, content)), answer);
        EXPECT_EQ(NamesOf(definitions).size(), count);
        // Files that are refused or empty get this log too. That they failed shows in the answer
        // and not in the log.
        if (name != u"one map missing.pld") {
            EXPECT_EQ(ReadText(log), "<ImportPLDLog>No error, no warning</ImportPLDLog>");
        }
    }
    // The last: its page is left out with the map that it would show, and both are named.
    EXPECT_THAT(LoggedMessages(log),
                ElementsAre(std::pair(std::string("map 2"), std::string("00054")),
                            std::pair(std::string("one map missing"), std::string("00052"))));
    // A missing file answers like an empty one, but unlike it leaves no log.
    EXPECT_EQ(ConvertFile(folder.Path(u"missing.pld")), S_FALSE);
    EXPECT_TRUE(log.View().empty());
}

// A page that fails leaves out only itself, also where the document has no other map to show.
TEST_F(MapDocumentTest, KeepsTheMapsOfAPageThatFailsAndNamesThePage) {
    // Stands in for the page's converter and makes it fail. The code is then 00053, while a page
    // left out because one of its maps failed gets 00052.
    AddConverter(run, Answers<IPageLayout, IUnknown*>, [](const Call&, Ref<IUnknown>&) { return E_FAIL; });
    EXPECT_EQ(Convert(Document(MapOf("m"))), S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("m"));
    // The repository is checked as well as the list, so a failed page may not leave a definition
    // behind there.
    EXPECT_THAT(NamesOf(run.repository->GetDefinitions()), ElementsAre("m"));
    EXPECT_THAT(LoggedMessages(log), ElementsAre(std::pair(std::string("city"), std::string("00053"))));
}

TEST_F(MapDocumentTest, WorksWithoutTargetOrOuts) {
    const String path = folder.Write(u"city.pld", Document(MapOf("m"), R"(, "Title": "T")"));
    // Even a call refused for its missing outs writes its log, as the next check shows.
    EXPECT_EQ(run.converter->ConvertDocument(path, run.repository, {}, run.code, nullptr, nullptr, nullptr),
              E_POINTER);
    EXPECT_TRUE(FileExists(folder.Path(u"ImportLog/city_Import.xml")));

    // A document can be converted without a repository, and its definitions are still handed out.
    // The style file at the end needs one and is refused. Metadata is switched on so that its part
    // of the work also runs without a repository.
    run.repository = nullptr;
    run.manager->PutConversionValue(kConversionWithMetadata);
    EXPECT_EQ(ConvertFile(path), S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("m", "city"));
    EXPECT_EQ(ConvertFile(folder.Write(u"plain.style", "")), E_INVALIDARG);
}

// A log that cannot be written hands out no path to it, and the conversion keeps its answer and its
// definitions: a home folder that does not exist is not made, and the log folder cannot be made where a file
// is.
TEST_F(MapDocumentTest, ALogThatCannotBeWrittenHandsOutNoPath) {
    const String path = folder.Write(u"city.pld", Document(MapOf("m")));
    // A file with the name of the log folder stands in the way of creating it.
    folder.Write(u"taken/ImportLog", "");
    for (const String& home : {folder.Path(u"missing/"), folder.Path(u"taken/")}) {
        run.repository->Location()->SetHomeFolder(home);
        // Declared within the loop, so that nothing from the first home can pass for a result of
        // the second.
        BString simpleLog;
        Ref<IUnknown> simpleDefinitions;
        EXPECT_EQ(run.converter->ConvertDocumentSimple(path, run.repository, u"Test", run.code,
                                                       simpleLog.Put(), simpleDefinitions.Put()),
                  S_OK);
        EXPECT_THAT(NamesOf(simpleDefinitions), ElementsAre("m", "city")) << ToUtf8(home);
        EXPECT_EQ(simpleLog.View(), u"") << ToUtf8(home);
    }
    EXPECT_FALSE(FolderExists(folder.Path(u"missing")));
}

TEST_F(MapDocumentTest, HandsOutWhatTheDocumentShowsFirst) {
    // Layers come before their map and the page comes last, so the plain order is l1, m1, l2, m2,
    // l3, m3, city. The page is the active view and moves to the front, the focus map m2 follows
    // it, and the others keep their order.
    ASSERT_EQ(Convert(Document(kThreeMaps, R"(, "ActiveView": {"$ref": "page"})",
                               R"(, "FocusMap": {"$ref": "m2"})")),
              S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("city", "m2", "l1", "m1", "l2", "l3", "m3"));
    // The main definition is the focus map, although the page comes first in the list.
    EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), Definition(1)->URI());
    EXPECT_TRUE(Matches(Definition(0), R"({"RGBColorProfile": "sRGB IEC61966-2-1 noBPC"})"));
    EXPECT_TRUE(Matches(Definition(3), R"*({"MapType": 0, "RGBColorProfile": "sRGB IEC61966-2-1 noBPC",
                                           "CMYKColorProfile": "U.S. Web Coated (SWOP) v2"})*"));

    // With a map as the active view only that map moves to the front, and the page stays at the
    // end.
    ASSERT_EQ(Convert(Document(kThreeMaps, R"(, "ActiveView": {"$ref": "m3"})")), S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("m3", "l1", "m1", "l2", "m2", "l3", "city"));
}

// Names are compared without regard to case. "RIVERS" is the first repeat and changes nothing.
// "rivers" is the second, and from then on every map's text is marked, including "Roads", which
// occurs once.
TEST_F(MapDocumentTest, MarksEveryMapsTextOnceNamesRepeatTwice) {
    std::vector<String> texts;
    // Records the text that each map is converted under and then fails, so the list grows over
    // both runs: three texts from the first and four from the second.
    AddConverter(run, Answers<IMap, IUnknown*>, [&](const Call& call, Ref<IUnknown>&) {
        texts.push_back(call.text);
        return E_FAIL;
    });
    const std::string maps = MapOf("Roads") + "," + MapOf("Rivers") + "," + MapOf("RIVERS");
    // With no map converted and the page left out there is nothing to hand out, so the whole
    // conversion fails. One map that succeeds is enough for S_OK.
    EXPECT_EQ(Convert(Document(maps)), E_FAIL);
    EXPECT_EQ(Convert(Document(maps + "," + MapOf("rivers"))), E_FAIL);
    EXPECT_THAT(texts, ElementsAre(u"Roads", u"Rivers", u"RIVERS", u"Roads(1)", u"Rivers(1)", u"RIVERS(1)",
                                   u"rivers(1)"));
    // Each map that failed is named, and so is the page that was left out with them.
    const auto named = [](const char* name, const char* code) {
        return std::pair<std::string, std::string>(name, code);
    };
    EXPECT_THAT(LoggedMessages(log),
                ElementsAre(named("Roads", "00054"), named("Rivers", "00054"), named("RIVERS", "00054"),
                            named("rivers", "00054"), named("city", "00052")));

    // One that cannot be read has no name, so it is named by its place among the maps.
    EXPECT_EQ(Convert(Document(MapOf("Roads") + ", null")), E_FAIL);
    EXPECT_THAT(LoggedMessages(log),
                ElementsAre(named("Roads", "00054"), named("map 2", "00054"), named("city", "00052")));
}

TEST_F(MapDocumentTest, ACancelEndsWithoutAListButWithALog) {
    // The first layer asks once, and then the document after the first map.
    run.CancelAfter(1);
    EXPECT_EQ(Convert(Document(kThreeMaps)), E_ABORT);
    EXPECT_FALSE(definitions);
    // What was converted before the cancel stays in the repository, though no list is handed out.
    EXPECT_THAT(NamesOf(run.repository->GetDefinitions()), ElementsAre("l1", "m1"));
    EXPECT_TRUE(FileExists(log));

    // Within a layer, and with the layout.
    for (const int tests : {0, 6}) {
        run.CancelAfter(tests);
        EXPECT_EQ(Convert(Document(kThreeMaps)), E_ABORT);
        EXPECT_FALSE(definitions);
    }
}

TEST_F(MapDocumentTest, TheLayoutGetsItsNameMapsAndPageSettings) {
    const std::string elements = R"(, "Elements": [{"$class": "MapFrame", "Map": {"$ref": "m"},
        "Geometry": {"$class": "Polygon", "Coordinates": [1,2, 1,6, 7,6, 7,2, 1,2]}},
        {"$class": "TextElement", "Geometry": {"$class": "Point", "X": 1, "Y": 1}}])";
    ASSERT_EQ(Convert(Document(MapOf("m"), R"(, "Summary": "S", "DocumentFlag": false, "PageSettingsSource": {
        "$class": "PageSettingsSource", "Settings": {"$class": "PageSettings", "FirstText": "a", "SettingsFlag": true}})",
                               elements)),
              S_OK);

    // The elements come out in reverse order: the map frame is first in the document and second
    // here. Its URI shows that the reference to "m" was resolved to the converted map.
    EXPECT_TRUE(Matches(Definition(1), R"({"Name": "city", "Elements": [{}, {"MapURI": "m/m.json"}]})"));
    EXPECT_TRUE(
        Matches(Definition(1), R"({"Page": {"PageSettings": {"FirstText": "a", "SettingsFlag": true}}})"));
    // The document has no title of its own here, and the full path of the file takes its place.
    EXPECT_EQ(run.repository->DocumentInfo()->Title(), folder.Path(u"city.pld"));
    EXPECT_TRUE(Matches(run.repository->DocumentInfo(),
                        R"({"Summary": "S", "Credits": null, "FirstFlag": true, "SecondFlag": false})"));
    EXPECT_THAT(Logged(u"Code"), ElementsAre(u"20037"));
    EXPECT_THAT(Logged(u"ComponentType"), ElementsAre(u"Layout"));
}

TEST_F(MapDocumentTest, EachDefinitionStartsFromTheDocumentsMetadata) {
    const std::string document = Document(MapOf("m1", "", R"(, "Description": "First")") + "," + MapOf("m2"),
                                          R"(, "Title": "<City>", "Description": "All", "Tags": "a, b",
                    "Thumbnail": {"$class": "Picture"})");
    ASSERT_EQ(Convert(document), S_OK);
    // Metadata is made only when the conversion value asks for it.
    EXPECT_TRUE(MetadataOf(0, c_iteminfo_title).IsEmpty());

    run.manager->PutConversionValue(kConversionWithMetadata);
    ASSERT_EQ(Convert(document), S_OK);
    // m1 has a description of its own, so its metadata carries its own name and text. m2 and the
    // page, at 1 and 2, describe nothing themselves and keep the title and description of the
    // document.
    EXPECT_EQ(MetadataOf(0, c_iteminfo_title).AsText(), u"m1");
    EXPECT_EQ(MetadataOf(0, c_iteminfo_desc).AsText(), u"First");
    for (const int32_t index : {1, 2}) {
        EXPECT_EQ(MetadataOf(index, c_iteminfo_title).AsText(), u"<City>");
        EXPECT_EQ(MetadataOf(index, c_iteminfo_desc).AsText(), u"All");
    }
    // The tags are one text in the document and become an array, split at the comma and without
    // the blank.
    EXPECT_TRUE(MetadataOf(1, c_iteminfo_tags) ==
                Variant(SAFEARRAY::Of(VT_BSTR, std::vector<String>{u"a", u"b"})));
    const Variant thumbnail = MetadataOf(1, c_iteminfo_thumb);
    ASSERT_TRUE(thumbnail.AsArray());
    EXPECT_TRUE(Matches(thumbnail.AsArray()->At(0).AsObject(), R"({"$class": "Picture"})"));
    EXPECT_EQ(MetadataOf(2, c_iteminfo_type).AsText(), u"Layout");

    // A metadata file beside the document, named like it with ".xml" added, replaces the
    // document's own values as a whole. The description is empty afterwards, because that file has
    // none.
    folder.Write(u"city.pld.xml", "<metadata><Item><Title>Beside</Title></Item></metadata>");
    ASSERT_EQ(Convert(document), S_OK);
    EXPECT_EQ(MetadataOf(1, c_iteminfo_title).AsText(), u"Beside");
    EXPECT_TRUE(MetadataOf(1, c_iteminfo_desc).IsEmpty());
}

// The holder passes in maps, a focus map, options, an updater and the document info without a
// file. The first map has an unsupported layer so that the run produces exactly one result.
TEST_F(MapDocumentTest, AHolderBringsItsOwnUpdaterForItsOwnRunOnly) {
    const auto maps = FromJson<IArray>(R"({"$class": "ObjectSet", "Items": [)" + MapOf("m1", kForeignLayer) +
                                       "," + MapOf("m2") + "]}");
    const auto updater = Create<IPrepareResultsUpdater>(CLSID_SimplePrepareResultsUpdater);
    const auto options = Create<IArrayOfIConverterOption>(CLSID_ArrayOfIConverterOption);
    options->Add(Create<IConverterOption>(CLSID_ConverterOption));
    options->GetElement(0)->PutKind(OptionKind::Snapping);
    const auto holder = Create<IConvertiblePLD>(CLSID_ConvertiblePLD);
    holder->PutMaps(maps);
    holder->PutFocusMap(maps->Item(1));
    holder->PutResultsUpdater(updater);
    holder->PutOptions(options);
    holder->PutObject(Create<CIMDocumentInfo>());

    ASSERT_EQ(run.converter->ConvertObject(holder, run.repository, u"Test", run.code, definitions.Put()),
              S_OK);
    EXPECT_TRUE(run.managerImpl->HasObjectOption(maps->Item(0), OptionKind::Snapping));
    // The definitions and the document info are checked after the reset, so they must outlast it.
    run.converter->Reset();
    EXPECT_THAT(NamesOf(definitions), ElementsAre("m2", "m1"));
    EXPECT_TRUE(IsSameObject(run.repository->DocumentInfo(), holder->GetObject()));
    // Converting an object writes no log. Its results stay in the updater that the holder brought.
    EXPECT_FALSE(FolderExists(folder.Path(u"ImportLog")));

    Convert(Document(MapOf("m", kForeignLayer)));
    EXPECT_THAT(Logged(u"Code"), ElementsAre(u"00005"));
    // Still the one result of the first run. The second run's unsupported layer went to its own
    // log, so the holder's updater was no longer in use.
    EXPECT_EQ(updater->GetResults()->GetCount(), 1);
}

// Needs no files, so it does without the fixture. The suite has another name because GoogleTest
// does not allow TEST and TEST_F in one suite.
TEST(MapDocument, AFeatureLayerWithoutARendererGetsADefaultOne) {
    Conversion run;
    const auto document = FromJson(Document(MapOf("m", RoadsLayer())));
    const auto definitions = run.converter->ConvertObject(document, run.repository, u"Test", run.code);
    EXPECT_TRUE(Matches(definitions, R"({"Items": [{"Name": "m"}, {"Renderer": {"$class": "CIMSimpleRenderer",
        "Symbol": {"Symbol": {"$class": "CIMLineSymbol"}}}}, {"$class": "CIMLayout"}]})"));
}

TEST_F(MapDocumentTest, TakesOptionsFromPersistedResultsAndKeepsThoseForAllObjects) {
    // This document serves just to be written to a file. Its page carries the saved result as an
    // extension, and the result points to the layer and holds the option for it.
    const auto saved = FromJson<IHostMapDocument>(Document(MapOf("m", Layer("l"))));
    const auto objects = Create<ObjectSet>();
    const auto option = Create<IConverterOption>(CLSID_ConverterOption);
    const auto result = Create<IPrepareResult>(CLSID_PrepareResult);
    const auto container = Create<IPrepareResultsContainer>(CLSID_MapOptimizationLayoutExtension);
    objects->Add(saved->Map(0)->Layer(0));
    option->PutKind(OptionKind::BasemapLayer);
    result->PutObject(objects);
    Query<IPrepareResultConverterOption>(result)->PutConverterOption(option);
    container->AddPersistedPrepareResult(result);
    Query<ILayoutExtensions>(saved->PageLayout())->AddExtension(container);

    const Folder files;
    const auto document = Create<MapDocument, IHostMapDocument>();
    ASSERT_EQ(document->Open(files.Write(u"saved.pld", model::WriteJson(saved)), {}), S_OK);
    // Taken before the conversion, which closes the document. It is a different object from the
    // layer in "saved", so finding the option on it shows that the saved reference leads to the
    // layer that was read back.
    const auto layer = document->Map(0)->Layer(0);
    run.AddOption(OptionKind::Snapping);

    ASSERT_EQ(run.converter->ConvertObject(document, run.repository, u"Test", run.code, definitions.Put()),
              S_OK);
    EXPECT_TRUE(run.managerImpl->HasObjectOption(layer, OptionKind::BasemapLayer));
    // The set stands for any object without an option of its own: it lacks the layer's option but
    // has the one added for all objects.
    EXPECT_FALSE(run.managerImpl->HasObjectOption(objects, OptionKind::BasemapLayer));
    EXPECT_TRUE(run.managerImpl->HasObjectOption(objects, OptionKind::Snapping));
    EXPECT_EQ(document->MapCount(), 0) << "the document is closed";
}

class HistoryTest : public MapDocumentTest {
protected:
    // Builds the binary history. The reader takes the values in this order and width, so the types
    // of the arguments matter as much as their values. Form 2 holds a saved preamble, 3 and 4 hold
    // a block of bytes in its place, and 3 adds a counted object after it.
    static Bytes Block(int16_t version, uint16_t form, int32_t itemCount = 3) {
        const auto block = CreateMemoryStream();
        WriteValue(block, version);
        WriteValue(block, 1);
        WriteText(block, u"skipped");
        WriteValue(block, 1);
        SaveObject(block, FromJson(R"({"$class": "DatasetName"})"));
        WriteValue(block, form);
        if (form < 3) FromJson<IPersistStream>(R"({"$class": "HistoryPreamble"})")->Save(block, true);
        if (form >= 3) WriteBlock(block, AsBytes("skipped"));
        if (form == 3) WriteValue(block, 1);
        if (form == 3) SaveObject(block, FromJson(R"({"$class": "Point"})"));
        WriteValue(block, 0);
        // By default this matches the three objects that follow. A test can claim more than there
        // are.
        WriteValue(block, itemCount);
        // Of the three objects only the last is expected as an item, under the name of its source.
        // The first has no source and the second is not a history item.
        SaveObject(block, FromJson(R"({"$class": "HistoryItem"})"));
        SaveObject(block, FromJson(R"({"$class": "Point"})"));
        SaveObject(block, FromJson(R"({"$class": "HistoryItem", "Content": {"$class": "PropertySet"},
                                       "Source": {"$class": "HistorySource", "Name": "Buffer"}})"));
        Bytes bytes;
        ReadWholeStream(block, bytes);
        return bytes;
    }

    // Writes a storage with the document's JSON in one stream and the history in another, behind a
    // version and a size. The claimed size replaces the real one to imitate damage.
    String WriteDocument(const Bytes& block, std::optional<uint32_t> claimedSize = {}) const {
        const String path = folder.Path(u"city.pld");
        Ref<IStorage> storage;
        Ref<IStream> stream;
        StgCreateDocfile(path, storage.Put());
        storage->CreateStream(u"Document", stream.Put());
        WriteBytes(stream, AsBytes(Document(MapOf("m"))));
        storage->CreateStream(u"OLVAN Kelvo", stream.Put());
        WriteValue(stream, int16_t{1});
        // value_or gives the optional's type, so the size is written as 32 bits also where size_t
        // is wider.
        WriteValue(stream, claimedSize.value_or(block.size()));
        WriteBytes(stream, block);
        storage->Commit();
        return path;
    }
};

TEST_F(HistoryTest, EveryFormReachesTheItemsAndSavingKeepsThem) {
    for (const uint16_t form : {2, 3, 4}) {
        const String path = WriteDocument(Block(4, form));
        const auto document = Create<MapDocument>();
        ASSERT_EQ(document->Open(path, {}), S_OK);
        // The new name proves that the conversion below reads the file as saved, and so that
        // saving kept the history, not just that the first file had it.
        document->Map(0)->SetName(u"saved");
        ASSERT_EQ(document->Save(), S_OK);

        ASSERT_EQ(ConvertFile(path), S_OK);
        EXPECT_THAT(NamesOf(definitions), ElementsAre("saved", "city"));
        EXPECT_TRUE(Matches(extra, R"({"Properties": {"GPHISTORY": {"Items": [{"Name": "Buffer"}]}}})"))
            << form;
    }
}

TEST_F(HistoryTest, AnOldOrDamagedHistoryIsLeftOut) {
    // In turn: an empty block, version 3 where 4 is read, an item count far beyond the three
    // objects present, and a size far beyond the end of the stream.
    const std::pair<Bytes, std::optional<uint32_t>> cases[] = {
        {{}, {}}, {Block(3, 4), {}}, {Block(4, 4, INT32_MAX), {}}, {Block(4, 4), UINT32_MAX}};
    for (const auto& [block, claimedSize] : cases) {
        // The map and the page are converted all the same. A history that cannot be read costs
        // only the extra object.
        EXPECT_EQ(ConvertFile(WriteDocument(block, claimedSize)), S_OK);
        EXPECT_FALSE(extra);
    }
}

}  // namespace
}  // namespace test
