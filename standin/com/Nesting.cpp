/*
 * Looks up each thread's stack limit once and tests the remaining stack against it.
 */
#include "com/Nesting.h"

#include "com/Limits.h"
#include "com/StackLimit.h"

uintptr_t Nesting::ThreadStackLimit() {
    static thread_local const uintptr_t limit = StackLimit();
    return limit;
}

bool Nesting::StackHasRoom() {
    return StackHasRoom(ThreadStackLimit());
}
