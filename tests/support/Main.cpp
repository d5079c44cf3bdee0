#include "host/Library.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

const ServerModule* g_library = nullptr;

// A converter caught in a cycle of references shows here, even in a build without the leak checker.
class NothingLeftAlive : public testing::Environment {
    void TearDown() override {
        EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK) << "a library object leaked";
    }
};

// Each test is a run of its own, with all the pictures of a command and all the downloads of a run for
// itself.
class PictureBudgetForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        imaging::SetPictureBudget(std::make_shared<imaging::PictureBudget>());
        net::SetDownloadBudget(nullptr);
    }
};

}  // namespace

const ServerModule& Library() {
    return *g_library;
}

}  // namespace test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new test::NothingLeftAlive());
    testing::UnitTest::GetInstance()->listeners().Append(new test::PictureBudgetForEachTest());

    const test::Folder home;
    for (const char* name : {"HOME", "TMPDIR"}) setenv(name, NativePath(home.Path()).c_str(), 1);
    unsetenv("MAPWEAVE_REGISTRY");
    // What the program keeps between runs, such as the font configuration's answers, goes below that home
    // too.
    unsetenv("XDG_CACHE_HOME");
    // What a text measures depends on its font, and so on the fonts of the machine but for these.
    setenv("FONTCONFIG_FILE", NativePath(test::SourcePath(u"tests/support/fonts/fonts.conf")).c_str(), 1);

    const host::Library library;
    test::g_library = &library;
    return RUN_ALL_TESTS();
}
