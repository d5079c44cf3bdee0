#pragma once

#include <cstdint>

namespace model::part_link {

// The link from a part of an object to the next part, or from the last to the object itself, with bit 0 set,
// the key of the part's interface in bits 48 to 54 and, in bit 55, whether its block has a destructor to run:
// parts are made by the million, and each word of theirs is a part of every object's cost. Parts and objects
// lie at even addresses. User addresses of x86-64 and AArch64 Linux with four-level page tables lie below
// 2^48. The top byte is kept as the allocator gave it, since a heap that tags its blocks (AArch64's memory
// tagging, the hardware-assisted address sanitizer) holds a block's tag there and checks it at every access.
// An address in bits 48 to 55, which five-level page tables give a host that asks for one, cannot be linked.
inline constexpr int kKeyShift = 48;
inline constexpr uint32_t kMostKey = 0x7F;
inline constexpr uintptr_t kKeyBits = uintptr_t{kMostKey} << kKeyShift;
inline constexpr uintptr_t kDestroyedBit = uintptr_t{1} << 55;
inline constexpr uintptr_t kOwnerBit = 1;
inline constexpr uintptr_t kLinkBits = kKeyBits | kDestroyedBit | kOwnerBit;

constexpr bool CanLink(uintptr_t next, uint32_t key) {
    return (next & kLinkBits) == 0 && key <= kMostKey;
}

constexpr uintptr_t Link(uintptr_t next, uint32_t key, bool destroyed = false, bool toOwner = false) {
    return next | uintptr_t{key} << kKeyShift | (destroyed ? kDestroyedBit : 0) | (toOwner ? kOwnerBit : 0);
}

constexpr uintptr_t NextOf(uintptr_t link) {
    return link & ~kLinkBits;
}

constexpr uint32_t KeyOf(uintptr_t link) {
    return static_cast<uint32_t>((link & kKeyBits) >> kKeyShift);
}

constexpr bool IsDestroyed(uintptr_t link) {
    return link & kDestroyedBit;
}

// Whether the link leads to the object rather than to another part.
constexpr bool IsToOwner(uintptr_t link) {
    return link & kOwnerBit;
}

}  // namespace model::part_link
