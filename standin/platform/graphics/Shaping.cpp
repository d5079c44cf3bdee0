/*
 * Turns a line of text into placed glyphs, and tells where graphemes begin and which characters
 * belong to cursive scripts. A shaper made from a file's bytes first tries the plain path;
 * whatever that declines, and all text of a shaper made from a FreeType face, is split into runs
 * by script and given to HarfBuzz. The HarfBuzz font is made at the first such run and kept for
 * later ones. The character tests use HarfBuzz's Unicode data, but answer for low code points
 * without calling it.
 */
#include "platform/graphics/Shaping.h"

#include <harfbuzz/hb-ft.h>
#include <harfbuzz/hb.h>

#include <algorithm>

#include "platform/graphics/PlainShaping.h"
#include "platform/runtime/OutsideLibrary.h"

namespace fonts {
namespace {

// Only text needs HarfBuzz.
const platform::OutsideLibrary kHarfBuzz{MAPWEAVE_HARFBUZZ_LIBRARY};
OUTSIDE_FUNCTION(kHarfBuzz, hb_blob_create);
OUTSIDE_FUNCTION(kHarfBuzz, hb_blob_destroy);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_add_utf32);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_create);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_destroy);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_get_glyph_infos);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_get_glyph_positions);
OUTSIDE_FUNCTION(kHarfBuzz, hb_buffer_guess_segment_properties);
OUTSIDE_FUNCTION(kHarfBuzz, hb_face_create);
OUTSIDE_FUNCTION(kHarfBuzz, hb_face_destroy);
OUTSIDE_FUNCTION(kHarfBuzz, hb_face_get_upem);
OUTSIDE_FUNCTION(kHarfBuzz, hb_face_set_index);
OUTSIDE_FUNCTION(kHarfBuzz, hb_face_set_upem);
OUTSIDE_FUNCTION(kHarfBuzz, hb_font_create);
OUTSIDE_FUNCTION(kHarfBuzz, hb_font_destroy);
OUTSIDE_FUNCTION(kHarfBuzz, hb_font_set_scale);
OUTSIDE_FUNCTION(kHarfBuzz, hb_ft_face_create_referenced);
OUTSIDE_FUNCTION(kHarfBuzz, hb_shape);
OUTSIDE_FUNCTION(kHarfBuzz, hb_unicode_funcs_get_default);
OUTSIDE_FUNCTION(kHarfBuzz, hb_unicode_general_category);
OUTSIDE_FUNCTION(kHarfBuzz, hb_unicode_script);

using Buffer = std::unique_ptr<hb_buffer_t, platform::FreedBy<hb_buffer_destroy>>;

// Below the first block of combining marks every character stands alone, which spares plain text the
// character database.
constexpr char32_t kFirstMark = 0x300;
// The zero width joiner: it extends the character before it and also ties a following pictograph
// to it.
constexpr char32_t kJoiner = 0x200D;

// Whether the character continues the grapheme before it. The ranges named outright (the zero
// width non-joiner and joiner, the skin tone modifiers and the tag characters) are not marks by
// general category, so the switch would miss them.
bool Extends(char32_t c) {
    if (c < kFirstMark) return false;
    if (c == 0x200C || c == kJoiner || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return false;
    }
}

hb_script_t ScriptOf(char32_t c) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), c);
}

// Asked only of a character that follows a joiner, so its broad ranges do not affect other text.
bool IsPictographic(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2B00 && c <= 0x2BFF);
}

bool IsRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The kinds of Hangul jamo and syllables, which join into one syllable.
enum class Hangul { None, Leading, Vowel, Trailing, VowelSyllable, TrailingSyllable };

Hangul HangulOf(char32_t c) {
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97F)) return Hangul::Leading;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6)) return Hangul::Vowel;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB)) return Hangul::Trailing;
    // Precomposed syllables come in groups of 28, one for each leading consonant and vowel: the
    // first has no trailing consonant and the other 27 have one. U+AC00 and U+AC1C thus still
    // accept a trailing consonant of either a jamo vowel's kind, while U+AC01 already ends in one.
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Hangul::VowelSyllable : Hangul::TrailingSyllable;
    return Hangul::None;
}

