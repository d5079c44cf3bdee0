#include <unistd.h>

#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Paths, BothSeparatorsCount) {
    constexpr TextView kPath = u"c:\\maps.old/town\\city.tar.pld";
    EXPECT_EQ(FolderOf(kPath), u"c:\\maps.old/town");
    EXPECT_EQ(StemOf(kPath), u"city.tar");
    EXPECT_EQ(WithExtension(kPath, u".png"), u"c:\\maps.old/town\\city.tar.png");
    EXPECT_EQ(ExtensionOf(u"maps.old\\city"), u"");
    EXPECT_EQ(FolderOf(u"/city"), u"/");
}

TEST(Paths, NeitherDotsNorLinksNorASharedPrefixLeadInsideAFolder) {
    const Folder folder;
    folder.Write(u"package/a", "");
    ASSERT_EQ(symlink("..", NativePath(folder.Path(u"package/up")).c_str()), 0);
    EXPECT_TRUE(IsInsideFolder(folder.Path(u"package\\new\\..\\b"), folder.Path(u"package")));
    for (const char16_t* outside : {u"package\\..\\b", u"package/up/b", u"package2/b"}) {
        EXPECT_FALSE(IsInsideFolder(folder.Path(outside), folder.Path(u"package"))) << ToUtf8(outside);
    }
}

TEST(Files, AFailedReplacementLeavesNothingBehindAndAMoveNeverOverwrites) {
    const Folder folder;
    const String first = folder.Write(u"taken/first", "1");
    const String second = folder.Write(u"taken/second", "2");
    EXPECT_TRUE(FAILED(ReplaceFile(folder.Path(u"taken"), AsBytes("x"))));
    EXPECT_EQ(ListFolder(folder.Path()), std::vector<String>{u"taken"});
    EXPECT_FALSE(MoveFileW(first, second));
    EXPECT_EQ(ReadText(second), "2");
}

TEST(Files, TheStartOfAFileIsAtMostTheFile) {
    const Folder folder;
    const String path = folder.Write(u"short", "abc");
    const std::pair<size_t, std::string_view> cases[] = {{0, ""}, {2, "ab"}, {3, "abc"}, {8, "abc"}};
    for (const auto& [count, expected] : cases) {
        Bytes start{'x'};
        ASSERT_EQ(ReadFileStart(path, count, start), S_OK);
        EXPECT_EQ(AsChars(start), expected) << count;
    }
    Bytes start;
    EXPECT_EQ(ReadFileStart(folder.Path(u"missing"), 2, start), STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace test
