#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/Bytes.h"
#include "com/Text.h"
#include "platform/geometry/Path.h"

// Installed fonts and fonts from memory. Every length is in ems, with y up and the baseline at 0.
namespace fonts {

struct Glyph {
    uint32_t index = 0;  // 0 when the typeface lacks the character; the rest is then its "missing" glyph
    double advance = 0;
    geometry::Path outline;  // closed figures, to be filled by the non-zero winding rule
};

// What shaping applies besides the features that a script needs, such as joined forms and marks.
struct Shaping {
    bool kerning = true;
    bool ligatures = false;  // the common ones, which a text may go without
    bool operator==(const Shaping&) const = default;
};

struct ShapedGlyph {
    uint32_t glyph;    // its index, by which GlyphAt gives its outline
    uint32_t cluster;  // the offset in the text of the first character that the glyph shows
    double advance;
    double x, y;  // from the pen to the glyph's origin
};

class Typeface {
public:
    virtual ~Typeface() = default;

    virtual String Family() const = 0;
    virtual String Style() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;

    // Its characters are numbered by the font itself, not by Unicode.
    virtual bool IsSymbolFont() const = 0;
    virtual bool HasPostScriptOutlines() const = 0;

    // Both are positive.
    virtual double Ascent() const = 0;
    virtual double Descent() const = 0;

    // The lines through a text, each given by the top of its band above the baseline and its thickness, as
    // the font says or, where it says nothing, as is usual.
    struct Band {
        double top, thickness;
    };
    virtual Band Underline() const = 0;
    virtual Band Strikethrough() const = 0;

    // Lives as long as the typeface.
    virtual const Glyph& GlyphOf(char32_t character) const = 0;
    // The same by its index in the typeface, as shaping gives it.
    virtual const Glyph& GlyphAt(uint32_t index) const = 0;
    virtual double Kerning(const Glyph& left, const Glyph& right) const = 0;

    // One line of text as the font shapes it, in visual order; the glyphs of one cluster follow each other.
    // A symbol font gives a glyph for each character, kerned by its kerning table; only it reads the outlines
    // of the glyphs that it gives here.
    virtual std::vector<ShapedGlyph> Shape(std::u32string_view text, const Shaping& shaping) const = 0;
};

using TypefacePtr = std::shared_ptr<const Typeface>;

// "Regular", "Bold", "Italic" or "Bold Italic".
TextView StyleName(bool bold, bool italic);

// The nearest installed typeface, which is a substitute when the family is missing; null only without any
// fonts.
TypefacePtr FindTypeface(TextView family, TextView style = u"Regular");

// Where a font lies: its file, and its number among the fonts of that file.
struct FontFile {
    std::string path;
    int index = 0;
    bool operator==(const FontFile&) const = default;
};

// Which fonts FindTypeface chooses among for an installed family: only those of that family where the font
// library's choice among every font is known to be one of them, which spares it comparing every font; or
// every font, as the library does.
enum class Among { FamilyFonts, AllFonts };

// The file of the typeface that FindTypeface gives, chosen among the fonts that `among` says; it is the same
// file either way.
std::optional<FontFile> InstalledFontFile(TextView family, TextView style, Among among = Among::FamilyFonts);

// Whether the family itself is installed, whatever its case.
bool IsInstalled(TextView family);

// From the bytes of a TrueType or OpenType font; null when they are none.
TypefacePtr LoadTypeface(Bytes sfnt);

// A face's ascent and descent in its own units, as the font library reads them, which is all that a text
// that is not shaped asks of its font, and whether it is a symbol font, which is not shaped.
struct FaceMetrics {
    int32_t ascender = 0, descender = 0;  // the descender is below the baseline, so negative
    int32_t unitsPerEm = 0;
    bool symbolFont = false;
    bool operator==(const FaceMetrics&) const = default;
};

// Of the face that an installed font's file holds at its number; nothing where that face is none that
// FindTypeface would give.
std::optional<FaceMetrics> MetricsOf(const FontFile& font);

// The face of an installed font's file, null where it is none that FindTypeface would give. With its metrics
// known, it gives its ascent and descent from them and has its lines shaped from the file's bytes, and the
// font library opens the file only at the first question that they do not answer, such as a glyph or its
// names; null then where the file cannot be read.
TypefacePtr TypefaceOf(const FontFile& font, const std::optional<FaceMetrics>& metrics = std::nullopt);

// Whether each code unit of a text begins a grapheme cluster: a character with the marks, joiners and
// modifiers that follow it, or a pair of regional indicators.
std::vector<bool> GraphemeStarts(TextView text);

// Whether the character's script joins its letters, which are then not spaced apart.
bool IsCursive(char32_t character);

}  // namespace fonts