// Follows the order leading, vowel, trailing within a syllable. A leading consonant takes anything
// but a trailing one, and once a trailing consonant is there only another trailing one may join.
bool JoinsHangul(Hangul before, Hangul after) {
    using enum Hangul;
    switch (before) {
        case Leading:
            return after != None && after != Trailing;
        case Vowel:
        case VowelSyllable:
            return after == Vowel || after == Trailing;
        case Trailing:
        case TrailingSyllable:
            return after == Trailing;
        default:
            return false;
    }
}

}  // namespace

// Owns the reference to the face that it is given as well as the font made over it, and releases
// both.
struct Shaper::Font {
    explicit Font(hb_face_t* face) : face(face), font(hb_font_create(face)) {
        // With a scale equal to the units per em, HarfBuzz gives its positions in font units, as
        // Shape promises.
        const int upem = static_cast<int>(hb_face_get_upem(face));
        hb_font_set_scale(font, upem, upem);
    }

    // As HarfBuzz makes the face of a FreeType face in memory: of the whole file, numbered and measured as
    // FreeType says.
    static hb_face_t* FaceOf(ByteView file, int index, int unitsPerEm) {
        // The blob refers to the caller's bytes without copying them, which is why the file must
        // outlive the shaper.
        hb_blob_t* const blob =
            hb_blob_create(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* const face = hb_face_create(blob, static_cast<unsigned>(index));
        // The face holds its own reference to the blob, so only this one is given up here.
        hb_blob_destroy(blob);
        hb_face_set_index(face, static_cast<unsigned>(index));
        hb_face_set_upem(face, static_cast<unsigned>(unitsPerEm));
        return face;
    }

    ~Font() {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }

    hb_face_t* face;
    hb_font_t* font;
};

// What the shaper makes its font of: a FreeType face, or the bytes of a font's file, of which a plain line
// is shaped without HarfBuzz.
struct Shaper::Source {
    // Both constructors of the shaper fill these fields by position, so their order matters. A
    // null face means that the bytes are the source.
    FT_Face face = nullptr;
    ByteView file;
    int index = 0, unitsPerEm = 0;
    std::optional<PlainShaper> plain;
};

Shaper::Shaper(FT_Face face) : m_source(std::make_unique<Source>(face)) {}

Shaper::Shaper(ByteView file, int index, int unitsPerEm)
    : m_source(std::make_unique<Source>(nullptr, file, index, unitsPerEm)) {
    m_source->plain.emplace(file, index);
}

Shaper::~Shaper() = default;

// Made on first use and kept in a mutable member, so even the const Shape may write to the shaper;
// this is one reason why two threads must not share it.
const Shaper::Font& Shaper::HarfBuzzFont() const {
    if (!m_font) {
        const Source& source = *m_source;
        m_font =
            std::make_unique<Font>(source.face ? hb_ft_face_create_referenced(source.face)
                                               : Font::FaceOf(source.file, source.index, source.unitsPerEm));
    }
    return *m_font;
}

std::vector<Shaper::Placed> Shaper::Shape(std::u32string_view text, const Shaping& shaping) const {
    if (m_source->plain) {
        if (auto placed = m_source->plain->Shape(text, shaping)) return std::move(*placed);
    }
    // Ligatures and kerning are on by default in HarfBuzz, so a feature is listed only to turn it
    // off, with the value 0 over the whole buffer.
    std::vector<hb_feature_t> features;
    const auto without = [&](hb_tag_t tag) {
        features.push_back({tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    };
    if (!shaping.kerning) without(HB_TAG('k', 'e', 'r', 'n'));
    if (!shaping.ligatures) {
        without(HB_TAG('l', 'i', 'g', 'a'));
        without(HB_TAG('c', 'l', 'i', 'g'));
    }

    // Each run of one script is shaped apart, in that script's direction, since a script's own shaper joins
    // its letters; what scripts share, such as spaces, digits and marks, goes with the run before it. Runs
    // follow each other from left to right.
    std::vector<Placed> placed;
    // Since `to` carries on from the last run and the first character can never break the inner
    // loop, each pass takes at least one character. Latin letters, a space, digits and then Hebrew
    // letters make two runs, the space and digits going with the Latin; digits before the first
    // letter go with that letter's run.
    for (size_t from = 0, to = 0; from < text.size(); from = to) {
        for (hb_script_t script = HB_SCRIPT_COMMON; to < text.size(); ++to) {
            const hb_script_t own = ScriptOf(text[to]);
            if (own == HB_SCRIPT_COMMON || own == HB_SCRIPT_INHERITED || own == HB_SCRIPT_UNKNOWN) continue;
            if (script != HB_SCRIPT_COMMON && own != script) break;
            script = own;
        }
        const Buffer buffer(hb_buffer_create());
        // the whole text is the context of the run, and clusters count from its start
        hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()),
                            static_cast<int>(text.size()), static_cast<unsigned>(from),
                            static_cast<int>(to - from));
        // Sets the script, direction and language that hb_shape needs, from the run's own
        // characters.
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(HarfBuzzFont().font, buffer.get(), features.data(), static_cast<unsigned>(features.size()));

        unsigned count = 0;
        // Both arrays belong to the buffer and have the same count, so they are read before the
        // buffer is freed at the end of this pass.
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, `codepoint` holds the glyph's index in the font and no longer a
            // character.
            placed.push_back({infos[i].codepoint, infos[i].cluster, double(positions[i].x_advance),
                              double(positions[i].x_offset), double(positions[i].y_offset)});
        }
    }
    return placed;
}

