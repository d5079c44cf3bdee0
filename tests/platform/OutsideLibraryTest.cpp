#include <gmock/gmock.h>
#include <zlib.h>

#include "platform/runtime/OutsideLibrary.h"

namespace platform {
namespace {

const OutsideLibrary kZlib{"libz.so.1"};
OUTSIDE_FUNCTION(kZlib, zlibVersion);
OUTSIDE_FUNCTION(kZlib, adler32);

TEST(OutsideLibrary, AFunctionIsOpenedAtItsFirstCallAndAnswersAsItself) {
    EXPECT_STREQ(zlibVersion(), ZLIB_VERSION);
    const auto* text = reinterpret_cast<const Bytef*>("Wikipedia");
    EXPECT_EQ(adler32(1, text, 9), 0x11E60398u);
    EXPECT_EQ(adler32(1, text, 9), 0x11E60398u);
}

// As the loader would have at the start: no failure that a caller could take for an empty answer.
TEST(OutsideLibrary, AMissingLibraryOrFunctionStopsTheProgramAndNamesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OutsideLibrary absent{"libabsent-mapweave.so.0"};
    const LazyFunction<decltype(::zlibVersion)> fromAbsent{absent, "zlibVersion"};
    EXPECT_EXIT(fromAbsent(), testing::ExitedWithCode(127), "cannot load libabsent-mapweave\\.so\\.0");
    const LazyFunction<decltype(::zlibVersion)> lacking{kZlib, "zlibVersionOfNothing"};
    EXPECT_EXIT(lacking(), testing::ExitedWithCode(127), "libz\\.so\\.1 lacks zlibVersionOfNothing");
}

}  // namespace
}  // namespace platform
