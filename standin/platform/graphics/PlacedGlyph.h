#pragma once

#include <cstdint>

namespace fonts {

// A glyph as shaping places it, in font units.
struct PlacedGlyph {
    uint32_t index;    // of the glyph
    uint32_t cluster;  // the offset in the text of the first character that the glyph shows
    double advance, x, y;
};

}  // namespace fonts
