#pragma once

#include <optional>

#include "platform/graphics/FontTables.h"

namespace fonts {

// The Unicode subtable of a face's character map (cmap) that the shaper chooses, in the formats that cover
// the fonts installed (4 and 12). Nothing where the shaper would choose a symbol subtable or another format,
// or where any subtable is not whole. Throws BrokenFont where the map's list is cut short.
class CharacterMap {
public:
    static std::optional<CharacterMap> Of(const FontBytes& cmap);

    // The glyph of a character, 0 where the subtable has none. Throws BrokenFont where the subtable is
    // broken.
    uint32_t GlyphOf(char32_t character) const;

private:
    explicit CharacterMap(FontBytes subtable) : m_subtable(subtable) {}

    uint32_t SegmentGlyph(char32_t character) const;
    uint32_t GroupGlyph(char32_t character) const;

    FontBytes m_subtable;
};

}  // namespace fonts
