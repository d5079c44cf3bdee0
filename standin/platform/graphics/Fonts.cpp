#include "platform/graphics/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftfntfmt.h>
#include <freetype/ftoutln.h>
#include <freetype/tttables.h>

#include <map>
#include <mutex>

#include "platform/runtime/OutsideLibrary.h"

namespace fonts {
namespace {

// Of the lines through a text, where the font gives none.
constexpr double kBand = 0.06;
constexpr double kStrikethroughTop = 0.3;

// Only text needs FreeType and Fontconfig, and with them the parser of Fontconfig's settings.
const platform::OutsideLibrary kFreeType{MAPWEAVE_FREETYPE_LIBRARY};
OUTSIDE_FUNCTION(kFreeType, FT_Done_Face);
OUTSIDE_FUNCTION(kFreeType, FT_Done_FreeType);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Char_Index);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Font_Format);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Kerning);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Sfnt_Table);
OUTSIDE_FUNCTION(kFreeType, FT_Init_FreeType);
OUTSIDE_FUNCTION(kFreeType, FT_Load_Glyph);
OUTSIDE_FUNCTION(kFreeType, FT_New_Face);
OUTSIDE_FUNCTION(kFreeType, FT_New_Memory_Face);
OUTSIDE_FUNCTION(kFreeType, FT_Outline_Decompose);
OUTSIDE_FUNCTION(kFreeType, FT_Select_Charmap);
OUTSIDE_FUNCTION(kFreeType, FT_Set_Charmap);

const platform::OutsideLibrary kFontconfig{MAPWEAVE_FONTCONFIG_LIBRARY};
OUTSIDE_FUNCTION(kFontconfig, FcConfigDestroy);
OUTSIDE_FUNCTION(kFontconfig, FcConfigSubstitute);
OUTSIDE_FUNCTION(kFontconfig, FcDefaultSubstitute);
OUTSIDE_FUNCTION(kFontconfig, FcFontMatch);
OUTSIDE_FUNCTION(kFontconfig, FcInitLoadConfigAndFonts);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddBool);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddInteger);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddString);
OUTSIDE_FUNCTION(kFontconfig, FcPatternCreate);
OUTSIDE_FUNCTION(kFontconfig, FcPatternDestroy);
OUTSIDE_FUNCTION(kFontconfig, FcPatternGetInteger);
OUTSIDE_FUNCTION(kFontconfig, FcPatternGetString);

// Symbol fonts keep their characters in this private-use page.
constexpr char32_t kSymbolPage = 0xF000;

// The FreeType library object and the faces made from it are not safe for two threads at once.
class Engine {
public:
    static std::shared_ptr<Engine> Shared() {
        static const auto engine = std::make_shared<Engine>();
        return engine;
    }

    Engine() { FT_Init_FreeType(&library); }
    Engine(const Engine&) = delete;
    ~Engine() { FT_Done_FreeType(library); }

    FT_Library library = nullptr;
    std::mutex mutex;
};

class OutlineReader {
public:
    static geometry::Path Read(FT_Outline& outline, double scale) {
        static constexpr FT_Outline_Funcs kSteps = {Move, Line, Conic, Cubic, 0, 0};
        OutlineReader reader(scale);
        FT_Outline_Decompose(&outline, &kSteps, &reader);
        reader.m_path.Close();
        return std::move(reader.m_path);
    }

private:
    explicit OutlineReader(double scale) : m_scale(scale) {}

    static OutlineReader& From(void* reader) { return *static_cast<OutlineReader*>(reader); }
    WKSPoint At(const FT_Vector* point) const { return {point->x * m_scale, point->y * m_scale}; }

    static int Move(const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.Close();
        reader.m_path.MoveTo(reader.At(to));
        return 0;
    }
    static int Line(const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.LineTo(reader.At(to));
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.QuadraticTo(reader.At(control), reader.At(to));
        return 0;
    }
    static int Cubic(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.CubicTo(reader.At(first), reader.At(second), reader.At(to));
        return 0;
    }

