#pragma once

#include <freetype/freetype.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/PlacedGlyph.h"

// Text shaping over a FreeType face, for the faces of Fonts.cpp alone.
namespace fonts {

class Shaper {
public:
    // The face must outlive the shaper. Neither is safe for two threads at once.
    explicit Shaper(FT_Face face);
    // From the bytes of a font's file, which must outlive the shaper, with the face's number in the file and
    // the units per em that FreeType reads from it: the face that HarfBuzz makes of a FreeType face whose
    // file lies in memory, without one. A line that the font's tables show to be plain is shaped from them,
    // as HarfBuzz shapes it, and HarfBuzz is loaded only for the first line that is not.
    Shaper(ByteView file, int index, int unitsPerEm);
    Shaper(const Shaper&) = delete;
    ~Shaper();

    using Placed = PlacedGlyph;

    // In visual order, in font units.
    std::vector<Placed> Shape(std::u32string_view text, const Shaping& shaping) const;

private:
    struct Font;
    struct Source;
    const Font& HarfBuzzFont() const;

    std::unique_ptr<Source> m_source;
    mutable std::unique_ptr<Font> m_font;
};

}  // namespace fonts
