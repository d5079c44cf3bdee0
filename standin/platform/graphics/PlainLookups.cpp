#include "platform/graphics/PlainLookups.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace fonts {
namespace {

// What is done here with a subtable of a lookup type that covers a glyph of the line: it is evaluated as a
// ligature, a context, a chained context or a pair, or the line is left to the full shaper.
enum class Handling : uint8_t { Unknown, Refused, Ligature, Context, ChainedContext, Pair };
using enum Handling;

// By lookup type, from 0. An extension's subtables take the type of those it points to, as LookupAt reads
// them; a type past a table's own is unknown, and leaves the whole line to the full shaper.
constexpr Handling kSubstitutionTypes[] = {Unknown,
                                           Refused /* single */,
                                           Refused /* multiple */,
                                           Refused /* alternate */,
                                           Ligature,
                                           Context,
                                           ChainedContext,
                                           Refused /* extension */,
                                           Refused /* reverse chained single */};
constexpr Handling kPositioningTypes[] = {Unknown,
                                          Refused /* single adjustment */,
                                          Pair,
                                          Refused /* cursive */,
                                          Refused /* mark to base */,
                                          Refused /* mark to ligature */,
                                          Refused /* mark to mark */,
                                          Context,
                                          ChainedContext};

Handling HandlingOf(bool substituting, uint16_t type) {
    const std::span<const Handling> types(substituting ? std::span<const Handling>(kSubstitutionTypes)
                                                       : std::span<const Handling>(kPositioningTypes));
    return type < types.size() ? types[type] : Unknown;
}

// A longer context the shaper never matches; one as long is taken to match.
constexpr size_t kLongestContext = 64;

// The parts of a value record, in order, and the adjustments that a horizontal run takes of them; the
// devices only apply at a size in pixels or a variation, which the shaper's font has none of.
enum ValueFormat : uint16_t {
    kPlacementX = 0x1,
    kPlacementY = 0x2,
    kAdvanceX = 0x4,
    kKnownParts = 0xFF,
};
constexpr int32_t GlyphPosition::*kValueParts[] = {&GlyphPosition::x, &GlyphPosition::y,
                                                   &GlyphPosition::advance};

size_t PartsOf(uint16_t format) {
    if (format & ~kKnownParts) throw NotPlain{};
    return size_t(std::popcount(format));
}

void ApplyValue(uint16_t format, const FontBytes& record, size_t at, GlyphPosition& position) {
    for (const uint16_t part : {kPlacementX, kPlacementY, kAdvanceX}) {
        if (!(format & part)) continue;
        position.*kValueParts[std::countr_zero(part)] += record.S16(at);
        at += 2;
    }
    // the rest is read only to be bounded
    for (uint16_t rest = format >> 3; rest; rest >>= 1, at += 2) {
        if (rest & 1) record.U16(at);
    }
}

// Whether each element of a sequence of a rule matches the glyph at its place, from `start` on in steps of
// `step`; a place outside the run matches nothing.
template <class Matches>
bool SequenceMatches(std::span<const uint32_t> glyphs, ptrdiff_t start, ptrdiff_t step, size_t count,
                     Matches&& matches) {
    if (count >= kLongestContext) throw NotPlain{};
    for (size_t k = 0; k < count; ++k) {
        const ptrdiff_t at = start + step * ptrdiff_t(k);
        if (at < 0 || size_t(at) >= glyphs.size() || !matches(k, glyphs[size_t(at)])) return false;
    }
    return true;
}

// How the elements of a rule stand for glyphs: as glyphs, as classes of a class definition, or as offsets of
// coverage tables from the start of the subtable.
struct Elements {
    enum Kind { Glyphs, Classes, Coverages } kind;
    FontBytes table;  // the class definition, or the subtable
    bool Match(const FontBytes& rule, size_t at, uint32_t glyph) const {
        switch (kind) {
            case Glyphs:
                return rule.U16(at) == glyph;
            case Classes:
                return rule.U16(at) == ClassOf(table, glyph);
            default: {
                const uint16_t offset = rule.U16(at);
                return offset != 0 && CoverageIndex(table.From(offset), glyph).has_value();
            }
        }
    }
};

// A rule of a context whose first glyph is at `at`: its input from the second glyph on at `input`, counting
// its first, which a rule given by coverages also holds.
bool InputMatches(std::span<const uint32_t> glyphs, size_t at, const FontBytes& rule, size_t input,
                  size_t count, const Elements& elements) {
    if (count == 0) throw NotPlain{};
    const size_t skipped = elements.kind == Elements::Coverages ? 0 : 1;
    return SequenceMatches(
        glyphs, ptrdiff_t(at + skipped), 1, count - skipped,
        [&](size_t k, uint32_t glyph) { return elements.Match(rule, input + 2 * k, glyph); });
}

// A chained rule: backtrack (nearest first), input, lookahead, each with its count before it.
bool ChainMatches(std::span<const uint32_t> glyphs, size_t at, const FontBytes& rule,
                  const Elements& backtrack, const Elements& input, const Elements& lookahead) {
    const size_t backtracks = rule.U16(0);
    const size_t inputAt = 2 + 2 * backtracks, inputs = rule.U16(inputAt);
    if (inputs == 0) throw NotPlain{};
    const size_t inputLength = input.kind == Elements::Coverages ? inputs : inputs - 1;
    const size_t lookaheadAt = inputAt + 2 + 2 * inputLength, lookaheads = rule.U16(lookaheadAt);
    return InputMatches(glyphs, at, rule, inputAt + 2, inputs, input) &&
           SequenceMatches(
               glyphs, ptrdiff_t(at) - 1, -1, backtracks,
               [&](size_t k, uint32_t glyph) { return backtrack.Match(rule, 2 + 2 * k, glyph); }) &&
           SequenceMatches(glyphs, ptrdiff_t(at + inputs), 1, lookaheads, [&](size_t k, uint32_t glyph) {
               return lookahead.Match(rule, lookaheadAt + 2 + 2 * k, glyph);
           });
}

// The rules of the set numbered `set` among those counted at `countAt`, each matched by `matches`.
template <class Matches>
bool AnyRuleMatches(const FontBytes& subtable, size_t countAt, uint32_t set, Matches&& matches) {
    if (set >= subtable.U16(countAt)) return false;
    const FontBytes rules = subtable.At16(countAt + 2 + 2 * size_t(set));
    if (rules.IsEmpty()) return false;
    for (size_t n = 0, count = rules.U16(0); n < count; ++n) {
        const FontBytes rule = rules.At16(2 + 2 * n);
        if (rule.IsEmpty() || matches(rule)) return true;
    }
    return false;
}

// Whether a contextual subtable (GSUB 5, GPOS 7) matches at the glyph; rules given by glyphs (format 1),
// by classes (2) or by coverages (3).
bool ContextMatches(const FontBytes& subtable, std::span<const uint32_t> glyphs, size_t at) {
    const uint16_t format = subtable.U16(0);
    if (format == 3) {
        return InputMatches(glyphs, at, subtable, 6, subtable.U16(2), {Elements::Coverages, subtable});
    }
    const auto covered = CoverageIndex(subtable.At16(2), glyphs[at]);
    if (!covered) return false;
    // a rule: its count of glyphs, of lookups, then its input from the second glyph
    const auto ruleMatches = [&](const Elements& elements) {
        return [&, elements](const FontBytes& rule) {
            return InputMatches(glyphs, at, rule, 4, rule.U16(0), elements);
        };
    };
    if (format == 1) return AnyRuleMatches(subtable, 4, *covered, ruleMatches({Elements::Glyphs, {}}));
    if (format != 2) throw NotPlain{};
    const FontBytes classes = subtable.At16(4);
    return AnyRuleMatches(subtable, 6, ClassOf(classes, glyphs[at]),
                          ruleMatches({Elements::Classes, classes}));
}

// Whether a chained contextual subtable (GSUB 6, GPOS 8) matches at the glyph.
bool ChainedContextMatches(const FontBytes& subtable, std::span<const uint32_t> glyphs, size_t at) {
    const uint16_t format = subtable.U16(0);
    if (format == 3) {
        // the subtable is one rule, from offset 2
        const Elements coverages{Elements::Coverages, subtable};
        return ChainMatches(glyphs, at, subtable.From(2), coverages, coverages, coverages);
    }
    const auto covered = CoverageIndex(subtable.At16(2), glyphs[at]);
    if (!covered) return false;
    if (format == 1) {
        const Elements own{Elements::Glyphs, {}};
        return AnyRuleMatches(subtable, 4, *covered, [&](const FontBytes& rule) {
            return ChainMatches(glyphs, at, rule, own, own, own);
        });
    }
    if (format != 2) throw NotPlain{};
    const Elements backtrack{Elements::Classes, subtable.At16(4)}, input{Elements::Classes, subtable.At16(6)},
        lookahead{Elements::Classes, subtable.At16(8)};
    return AnyRuleMatches(subtable, 10, ClassOf(input.table, glyphs[at]), [&](const FontBytes& rule) {
        return ChainMatches(glyphs, at, rule, backtrack, input, lookahead);
    });
}

// The coverage of the glyph that a subtable is tried at, where it is not contextual or is so by coverages.
FontBytes FirstCoverage(const FontBytes& subtable, bool contextual, bool chained) {
    if (!contextual || subtable.U16(0) != 3) return subtable.At16(2);
    if (!chained) return subtable.At16(6);
    const size_t inputAt = 4 + 2 * size_t(subtable.U16(2));
    if (subtable.U16(inputAt) == 0) throw NotPlain{};
    return subtable.At16(inputAt + 2);
}

// Whether a ligature of the subtable (format 1) begins at the glyph; one of a single glyph replaces it.
bool LigatureMatches(const FontBytes& subtable, std::span<const uint32_t> glyphs, size_t at) {
    if (subtable.U16(0) != 1) throw NotPlain{};
    const auto covered = CoverageIndex(subtable.At16(2), glyphs[at]);
    if (!covered) return false;
    return AnyRuleMatches(subtable, 4, *covered, [&](const FontBytes& ligature) {
        const size_t components = ligature.U16(2);
        if (components <= 1) return true;
        return SequenceMatches(glyphs, ptrdiff_t(at + 1), 1, components - 1,
                               [&](size_t k, uint32_t glyph) { return ligature.U16(4 + 2 * k) == glyph; });
    });
}

// Adjusts the pair whose first glyph is at `at`, as a pair subtable does where it applies: by a record of
// the second glyph (format 1) or of the classes of both (format 2). Gives where the lookup goes on: past the
// second glyph where the subtable adjusts it, else at it.
std::optional<size_t> AdjustPair(const FontBytes& subtable, std::span<const uint32_t> glyphs, size_t at,
                                 std::span<GlyphPosition> positions) {
    const auto covered = CoverageIndex(subtable.At16(2), glyphs[at]);
    const size_t second = at + 1;
    if (!covered || second >= glyphs.size()) return std::nullopt;
    const uint16_t firstFormat = subtable.U16(4), secondFormat = subtable.U16(6);
    const size_t firstParts = PartsOf(firstFormat), secondParts = PartsOf(secondFormat);
    const size_t next = secondParts ? second + 1 : second;
    const auto adjust = [&](const FontBytes& record, size_t recordAt) {
        ApplyValue(firstFormat, record, recordAt, positions[at]);
        ApplyValue(secondFormat, record, recordAt + 2 * firstParts, positions[second]);
        return next;
    };
    switch (subtable.U16(0)) {
        case 1: {
            if (*covered >= subtable.U16(8)) return std::nullopt;
            const FontBytes pairs = subtable.At16(10 + 2 * size_t(*covered));
            if (pairs.IsEmpty()) return std::nullopt;
            const size_t recordSize = 2 + 2 * (firstParts + secondParts);
            const auto found = SearchAsShaper(pairs.U16(0), [&](size_t n) {
                const uint16_t own = pairs.U16(2 + n * recordSize);
                return glyphs[second] < own ? -1 : glyphs[second] > own ? 1 : 0;
            });
            if (!found) return std::nullopt;
            return adjust(pairs, 2 + *found * recordSize + 2);
        }
        case 2: {
            const uint16_t firstClass = ClassOf(subtable.At16(8), glyphs[at]);
            const uint16_t secondClass = ClassOf(subtable.At16(10), glyphs[second]);
            const size_t firstClasses = subtable.U16(12), secondClasses = subtable.U16(14);
            if (firstClass >= firstClasses || secondClass >= secondClasses) return std::nullopt;
            const size_t record = size_t(firstClass) * secondClasses + secondClass;
            return adjust(subtable, 16 + 2 * (firstParts + secondParts) * record);
        }
        default:
            throw NotPlain{};
    }
}

}  // namespace

