#include "com/Nesting.h"

#include <pthread.h>

#include <cstdint>

#include "com/Limits.h"

namespace {

// The lowest address of the calling thread's stack, which grows down towards it; zero when it is unknown.
uintptr_t StackLimit() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* lowest = nullptr;
    size_t size = 0;
    size_t guard = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0 &&
                       pthread_attr_getguardsize(&attributes, &guard) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<uintptr_t>(lowest) + guard : 0;
}

}  // namespace

bool Nesting::StackHasRoom() {
    static thread_local const uintptr_t limit = StackLimit();
    // The frame's own address: under AddressSanitizer local variables may live elsewhere.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return limit == 0 || here < limit || here - limit >= limits::kStackReserve;
}
