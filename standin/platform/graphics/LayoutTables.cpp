/*
 * Leads from a table's script list through a language system and its features to lookup indices,
 * and from an index to the lookup's subtables. SelectedLookups and HasFeature find the language
 * system the same way; LookupAt then opens an index that the former gave, and CoverageIndex and
 * ClassOf read the glyph tables that subtables refer to. An absent script or language system is an
 * ordinary empty answer, whereas contradictory data throws BrokenFont. No state is kept between
 * calls.
 */
#include "platform/graphics/LayoutTables.h"

#include <algorithm>
#include <set>

namespace fonts {
namespace {

constexpr size_t kTagRecord = 6;  // tag, offset of 16 bits
constexpr uint16_t kNoFeature = 0xFFFF;
constexpr uint16_t kUseMarkFilteringSet = 0x10;

// Compares instead of subtracting, since an unsigned difference loses its sign: 0 minus 0xFFFFFFFF
// would give 1, though 0 comes first.
int Order(uint32_t key, uint32_t element) {
    return key < element ? -1 : key > element ? 1 : 0;
}

// Whether the tags of a list may repeat.
enum class Tags { Once, Repeated };

// The record of a list of tagged records (count, then tag and offset each) with the tag; the records must
// stand in order, as the shaper's search reads them.
std::optional<size_t> TaggedRecord(const FontBytes& list, size_t countAt, uint32_t tag,
                                   Tags tags = Tags::Once) {
    // The whole list is checked before the search, so disorder throws even where the tag would
    // have been found.
    const uint16_t count = list.U16(countAt);
    const auto tagOf = [&](size_t n) { return list.U32(countAt + 2 + n * kTagRecord); };
    for (size_t n = 1; n < count; ++n) {
        if (tagOf(n - 1) > tagOf(n) || (tags == Tags::Once && tagOf(n - 1) == tagOf(n))) throw BrokenFont{};
    }
    const auto found = SearchAsShaper(count, [&](size_t n) { return Order(tag, tagOf(n)); });
    if (!found) return std::nullopt;
    // The position is that of the record, not of what it points to: with the count at 0, record 2
    // starts at 2 + 2 * 6 = 14, and its offset field is at 18, hence the callers' + 4.
    return countAt + 2 + *found * kTagRecord;
}

// The tags of the scripts that the shaper tries, in its order, for each kind of run.
constexpr uint32_t kLatinScripts[] = {FontTag("latn"), FontTag("DFLT"), FontTag("dflt")};
// In a font with both latn and DFLT, a Latin run takes the first and a common run the second.
constexpr uint32_t kCommonScripts[] = {FontTag("DFLT"), FontTag("dflt"), FontTag("latn")};

FontBytes ScriptOf(const FontBytes& scripts, RunScript run) {
    if (scripts.IsEmpty()) return {};
    for (const uint32_t tag :
         run == RunScript::Latin ? std::span(kLatinScripts) : std::span(kCommonScripts)) {
        // The first tag that has a record decides; later ones are not tried, whatever its script
        // contains.
        if (const auto record = TaggedRecord(scripts, 0, tag)) return scripts.At16(*record + 4);
    }
    return {};
}

// The language system tagged as the default one, else the script's default one.
FontBytes DefaultLanguageOf(const FontBytes& script) {
    if (script.IsEmpty()) return {};
    // A script table starts with the offset of its default language system, so the count of its
    // tagged records is at 2, not 0.
    if (const auto record = TaggedRecord(script, 2, FontTag("dflt"))) return script.At16(*record + 4);
    return script.At16(0);
}

}  // namespace

std::optional<uint32_t> CoverageIndex(const FontBytes& coverage, uint32_t glyph) {
    if (coverage.IsEmpty()) return std::nullopt;
    const uint16_t count = coverage.U16(2);
    switch (coverage.U16(0)) {
        case 1:
            // In this format the position in the glyph array is itself the coverage index.
            return SearchAsShaper(count, [&](size_t n) { return Order(glyph, coverage.U16(4 + 2 * n)); });
        case 2: {
            constexpr size_t kRange = 6;  // first glyph, last glyph, coverage index of the first
            const auto found = SearchAsShaper(count, [&](size_t n) {
                const size_t at = 4 + n * kRange;
                return glyph < coverage.U16(at) ? -1 : glyph > coverage.U16(at + 2) ? 1 : 0;
            });
            if (!found) return std::nullopt;
            const size_t at = 4 + *found * kRange;
            // Counts on from the index of the range's first glyph: in a range of 40 to 49 that
            // starts at index 12, glyph 43 gets 12 + 3 = 15. The sum is made in 32 bits, so it
            // does not wrap at 65535.
            return uint32_t(coverage.U16(at + 4)) + (glyph - coverage.U16(at));
        }
        default:
            throw BrokenFont{};
    }
}

uint16_t ClassOf(const FontBytes& classes, uint32_t glyph) {
    if (classes.IsEmpty()) return 0;
    switch (classes.U16(0)) {
        case 1: {
            const uint16_t first = classes.U16(2), count = classes.U16(4);
            // The first test must precede the subtraction, which would wrap for a smaller glyph.
            // With first 100 and count 5, glyph 104 reads the class at 6 + 2 * 4 = 14, and glyph
            // 105 has class 0.
            if (glyph < first || glyph - first >= count) return 0;
            return classes.U16(6 + 2 * (glyph - first));
        }
        case 2: {
            constexpr size_t kRange = 6;  // first glyph, last glyph, class
            const uint16_t count = classes.U16(2);
            const auto found = SearchAsShaper(count, [&](size_t n) {
                const size_t at = 4 + n * kRange;
                return glyph < classes.U16(at) ? -1 : glyph > classes.U16(at + 2) ? 1 : 0;
            });
            return found ? classes.U16(4 + *found * kRange + 4) : 0;
        }
        default:
            throw BrokenFont{};
    }
}

std::optional<std::vector<uint16_t>> SelectedLookups(const FontBytes& table, RunScript run,
                                                     std::span<const uint32_t> features) {
    if (table.U16(0) != 1) throw BrokenFont{};
    // Only from minor version 1 does the header have this field, so the version is tested before
    // it is read. The answer differs from the empty list below, which means that no lookup
    // applies.
    if (table.U16(2) >= 1 && table.U32(10) != 0) return std::nullopt;
    const FontBytes language = DefaultLanguageOf(ScriptOf(table.At16(4), run));
    if (language.IsEmpty()) return std::vector<uint16_t>();

    const FontBytes list = table.At16(6);
    const uint16_t featureCount = list.U16(0);
    // The set both sorts and removes duplicates: features with lookups 7, 2 and 2, 5 give 2, 5, 7.
    std::set<uint16_t> lookups;
    const auto addLookupsOf = [&](uint16_t feature) {
        if (feature >= featureCount) throw BrokenFont{};
        const FontBytes own = list.At16(2 + feature * kTagRecord + 4);
        const uint16_t count = own.U16(2);
        for (size_t n = 0; n < count; ++n) lookups.insert(own.U16(4 + 2 * n));
    };
    // The required feature counts whatever tags were asked for; it stands apart from the language
    // system's ordinary feature indices.
    if (const uint16_t required = language.U16(2); required != kNoFeature) addLookupsOf(required);
    const uint16_t count = language.U16(4);
    for (const uint32_t tag : features) {
        // the first of the language system's features with the tag
        for (size_t n = 0; n < count; ++n) {
            const uint16_t feature = language.U16(6 + 2 * n);
            if (feature >= featureCount) throw BrokenFont{};
            if (list.U32(2 + feature * kTagRecord) != tag) continue;
            addLookupsOf(feature);
            break;
        }
    }
    const uint16_t lookupCount = table.At16(8).U16(0);
    // The set is sorted, so testing its largest index covers the others; an empty set has no last
    // element to read.
    if (!lookups.empty() && *lookups.rbegin() >= lookupCount) throw BrokenFont{};
    return std::vector<uint16_t>(lookups.begin(), lookups.end());
}

// Unlike SelectedLookups, this looks at neither the version nor feature variations, and searches
// only the ordinary feature indices, not the required one. It stops at the first match, so indices
// after it are not checked.
bool HasFeature(const FontBytes& table, RunScript run, uint32_t tag) {
    const FontBytes language = DefaultLanguageOf(ScriptOf(table.At16(4), run));
    if (language.IsEmpty()) return false;
    const FontBytes list = table.At16(6);
    const uint16_t featureCount = list.U16(0);
    for (size_t n = 0, count = language.U16(4); n < count; ++n) {
        const uint16_t feature = language.U16(6 + 2 * n);
        if (feature >= featureCount) throw BrokenFont{};
        if (list.U32(2 + feature * kTagRecord) == tag) return true;
    }
    return false;
}

Lookup LookupAt(const FontBytes& table, uint16_t index, uint16_t extensionType) {
    const FontBytes list = table.At16(8);
    if (index >= list.U16(0)) throw BrokenFont{};
    const FontBytes bytes = list.At16(2 + 2 * size_t(index));
    if (bytes.IsEmpty()) throw BrokenFont{};
    Lookup lookup{bytes.U16(2), {}};
    const uint16_t type = bytes.U16(0), count = bytes.U16(4);
    // The set's index follows the subtable offsets, at 6 + 2 * 3 = 12 for three subtables. Its
    // value is dropped.
    if (lookup.flags & kUseMarkFilteringSet) bytes.U16(6 + 2 * size_t(count));
    for (size_t n = 0; n < count; ++n) {
        const FontBytes subtable = bytes.At16(6 + 2 * n);
        if (subtable.IsEmpty()) throw BrokenFont{};
        if (type != extensionType) {
            lookup.subtables.push_back({type, subtable});
            continue;
        }
        if (subtable.U16(0) != 1) throw BrokenFont{};
        const uint16_t own = subtable.U16(2);
        // The 32-bit offset counts from the extension subtable itself, not from the lookup.
        const FontBytes extended = subtable.At32(4);
        // An extension may not lead to another extension, so one step always reaches the real
        // subtable.
        if (own == extensionType || extended.IsEmpty()) throw BrokenFont{};
        lookup.subtables.push_back({own, extended});
    }
    return lookup;
}

}  // namespace fonts
