#include <gmock/gmock.h>

#include <filesystem>

#include "platform/runtime/Paths.h"
#include "support/Test.h"

// Libraries that stand in for outside ones and lack every function come first where the loader looks, so
// that the program stops at its first call into one of them, part way through a command.
namespace test {
namespace {

using testing::HasSubstr;

// The status with which the loader refuses a program whose library is missing or lacks a function.
constexpr int kUnloadable = 127;

// As at the start of a program that links the library, nothing of the run is left: neither the files that it
// had written into its temporary folder nor the folders that it had made for its output.
TEST(MissingLibrary, ACommandStoppedAtItsFirstCallLeavesNothingOfItsRun) {
    const Folder folder, temporary;
    for (const char16_t* name : {u"beacon.png", u"harbour.pld", u"webmap.json"})
        ASSERT_TRUE(CopyFileW(SourcePath(String(u"examples/") + name), folder.Path(name)));
    const struct {
        std::vector<String> arguments;
        const char* reason;
    } cases[] = {
        // The picture is copied into the temporary folder before it is read, and the library makes its own
        // file beside the copy.
        {{u"thumbnail", u"beacon.png", u"--out", u"beacon.out.png"},
         "lacks png_image_begin_read_from_memory"},
        // The output's folders are made before the conversion, which writes its log into them as it goes.
        {{u"convert", u"harbour.pld", u"--out", u"new/harbour"}, "cannot load"},
        // The library begins its document in the temporary folder before the basemap tells its coordinate
        // system.
        {{u"webmap", u"webmap.json", u"--out", u"new/web.pld"}, "lacks proj_context_create"},
    };
    const auto before = FolderContents(folder.Path());
    for (const auto& [arguments, reason] : cases) {
        std::vector<String> run = arguments;
        for (const size_t at : {size_t(1), size_t(3)}) run[at] = folder.Path(run[at]);
        const auto result =
            RunProgram(run, {.environment = {"LD_LIBRARY_PATH=" + NativePath(BuildPath(u"lacking")),
                                             "TMPDIR=" + NativePath(temporary.Path())}});
        const std::string command = ToUtf8(run[0]);
        EXPECT_EQ(result.status, kUnloadable) << command << result.errors;
        EXPECT_THAT(result.errors, HasSubstr(reason)) << command;
        EXPECT_TRUE(FolderContents(folder.Path()) == before) << command;
        EXPECT_TRUE(std::filesystem::is_empty(NativePath(temporary.Path()))) << command;
    }
}

}  // namespace
}  // namespace test
