/*
 * Runs the program's `object` command on small JSON descriptions of objects, and checks its exit
 * status, its error text and the files that it leaves. The input, the output and the parts that go
 * beside the output share one folder, so a test can list that folder to see what a run wrote or
 * took back. The failure tests put an obstacle or an earlier output in place first and look at it
 * again after the run. The last two tests put the same JSON into a map document for `convert` too,
 * and expect the same results from both commands.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "cli/MemoryLayer.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// GoogleTest builds a new fixture for each test, so no test sees another's files, and the exact
// folder listings below can be relied on.
class ObjectFiles : public testing::Test {
protected:
    // Names are fixed, so a second call in one test replaces in.json and aims at the same
    // out.json. Nothing is asserted here: the caller checks the status.
    ProgramResult Convert(std::string_view json) {
        return RunProgram({u"object", folder.Write(u"in.json", json), u"--out", folder.Path(u"out.json")});
    }
    // Reads the file afresh at each call. After a failed run it would give the result of an
    // earlier one, so check the status of Convert first.
    Ref<IUnknown> Output() { return FromJson(ReadText(folder.Path(u"out.json"))); }

    const Folder folder;
};

TEST_F(ObjectFiles, ConvertsAColourAndARamp) {
    EXPECT_EQ(Convert(R"({"$class": "RgbColor", "Green": 128})").status, 0);
    EXPECT_TRUE(Matches(Output(), R"({"$class": "CIMRGBColor"})"));
    EXPECT_EQ(Convert(R"({"$class": "PresetColorRamp", "Colors": [{"$class": "RgbColor"}]})").status, 0);
    EXPECT_TRUE(Matches(Output(), R"({"Colors": [{"$class": "CIMRGBColor"}]})"));
    // Two runs have left just the input and the output: an object without parts gets no out.parts
    // folder, and no temporary file stays behind.
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"in.json", u"out.json"));
}

// One line for the one fault: for a layer, the library's own result says why, and becomes the reason.
TEST_F(ObjectFiles, SaysWhyNothingCameOutAndLeavesTheOutputAlone) {
    // Text that is not JSON stands in for an earlier result, so any write by a failed run would
    // show.
    const String out = folder.Write(u"out.json", "earlier");
    const std::pair<std::string, std::string> cases[] = {
        {R"({"$class": "PropertySet"})", ": no converter takes this kind of object\n"},
        {R"({"$class": "ForeignLayer", "Name": "Live"})", ": Live: Layer type is not supported\n"},
    };
    for (const auto& [json, reason] : cases) {
        const auto result = Convert(json);
        EXPECT_EQ(result.status, 1);
        // The whole error text is compared, not a piece of it, so a second line or a missing
        // newline fails the test too. Only the layer's reason carries a name, "Live", after the
        // path.
        EXPECT_EQ(result.errors, "mapweave: " + ToUtf8(folder.Path(u"in.json")) + reason);
        EXPECT_EQ(ReadText(out), "earlier");
    }
}

// The parts lie beside the output, and are named as the user named it, as it is.
TEST_F(ObjectFiles, EveryFileIsNamedAsTheUserNamedTheOutput) {
    folder.Write(u"in.json", R"({"$class": "GroupLayer", "Name": "g", "Layers": [
        {"$class": "FeatureLayer", "Name": "a"}, {"$class": "FeatureLayer", "Name": "b"}]})");
    // The paths are relative and are resolved against workingFolder. The test does not make og4,
    // so the run has to.
    const auto run = RunProgram({u"object", u"in.json", u"-v", u"--out", u"og4/group.json"},
                                {.workingFolder = folder.Path()});
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto lines = Split(FromUtf8(run.output), u"\n");
    // Three parts, the object itself and the summary make five lines; the sixth is the empty text
    // after the last newline. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 6U) << run.output;
    EXPECT_EQ(lines[3], u"wrote og4/group.json");
    // The count takes in the object: three parts and group.json make 4.
    EXPECT_TRUE(lines[4].starts_with(u"wrote 4 files in og4; ")) << ToUtf8(lines[4]);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].starts_with(u"wrote og4/group.parts/")) << ToUtf8(lines[i]);
        // Dropping the 6 characters of "wrote " leaves the path, such as og4/group.parts/ and what
        // follows, which must be found from the working folder.
        EXPECT_TRUE(FileExists(folder.Path(lines[i].substr(6)))) << ToUtf8(lines[i]);
    }
}

TEST_F(ObjectFiles, AFailedRunWritesNeitherTheObjectNorItsParts) {
    const std::string group = R"({"$class": "GroupLayer", "Name": "g", "Layers": [
        {"$class": "FeatureLayer", "Name": "a"}, {"$class": "FeatureLayer", "Name": "b"}]})";
    const String out = folder.Path(u"out.json");
    // Puts a folder where the output file should go, with something in it that must survive.
    ASSERT_TRUE(CreateFolder(JoinPath(out, u"kept")));
    const auto intoFolder = Convert(group);
    // An output path that is a folder gives status 2, while the failure to write the parts further
    // down gives 1.
    EXPECT_EQ(intoFolder.status, 2);
    EXPECT_THAT(intoFolder.errors, HasSubstr("out.json is a folder"));
    EXPECT_THAT(ListFolder(out), testing::ElementsAre(u"kept"));
    // No out.parts appears here, so the refusal leaves no part of the group on disk.
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"in.json", u"out.json"));

    // The parts cannot be written where a file stands in their folder's place.
    std::filesystem::remove_all(ToUtf8(out));
    // This works only after the folder of the same name has been removed above.
    folder.Write(u"out.json", "earlier");
    folder.Write(u"out.parts", "in the way");
    EXPECT_EQ(Convert(group).status, 1);
    EXPECT_EQ(ReadText(out), "earlier");
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"in.json", u"out.json", u"out.parts"));

    // With the obstacle gone the same group converts, which shows that nothing but the obstacle
    // made the run fail.
    std::filesystem::remove(ToUtf8(folder.Path(u"out.parts")));
    EXPECT_EQ(Convert(group).status, 0);
    EXPECT_THAT(ListFolder(folder.Path(u"out.parts")), testing::ElementsAre(u"Layers"));
}

TEST_F(ObjectFiles, AFailedRunTakesBackTheDataThatItCopied) {
    // A folder stands where the file of the second layer, "b", must go. The layer in memory comes
    // before it in the group, so there is copied data to take back.
    ASSERT_TRUE(CreateFolder(folder.Path(u"out.parts/Layers/b.json")));
    const auto result = Convert(R"({"$class": "GroupLayer", "Name": "g", "Layers": [)" + kLayerInMemory +
                                R"(, {"$class": "FeatureLayer", "Name": "b"}]})");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("b.json: this is a folder, not a file"));
    // Layers stays because the test made it before the run. The workspace.json that the next test
    // finds in out.parts after a good run must not be here.
    EXPECT_THAT(ListFolder(folder.Path(u"out.parts")), testing::ElementsAre(u"Layers"));
}

TEST_F(ObjectFiles, TheDataThatItCopiesGoesIntoTheFolderThatItMakes) {
    const String out = folder.Path(u"new/out.json");
    const auto result = RunProgram({u"object", folder.Write(u"in.json", kLayerInMemory), u"--out", out});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Status 0 is not enough: a run can succeed and still report an error for a symbol, as the
    // last test shows, so the text is searched as well.
    EXPECT_EQ(result.errors.find("error:"), std::string::npos) << result.errors;
    EXPECT_TRUE(FileExists(folder.Path(u"new/out.parts/workspace.json")));
}

// A renderer or class whose symbol does not convert keeps the empty reference that the symbol converter hands
// out, where it is converted alone and in a document; one that had no symbol keeps none.
TEST_F(ObjectFiles, ASymbolThatDoesNotConvertLeavesAnEmptyReference) {
    // The symbol is described without its IPersistStream interface, and that is what keeps it from
    // converting.
    const std::string unconvertible = R"({"$class": "SimpleLineSymbol", "$without": ["IPersistStream"]})";
    // Holds the three situations in one renderer: a default symbol that fails, a class "lost"
    // whose symbol fails, and a class "plain" that has no symbol.
    const std::string roads = R"({"$class": "FeatureLayer", "Name": "Roads", "FeatureClass": {
        "$class": "FeatureClass", "Name": "Roads", "ShapeType": 3, "WorkspaceName": {"$class": "WorkspaceName",
            "PathName": "city.db", "Factory": {"$class": "FileWorkspaceFactory"}},
        "Fields": [{"$class": "Field", "Name": "NAME", "Type": 4}]},
        "Renderer": {"$class": "UniqueValueRenderer", "FieldNames": ["NAME"], "UseDefaultSymbol": true,
            "DefaultSymbol": )" +
                              unconvertible + R"(, "LegendGroups": [{"$class": "RendererLegendGroup",
            "Classes": [{"$class": "UniqueValueLegendClass", "Label": "lost", "Symbol": )" +
                              unconvertible + R"(, "Values": ["A"]},
                {"$class": "UniqueValueLegendClass", "Label": "plain", "Symbol": null, "Values": ["B"]}]}]}})";
    // The same for a network: the renderers with ID 3 and 5 have a symbol that fails, and the one
    // with ID 1 has none.
    const std::string network = R"({"$class": "NetworkLayer", "Name": "Streets", "NetworkDataset": {
        "$class": "NetworkDataset", "Name": "Streets", "Sources": [{"$class": "NetworkSource", "Name": "Roads",
            "ElementType": 2}]},
        "Renderers": [{"$class": "NetworkEdgeRenderer", "RendererID": 3, "Symbol": )" +
                                unconvertible + R"(},
            {"$class": "NetworkElementRenderer", "RendererID": 5, "Symbol": )" +
                                unconvertible + R"(},
            {"$class": "NetworkElementRenderer", "RendererID": 1}]})";
    // An empty reference is an object with an empty name and a null symbol, which is not the same
    // as a plain null in its place.
    const std::string empty = R"({"$class": "CIMSymbolReference", "SymbolName": "", "Symbol": null})";
    const std::string classes = R"({"Renderer": {"DefaultSymbol": )" + empty + R"(, "Groups": [{"Classes": [
        {"Label": "lost", "Symbol": )" +
                                empty + R"(}, {"Label": "plain", "Symbol": null}]}]}})";
    // In the output the renderers are separate members: ID 5 becomes Renderer5 and ID 1 becomes
    // JunctionRenderer1.
    const std::string renderers = R"({"EdgeRenderer": {"Symbol": )" + empty +
                                  R"(}, "Renderer5": {"Symbol": )" + empty +
                                  R"(}, "JunctionRenderer1": {"Symbol": null}})";

    ASSERT_EQ(Convert(roads).status, 0);
    EXPECT_TRUE(Matches(Output(), classes));
    ASSERT_EQ(Convert(network).status, 0);
    EXPECT_TRUE(Matches(Output(), renderers));

    // Reuses both strings unchanged, so a difference from the runs above can only come from the
    // way `convert` handles them.
    const String document = folder.Write(u"both.pld", R"({"$class": "MapDocument", "PageLayout": {
        "$class": "PageLayout"}, "Maps": [{"$class": "Map", "Name": "All", "Layers": [)" +
                                                          roads + ", " + network + "]}]}");
    const auto converted = RunProgram({u"convert", document, u"--out", folder.Path(u"out")});
    ASSERT_EQ(converted.status, 0) << converted.errors;
    // The path is made of the map's name, "All", and the layer's name.
    EXPECT_TRUE(Matches(FromJson(ReadText(folder.Path(u"out/All/Roads.json"))), classes));
    EXPECT_TRUE(Matches(FromJson(ReadText(folder.Path(u"out/All/Streets.json"))), renderers));
}

// Every kind of layer whose symbols can fail names itself before the symbol converter's error, through
// `object` as through `convert`, at the top of a map and two groups deep, and so does the warning of the
// classes that it keeps without their symbol; the surface layers' symbols go to a converter of their own,
// which is given no layer, and no message of a layer in a group is the group's.
TEST_F(ObjectFiles, ASymbolErrorNamesItsLayerForEveryKind) {
    const std::string unconvertible = R"({"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]})";
    // A run of members without braces, to be spliced into the three surface layers.
    const std::string points = R"("Dataset": {"$class": "LasDataset", "Name": "soundings",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "survey"}})";
    // The name must equal the layer's own "Name" in the JSON: the expected message is built from
    // it, and the renaming below searches for it.
    const struct {
        std::string name, json;
    } cases[] = {
        {"Roads", R"({"$class": "FeatureLayer", "Name": "Roads", "FeatureClass": {"$class": "FeatureClass",
            "Name": "Roads", "ShapeType": 4, "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city.db"}},
            "Renderer": {"$class": "SimpleRenderer", "Symbol": )" + unconvertible + "}}"},
        {"Streets", R"({"$class": "NetworkLayer", "Name": "Streets", "NetworkDataset": {"$class": "NetworkDataset",
            "Name": "Streets", "Sources": [{"$class": "NetworkSource", "Name": "Roads", "ElementType": 2}]},
            "Renderers": [{"$class": "NetworkEdgeRenderer", "RendererID": 3, "Symbol": )" + unconvertible + "}]}"},
        {"Rules", R"({"$class": "TopologyLayer", "Name": "Rules", "DataSourceName": {"$class": "TopologyName",
            "Name": "Rules", "DirtyAreas": {"$class": "DatasetName", "Name": "D"}},
            "Renderers": [null, null, null, null, null, null, {"$class": "SimpleRenderer", "Symbol": )" +
                      unconvertible + "}]}"},
        {"Depths", R"({"$class": "TinLayer", "Name": "Depths", )" + points + R"(, "Renderers": [
            {"$class": "SingleSymbolSurfaceRendererA", "Symbol": )" + unconvertible + "}]}"},
        {"Ground", R"({"$class": "TerrainLayer", "Name": "Ground", )" + points + R"(, "Renderers": [
            {"$class": "SingleSymbolTerrainRenderer", "Symbol": )" + unconvertible + "}]}"},
        {"Points", R"({"$class": "LasDatasetLayer", "Name": "Points", )" + points + R"(, "Renderers": [
            {"$class": "SingleSymbolSurfaceRendererB", "Symbol": )" + unconvertible + "}]}"},
        {"Rainfall", R"({"$class": "DovelLayer", "Name": "Rainfall", "XMLText": "<layer><model kind='a'/></layer>",
            "DataSourceName": {"$class": "DovelDataSource", "XMLText": "<data/>", "Inputs": [
                {"$class": "WorkspaceName"}, {"$class": "DatasetName", "Name": "Samples"}]},
            "RendererCollection": {"$class": "DovelRendererCollection", "Visibilities": [true], "Renderers": [
                {"$class": "DovelRenderer2", "Breaks": [1, 2], "Symbol": )" + unconvertible + R"(,
                 "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
                     {"$class": "RendererLegendClass", "Symbol": )" + unconvertible + "}]}]}]}}"},
        // Their symbols go to a main converter of their own, whose messages stay with it.
        {"Wind", R"({"$class": "RasterLayer", "Name": "Wind", "Raster": {"$class": "Raster",
            "RasterDataset": {"$class": "RasterDataset", "Name": "wind", "WorkspaceName": {
                "$class": "WorkspaceName", "PathName": "data"}}},
            "Renderer": {"$class": "RasterVectorFieldRenderer", "Symbol": )" + unconvertible + "}}"},
        {"Photo", R"({"$class": "ImageServiceLayer", "Name": "Photo", "Symbol": )" + unconvertible + "}"},
    };
    // For "Roads" this gives "error: Roads: Layer uses a symbol that is not supported: (Simple
    // Fill Symbol)" and a newline.
    const auto errorOf = [](const std::string& name) {
        return "error: " + name + ": Layer uses a symbol that is not supported: (Simple Fill Symbol)\n";
    };
    std::string layers;
    for (const auto& [name, json] : cases) {
        const auto result = Convert(json);
        // A lost symbol is reported but does not fail the run.
        EXPECT_EQ(result.status, 0) << name << ": " << result.errors;
        EXPECT_THAT(result.errors, HasSubstr(errorOf(name))) << result.errors;
        // Catches a message without a name even when a named one was printed as well.
        EXPECT_THAT(result.errors, Not(HasSubstr("error: Layer uses"))) << result.errors;
        layers += (layers.empty() ? "" : ", ") + json;
    }

    // The same layers again, each renamed, in a group inside a group.
    std::string deep;
    // The suffix tells the two copies apart: "error: Roads: " does not occur in "error: Roads
    // deep: ".
    for (const auto& [name, json] : cases) {
        std::string renamed = json;
        const std::string named = R"("Name": ")" + name + '"';
        // Only the first match is renamed, so the layer's own name has to come before any equal
        // one; in "Roads" the feature class has the same name further on. If nothing matched,
        // replace would throw std::out_of_range.
        renamed.replace(renamed.find(named), named.size(), R"("Name": ")" + name + R"( deep")");
        deep += (deep.empty() ? "" : ", ") + renamed;
    }
    layers += R"(, {"$class": "GroupLayer", "Name": "Outer", "Layers": [{"$class": "GroupLayer",
        "Name": "Inner", "Layers": [)" + deep + "]}]}";

    const String document = folder.Write(u"all.pld", R"({"$class": "MapDocument", "PageLayout": {
        "$class": "PageLayout"}, "Maps": [{"$class": "Map", "Name": "All", "Layers": [)" + layers + "]}]}");
    const auto converted = RunProgram({u"convert", document, u"--out", folder.Path(u"out")});
    ASSERT_EQ(converted.status, 0) << converted.errors;
    // The log takes its name from the document, all.pld.
    const std::string log = ReadText(folder.Path(u"out/ImportLog/all_Import.xml"));
    for (const auto& [name, json] : cases) {
        for (const std::string& placed : {name, name + " deep"}) {
            EXPECT_THAT(converted.errors, HasSubstr(errorOf(placed)));
            // The closing tag makes the match exact, so "Roads deep" cannot pass for "Roads".
            EXPECT_THAT(log, HasSubstr("<ComponentName>" + placed + "</ComponentName>")) << placed;
        }
    }
    // A message credited to a group would read "error: Inner: " or "error: Outer: ", which the two
    // middle checks rule out.
    EXPECT_THAT(converted.errors,
                AllOf(Not(HasSubstr("error: Layer uses")), Not(HasSubstr(": Inner: ")),
                      Not(HasSubstr(": Outer: ")), HasSubstr("warning: Depths deep: Layer's symbology"),
                      HasSubstr("warning: Rainfall deep: Layer's symbology")))
        << converted.errors;
}

}  // namespace
}  // namespace test
