#pragma once

#include <cstdint>

// The lowest address that the calling thread's stack may grow down to, above its guard; zero when it is unknown.
uintptr_t StackLimit();

// What the C library answers for the calling thread: for the first thread it reads the process's mappings.
uintptr_t LibraryStackLimit();