// Gives one flag for each UTF-16 unit, true where a grapheme begins. Each character is judged
// against the one before it, with one bit of memory for regional indicators.
std::vector<bool> GraphemeStarts(TextView text) {
    std::vector<bool> starts(text.size(), true);
    char32_t before = 0;
    bool pairedIndicator = false;
    for (size_t at = 0; at < text.size(); ++at) {
        char32_t c = text[at];
        const size_t first = at;
        const bool pair = (c & 0xFC00) == 0xD800 && at + 1 < text.size() && (text[at + 1] & 0xFC00) == 0xDC00;
        if (pair) {
            // The units D83D DE00 give 0x10000 + (0x3D << 10 | 0x200) = 0x1F600. An unpaired
            // surrogate stays as it is and counts as a character.
            c = 0x10000 + ((c & 0x3FF) << 10 | (text[at + 1] & 0x3FF));
            starts[++at] = false;
        }
        // The first character has nothing to join, so it begins a grapheme even when it is a mark.
        if (first > 0) {
            // Indicators join two by two: of four in a row the second joins the first, the third
            // finds the pair complete and starts anew, and the fourth joins the third. Without the
            // flag all four would run together.
            const bool indicators = IsRegionalIndicator(before) && IsRegionalIndicator(c) && !pairedIndicator;
            const bool joins = (before == u'\r' && c == u'\n') || Extends(c) ||
                               (before == kJoiner && IsPictographic(c)) || indicators ||
                               (before >= 0x1100 && JoinsHangul(HangulOf(before), HangulOf(c)));
            starts[first] = !joins;
            pairedIndicator = indicators;
        }
        before = c;
    }
    return starts;
}

// Text.cpp asks this to leave out letter spacing where it would tear joined letters apart. The
// early return answers for Latin and other low code points without the character database.
bool IsCursive(char32_t character) {
    if (character < kFirstMark) return false;
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), character)) {
        case HB_SCRIPT_ARABIC:
        case HB_SCRIPT_SYRIAC:
        case HB_SCRIPT_NKO:
        case HB_SCRIPT_MONGOLIAN:
        case HB_SCRIPT_MANDAIC:
        case HB_SCRIPT_PHAGS_PA:
        case HB_SCRIPT_MANICHAEAN:
        case HB_SCRIPT_PSALTER_PAHLAVI:
        case HB_SCRIPT_ADLAM:
        case HB_SCRIPT_HANIFI_ROHINGYA:
        case HB_SCRIPT_SOGDIAN:
            return true;
        default:
            return false;
    }
}

}  // namespace fonts
