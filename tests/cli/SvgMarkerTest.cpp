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
    EXPECT_TRUE(Matches(FromJson(marker),
                        R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{}, {}, {}, {}, {}]})"));

    const ProgramResult refused =
        RunProgram({u"marker", folder.Write(u"broken.svg", "<svg><g></svg>"), u"--out", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("broken.svg"), std::string::npos);
    EXPECT_EQ(ReadText(out), marker);
}

}  // namespace
}  // namespace test
