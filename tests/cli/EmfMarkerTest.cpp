#include "support/Emf.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(EmfMarkerTest, LeftOutContentIsReportedAndDamageLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Path(u"marker.json");
    const Bytes file = Emf({{GRADIENTFILL}, {RECTANGLE, 10, 5, 30, 25}}).File();

    const ProgramResult partial =
        RunProgram({u"marker", folder.Write(u"a.EMF", AsChars(file)), u"--out", out});
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(partial.errors, "warning: " + ToUtf8(folder.Path(u"a.EMF")) + ": 1 gradient left out\n");
    const std::string marker = ReadText(out);
    EXPECT_TRUE(Matches(FromJson(marker), R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{}]})"));

    for (const size_t size : {10, 120}) {
        const String cut = folder.Write(u"cut.emf", AsChars(file).substr(0, size));
        const ProgramResult refused = RunProgram({u"marker", cut, u"--out", out});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.errors.find("cut.emf"), std::string::npos);
        EXPECT_EQ(ReadText(out), marker);
    }
}

TEST(EmfMarkerTest, AMetafileOfWhichNothingComesOutFailsAndLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Write(u"marker.json", "earlier");
    const Bytes file = Emf({{GRADIENTFILL}, {GRADIENTFILL}}).File();
    const ProgramResult refused =
        RunProgram({u"marker", folder.Write(u"a.emf", AsChars(file)), u"--out", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errors.ends_with("a.emf: nothing in it can be drawn; left out: 2 gradients\n"))
        << refused.errors;
    EXPECT_EQ(ReadText(out), "earlier");
}

}  // namespace
}  // namespace test