std::optional<GlyphLookups> LookupsOf(uint32_t glyph, std::span<const Lookup> substitutions,
                                      std::span<const Lookup> positionings) {
    GlyphLookups found;
    try {
        for (const bool substituting : {true, false}) {
            const std::span<const Lookup> lookups = substituting ? substitutions : positionings;
            for (size_t n = 0; n < lookups.size(); ++n) {
                GlyphLookups::Tried tried{uint16_t(n), {}};
                for (size_t k = 0; k < lookups[n].subtables.size(); ++k) {
                    const Lookup::Subtable& subtable = lookups[n].subtables[k];
                    const Handling handling = HandlingOf(substituting, subtable.type);
                    if (handling == Unknown) return std::nullopt;
                    const bool chained = handling == ChainedContext;
                    const FontBytes first =
                        FirstCoverage(subtable.bytes, chained || handling == Context, chained);
                    if (!CoverageIndex(first, glyph)) continue;
                    if (lookups[n].flags & Lookup::kIgnoreBaseGlyphs || handling == Refused)
                        return std::nullopt;
                    tried.subtables.push_back(uint16_t(k));
                }
                if (!tried.subtables.empty())
                    (substituting ? found.substitutions : found.positionings).push_back(std::move(tried));
            }
        }
    } catch (const NotPlain&) {
        return std::nullopt;
    }
    return found;
}

