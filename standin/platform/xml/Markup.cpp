/*
 * Tells markup from other data by skipping a byte-order mark and white space and letting the next
 * character decide.
 */
#include "platform/xml/Markup.h"

#include <algorithm>

namespace xml {

bool StartsAsMarkup(ByteView bytes) {
    constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    if (bytes.size() >= 3 && std::equal(std::begin(kUtf8Mark), std::end(kUtf8Mark), bytes.begin())) {
        bytes = bytes.subspan(3);
    }
    const bool wide = bytes.size() >= 2 &&
                      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
    const size_t step = wide ? 2 : 1;
    // Where the low byte of a unit lies: after FE FF, "<" comes as 00 3C, so it is the second.
    const size_t low = wide && bytes[0] == 0xFE ? 1 : 0;
    for (size_t at = wide ? 2 : 0; at + step <= bytes.size(); at += step) {
        const uint8_t unit = bytes[at + low];
        if (wide && bytes[at + 1 - low] != 0) return false;
        if (unit == '<') return true;
        if (unit != ' ' && unit != '\t' && unit != '\n' && unit != '\r') return false;
    }
    return false;
}

}  // namespace xml
