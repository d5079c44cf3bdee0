#include "platform/graphics/PlainShaping.h"

#include <array>
#include <clocale>
#include <cstring>
#include <map>

#include "platform/graphics/CharacterMap.h"
#include "platform/graphics/LayoutCheck.h"
#include "platform/graphics/PlainLookups.h"

namespace fonts {
namespace {

// Tables by which the shaper shapes otherwise than by the substitution and positioning tables alone: the
// axes of a variable font, the tables of two other shaping models and the tracking of one of them.
constexpr uint32_t kOtherShaping[] = {FontTag("fvar"), FontTag("morx"), FontTag("mort"),
                                      FontTag("kerx"), FontTag("trak"), FontTag("Silf")};

// The features that the shaper turns on for a horizontal run from left to right in the default shaping of
// Latin and common characters, but for those that a Shaping turns off; and those. The fraction features
// apply only about a fraction slash, which a plain line lacks.
constexpr uint32_t kFeaturesOn[] = {
    FontTag("rvrn"), FontTag("ltra"), FontTag("ltrm"), FontTag("rand"), FontTag("trak"),
    FontTag("Harf"), FontTag("HARF"), FontTag("Buzz"), FontTag("BUZZ"), FontTag("abvm"),
    FontTag("blwm"), FontTag("ccmp"), FontTag("locl"), FontTag("mark"), FontTag("mkmk"),
    FontTag("rlig"), FontTag("calt"), FontTag("curs"), FontTag("dist"), FontTag("rclt"),
};
constexpr uint32_t kKerning = FontTag("kern");
constexpr uint32_t kLigatures[] = {FontTag("liga"), FontTag("clig")};

// The lookup types that stand for the subtables of others.
constexpr uint16_t kSubstitutionExtension = 7, kPositioningExtension = 9;

// The glyph classes of the glyph definition table (GDEF) that a plain line may hold: none, or a base glyph.
constexpr uint16_t kBaseGlyph = 1;

// The characters of a plain line: printable ASCII and Latin-1, whose letters are Latin and whose other
// characters common to all scripts; none of them is a mark, and only the soft hyphen is ignorable, which
// the shaper hides.
constexpr char32_t kFirstPrintable = U' ', kLastPrintable = U'\u00FF';
constexpr char32_t kFirstControl = U'\u007F', kLastControl = U'\u009F', kSoftHyphen = U'\u00AD';

bool IsPlainCharacter(char32_t c) {
    return c >= kFirstPrintable && c <= kLastPrintable && (c < kFirstControl || c > kLastControl) &&
           c != kSoftHyphen;
}

constexpr int32_t kLongestAdvance = INT16_MAX;

// The sizes of a horizontal header (hhea) and of the two versions of a profile (maxp).
constexpr size_t kHorizontalHeader = 36;
constexpr uint32_t kShortProfile = 0x00005000, kLongProfile = 0x00010000;
constexpr size_t kShortProfileSize = 6, kLongProfileSize = 32;

bool IsWholeProfile(const FontBytes& maxp) {
    const uint32_t version = maxp.U32(0);
    return (version == kShortProfile && maxp.Size() >= kShortProfileSize) ||
           (version == kLongProfile && maxp.Size() >= kLongProfileSize);
}

bool IsLatinLetter(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    // the ordinal indicators, and the letters but for the signs of multiplication and division
    return c == U'\u00AA' || c == U'\u00BA' || (c >= U'\u00C0' && c != U'\u00D7' && c != U'\u00F7');
}

// The shaper takes its language from the locale's characters; "C", which the program keeps, maps to no
// language system of a font.
bool IsLanguageDefault() {
    const char* const locale = std::setlocale(LC_CTYPE, nullptr);
    return locale && std::strcmp(locale, "C") == 0;
}

}  // namespace

struct PlainShaper::Face {
    // The lookups that a run's features select, of each table.
    struct Plan {
        std::vector<Lookup> substitutions, positionings;
        // what is tried at the glyph of each printable character, once read; nothing where it is not plain
        struct Tried {
            bool read = false;
            std::optional<GlyphLookups> lookups;
        };
        mutable std::vector<Tried> printable = std::vector<Tried>(kLastPrintable - kFirstPrintable + 1);
    };

