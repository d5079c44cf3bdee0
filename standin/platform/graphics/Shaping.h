#pragma once

#include <freetype/freetype.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/Fonts.h"

// Text shaping over a FreeType face, for the faces of Fonts.cpp alone.
namespace fonts {

class Shaper {
public:
    // The face must outlive the shaper. Neither is safe for two threads at once.
    explicit Shaper(FT_Face face);
    // From the bytes of a font's file, which must outlive the shaper, with the face's number in the file and
    // the units per em that FreeType reads from it: the face that HarfBuzz makes of a FreeType face whose
    // file lies in memory, without one.
    Shaper(ByteView file, int index, int unitsPerEm);
    Shaper(const Shaper&) = delete;
    ~Shaper();

    struct Placed {
        uint32_t index;    // of the glyph
        uint32_t cluster;  // the offset in the text of the first character that the glyph shows
        double advance, x, y;
    };

    // In visual order, in font units.
    std::vector<Placed> Shape(std::u32string_view text, const Shaping& shaping) const;

private:
    struct Font;
    std::unique_ptr<Font> m_font;
};

}  // namespace fonts
