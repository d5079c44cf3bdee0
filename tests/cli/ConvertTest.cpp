/*
 * Runs the command-line program on example or hand-written documents and checks what a user would
 * meet: the exit status, the closing line, the messages and the files left on disk. Each test
 * makes its own test::Folder, lets test::RunProgram work on paths inside it, and then reads the
 * results back through test::Matches, substring checks or an xml::Document. Tests share no state,
 * but several run the program more than once into one folder, and there the order of the runs and
 * of the folder's preparation matters. The failure tests also check that the output folder is
 * absent or just as it was before the run.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "cli/MemoryLayer.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/Storage.h"
#include "platform/xml/Dom.h"
#include "support/Test.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(ConvertCommand, ConvertsTheExample) {
    const test::Folder folder;
    const auto result =
        test::RunProgram({u"convert", test::SourcePath(u"examples/harbour.pld"), u"--out", folder.Path()});
    // This is an ASSERT because the checks below read files that exist only after a successful
    // run; the error text is attached so that a failure explains itself.
    ASSERT_EQ(result.status, 0) << result.errors;
    const String map = folder.Path(u"Harbour/Harbour.json");
    // The whole closing line is compared, so the number of files, both counts and the path of the
    // log are pinned at once. The error it counts belongs to a single layer, which is why the
    // status is still 0.
    EXPECT_EQ(result.output, "wrote 16 files in " + ToUtf8(folder.Path()) + "; 1 error, 4 warnings; log: " +
                                 ToUtf8(folder.Path(u"ImportLog/harbour_Import.xml")) + "\n");
    EXPECT_THAT(result.errors, HasSubstr("error: Live vessel positions: Layer type is not supported\n"));
    // In the order in which the page's elements are met, last first: the scale text before the title.
    const size_t scaleText = result.errors.find("warning: harbour: Scale text elements are converted");
    const size_t title = result.errors.find("warning: harbour: Due to the differences");
    // Only the title needs this check. A text that is not found gives npos, the largest size_t, so
    // a missing title would let the comparison below pass, while a missing scale text already
    // makes it fail.
    ASSERT_NE(title, std::string::npos) << result.errors;
    EXPECT_LT(scaleText, title) << result.errors;
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(map)), R"({"Bookmarks": [{}, {}],
        "Layers": ["Harbour/Navigation.json", "Harbour/Berths.json", "Harbour/Nautical_chart.json",
                   "Harbour/Depths.json"],
        "StandaloneTables": ["Harbour/Tide_times.json"]})"));

    // The URIs in the JSON are also the paths of the files below the output folder, so a string
    // taken from a "Layers" list, such as Harbour/Navigation.json, can be opened here as it
    // stands.
    const auto stored = [&](TextView uri) { return test::FromJson(test::ReadText(folder.Path(uri))); };
    // The group layer names its sublayers by URI in the same way as the map does, and the checks
    // that follow open both of them.
    EXPECT_TRUE(test::Matches(stored(u"Harbour/Navigation.json"),
                              R"({"Layers": ["Harbour/Navigation_lights.json", "Harbour/Fairways.json"]})"));
    EXPECT_TRUE(test::Matches(stored(u"Harbour/Fairways.json"),
                              R"({"FeatureTable": {"DataConnection": {"Dataset": "Fairways"}},
                                  "Renderer": {"Field": "DEPTH", "Breaks": [{}, {}, {"UpperBound": 20}]}})"));
    EXPECT_TRUE(test::Matches(stored(u"Harbour/Depths.json"), R"({"DataConnection": {"Dataset": "Bathymetry"},
        "Colorizer": {"Resampling": 1, "ColorRamp": {}, "Labels": [{"Text": "Drying"}, {}, {}]}})"));
    EXPECT_TRUE(test::Matches(stored(u"Harbour/Navigation_lights.json"), R"({
        "Renderer": {"Groups": [{"Classes": [{}, {}, {"Label": "Lighthouse",
            "Symbol": {"Symbol": {"SymbolLayers": [{"$class": "CIMVectorMarker", "Size": 24}]}}}]}]},
        "LabelClasses": [{"Expression": "[NAME]", "StandardPlacement": {}}]})"));
    EXPECT_TRUE(
        test::Matches(stored(u"Harbour/Tide_times.json"), R"({"DataConnection": {"Dataset": "Tides"}})"));

    // The layout has to agree with the files checked above: its frames point at maps by URI, the
    // legend items at layers by URI, and the north arrow, the scale bar and the extent indicator
    // at a frame by its name. Renaming a file or a frame in only one of these places breaks the
    // link.
    EXPECT_TRUE(test::Matches(stored(u"Layout/harbour.json"), R"({"Elements": [
        {"Name": "Harbour Map Frame", "MapURI": "Harbour/Harbour.json",
         "Grids": [{"$class": "CIMGraticule", "CoordinateSystem": {"FactoryCode": 4326}}]},
        {"MapURI": "Estuary/Estuary.json", "ExtentIndicators": [{"SourceFrameName": "Harbour Map Frame"}]},
        {"$class": "CIMMarkerSurround", "MapFrameName": "Harbour Map Frame"},
        {"$class": "CIMDoubleSymbolScaleBar", "MapFrameName": "Harbour Map Frame"},
        {"Items": [{"LayerURI": "Harbour/Navigation_lights.json"}, {"LayerURI": "Harbour/Fairways.json"},
                   {"LayerURI": "Harbour/Berths.json"}]},
        {"Name": "Title"}, {"Name": "Scale"}]})"));
    EXPECT_THAT(test::ReadText(folder.Path(u"Layout/harbour.json")), HasSubstr("dateSaved"));
    EXPECT_THAT(test::ReadText(folder.Path(u"Metadata/harbour_2.json")),
                HasSubstr("<Title>Aldwick Harbour</Title>"));
    EXPECT_THAT(test::ReadText(folder.Path(u"Metadata/Navigation.json")),
                HasSubstr("<Title>Navigation</Title>"));
}

TEST(ConvertCommand, ConvertsTheExamplesOfTheOtherKinds) {
    // Each row holds an example, one file that its conversion must write and a pattern for the
    // content of that file.
    const struct {
        String example;
        TextView file;
        const char* content;
    } cases[] = {
        {u"coast.tgk", u"Coast/Coast.json",
         R"({"MapType": 2, "Camera": {"Z": 2500}, "Layers": ["Coast/Navigation_lights.json"]})"},
        {u"berths.mirel", u"Berths/Map.json", R"({"Layers": ["Berths/Quays.json"]})"},
        {u"chart.qorb", u"chart/Chart.json", R"({"Elements": [{"MapURI": "Estuary/Map.json"}]})"},
        {u"tides.ustd", u"tides/Tide_report.json", R"({"SourceURI": "Tables/Tides.json"})"},
    };
    for (const auto& [example, file, content] : cases) {
        // A new folder for each row keeps the files of one example from standing in for those of
        // the next.
        const test::Folder folder;
        const auto result =
            test::RunProgram({u"convert", test::SourcePath(u"examples/" + example), u"--out", folder.Path()});
        ASSERT_EQ(result.status, 0) << result.errors;
        // Unlike the harbour example, these convert without a single message, so any text here is
        // a change in behaviour.
        EXPECT_EQ(result.errors, "");
        EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(folder.Path(file))), content));
    }
}

TEST(ConvertCommand, OddNamesStayInsideTheFolderAndTheLogWellFormed) {
    const test::Folder folder;
    const std::string document =
        R"({"$class": "MapDocument", "PageLayout": {"$class": "PageLayout"}, "Maps": [
        {"$class": "Map", "Name": "../../<a&b>", "Layers": [{"$class": "ForeignLayer", "Name": "</Ж&\u0001"}]},
        {"$class": "Map", "Name": ".."}]})";
    const String input = folder.Write(u"<ж&>.pld", document);
    // The output lies two levels down so that an escape would show. Taken literally, "../../<a&b>"
    // from a/b would land in the test's folder itself, and ".." in a; the two listings below would
    // then hold an extra entry.
    ASSERT_EQ(test::RunProgram({u"convert", input, u"--out", folder.Path(u"a/b")}).status, 0);

    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(u"<ж&>.pld", u"a"));
    EXPECT_THAT(ListFolder(folder.Path(u"a")), ElementsAre(u"b"));
    // The input stands in the folder that the map's name points back to, so its text is compared
    // as well.
    EXPECT_EQ(test::ReadText(input), document);
    xml::Document log;
    // Loading succeeds only if the log is well-formed, which it would not be if the "<" or "&" of
    // the layer's name were written unescaped.
    ASSERT_TRUE(log.LoadFile(folder.Path(u"a/b/ImportLog/<ж&>_Import.xml")));
    // XML 1.0 has no way to hold U+0001, not even as a character reference, so the log carries
    // U+FFFD in its place while the rest of the name comes back unchanged.
    EXPECT_EQ(log.SelectSingleNode(u"//ComponentName").Text(), u"</Ж&\uFFFD");
}

TEST(ConvertCommand, WritesTheMapsOfAFileWhosePageCannotBeReadAndNamesThePage) {
    const test::Folder folder;
    // A member without the braces around it, so that cases can join it to an unreadable page and
    // close the object themselves. The URI given here decides where the map is written, and the
    // loop looks for it there.
    const std::string maps =
        R"("mapDefinitions": [{"$class": "CIMMap", "Name": "Estuary", "URI": "Estuary/Map.json"}])";
    // The cases differ in how the bad definition is named and explained. A misspelt property gives
    // the definition's name and the path of the property, $.Pgae. A report of the wrong class has
    // no name, so the member reportDefinition stands for it, and the message ends without a
    // reason. In the last case the bad definition is one map beside a good one.
    const std::pair<String, std::string> cases[] = {
        {folder.Write(u"chart.qorb", "{" + maps + R"(, "layoutDefinition": {"Name": "Chart", "Pgae": 1}})"),
         "error: Chart: Definition cannot be read and was dropped from the imported document: $.Pgae: "
         "CIMLayout "
         "has no such property\n"},
        {folder.Write(u"tides.ustd", "{" + maps + R"(, "reportDefinition": {"$class": "CIMLayout"}})"),
         "error: reportDefinition: Definition cannot be read and was dropped from the imported document.\n"},
        {folder.Write(u"berths.mirel",
                      R"({"mapDefinitions": [{"$class": "CIMMap", "Name": "Quays", "Nmae": 1},
             {"$class": "CIMMap", "Name": "Estuary", "URI": "Estuary/Map.json"}]})"),
         "error: Quays: Definition cannot be read"},
    };
    for (const auto& [input, reported] : cases) {
        // The output folder takes the stem of the input, so chart.qorb goes to chart and the cases
        // do not mix although they share one test folder.
        const String out = folder.Path(StemOf(input));
        const auto result = test::RunProgram({u"convert", input, u"--out", out});
        // One readable map is enough for status 0; the definition that was dropped is reported as
        // an error but does not fail the run.
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_THAT(result.errors, HasSubstr(reported));
        EXPECT_TRUE(FileExists(JoinPath(out, u"Estuary/Map.json"))) << ToUtf8(input);
        EXPECT_TRUE(FileExists(JoinPath(out, u"ImportLog/" + StemOf(input) + u"_Import.xml")));
    }
}

TEST(ConvertCommand, WritesTheLayersOfAMapFileWhoseOnlyMapCannotBeReadAndNamesTheMap) {
    const test::Folder folder;
    const String input =
        folder.Write(u"quays.mirel", R"({"mapDefinition": {"$class": "CIMMap", "Name": "Quays",
        "Nmae": 1}, "layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "Berths", "URI": "Quays/Berths.json"}]})");
    const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path(u"out")});
    // The file has no readable map, yet the run succeeds because a layer definition can still be
    // written. With nothing readable at all the same unreadable map ends the run with status 1, as
    // AFileOfNoReadableMapSaysWhy checks.
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.errors, HasSubstr("error: Quays: Definition cannot be read"));
    EXPECT_TRUE(FileExists(folder.Path(u"out/Quays/Berths.json")));
    EXPECT_TRUE(FileExists(folder.Path(u"out/ImportLog/quays_Import.xml")));
}

TEST(ConvertCommand, WritesTheMapOfADocumentWithoutAPageLayout) {
    const test::Folder folder;
    const String input = folder.Write(
        u"estuary.pld", R"({"$class": "MapDocument", "Maps": [{"$class": "Map", "Name": "Estuary"}]})");
    const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path(u"out")});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Neither the folder nor the file is named in the document: both come from the map's name, and
    // the missing page does not stop the map.
    EXPECT_TRUE(FileExists(folder.Path(u"out/Estuary/Estuary.json")));
}

// An annotation layer keeps each of its classes as a sublayer; the placements of the classes stay with the
// annotation feature class, which a document does not convert, so no class of it is dropped or named. A
// layer's label class without a placement is dropped, and the log names it and its layer.
TEST(ConvertCommand, AnAnnotationLayerKeepsEveryClassAndOnlyALabelClassWithoutPlacementIsLogged) {
    const test::Folder folder;
    const auto result = test::RunProgram(
        {u"convert", test::SourcePath(u"tests/cli/documents/notes.pld"), u"--out", folder.Path()});
    ASSERT_EQ(result.status, 0) << result.errors;
    // "Ghost" is kept here as a class of the annotation layer, with the IDs counting from 0 in the
    // order of the classes. The same name is also that of a label class in the Quays layer, which
    // is the one dropped.
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(folder.Path(u"Harbour_notes/Notes.json"))),
                              R"({"$class": "CIMAnnotationLayer", "Sublayers": [
        {"Name": "Ghost", "SublayerID": "0"}, {"Name": "Quays", "SublayerID": "1"}]})"));
    // Only "Names" is left in the list: the class without a placement is taken out rather than
    // written without one.
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(folder.Path(u"Harbour_notes/Quays.json"))),
                              R"({"LabelClasses": [{"Name": "Names"}]})"));
    // The one "Ghost" named is the layer's label class.
    EXPECT_EQ(result.errors,
              "warning: Quays: Layer has a label class whose placement could not be converted, which was "
              "dropped: \"Ghost\"\n");

    xml::Document log;
    ASSERT_TRUE(log.LoadFile(folder.Path(u"ImportLog/notes_Import.xml")));
    const auto messages = log.SelectNodes(u"//Message");
    // The log must tell the same story as the error output: one message, with the layer as its
    // component. The size is asserted before messages[0] is used.
    ASSERT_EQ(messages.size(), 1u) << result.errors;
    EXPECT_EQ(messages[0].SelectSingleNode(u"Code").Text(), u"20065");
    EXPECT_EQ(messages[0].SelectSingleNode(u"ComponentName").Text(), u"Quays");
    EXPECT_EQ(messages[0].SelectSingleNode(u"ComponentType").Text(), u"Layer");
}

TEST(ConvertCommand, ARunThatCannotWriteEveryFileLeavesTheFolderAsItWas) {
    const test::Folder folder;
    const String out = folder.Path(u"out");
    // A complete run comes first, so the failing one has an earlier conversion in the folder that
    // it could damage.
    ASSERT_EQ(test::RunProgram({u"convert", test::SourcePath(u"examples/harbour.pld"), u"--out", out}).status,
              0);
    // The marker text makes an overwrite visible. Without it, a file that was replaced by a new
    // copy of the same content could pass for one that was left alone.
    folder.Write(u"out/Layout/harbour.json", "earlier");
    // A folder where the map's file goes.
    std::filesystem::remove(ToUtf8(folder.Path(u"out/Harbour/Harbour.json")));
    ASSERT_TRUE(CreateFolder(folder.Path(u"out/Harbour/Harbour.json")));
    // The snapshot is taken after the preparation, so it holds the marker and the folder in the
    // way. It covers the logs too, and a log left behind by the failed run would break the
    // comparison at the end.
    const auto before = test::FolderContents(out);

    const auto result =
        test::RunProgram({u"convert", test::SourcePath(u"examples/harbour.pld"), u"--out", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("Harbour.json: this is a folder, not a file"));
    // The failure is the only line. The messages about the document, five lines when this example
    // converts, are not shown for a run that left nothing.
    EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
    EXPECT_EQ(test::FolderContents(out), before);
}

// The data of a layer that lives in memory goes into the folder's workspace while the run goes on.
// A folder of the output that is a symbolic link is not written through, whether the run writes into it as it
// goes, as it does the log, or at its end; the run fails naming the link and writes nowhere.
TEST(ConvertCommand, AFolderOfTheOutputThatIsALinkIsNotWrittenThrough) {
    // The two names stand for the two times of writing: the map's files go into Harbour at the
    // end, the log into ImportLog during the run.
    for (const TextView linked : {u"Harbour", u"ImportLog"}) {
        const test::Folder folder;
        const String elsewhere = folder.Path(u"elsewhere"), out = folder.Path(u"out");
        // Both folders must exist before the link is made: one as its target, the other to hold
        // it. Since the target is a real, empty folder, a write through the link would succeed and
        // be seen there.
        ASSERT_TRUE(CreateFolder(elsewhere) && CreateFolder(out));
        const String link = JoinPath(out, linked);
        ASSERT_EQ(symlink(NativePath(elsewhere).c_str(), NativePath(link).c_str()), 0);
        const auto result =
            test::RunProgram({u"convert", test::SourcePath(u"examples/harbour.pld"), u"--out", out});
        EXPECT_EQ(result.status, 1) << ToUtf8(linked);
        // Only the end of the text is compared, as messages about the document may come before the
        // failure.
        EXPECT_THAT(result.errors,
                    testing::EndsWith("mapweave: " + ToUtf8(link) +
                                      ": this folder is a symbolic link, and the output is written through none\n"));
        EXPECT_THAT(ListFolder(elsewhere), testing::IsEmpty());
        // The link itself is still there and nothing stands beside it, so the folder that is not a
        // link was not filled either.
        EXPECT_THAT(ListFolder(out), testing::ElementsAre(String(linked)));
    }
}

TEST(ConvertCommand, ARunThatFailsTakesBackTheDataThatItCopied) {
    const test::Folder folder;
    // The layer comes from test::kLayerInMemory, put into the list of the map's layers. Its data
    // has no file of its own, so the conversion has to write it to workspace.json.
    const String input = folder.Write(u"pins.pld", R"({"$class": "MapDocument", "Maps": [{"$class": "Map",
        "Name": "Pins", "Layers": [)" + test::kLayerInMemory +
                                                       R"(]}], "PageLayout": {"$class": "PageLayout"}})");
    const String out = folder.Path(u"out");
    ASSERT_EQ(test::RunProgram({u"convert", input, u"--out", out}).status, 0);
    // Shows that a successful run does create the workspace. Without this the loop below would
    // prove nothing, as a workspace that is not written at all also looks taken back.
    ASSERT_TRUE(FileExists(JoinPath(out, u"workspace.json")));

    // The two states to restore: a workspace with earlier content and, for the empty text, no
    // workspace.
    for (const char* before : {"earlier", ""}) {
        std::filesystem::remove_all(ToUtf8(out));
        // The folder takes the place of the map's file Pins/Pins.json, so the run fails at a write
        // and not while reading the document. It is made anew in each round because the line above
        // removes the whole output.
        ASSERT_TRUE(CreateFolder(folder.Path(u"out/Pins/Pins.json")));
        if (*before) folder.Write(u"out/workspace.json", before);
        EXPECT_EQ(test::RunProgram({u"convert", input, u"--out", out}).status, 1);
        const String workspace = JoinPath(out, u"workspace.json");
        // A missing file reads as the empty text, so one comparison serves both rounds: "earlier"
        // must be back as it was, and where there was no workspace none with content may remain.
        EXPECT_EQ(FileExists(workspace) ? test::ReadText(workspace) : "", before);
    }
}

// A compound file whose root holds as many empty streams as a directory may, and the document.
String CrowdedCompoundFile(TextView path) {
    // The checks in this function are EXPECT and not ASSERT because a failing ASSERT returns
    // without a value, which a function that returns a String cannot do.
    Ref<IStorage> storage;
    EXPECT_EQ(StgCreateDocfile(path, storage.Put()), S_OK);
    // The streams are called S0, S1 and so on, so none of them clashes with "Document", which is
    // added last and takes the root one entry past kStorageEntries.
    for (uint64_t i = 0; i < kStorageEntries; ++i) {
        Ref<IStream> stream;
        EXPECT_EQ(storage->CreateStream(FromUtf8("S" + std::to_string(i)), stream.Put()), S_OK);
    }
    Ref<IStream> document;
    EXPECT_EQ(storage->CreateStream(u"Document", document.Put()), S_OK);
    // The document is a real, convertible example, so the number of entries is the only thing that
    // can make the program refuse the file.
    EXPECT_EQ(WriteBytes(document, AsBytes(test::ReadText(test::SourcePath(u"examples/harbour.pld")))), S_OK);
    // Commits before the path is handed out, because the program opens the file by its path and
    // knows nothing of this storage object.
    EXPECT_EQ(storage->Commit(), S_OK);
    return String(path);
}

TEST(ConvertCommand, SaysWhyAFileIsOfNoUseAndWritesNothing) {
    const test::Folder folder;
    // Each row pairs an input with words that its failure must contain. The rows go from files
    // that cannot be opened or parsed, through files that parse but hold nothing to convert, to a
    // wrong version, misspelt properties and an unknown extension. missing.pld is only a path;
    // nothing is written there.
    const std::pair<String, const char*> cases[] = {
        {folder.Path(u"missing.pld"), "no such file"},
        {folder.Write(u"empty.pld", ""), "empty"},
        {folder.Write(u"cut.pld", R"({"$class": "MapDo)"), "line 1"},
        {folder.Write(u"cut compound.pld", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), "cut short"},
        {CrowdedCompoundFile(folder.Path(u"crowded.pld")), "room for more than 4096 streams and storages"},
        {folder.Write(u"colour.pld", R"({"$class": "RgbColor"})"), "holds no MapDocument"},
        {folder.Write(u"bare.pld", R"({"$class": "MapDocument"})"), "holds no map"},
        {folder.Write(u"bare.tgk", R"({"$class": "GlobeDocument"})"), "holds no globe"},
        {folder.Write(u"text.rvk", R"({"$class": "Scene"})"), "compound file"},
        {folder.Write(u"new.mirel", R"({"version": "3.0"})"), "too new"},
        {folder.Write(u"odd.mirel", R"({"mapDefinition": {"$class": "CIMMap", "Nmae": ""}})"), "Nmae"},
        {folder.Write(u"odd.qorb", R"({"layoutDefinition": {"Pgae": 1}})"), "Pgae"},
        {folder.Write(u"bare.ustd", "{}"), "reportDefinition"},
        {folder.Write(u"city.txt", "text"), "ends in none of .pld, .tgk"},
    };
    for (const auto& [input, reason] : cases) {
        const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path(u"out")});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.errors, AllOf(HasSubstr(ToUtf8(input) + ": "), HasSubstr(reason)));
        // One line for one cause: a file that is of no use must not bring further messages with
        // it.
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
        // The rows share this output folder, so a folder left by one of them would fail the rows
        // after it too.
        EXPECT_FALSE(FolderExists(folder.Path(u"out")));
    }
}

// An element held in many places is converted and written again in each, so its repeats pay into the
// conversion's work as those of a shared layer do: a line of 6,000 points shared 2,000 times on the page or
// among the map's graphics wrote 115 MB and ended with status 0, and `object` of a group holding it so wrote
// 136 MB. The conversion stops once the work is spent, writes nothing, and calls nothing that it did not reach
// dropped.
TEST(ConvertCommand, StopsWhereSharedElementsRepeatTooOften) {
    const test::Folder folder;
    // The text stops inside the coordinate list, after the first point 0, 0; the loop adds the
    // rest and the line after it closes the list, the geometry and the element.
    std::string elements = R"({"$class": "LineElement", "$id": "long", "Name": "Long", "Geometry":
        {"$class": "Polyline", "Coordinates": [0, 0)";
    // Adds points 1 to 5,999, which makes 6,000 with the first. No two are alike, since the pair
    // of remainders repeats only after 97 * 89 = 8,633 steps.
    for (int i = 1; i < 6'000; ++i) elements += ", " + std::to_string(i % 97) + ", " + std::to_string(i % 89);
    elements += "]}}";
    // Each entry is a few characters in the input but a whole line in the output. With the element
    // itself the line stands in 2,001 places, about 12 million points.
    for (int i = 0; i < 2'000; ++i) elements += R"(, {"$ref": "long"})";
    // The same list is used twice, here as the elements of the page and below as the graphics of a
    // map, because both ways of writing it must pay into the limit.
    const std::string page = R"({"$class": "MapDocument", "Maps": [{"$class": "Map", "Name": "M"}],
        "PageLayout": {"$class": "PageLayout", "Page": {"$class": "Page", "Units": 8, "Width": 29.7,
        "Height": 21}, "Elements": [)" +
                             elements + "]}}";
    const std::string graphics = R"({"$class": "MapDocument", "Maps": [{"$class": "Map", "Name": "M",
        "BasicGraphicsLayer": {"$class": "BasicGraphicsLayer", "Name": "Notes", "Elements": [)" +
                                 elements + "]}}]}";
    for (const auto& [name, document] : {std::pair{u"page.pld", page}, {u"graphics.pld", graphics}}) {
        const String out = folder.Path(u"out");
        const auto result = test::RunProgram({u"convert", folder.Write(name, document), u"--out", out});
        EXPECT_EQ(result.status, 1) << ToUtf8(name);
        // The wording is checked from both sides: the stop must give repetition as its reason, and
        // must not claim that elements were dropped or that something else was exceeded.
        EXPECT_THAT(result.errors, AllOf(HasSubstr("shared layers or elements repeat too often"),
                                         Not(HasSubstr("dropped")), Not(HasSubstr("exceed"))));
        EXPECT_FALSE(FolderExists(out));
    }
    // One group element alone, which `object` writes as the graphics it holds, a copy for each place.
    const String out = folder.Path(u"group.json");
    // `object` writes a single file, so the last check looks for a file where the loop looked for
    // a folder.
    const auto group = test::RunProgram(
        {u"object", folder.Write(u"group.in.json", R"({"$class": "GroupElement", "Name": "G", "Elements": [)" +
                                                       elements + "]}"),
         u"--out", out});
    EXPECT_EQ(group.status, 1);
    EXPECT_THAT(group.errors, HasSubstr("the conversion was stopped"));
    EXPECT_FALSE(FileExists(out));
}

// A document whose classes all share one symbol: each class writes the symbol out whole, so the repeats pay
// into the budget of shared objects by the symbol's size. Past it the conversion stops as it says, and writes
// nothing: neither the classes past the budget with a part of their symbol lost, nor the layers and maps after
// them. Below it every class keeps its symbol.
std::string SharedSymbolDocument(int classes, const std::string& symbol) {
    // The first class carries the symbol in full and the others refer to it by "shared", so the
    // symbol passed in must have that $id. For three classes the values are "0", "1" and "2", and
    // the last two hold only the reference.
    std::string listed;
    for (int i = 0; i < classes; ++i) {
        listed += std::string(i ? "," : "") + R"({"$class": "UniqueValueLegendClass", "Values": [")" +
                  std::to_string(i) + R"("], "Symbol": )" + (i ? R"({"$ref": "shared"})" : symbol) + "}";
    }
    // The rest is added just before the closing brace, so it must be empty or start with a comma
    // to keep the JSON valid.
    const auto layer = [](const std::string& name, const std::string& rest) {
        return R"({"$class": "FeatureLayer", "Name": ")" + name + R"(", "FeatureClass": {"$class": "FeatureClass",
            "Name": ")" + name + R"(", "ShapeType": 3, "WorkspaceName": {"$class": "WorkspaceName",
            "PathName": "data/roads.db"}})" + rest + "}";
    };
    // This layer has an $id and is listed twice in the first map, so a small, harmless repeat goes
    // before the large one.
    const std::string once = R"({"$class": "FeatureLayer", "$id": "once", "Name": "Shared once",
        "FeatureClass": {"$class": "FeatureClass", "Name": "Once", "ShapeType": 3, "WorkspaceName": {
        "$class": "WorkspaceName", "PathName": "data/roads.db"}}})";
    // The order matters to the test: "After" follows the crowded layer in the same map and "Other"
    // is in the next map, so both show whether work goes on after "Many".
    return R"({"$class": "MapDocument", "Maps": [{"$class": "Map", "Name": "First", "Layers": [)" + once +
           R"(, {"$ref": "once"}, )" +
           layer("Many", R"(, "Renderer": {"$class": "UniqueValueRenderer", "FieldNames": ["NAME"],
               "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [)" + listed + "]}]}") +
           ", " + layer("After", "") + R"(]}, {"$class": "Map", "Name": "Second", "Layers": [)" +
           layer("Other", "") + "]}]}";
}

TEST(ConvertCommand, StopsWhereTheClassesOfALayerRepeatASharedSymbolTooOftenAndWritesNothing) {
    const test::Folder folder;
    const std::string line = R"({"$class": "SimpleLineSymbol", "$id": "shared"})";
    // In base64 the 100,000 bytes take 133,336 characters. Written out for 1,200 classes that is
    // about 160 million characters, and for 300 about 40 million; the budget has to lie between
    // the two.
    Bytes picture(100'000, 7);
    picture[0] = 'B', picture[1] = 'M';
    const std::string pictured = R"({"$class": "PictureLineSymbol", "$id": "shared", "Width": 4, "Picture": {
        "$class": "Picture", "Content": ")" + EncodeBase64(picture) + R"("}})";
    // The rows reach the stop in two ways, with a tiny symbol in very many classes and with a
    // large one in far fewer; the last row stays below it. The symbols are held by reference, so
    // the strings above must outlive this table.
    const struct {
        const char16_t* name;
        int classes;
        const std::string& symbol;
        bool stopped;
    } cases[] = {
        {u"lines.pld", 100'002, line, true},
        {u"pictures.pld", 1'200, pictured, true},
        {u"few pictures.pld", 300, pictured, false},
    };
    for (const auto& [name, classes, symbol, stopped] : cases) {
        const String input = folder.Write(name, SharedSymbolDocument(classes, symbol));
        const String out = folder.Path(StemOf(input));
        const auto result = test::RunProgram({u"convert", input, u"--out", out});
        // The line names the layer at which the work ran out, "Many", although the repeated object
        // is a symbol inside its classes.
        const std::string said = "error: Many: The conversion was stopped: the document's shared layers or "
                                 "elements repeat too often.\n";
        if (stopped) {
            EXPECT_EQ(result.status, 1) << result.errors;
            // Both lines are expected, the error of the layer and the failure of the file. The
            // last condition rules out a conversion that goes on with classes stripped of their
            // symbols.
            EXPECT_THAT(result.errors, AllOf(HasSubstr(said), HasSubstr(ToUtf8(input) + ": the conversion was stopped"),
                                             Not(HasSubstr("kept without a symbol"))));
            EXPECT_FALSE(FolderExists(out)) << ToUtf8(name);
        } else {
            EXPECT_EQ(result.status, 0) << result.errors;
            EXPECT_THAT(result.errors, AllOf(Not(HasSubstr("was stopped")), Not(HasSubstr("symbol"))));
            const std::string many = test::ReadText(JoinPath(out, u"First/Many.json"));
            size_t symbols = 0;
            // Counts the places where the picture was written. Each class must have its own copy,
            // so 300 classes give 300 finds; a reference left in place of a copy would lower the
            // number.
            for (size_t at = many.find("CIMPictureFill"); at != std::string::npos;
                 at = many.find("CIMPictureFill", at + 1))
                ++symbols;
            EXPECT_EQ(symbols, size_t(classes));
            // Below the budget the layer after the crowded one and the second map are written as
            // usual.
            EXPECT_TRUE(FileExists(JoinPath(out, u"First/After.json")));
            EXPECT_TRUE(FileExists(JoinPath(out, u"Second/Other.json")));
        }
    }
}

// A conversion into the folder of another replaces the files of the names that it writes; those that it
// leaves may be taken for its own, so it says how many there are. Those of a folder that held no conversion
// are the user's, and no log is counted: each run adds one.
TEST(ConvertCommand, SaysHowManyFilesOfAnEarlierConversionItLeft) {
    const test::Folder folder;
    const String out = folder.Path(u"out");
    // Runs with -v because the test needs the path of each file written, and those lines are
    // printed only then.
    const auto convert = [&](TextView document, TextView into) {
        return test::RunProgram({u"convert", test::SourcePath(String(u"examples/") + String(document)), u"-v",
                                 u"--out", String(into)});
    };
    // FolderContents lists folders as well as files, so FileExists filters them out. Logs are left
    // out because the program does not count them either.
    const auto files = [](TextView in) {
        std::set<std::string> found;
        for (const auto& [path, content] : test::FolderContents(in)) {
            if (FileExists(FromUtf8(path)) && path.find("/ImportLog/") == std::string::npos)
                found.insert(path);
        }
        return found;
    };
    const auto first = convert(u"harbour.pld", out);
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_THAT(first.errors, Not(HasSubstr("earlier conversion")));
    const auto before = files(out);

    // The second round finds the files of the first coast run beside those of the harbour. It
    // replaces the former, so the number must be the same again and must not grow with each run.
    for (int run = 0; run < 2; ++run) {
        const auto second = convert(u"coast.tgk", out);
        ASSERT_EQ(second.status, 0) << second.errors;
        // Works out the expected number independently: start with the harbour's files and strike
        // out each one that this run reports as written.
        std::set<std::string> left = before;
        for (const String& line : Split(FromUtf8(second.output), u"\n")) {
            // The closing line also starts with "wrote " but has semicolons, which tells it from
            // the lines of single files. The six characters removed are "wrote " itself, which
            // leaves the path.
            if (line.starts_with(u"wrote ") && line.find(u';') == String::npos)
                left.erase(ToUtf8(line.substr(6)));
        }
        // Guards the wording as well as the test: with more than one file left, the plural in the
        // expected message is right.
        ASSERT_GT(left.size(), 1U);
        EXPECT_THAT(second.errors,
                    testing::EndsWith("warning: " + ToUtf8(out) + " holds " + std::to_string(left.size()) +
                                      " files of an earlier conversion that this one did not "
                                      "replace\n"));
        // The coast example has no messages of its own, so the one warning counted is the one
        // about the files left.
        EXPECT_THAT(second.output, HasSubstr("; 0 errors, 1 warning; "));
    }
    // The same document again replaces what it wrote.
    const String again = folder.Path(u"again");
    ASSERT_EQ(convert(u"coast.tgk", again).status, 0);
    folder.Write(u"mine/notes.txt", "mine");
    // Neither folder may bring the warning: in the first everything is replaced, and the second
    // holds a file but no conversion.
    for (const String& into : {again, folder.Path(u"mine")}) {
        const auto result = convert(u"coast.tgk", into);
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "") << ToUtf8(into);
    }
}

// One line for the whole run, or one for each file with --verbose; the messages are the lines counted.
TEST(ConvertCommand, EndsWithOneLineThatSaysWhatItDidAndListsTheFilesOnlyWhenAsked) {
    const test::Folder folder;
    const String example = test::SourcePath(u"examples/harbour.pld");
    const auto quiet = test::RunProgram({u"convert", example, u"--out", folder.Path(u"a")});
    ASSERT_EQ(quiet.status, 0) << quiet.errors;
    EXPECT_EQ(std::ranges::count(quiet.output, '\n'), 1) << quiet.output;
    // One line for each message, so 1 error and 4 warnings make 5, the same numbers as in the
    // closing line.
    EXPECT_EQ(std::ranges::count(quiet.errors, '\n'), 5) << quiet.errors;
    EXPECT_THAT(quiet.output, HasSubstr("; 1 error, 4 warnings; "));

    const auto verbose = test::RunProgram({u"convert", example, u"-v", u"--out", folder.Path(u"b")});
    ASSERT_EQ(verbose.status, 0) << verbose.errors;
    const auto lines = Split(FromUtf8(verbose.output), u"\n");
    // The 16 files and the closing line make 17, and the text after the last line break is an
    // empty eighteenth. The size is asserted because the checks below index into the list.
    ASSERT_EQ(lines.size(), 18U) << verbose.output;
    const String out = folder.Path(u"b");
    EXPECT_EQ(lines[16], u"wrote 16 files in " + out + u"; 1 error, 4 warnings; log: " + out +
                             u"/ImportLog/harbour_Import.xml");
    for (size_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(lines[i].starts_with(u"wrote " + folder.Path(u"b") + u"/")) << ToUtf8(lines[i]);
        // The path is cut out after "wrote " and must exist, so the list cannot name files that
        // were only planned.
        EXPECT_TRUE(FileExists(lines[i].substr(6))) << ToUtf8(lines[i]);
    }
}

// The conversion's messages reach the program only through its log, so without one the last line cannot count
// them, and the warning says so.
TEST(ConvertCommand, SaysThatALogThatCannotBeWrittenTakesTheMessagesWithIt) {
    const test::Folder folder;
    // An empty file with the name of the log's folder: the folder cannot be made, and so the log
    // cannot be written.
    folder.Write(u"out/ImportLog", "");
    const auto result = test::RunProgram(
        {u"convert", test::SourcePath(u"examples/harbour.pld"), u"--out", folder.Path(u"out")});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(
        result.errors,
        "warning: the import log cannot be written, so the conversion's messages cannot be shown either\n");
    // The counts cover what was shown, so the example's usual 1 error and 4 warnings are gone and
    // only the warning about the log is left. The line ends there, with no path to a log.
    EXPECT_THAT(result.output, testing::EndsWith("; 0 errors, 1 warning\n"));
}

// How far the run has come goes to a terminal only, on a line that is rewritten and then taken away.
TEST(ConvertCommand, ShowsItsProgressOnATerminalOnly) {
    const test::Folder folder;
    const String example = test::SourcePath(u"examples/harbour.pld");
    const auto shown =
        test::RunProgram({u"convert", example, u"--out", folder.Path(u"a")}, {.terminal = true});
    ASSERT_EQ(shown.status, 0) << shown.errors;
    // The progress line starts with a carriage return, which lets the next one overwrite it, and
    // ends with the code that erases to the end of the line, so a shorter text leaves no remains
    // of a longer one. Before a message the line is cleared, or the message would be mixed with
    // it.
    EXPECT_THAT(
        shown.errors,
        AllOf(HasSubstr("\rharbour.pld: "), HasSubstr(" of 2 maps, "), HasSubstr(" of 9 layers\x1B[K"),
              HasSubstr("\r\x1B[Kerror: Live vessel positions: Layer type is not supported\r\n")));
    // The same run without a terminal must show none of this, neither the control characters nor
    // the words of the progress line, so that redirected output stays plain text.
    const auto plain = test::RunProgram({u"convert", example, u"--out", folder.Path(u"b")});
    EXPECT_EQ(plain.errors.find('\r'), std::string::npos) << plain.errors;
    EXPECT_EQ(plain.errors.find("maps"), std::string::npos) << plain.errors;
    EXPECT_EQ(plain.errors.find('\x1B'), std::string::npos) << plain.errors;
}

// A message that the library leaves beside its results reads as the others do, and is counted with them. The
// reason why a definition cannot be read belongs to the error that names it: each definition is one error.
TEST(ConvertCommand, MessagesBesideTheResultsHaveTheirPrefixAndAreCounted) {
    const test::Folder folder;
    // What follows this text depends on the case: a colon and the reason where a property is to
    // blame, or just a full stop where the entry is no definition at all, such as a string in a
    // list of definitions.
    const std::string dropped = ": Definition cannot be read and was dropped from the imported document";
    // The expected errors are listed in the order of the output. Two definitions of the same name,
    // such as the two called "Tides", each keep their own reason, which here differs in the class.
    const struct {
        String input;
        std::vector<std::string> errors;
    } cases[] = {
        {folder.Write(u"berths.mirel", R"({"mapDefinitions": [{"$class": "CIMMap", "Name": "Quays",
        "Nmae": 1}, {"$class": "CIMMap", "Name": "Estuary", "URI": "Estuary/Map.json"}]})"),
         {"error: Quays" + dropped + ": $.Nmae: CIMMap has no such property"}},
        // Those of one name in turn; those without a name by the member that holds them, which may also hold
        // an entry that is no definition at all.
        {test::SourcePath(u"tests/cli/documents/unread.mirel"),
         {"error: Moorings" + dropped + ": $.Weather: CIMFeatureLayer has no such property",
          "error: Tides" + dropped + ": $.Weather: CIMStandaloneTable has no such property",
          "error: Tides" + dropped + ": $.Weather: CIMLinkChart has no such property",
          "error: Unreadable" + dropped + ": $.Weather: CIMMap has no such property",
          "error: mapDefinitions" + dropped + "."}},
        // A name as the log holds it, with U+FFFD for each character that XML cannot hold.
        {folder.Write(u"odd.mirel",
                      R"({"layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "Q\u0001<&>",
        "Weather": 1}], "mapDefinitions": [{"$class": "CIMMap", "Name": "Estuary", "URI": "Estuary/Map.json"}]})"),
         {"error: Q\xEF\xBF\xBD<&>" + dropped + ": $.Weather: CIMFeatureLayer has no such property"}},
        {folder.Write(u"unnamed.mirel", R"({"layerDefinitions": ["Maps/Quays.json"],
        "tableDefinitions": [{"$class": "CIMStandaloneTable", "URI": "Maps/Tides.json", "Weather": 1}],
        "mapDefinitions": [{"$class": "CIMMap", "Name": "Estuary", "URI": "Estuary/Map.json"}]})"),
         {"error: layerDefinitions" + dropped + ".",
          "error: tableDefinitions" + dropped + ": $.Weather: CIMStandaloneTable has no such property"}},
    };
    for (const auto& [input, errors] : cases) {
        const String out = folder.Path(u"out/" + StemOf(input));
        const auto result = test::RunProgram({u"convert", input, u"--out", out});
        ASSERT_EQ(result.status, 0) << result.errors;
        std::string expected;
        for (const std::string& line : errors) expected += line + "\n";
        // The whole error text is compared, so a reason printed a second time as a line of its own
        // would fail here.
        EXPECT_EQ(result.errors, expected);
        // The count must equal the number of lines expected, with the singular for one: "1 error"
        // for the first file, "5 errors" for the second.
        EXPECT_THAT(result.output, HasSubstr("; " + std::to_string(errors.size()) +
                                             (errors.size() == 1 ? " error" : " errors") + ", 0 warnings; "));
    }
}

// When nothing comes of the file, the reason is that of its last definition that cannot be read.
TEST(ConvertCommand, AFileOfNoReadableMapSaysWhy) {
    const test::Folder folder;
    // The first map is called by its name; the second has none, so the member that holds it,
    // mapDefinitions, takes the name's place.
    const std::pair<std::string, std::string> cases[] = {
        {R"("mapDefinition": {"$class": "CIMMap", "Name": "Quays", "Nmae": 1})",
         "the definition \"Quays\" cannot be read: $.Nmae: CIMMap has no such property"},
        {R"("mapDefinitions": [{"$class": "CIMMap", "Nmae": 1}])",
         "the definition \"mapDefinitions\" cannot be read: $.Nmae: CIMMap has no such property"},
    };
    for (const auto& [members, reason] : cases) {
        const String input = folder.Write(u"quays.mirel", "{" + members + "}");
        const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path(u"out")});
        EXPECT_EQ(result.status, 1);
        // Here the reason is part of the failure, after the program's name and the path. The usual
        // "error:" line about a dropped definition must not appear beside it.
        EXPECT_EQ(result.errors, "mapweave: " + ToUtf8(input) + ": " + reason + "\n");
    }
}

// The reason of the failure is said last, once; the messages that wait beside it, such as those of the
// settings file and of the other definitions, still come before it with their prefixes.
TEST(ConvertCommand, AFileOfNoReadableMapSaysItsOtherMessagesToo) {
    const test::Folder folder;
    // The settings are cut off after the first key, so reading them fails and leaves a warning
    // that has nothing to do with the document.
    const String settings = folder.Write(u"settings.json", "{\"HKEY_CURRENT_USER\": ");
    const test::Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings)}};
    const std::string unknown = ": $.Weather: CIMFeatureLayer has no such property";
    // A row lists the errors that come first and then the reason. Of two unreadable maps the last
    // gives the reason and the other stays an error. An unreadable layer does not become the
    // reason, whether it stands after the map or before it; with no map in the file at all, the
    // reason is that it holds none.
    const struct {
        std::string members;
        std::vector<std::string> messages;
        std::string reason;
    } cases[] = {
        {R"("mapDefinition": {"$class": "CIMMap", "Name": "Quays", "Nmae": 1},
            "layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "Moorings", "Weather": 1}])",
         {"error: Moorings" + unknown},
         "the definition \"Quays\" cannot be read: $.Nmae: CIMMap has no such property"},
        {R"("layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "Moorings", "Weather": 1}],
            "mapDefinitions": [{"$class": "CIMMap", "Name": "Estuary", "Nmae": 1},
                               {"$class": "CIMMap", "Name": "Quays", "Nmae": 2}])",
         {"error: Moorings" + unknown, "error: Estuary: $.Nmae: CIMMap has no such property"},
         "the definition \"Quays\" cannot be read: $.Nmae: CIMMap has no such property"},
        {R"("layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "Moorings", "Weather": 1}])",
         {"error: Moorings" + unknown},
         "the file holds no map"},
    };
    for (const auto& [members, messages, reason] : cases) {
        const String input = folder.Write(u"quays.mirel", "{" + members + "}");
        const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path(u"out")}, launch);
        EXPECT_EQ(result.status, 1);
        // Splits off the first line, the warning about the settings. Its middle is the JSON
        // reader's own wording, so only its beginning and end are compared.
        const size_t first = result.errors.find('\n');
        ASSERT_NE(first, std::string::npos) << result.errors;
        const std::string warning = result.errors.substr(0, first);
        EXPECT_TRUE(warning.starts_with("warning: " + ToUtf8(settings) + ": not JSON: ")) << result.errors;
        EXPECT_TRUE(warning.ends_with("; the default settings apply")) << result.errors;
        std::string expected;
        for (const std::string& line : messages) expected += line + "\n";
        // The rest is compared in full, which fixes the order: the waiting errors first, then the
        // failure, once and at the end.
        EXPECT_EQ(result.errors.substr(first + 1),
                  expected + "mapweave: " + ToUtf8(input) + ": " + reason + "\n");
        // The rows share one output path, so this also shows that no earlier row created the
        // folder.
        EXPECT_FALSE(FolderExists(folder.Path(u"out")));
    }
}

}  // namespace
