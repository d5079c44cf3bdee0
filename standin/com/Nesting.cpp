#include "com/Nesting.h"

#include "com/Limits.h"
#include "com/StackLimit.h"

bool Nesting::StackHasRoom() {
    static thread_local const uintptr_t limit = StackLimit();
    // The frame's own address: under AddressSanitizer local variables may live elsewhere.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return limit == 0 || here < limit || here - limit >= limits::kStackReserve;
}
