#pragma once

#include <cstdint>
#include <optional>

// A number as value = digits * 10^exponent.
struct DecimalDigits {
    uint64_t digits;
    int exponent;
};

// The fewest decimal digits that read back as the magnitude of `value`, and the nearest of such where there
// are several: the digits of std::to_chars's shortest form. Worked out here for numbers of a magnitude from
// about 3e-36 up to 2^54, which is nearly every number that a drawing or a document holds, at a quarter of
// to_chars's cost; nothing for others, which are left to it.
std::optional<DecimalDigits> ShortestDigits(double value);
