#include "support/Test.h"

namespace test {
namespace {

TEST(Usage, HelpAndVersionSucceedAndNonsenseIsStatusTwo) {
    EXPECT_EQ(RunProgram({u"--help"}).status, 0);
    EXPECT_TRUE(RunProgram({u"--version"}).output.starts_with("mapweave 1."));
    EXPECT_EQ(RunProgram({}).status, 2);
    EXPECT_EQ(RunProgram({u"frobnicate"}).status, 2);
}

}  // namespace
}  // namespace test
