#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/FontTables.h"

// What the substitution and positioning tables of a face (GSUB, GPOS) share: their lists of scripts,
// features and lookups, and their coverage and class tables. Each search is the binary one that the shaper
// makes, so that a list out of order finds what the shaper finds.
namespace fonts {

// The index of a glyph in a coverage table, or nothing; a missing table covers nothing.
std::optional<uint32_t> CoverageIndex(const FontBytes& coverage, uint32_t glyph);

// The class of a glyph in a class definition; 0 for a glyph that it does not list.
uint16_t ClassOf(const FontBytes& classes, uint32_t glyph);

// Which script a run of text is shaped as: one with Latin letters, or one of digits, punctuation and spaces
// only, whose script is common to all.
enum class RunScript { Latin, Common };

// The lookups, by their index in the table's list and in the order of their indices, that the given features
// and the required one select in the language system that the shaper chooses for the run, where its
// language maps to no language system of the font. A lookup that two features share is listed once. Nothing
// where the table has feature variations.
std::optional<std::vector<uint16_t>> SelectedLookups(const FontBytes& table, RunScript script,
                                                     std::span<const uint32_t> features);

// Whether the language system that the shaper chooses for the run, as SelectedLookups, has a feature of the
// tag.
bool HasFeature(const FontBytes& table, RunScript script, uint32_t tag);

struct Lookup {
    // The flags whose glyphs a lookup skips.
    static constexpr uint16_t kIgnoreBaseGlyphs = 0x2;

    uint16_t flags = 0;
    // Each subtable with its type, an extension's subtable and type standing for it.
    struct Subtable {
        uint16_t type;
        FontBytes bytes;
    };
    std::vector<Subtable> subtables;
};

// The lookup of the index in the table's list, whose extension subtables are of the given type.
Lookup LookupAt(const FontBytes& table, uint16_t index, uint16_t extensionType);

}  // namespace fonts