    static std::unique_ptr<Face> Read(ByteView file, int index) {
        const auto table = [&](const char(&tag)[5]) { return FontTable(file, index, FontTag(tag)); };
        for (const uint32_t tag : kOtherShaping) {
            if (!FontTable(file, index, tag).IsEmpty()) return nullptr;
        }
        auto characters = CharacterMap::Of(table("cmap"));
        if (!characters) return nullptr;
        const FontBytes maxp = table("maxp"), hhea = table("hhea"), hmtx = table("hmtx");
        if (!IsWholeProfile(maxp) || hhea.Size() < kHorizontalHeader || hhea.U16(0) != 1) return nullptr;
        const uint32_t glyphs = maxp.U16(4), longMetrics = hhea.U16(34);
        if (longMetrics == 0 || longMetrics > glyphs ||
            hmtx.Size() < 4 * longMetrics + 2 * (glyphs - longMetrics))
            return nullptr;

        const FontBytes definitions = table("GDEF");
        if (!definitions.IsEmpty() && definitions.U16(0) != 1) return nullptr;
        // what a substitution table leaves out only makes fewer substitutions, which none may apply anyway,
        // but the check bounds what a line reads of it
        const FontBytes substitution = table("GSUB"), positioning = table("GPOS");
        if ((!substitution.IsEmpty() && !IsWholeSubstitutionTable(substitution)) ||
            (!positioning.IsEmpty() && !IsWholePositioningTable(positioning)))
            return nullptr;
        // the legacy kerning table is applied where the positioning table has no kerning for the run (MakePlan)
        const bool legacyKerning = !table("kern").IsEmpty();
        if (legacyKerning && positioning.IsEmpty()) return nullptr;
        const FontBytes classes = definitions.IsEmpty() ? FontBytes() : definitions.At16(4);
        return std::unique_ptr<Face>(new Face{*characters, glyphs, hmtx, longMetrics, classes, substitution,
                                              positioning, legacyKerning});
    }

    // Advance widths in font units, the last of the long metrics standing for the glyphs past them.
    int32_t AdvanceOf(uint32_t glyph) const { return advances.U16(4 * std::min(glyph, longMetrics - 1)); }

    // Nothing where a glyph is missing or is a mark, a ligature or a component.
    std::optional<std::vector<uint32_t>> GlyphsOf(std::u32string_view text) const {
        std::vector<uint32_t> glyphs;
        for (const char32_t c : text) {
            uint32_t& glyph = printable[c - kFirstPrintable];
            if (glyph == 0) glyph = PlainGlyphOf(c);
            if (glyph == kNotPlain) return std::nullopt;
            glyphs.push_back(glyph);
        }
        return glyphs;
    }

    // The shaper takes an advance past kLongestAdvance units for a negative one.
    uint32_t PlainGlyphOf(char32_t c) const {
        const uint32_t glyph = characters.GlyphOf(c);
        return glyph != 0 && glyph < glyphCount && ClassOf(classes, glyph) <= kBaseGlyph &&
                       AdvanceOf(glyph) <= kLongestAdvance
                   ? glyph
                   : kNotPlain;
    }

    const Plan* PlanOf(const Shaping& shaping, RunScript script) const {
        const int key =
            (shaping.kerning ? 4 : 0) | (shaping.ligatures ? 2 : 0) | (script == RunScript::Latin);
        const auto [entry, isNew] = plans.try_emplace(key);
        if (isNew) entry->second = MakePlan(shaping, script);
        return entry->second ? &*entry->second : nullptr;
    }

