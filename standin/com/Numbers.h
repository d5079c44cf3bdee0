#pragma once

#include <cstdint>
#include <limits>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Drops the fraction. Where a plain cast would be undefined it gives the nearest limit, and 0 for NaN.
template <class Integer = int32_t>
constexpr Integer Truncate(double value) {
    using Range = std::numeric_limits<Integer>;
    if (value != value) return 0;
    if (value <= static_cast<double>(Range::min())) return Range::min();
    if (value >= static_cast<double>(Range::max())) return Range::max();
    return static_cast<Integer>(value);
}
