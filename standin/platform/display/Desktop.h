#pragma once

#include <cstdint>

namespace display {

// The only window there is.
constexpr int32_t GetDesktopWindow() {
    return 1;
}

}  // namespace display
