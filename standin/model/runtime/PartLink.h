#pragma once

#include <cstdint>

namespace model::part_link {

// The link from a part of an object to the next part, with the key of the part's interface in bits 48 to 55:
// parts are made by the million, and a word of each is a part of every object's cost. User addresses of x86-64
// and AArch64 Linux with four-level page tables lie below 2^48. The top byte is kept as the allocator gave it,
// since a heap that tags its blocks (AArch64's memory tagging, the hardware-assisted address sanitizer) holds a
// block's tag there and checks it at every access. An address in bits 48 to 55, which five-level page tables
// give a host that asks for one, cannot be linked.
inline constexpr int kKeyShift = 48;
inline constexpr uint32_t kMostKey = UINT8_MAX;
inline constexpr uintptr_t kKeyBits = uintptr_t{kMostKey} << kKeyShift;

constexpr bool CanLink(uintptr_t next, uint32_t key) {
    return (next & kKeyBits) == 0 && key <= kMostKey;
}

constexpr uintptr_t Link(uintptr_t next, uint32_t key) {
    return next | uintptr_t{key} << kKeyShift;
}

constexpr uintptr_t NextOf(uintptr_t link) {
    return link & ~kKeyBits;
}

constexpr uint32_t KeyOf(uintptr_t link) {
    return static_cast<uint32_t>((link & kKeyBits) >> kKeyShift);
}

}  // namespace model::part_link
