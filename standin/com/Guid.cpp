/*
 * Formats, creates and hashes GUIDs, the last two through integers that cover all 16 bytes.
 */
#include "com/Guid.h"

#include <array>
#include <bit>
#include <random>

#include "com/Format.h"

std::u16string GuidText(const GUID& guid) {
    const uint8_t* tail = guid.Data4;
    return Format(u"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
                  tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

GUID NewGuid() {
    thread_local std::random_device random;
    auto guid = std::bit_cast<GUID>(std::array{random(), random(), random(), random()});
    // Keeps 12 random bits under version 4 in the top four: 0xABCD becomes 0x4BCD.
    guid.Data3 = (guid.Data3 & 0x0FFF) | 0x4000;
    // Sets the top two bits to 10, the standard variant: 0xFF becomes 0xBF.
    guid.Data4[0] = (guid.Data4[0] & 0x3F) | 0x80;
    return guid;
}

size_t GuidHash::operator()(const GUID& guid) const {
    const auto halves = std::bit_cast<std::array<uint64_t, 2>>(guid);
    return halves[0] ^ halves[1];
}
