#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/LayoutTables.h"

// What the lookups of a face's substitution and positioning tables do to a run of glyphs of which none is a
// mark, a ligature or a component of one, read from the tables as the shaper applies them: whether a
// substitution may apply anywhere, and the adjustments of pairs of glyphs.
namespace fonts {

// Thrown where a lookup may do what is not evaluated here, which leaves the run to the shaper.
struct NotPlain {};

// In font units.
struct GlyphPosition {
    int32_t advance = 0;
    int32_t x = 0, y = 0;
};

// The subtables of a run's lookups that are tried at a glyph and may apply there, for each lookup of the
// substitutions and of the positionings that has any, in the order of the lookups and of their subtables: the
// others cover it not.
struct GlyphLookups {
    struct Tried {
        uint16_t lookup;  // its number among the run's lookups
        std::vector<uint16_t> subtables;
    };
    std::vector<Tried> substitutions, positionings;
};

// Of a glyph; nothing where a subtable that covers it may do what is not evaluated here: a substitution of
// one glyph or by alternates, a positioning but of pairs, a lookup that skips base glyphs.
std::optional<GlyphLookups> LookupsOf(uint32_t glyph, std::span<const Lookup> substitutions,
                                      std::span<const Lookup> positionings);

// Throws NotPlain where a substitution tried at the glyph at `at` matches there.
void CheckNoSubstitution(std::span<const Lookup> lookups, const GlyphLookups& tried,
                         std::span<const uint32_t> glyphs, size_t at);

// Applies the positioning lookups in turn, each along the run, with what is tried at each glyph; throws
// NotPlain where a context matches.
void ApplyPositioning(std::span<const Lookup> lookups, std::span<const GlyphLookups* const> tried,
                      std::span<const uint32_t> glyphs, std::span<GlyphPosition> positions);

}  // namespace fonts
