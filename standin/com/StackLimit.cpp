#include "com/StackLimit.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

namespace {

// The same for the first thread, without the mappings: its stack ends with the page that holds the program's file
// name, which the kernel puts at the top as it starts a program, and it may grow down by the limit on a stack's
// size, whole pages of it. Zero where that does not hold: another thread, no name, no limit, or a frame outside.
uintptr_t FirstThreadLimit() {
    if (getpid() != gettid()) return 0;
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    rlimit limit{};
    if (!name || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t top = (reinterpret_cast<uintptr_t>(name) + strlen(name) + page) & ~(page - 1);
    const uintptr_t size = limit.rlim_cur & ~(page - 1);
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here >= top || size > top || here < top - size) return 0;
    return top - size;
}

}  // namespace

// For the first thread the C library reads and parses the whole of /proc/self/maps to find the top of its stack,
// 170 K instructions, more than a small marker's playing.
uintptr_t LibraryStackLimit() {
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

uintptr_t StackLimit() {
    const uintptr_t first = FirstThreadLimit();
    return first != 0 ? first : LibraryStackLimit();
}