    double m_scale;
    geometry::Path m_path;
};

class FreeTypeFace final : public Typeface {
public:
    FreeTypeFace(const std::string& file, int index) {
        const std::lock_guard lock(m_engine->mutex);
        if (FT_New_Face(m_engine->library, file.c_str(), index, &m_face) == 0) ChooseCharacterMap();
    }

    explicit FreeTypeFace(Bytes sfnt) : m_bytes(std::move(sfnt)) {
        const std::lock_guard lock(m_engine->mutex);
        const auto size = static_cast<FT_Long>(m_bytes.size());
        if (FT_New_Memory_Face(m_engine->library, m_bytes.data(), size, 0, &m_face) == 0)
            ChooseCharacterMap();
    }

    ~FreeTypeFace() override {
        const std::lock_guard lock(m_engine->mutex);
        FT_Done_Face(m_face);
    }

    bool IsUsable() const { return m_face && FT_IS_SCALABLE(m_face) && m_face->units_per_EM > 0; }

    String Family() const override { return FromUtf8(m_face->family_name ? m_face->family_name : ""); }
    String Style() const override { return FromUtf8(m_face->style_name ? m_face->style_name : ""); }
    bool IsBold() const override { return m_face->style_flags & FT_STYLE_FLAG_BOLD; }
    bool IsItalic() const override { return m_face->style_flags & FT_STYLE_FLAG_ITALIC; }
    bool IsSymbolFont() const override {
        return m_face->charmap && m_face->charmap->encoding != FT_ENCODING_UNICODE;
    }
    bool HasPostScriptOutlines() const override {
        return std::string_view(FT_Get_Font_Format(m_face)) != "TrueType";
    }
    double Ascent() const override { return m_face->ascender * Scale(); }
    double Descent() const override { return -m_face->descender * Scale(); }

    // The font gives the middle of the underline.
    Band Underline() const override {
        const double thickness =
            m_face->underline_thickness > 0 ? m_face->underline_thickness * Scale() : kBand;
        const double middle = m_face->underline_thickness > 0 ? m_face->underline_position * Scale() : -kBand;
        return {middle + thickness / 2, thickness};
    }

    Band Strikethrough() const override {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        if (!os2 || os2->version == 0xFFFF || os2->yStrikeoutSize <= 0) return {kStrikethroughTop, kBand};
        return {os2->yStrikeoutPosition * Scale(), os2->yStrikeoutSize * Scale()};
    }

    const Glyph& GlyphOf(char32_t character) const override {
        const std::lock_guard lock(m_engine->mutex);
        const auto [entry, isNew] = m_glyphs.try_emplace(character);
        if (isNew) entry->second = LoadGlyph(character);
        return entry->second;
    }

    double Kerning(const Glyph& left, const Glyph& right) const override {
        const std::lock_guard lock(m_engine->mutex);
        FT_Vector kerning{};
        FT_Get_Kerning(m_face, left.index, right.index, FT_KERNING_UNSCALED, &kerning);
        return kerning.x * Scale();
    }

private:
    double Scale() const { return 1.0 / m_face->units_per_EM; }

    void ChooseCharacterMap() {
        if (m_face->charmap || FT_Select_Charmap(m_face, FT_ENCODING_MS_SYMBOL) == 0) return;
        if (m_face->num_charmaps > 0) FT_Set_Charmap(m_face, m_face->charmaps[0]);
    }

    Glyph LoadGlyph(char32_t character) const {
        Glyph glyph{FT_Get_Char_Index(m_face, character)};
        if (glyph.index == 0 && IsSymbolFont())
            glyph.index = FT_Get_Char_Index(m_face, kSymbolPage | character);
        if (FT_Load_Glyph(m_face, glyph.index, FT_LOAD_NO_SCALE) != 0) return glyph;
        glyph.advance = m_face->glyph->metrics.horiAdvance * Scale();
        glyph.outline = OutlineReader::Read(m_face->glyph->outline, Scale());
        return glyph;
    }

