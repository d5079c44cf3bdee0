#include "platform/graphics/CharacterMap.h"

namespace fonts {
namespace {

struct Encoding {
    uint16_t platform, encoding;
};

// The shaper's order of choice; a symbol subtable comes before all.
constexpr Encoding kSymbol = {3, 0};
constexpr Encoding kUnicode[] = {{3, 10}, {0, 6}, {0, 4}, {3, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 0}};

constexpr size_t kEncodingRecord = 8;  // platform, encoding, offset of 32 bits
constexpr uint16_t kBytes = 0, kSegments = 4, kTrimmed = 6, kGroups = 12, kManyToOne = 13, kVariations = 14;

// The subtable of the encoding, empty where there is none.
FontBytes SubtableOf(const FontBytes& cmap, Encoding wanted) {
    const uint32_t key = uint32_t(wanted.platform) << 16 | wanted.encoding;
    const auto found = SearchAsShaper(cmap.U16(2), [&](size_t n) {
        const uint32_t own = cmap.U32(4 + n * kEncodingRecord);
        return key < own ? -1 : key > own ? 1 : 0;
    });
    return found ? cmap.At32(4 + *found * kEncodingRecord + 4) : FontBytes();
}

// Whether the subtable lies within the map, as the shaper checks it: of a format that it checks otherwise, or
// none that it knows, it is not taken to be.
bool IsWholeSubtable(const FontBytes& subtable) {
    switch (subtable.U16(0)) {
        case kBytes:  // a glyph for each of 256 characters
            return subtable.Size() >= 6 + 256;
        case kSegments: {
            const size_t length = subtable.U16(2);
            return length <= subtable.Size() && 16 + 4 * size_t(subtable.U16(6)) <= length;
        }
        case kTrimmed:  // a glyph for each of a range of characters
            return 10 + 2 * size_t(subtable.U16(8)) <= subtable.Size();
        case kGroups:
        case kManyToOne:
            return 16 + 12 * size_t(subtable.U32(12)) <= subtable.Size();
        case kVariations: {
            // for each selector, offsets of its ranges of default glyphs and of its own glyphs
            constexpr size_t kSelector = 11, kRange = 4, kMapping = 5;
            const size_t selectors = subtable.U32(6);
            if (10 + selectors * kSelector > subtable.Size()) return false;
            for (size_t n = 0; n < selectors; ++n) {
                for (const size_t size : {kRange, kMapping}) {
                    const size_t at = 10 + n * kSelector + 3 + (size == kRange ? 0 : 4);
                    const FontBytes own = subtable.At32(at);
                    if (!own.IsEmpty() && 4 + own.U32(0) * size > own.Size()) return false;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

// Whether the map and every subtable that it lists are whole: the shaper leaves out all of a map whose list
// is not, and a subtable that is not by writing over its offset, which may lie within another subtable.
bool IsWhole(const FontBytes& cmap) {
    const uint16_t count = cmap.U16(2);
    if (cmap.U16(0) != 0 || 4 + count * kEncodingRecord > cmap.Size()) return false;
    for (size_t n = 0; n < count; ++n) {
        if (!IsWholeSubtable(cmap.At32(4 + n * kEncodingRecord + 4))) return false;
    }
    return true;
}

}  // namespace

std::optional<CharacterMap> CharacterMap::Of(const FontBytes& cmap) {
    if (cmap.IsEmpty() || !IsWhole(cmap) || !SubtableOf(cmap, kSymbol).IsEmpty()) return std::nullopt;
    for (const Encoding encoding : kUnicode) {
        const FontBytes subtable = SubtableOf(cmap, encoding);
        if (subtable.IsEmpty()) continue;
        const uint16_t format = subtable.U16(0);
        if (format != kSegments && format != kGroups) return std::nullopt;
        return CharacterMap(subtable);
    }
    return std::nullopt;
}

uint32_t CharacterMap::GlyphOf(char32_t character) const {
    return m_subtable.U16(0) == kSegments ? SegmentGlyph(character) : GroupGlyph(character);
}

// Segments of 16-bit characters: their ends, then their starts, deltas and offsets into an array of glyphs.
uint32_t CharacterMap::SegmentGlyph(char32_t character) const {
    const size_t length = m_subtable.U16(2), segments = m_subtable.U16(6) / 2;
    if (length > m_subtable.Size() || length < 16 + 8 * segments) throw BrokenFont{};
    const size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 offsets = deltas + 2 * segments, glyphs = offsets + 2 * segments;
    const auto found = SearchAsShaper(segments, [&](size_t n) {
        if (character > m_subtable.U16(ends + 2 * n)) return 1;
        return character < m_subtable.U16(starts + 2 * n) ? -1 : 0;
    });
    if (!found) return 0;
    const size_t n = *found;
    const uint16_t offset = m_subtable.U16(offsets + 2 * n), delta = m_subtable.U16(deltas + 2 * n);
    if (offset == 0) return (character + delta) & 0xFFFF;
    const size_t index = offset / 2 + (character - m_subtable.U16(starts + 2 * n)) + n - segments;
    if (index >= (length - 16 - 8 * segments) / 2) return 0;
    const uint16_t glyph = m_subtable.U16(glyphs + 2 * index);
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

// Groups of consecutive characters, each from its first glyph on.
uint32_t CharacterMap::GroupGlyph(char32_t character) const {
    constexpr size_t kGroup = 12;  // first character, last character, first glyph
    const uint32_t groups = m_subtable.U32(12);
    if (groups > (m_subtable.Size() - 16) / kGroup) throw BrokenFont{};
    const auto found = SearchAsShaper(groups, [&](size_t n) {
        if (character < m_subtable.U32(16 + n * kGroup)) return -1;
        return character > m_subtable.U32(16 + n * kGroup + 4) ? 1 : 0;
    });
    if (!found) return 0;
    const size_t at = 16 + *found * kGroup;
    const uint32_t first = m_subtable.U32(at);
    return first <= m_subtable.U32(at + 4) ? m_subtable.U32(at + 8) + (character - first) : 0;
}

}  // namespace fonts
