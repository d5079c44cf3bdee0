#include <gmock/gmock.h>
#include <zlib.h>

#include <stdexcept>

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

TEST(OutsideLibrary, AMissingLibraryOrFunctionThrowsAndNamesIt) {
    const OutsideLibrary absent{"libabsent-mapweave.so.0"};
    const LazyFunction<decltype(::zlibVersion)> fromAbsent{absent, "zlibVersion"};
    EXPECT_THAT([&] { fromAbsent(); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("libabsent-mapweave.so.0")));
    const LazyFunction<decltype(::zlibVersion)> lacking{kZlib, "zlibVersionOfNothing"};
    EXPECT_THAT([&] { lacking(); },
                testing::ThrowsMessage<std::runtime_error>(testing::AllOf(
                    testing::HasSubstr("libz.so.1"), testing::HasSubstr("zlibVersionOfNothing"))));
}

}  // namespace
}  // namespace platform