    const std::shared_ptr<Engine> m_engine = Engine::Shared();
    const Bytes m_bytes;
    FT_Face m_face = nullptr;
    mutable std::map<char32_t, Glyph> m_glyphs;
};

template <class... Source>
TypefacePtr OpenFace(Source&&... source) {
    const auto face = std::make_shared<FreeTypeFace>(std::forward<Source>(source)...);
    return face->IsUsable() ? face : nullptr;
}

class Catalog {
public:
    struct Match {
        TypefacePtr typeface;
        bool isWantedFamily = false;
    };

    static Catalog& Shared() {
        static Catalog catalog;
        return catalog;
    }

    Match Find(TextView family, TextView style) {
        const std::lock_guard lock(m_mutex);
        const auto [entry, isNew] = m_matches.try_emplace({ToLower(family), ToLower(style)});
        if (isNew) entry->second = Search(family, style);
        return entry->second;
    }

private:
    using Pattern = std::unique_ptr<FcPattern, platform::FreedBy<FcPatternDestroy>>;

    static std::optional<std::string> TextOf(const Pattern& pattern, const char* property, int index) {
        FcChar8* text = nullptr;
        if (FcPatternGetString(pattern.get(), property, index, &text) != FcResultMatch) return std::nullopt;
        return reinterpret_cast<const char*>(text);
    }

    static Pattern Describe(TextView family, TextView style) {
        Pattern pattern(FcPatternCreate());
        const auto add = [&](const char* property, TextView text) {
            FcPatternAddString(pattern.get(), property,
                               reinterpret_cast<const FcChar8*>(ToUtf8(text).c_str()));
        };
        const auto says = [&](TextView word) { return FindNoCase(style, word) != TextView::npos; };
        add(FC_FAMILY, family);
        add(FC_STYLE, style);
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, says(u"bold") ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT,
                            says(u"italic") || says(u"oblique") ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
        return pattern;
    }

    Match Search(TextView family, TextView style) {
        const Pattern wanted = Describe(family, style);
        FcConfigSubstitute(m_config.get(), wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());
        FcResult result = FcResultNoMatch;
        const Pattern found(FcFontMatch(m_config.get(), wanted.get(), &result));
        const auto file = found ? TextOf(found, FC_FILE, 0) : std::nullopt;
        if (!file) return {};

        int index = 0;
        FcPatternGetInteger(found.get(), FC_INDEX, 0, &index);
        TypefacePtr& typeface = m_faces[{*file, index}];
        if (!typeface) typeface = OpenFace(*file, index);

        Match match{typeface};
        for (int n = 0; const auto name = TextOf(found, FC_FAMILY, n); ++n) {
            match.isWantedFamily |= EqualsNoCase(FromUtf8(*name), family);
        }
        return match;
    }

    std::mutex m_mutex;
    const std::unique_ptr<FcConfig, platform::FreedBy<FcConfigDestroy>> m_config{FcInitLoadConfigAndFonts()};
    std::map<std::pair<String, String>, Match> m_matches;
    std::map<std::pair<std::string, int>, TypefacePtr> m_faces;
};

}  // namespace

TextView StyleName(bool bold, bool italic) {
    if (bold) return italic ? u"Bold Italic" : u"Bold";
    return italic ? u"Italic" : u"Regular";
}

TypefacePtr FindTypeface(TextView family, TextView style) {
    return Catalog::Shared().Find(family, style).typeface;
}

bool IsInstalled(TextView family) {
    return Catalog::Shared().Find(family, StyleName(false, false)).isWantedFamily;
}

TypefacePtr LoadTypeface(Bytes sfnt) {
    return OpenFace(std::move(sfnt));
}

}  // namespace fonts
