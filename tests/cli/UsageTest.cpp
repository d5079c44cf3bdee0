#include <gmock/gmock.h>

#include "platform/runtime/Files.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Usage, HelpAndVersionSucceedAndNonsenseIsStatusTwo) {
    EXPECT_EQ(RunProgram({u"--help"}).status, 0);
    EXPECT_TRUE(RunProgram({u"--version"}).output.starts_with("mapweave 1."));
    EXPECT_EQ(RunProgram({}).status, 2);
    EXPECT_EQ(RunProgram({u"frobnicate"}).status, 2);
}

// Names are held as UTF-16 text, so another encoding would change the name of what is read or written.
TEST(Usage, NamesThatAreNotUtf8AreRefused) {
    const Folder folder;
    const std::string svg = ToUtf8(
        folder.Write(u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></svg>"));
    const std::string folderBytes = ToUtf8(folder.Path());
    const std::vector<std::vector<std::string>> runs = {
        {"marker", svg, "--out", folderBytes + "/o\xC3\x28.json"},
        {"marker", folderBytes + "/\xFF.svg", "--out", folderBytes + "/o.json"},
    };
    for (const auto& arguments : runs) {
        const ProgramResult result = RunProgramWithBytes(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.errors, testing::HasSubstr("is not UTF-8"));
    }
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"a.svg"));
    const ProgramResult kept = RunProgramWithBytes({"marker", svg, "--out", folderBytes + "/\xC3\xA9.json"});
    EXPECT_EQ(kept.status, 0) << kept.errors;
    EXPECT_TRUE(FileExists(folder.Path(u"\u00E9.json")));
}

}  // namespace
}  // namespace test