    std::optional<Plan> MakePlan(const Shaping& shaping, RunScript script) const {
        std::vector<uint32_t> features(std::begin(kFeaturesOn), std::end(kFeaturesOn));
        if (shaping.kerning) features.push_back(kKerning);
        if (shaping.ligatures) features.insert(features.end(), std::begin(kLigatures), std::end(kLigatures));
        Plan plan;
        const auto select = [&](const FontBytes& table, uint16_t extension, std::vector<Lookup>& lookups) {
            if (table.IsEmpty()) return true;
            const auto selected = SelectedLookups(table, script, features);
            if (!selected) return false;
            for (const uint16_t index : *selected) lookups.push_back(LookupAt(table, index, extension));
            return true;
        };
        try {
            // HarfBuzz applies the legacy kerning table where the language system of the run has no kerning
            if (legacyKerning && !HasFeature(positioning, script, kKerning)) return std::nullopt;
            if (!select(substitution, kSubstitutionExtension, plan.substitutions) ||
                !select(positioning, kPositioningExtension, plan.positionings))
                return std::nullopt;
        } catch (const BrokenFont&) {
            return std::nullopt;
        }
        return plan;
    }

    CharacterMap characters;
    uint32_t glyphCount;
    FontBytes advances;
    uint32_t longMetrics;
    FontBytes classes;  // of the glyphs, empty where the font classes none
    FontBytes substitution, positioning;
    bool legacyKerning;                                // whether the face has a legacy kerning table (kern)
    mutable std::map<int, std::optional<Plan>> plans;  // by what shapes a run
    // the glyph of each printable character once read, kNotPlain where it is missing or not plain
    mutable std::array<uint32_t, kLastPrintable - kFirstPrintable + 1> printable{};
    static constexpr uint32_t kNotPlain = UINT32_MAX;
};

PlainShaper::PlainShaper(ByteView file, int index) {
    try {
        m_face = Face::Read(file, index);
    } catch (const BrokenFont&) {
    }
}

PlainShaper::~PlainShaper() = default;

std::optional<std::vector<PlacedGlyph>> PlainShaper::Shape(std::u32string_view text,
                                                           const Shaping& shaping) const {
    static const bool languageDefault = IsLanguageDefault();
    if (!m_face || !languageDefault) return std::nullopt;
    RunScript script = RunScript::Common;
    for (const char32_t c : text) {
        if (!IsPlainCharacter(c)) return std::nullopt;
        if (IsLatinLetter(c)) script = RunScript::Latin;
    }
    try {
        const auto glyphs = m_face->GlyphsOf(text);
        const Face::Plan* const plan = glyphs ? m_face->PlanOf(shaping, script) : nullptr;
        if (!plan) return std::nullopt;
        std::vector<const GlyphLookups*> tried;
        for (size_t at = 0; at < text.size(); ++at) {
            Face::Plan::Tried& own = plan->printable[text[at] - kFirstPrintable];
            if (!own.read) own = {true, LookupsOf((*glyphs)[at], plan->substitutions, plan->positionings)};
            if (!own.lookups) return std::nullopt;
            tried.push_back(&*own.lookups);
        }
        for (size_t at = 0; at < text.size(); ++at)
            CheckNoSubstitution(plan->substitutions, *tried[at], *glyphs, at);
        std::vector<GlyphPosition> positions;
        for (const uint32_t glyph : *glyphs) positions.push_back({m_face->AdvanceOf(glyph)});
        ApplyPositioning(plan->positionings, tried, *glyphs, positions);

        std::vector<PlacedGlyph> placed;
        for (uint32_t at = 0; at < glyphs->size(); ++at) {
            placed.push_back({(*glyphs)[at], at, double(positions[at].advance), double(positions[at].x),
                              double(positions[at].y)});
        }
        return placed;
    } catch (const BrokenFont&) {
        return std::nullopt;
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

}  // namespace fonts
