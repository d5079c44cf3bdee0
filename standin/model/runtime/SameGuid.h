#pragma once

#include <cstdint>
#include <cstring>

#include "com/Guid.h"

namespace model {

// The lookups of interfaces compare identities by the million; GUID's own comparison goes field by field and
// byte by byte, this one by two words.
inline bool SameGuid(const GUID& a, const GUID& b) {
    static_assert(sizeof(GUID) == 2 * sizeof(uint64_t));
    uint64_t first[2];
    uint64_t second[2];
    std::memcpy(first, &a, sizeof first);
    std::memcpy(second, &b, sizeof second);
    return ((first[0] ^ second[0]) | (first[1] ^ second[1])) == 0;
}

}  // namespace model
