#include <thread>

#include "com/StackLimit.h"
#include "support/Test.h"

namespace test {
namespace {

// The first thread's limit is worked out without the process's mappings, which the C library reads for it.
TEST(StackLimit, IsTheCLibrarysOnTheFirstThreadAndOnAnother) {
    ASSERT_NE(LibraryStackLimit(), 0u);
    EXPECT_EQ(StackLimit(), LibraryStackLimit());
    uintptr_t other = 0;
    uintptr_t expected = 1;
    std::thread([&] {
        other = StackLimit();
        expected = LibraryStackLimit();
    }).join();
    EXPECT_EQ(other, expected);
    EXPECT_NE(other, StackLimit());
}

}  // namespace
}  // namespace test