void CheckNoSubstitution(std::span<const Lookup> lookups, const GlyphLookups& tried,
                         std::span<const uint32_t> glyphs, size_t at) {
    for (const GlyphLookups::Tried& lookup : tried.substitutions) {
        for (const uint16_t n : lookup.subtables) {
            const Lookup::Subtable& subtable = lookups[lookup.lookup].subtables[n];
            const Handling handling = HandlingOf(true, subtable.type);
            const bool matches = handling == Ligature  ? LigatureMatches(subtable.bytes, glyphs, at)
                                 : handling == Context ? ContextMatches(subtable.bytes, glyphs, at)
                                                       : ChainedContextMatches(subtable.bytes, glyphs, at);
            if (matches) throw NotPlain{};
        }
    }
}

void ApplyPositioning(std::span<const Lookup> lookups, std::span<const GlyphLookups* const> tried,
                      std::span<const uint32_t> glyphs, std::span<GlyphPosition> positions) {
    std::vector<bool> used(lookups.size());
    for (const GlyphLookups* const own : tried) {
        for (const GlyphLookups::Tried& lookup : own->positionings) used[lookup.lookup] = true;
    }
    // what is tried at a glyph is in the order of the lookups: each glyph keeps its place in it, past the
    // lookups before the one applied
    std::vector<size_t> places(glyphs.size());
    for (uint16_t n = 0; n < lookups.size(); ++n) {
        if (!used[n]) continue;
        for (size_t at = 0; at < glyphs.size();) {
            const auto& own = tried[at]->positionings;
            size_t& place = places[at];
            while (place < own.size() && own[place].lookup < n) ++place;
            const std::span<const uint16_t> subtables = place < own.size() && own[place].lookup == n
                                                            ? std::span<const uint16_t>(own[place].subtables)
                                                            : std::span<const uint16_t>();
            std::optional<size_t> next;
            for (const uint16_t k : subtables) {
                const Lookup::Subtable& subtable = lookups[n].subtables[k];
                const Handling handling = HandlingOf(false, subtable.type);
                if (handling == Pair) {
                    next = AdjustPair(subtable.bytes, glyphs, at, positions);
                    if (next) break;
                } else if (handling == Context ? ContextMatches(subtable.bytes, glyphs, at)
                                               : ChainedContextMatches(subtable.bytes, glyphs, at)) {
                    throw NotPlain{};
                }
            }
            at = next ? *next : at + 1;
        }
    }
}

}  // namespace fonts
