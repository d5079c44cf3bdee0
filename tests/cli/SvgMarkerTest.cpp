#include "support/Test.h"

namespace test {
namespace {

TEST(SvgMarkerTest, TheExampleConvertsAndMalformedXmlLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Path(u"marker.json");
    const ProgramResult converted = RunProgram({u"marker", SourcePath(u"examples/buoy.svg"), u"--out", out});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.errors, "");
    const std::string marker = ReadText(out);
    EXPECT_TRUE(
        Matches(FromJson(marker), R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{}, {}, {}, {}]})"));

    const ProgramResult refused =
        RunProgram({u"marker", folder.Write(u"broken.svg", "<svg><g></svg>"), u"--out", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("broken.svg"), std::string::npos);
    EXPECT_EQ(ReadText(out), marker);
}

TEST(SvgMarkerTest, ARefusedDocumentIsSaidToBeMalformedOrToGoTooFar) {
    const Folder folder;
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep = "<g>" + deep + "</g>";
    const std::pair<std::string, std::string> cases[] = {
        {"<svg><g></svg>", "broken.svg: not a well-formed SVG document\n"},
        {"<svg><rect/></svg>", "broken.svg: not a well-formed SVG document\n"},
        {"<svg xmlns='http://www.w3.org/2000/svg'>" + deep + "</svg>",
         "broken.svg: the SVG document nests or repeats too much\n"},
    };
    for (const auto& [document, message] : cases) {
        const ProgramResult refused =
            RunProgram({u"marker", folder.Write(u"broken.svg", document), u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.errors.ends_with(message)) << refused.errors;
    }
}

// The document is read as it is parsed, and what cannot be read is refused before that, as any input is.
TEST(SvgMarkerTest, AFileThatCannotBeReadIsSaidToBeMissingOrEmpty) {
    const Folder folder;
    CreateFolder(folder.Path(u"folder.svg"));
    const std::pair<String, std::string> cases[] = {
        {folder.Path(u"missing.svg"), "missing.svg: there is no such file\n"},
        {folder.Path(u"folder.svg"), "folder.svg: there is no such file\n"},
        {folder.Write(u"empty.svg", ""), "empty.svg: the file is empty\n"},
    };
    for (const auto& [input, message] : cases) {
        const ProgramResult refused = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.errors.ends_with(message)) << refused.errors;
        EXPECT_FALSE(FileExists(folder.Path(u"m.json")));
    }
}

}  // namespace
}  // namespace test
