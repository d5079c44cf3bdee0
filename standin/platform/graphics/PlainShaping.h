#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "com/Bytes.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/PlacedGlyph.h"

namespace fonts {

// Shapes a line whose shaping gives each character the font's own glyph, placed by its advance and the
// font's adjustments of pairs, from the tables in the bytes of the font's file, without the shaper: a line
// of printable ASCII and Latin-1 (but the soft hyphen) in a face with no variations, no tables of other
// shaping models and no legacy kerning that the shaper would apply, whose glyphs are all in the character
// map (a letter with an accent has its own glyph, which the shaper then keeps) and none of which the font
// classes as a mark, a ligature or a component, and which no substitution and no positioning but of pairs may
// apply to, under the features on for it and the script and language system that the shaper chooses for it.
// It answers as the shaper does, to the glyph, cluster, advance and offset, or not at all. What it reads of
// the face is kept for its life.
class PlainShaper {
public:
    // The bytes must outlive the shaper; the face is the one numbered `index` in them. Not safe for two
    // threads at once.
    PlainShaper(ByteView file, int index);
    PlainShaper(const PlainShaper&) = delete;
    ~PlainShaper();

    // In visual order, in font units; nothing where the line is not shown to be plain.
    std::optional<std::vector<PlacedGlyph>> Shape(std::u32string_view text, const Shaping& shaping) const;

private:
    struct Face;
    std::unique_ptr<Face> m_face;  // null where the face is none that this reads
};

}  // namespace fonts
