#pragma once

#include <cstdint>

// The lowest address that the calling thread's stack may grow down to, above its guard; zero when it is unknown.
uintptr_t StackLimit();
