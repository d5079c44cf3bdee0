#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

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

// Whether the thread waits in pause(), as one does that the end of the program holds.
bool Paused(pid_t thread) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return call >> number && number == SYS_pause;
}

// Ends with the count of the threads that made the private temporary folder or a temporary path once the
// paths were closed, each of the others having been seen waiting.
[[noreturn]] void MakeOnceClosed() {
    CloseTemporaryPaths();
    std::atomic<int> made = 0;
    std::atomic<pid_t> threads[2] = {0, 0};
    std::thread([&] {
        threads[0] = gettid();
        TemporaryFolder();
        ++made;
    }).detach();
    std::thread([&] {
        threads[1] = gettid();
        const TemporaryPath path(u".tmp", TemporaryFolderBase());
        ++made;
    }).detach();
    for (const auto& thread : threads) {
        while (made == 0 && (thread == 0 || !Paused(thread))) std::this_thread::yield();
    }
    std::_Exit(made);
}

// Once a program that ends has begun its last clean-up, a thread that would make the private temporary folder
// or a temporary path waits for the end, where it could make one that the clean-up had already looked for.
TEST(Files, NothingTemporaryIsMadeOnceTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeOnceClosed(), testing::ExitedWithCode(0), "");
}

// Ends with 1 when a thread made the file at a temporary path that was listed before the program began to end,
// after the first clean-up, and the last clean-up left it; with 0 once the thread is seen waiting.
[[noreturn]] void WriteOnceClosed(const String& folder) {
    const TemporaryPath listed(u".pld", folder);
    // As the end does: a first clean-up, before what a withdrawal undoes, and the last once closed.
    RemoveTemporaryPaths();
    CreateFolder(folder);
    CloseTemporaryPaths();
    std::atomic<bool> written = false;
    std::atomic<pid_t> thread = 0;
    std::thread([&] {
        thread = gettid();
        AppendToFile(listed.Path(), [](std::ostream& out) { out << "document"; });
        written = true;
    }).detach();
    while (!written && (thread == 0 || !Paused(thread))) std::this_thread::yield();
    RemoveTemporaryPaths();
    std::_Exit(ListFolder(folder).empty() ? 0 : 1);
}

// A path listed before the program began to end is not filled after its clean-up removed what it held, where
// a command's thread could write the file or move it into place after the clean-up had looked.
TEST(Files, NothingIsWrittenAtATemporaryPathOnceTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Folder folder;
    EXPECT_EXIT(WriteOnceClosed(folder.Path()), testing::ExitedWithCode(0), "");
}

// Ends with 1 when a thread made a file or folder at a temporary path that was listed before the program
// began to end, once its last clean-up was over; with 0 once the thread is seen waiting and nothing is there.
using Maker = std::function<void(const String& path, const String& source)>;
[[noreturn]] void MakeAfterTheEnd(const String& folder, const Maker& make) {
    const TemporaryPath listed(u".pld", folder);
    CloseTemporaryPaths();
    RemoveTemporaryPaths();
    // The folder stays where something else fills it, as another run may.
    const String source = JoinPath(folder, u"template.pld");
    CreateFolder(folder);
    AppendToFile(source, AsBytes("document"));
    std::atomic<bool> made = false;
    std::atomic<pid_t> thread = 0;
    std::thread([&] {
        thread = gettid();
        make(listed.Path(), source);
        made = true;
    }).detach();
    while (!made && (thread == 0 || !Paused(thread))) std::this_thread::yield();
    std::_Exit(KindOf(listed.Path()) == PathKind::None ? 0 : 1);
}

// Nothing made at a listed path after the last clean-up stays, whichever way it is made, where a thread that
// had taken the path before the end could copy or move a file there, or make a folder, once the clean-up had
// looked.
TEST(Files, NothingIsMadeAtATemporaryPathAfterTheLastCleanUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Folder folder;
    const std::pair<const char*, Maker> makers[] = {
        {"append", [](const String& path, const String&) { AppendToFile(path, AsBytes("document")); }},
        {"replace", [](const String& path, const String&) { ReplaceFile(path, AsBytes("document")); }},
        {"copy", [](const String& path, const String& source) { CopyFileW(source, path); }},
        {"move", [](const String& path, const String& source) { MoveFileW(source, path); }},
        {"folder", [](const String& path, const String&) { CreateFolder(JoinPath(path, u"deeper")); }},
    };
    for (const auto& [name, make] : makers) {
        EXPECT_EXIT(MakeAfterTheEnd(folder.Path(), make), testing::ExitedWithCode(0), "") << name;
    }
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
    // what is no regular file is not read, nor opened, since a pipe would wait for a writer
    ASSERT_EQ(mkfifo(NativePath(folder.Path(u"pipe")).c_str(), 0600), 0);
    for (const String& other : {folder.Path(u"missing"), folder.Path(u"pipe"), folder.Path()}) {
        Bytes start;
        EXPECT_EQ(ReadFileStart(other, 2, start), STG_E_FILENOTFOUND) << ToUtf8(other);
    }
}

TEST(Files, AReplacementSaysWhyItFailsAndKeepsThePermissionsOfWhatItReplaces) {
    const Folder folder;
    EXPECT_EQ(ReplaceFile(folder.Path(u"missing/file"), AsBytes("x")), STG_E_PATHNOTFOUND);
    const String readOnly = folder.Write(u"read-only", "1");
    const String own = folder.Write(u"own", "1");
    ASSERT_EQ(chmod(NativePath(readOnly).c_str(), 0444), 0);
    ASSERT_EQ(chmod(NativePath(own).c_str(), 0600), 0);

    EXPECT_EQ(ReplaceFile(readOnly, AsBytes("2")), kReadOnlyFile);
    EXPECT_EQ(ReplaceFile(own, AsBytes("2")), S_OK);
    EXPECT_EQ(ReadText(readOnly), "1");
    EXPECT_EQ(ReadText(own), "2");
    struct stat status {};
    ASSERT_EQ(stat(NativePath(own).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ListFolder(folder.Path()), (std::vector<String>{u"own", u"read-only"}));
}

TEST(Files, AFileThatWasReadIsKnownUnderEachOfItsNames) {
    const Folder folder;
    const String read = folder.Write(u"read", "1");
    const String unread = folder.Write(u"unread", "2");
    Bytes content;
    ASSERT_EQ(ReadFile(read, content), S_OK);
    ASSERT_EQ(symlink(NativePath(read).c_str(), NativePath(folder.Path(u"symbolic")).c_str()), 0);
    ASSERT_EQ(link(NativePath(read).c_str(), NativePath(folder.Path(u"hard")).c_str()), 0);
    for (const char16_t* name : {u"read", u"./read", u"symbolic", u"hard"}) {
        EXPECT_EQ(ReadEarlier(folder.Path(name)), read) << ToUtf8(name);
    }
    EXPECT_EQ(ReadEarlier(unread), std::nullopt);
    EXPECT_EQ(ReadEarlier(folder.Path(u"missing")), std::nullopt);

    // A file made after one that was read has gone may take its number.
    const String gone = folder.Write(u"gone", "3");
    ASSERT_EQ(ReadFile(gone, content), S_OK);
    ASSERT_TRUE(DeleteFileW(gone));
    EXPECT_EQ(ReadEarlier(folder.Write(u"new", "4")), std::nullopt);
}

}  // namespace
}  // namespace test
