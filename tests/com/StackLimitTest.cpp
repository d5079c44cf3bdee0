#include <pthread.h>

#include <thread>

#include "com/StackLimit.h"
#include "support/Test.h"

namespace test {
namespace {

uintptr_t LibraryLimit() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* lowest = nullptr;
    size_t size = 0;
    size_t guard = 0;
    pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_getguardsize(&attributes, &guard);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(lowest) + guard;
}

// The first thread's limit is worked out without the process's mappings, which the C library reads for it.
TEST(StackLimit, IsTheCLibrarysOnTheFirstThreadAndOnAnother) {
    ASSERT_NE(LibraryLimit(), 0u);
    EXPECT_EQ(StackLimit(), LibraryLimit());
    uintptr_t other = 0;
    uintptr_t expected = 1;
    std::thread([&] {
        other = StackLimit();
        expected = LibraryLimit();
    }).join();
    EXPECT_EQ(other, expected);
    EXPECT_NE(other, StackLimit());
}

}  // namespace
}  // namespace test
