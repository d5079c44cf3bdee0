#pragma once

#include "platform/graphics/Fonts.h"
#include "platform/graphics/Path.h"

struct LOGFONTW {
    int32_t lfHeight;  // of the cell; negative for the size of the em
    int32_t lfWidth, lfEscapement, lfOrientation, lfWeight;
    uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet;
    uint8_t lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    char16_t lfFaceName[32];
};
static_assert(sizeof(LOGFONTW) == 92);

// Nothing for a stock object that is no font.
std::optional<LOGFONTW> GetStockFont(uint32_t number);

struct IPraxFont {
    // Its size is in the logical font's units.
    static IPraxFont From(const LOGFONTW& logical);

    // From the bytes of a TrueType or OpenType font; nothing when they are none.
    static std::optional<IPraxFont> Load(Bytes sfnt);

    // An installed typeface stands in for a family that is missing; null only without any fonts.
    fonts::TypefacePtr Typeface() const;

    // Whether the family is there, and has the style.
    bool IsValid() const;

    // The width of a space with the word spacing, in percent of a plain one.
    double WordSpacingPercent() const;

    String family;
    String style = u"Regular";
    fonts::TypefacePtr embedded;  // used whatever the family and style say

    double size = 16;     // of the em
    double stretch = 1;   // the em's width over its height
    double rotation = 0;  // of each character against the baseline, in radians counter-clockwise

    // Added after each character and after each space, in ems.
    double letterSpacing = 0;
    double wordSpacing = 0;

    bool kerning = true;
    bool ligatures = false;  // the common ones
    bool smallCapitals = false;
    bool underline = false;
    bool strikethrough = false;
    bool overline = false;
};

namespace Prax {

struct TextExtent {
    Vollat::DRect box;  // begins at (0, 0)
    double baseline;    // below the top of the box
};

// One line of text in one font.
// Of the first figure, along which a text is laid.
double LengthAlong(const IPraxPath& baseline);

struct Text {
    // The width is that of the line as shaped.
    TextExtent Extent() const;
    // The same in a box of no width, which the font's metrics give without shaping the line.
    TextExtent VerticalExtent() const;

    // A path for each glyph and decoration, in the text's box with y down.
    IPraxMultiPath Outlines() const;
    // The same for the decorations alone.
    IPraxMultiPath DecorationOutlines() const;

    // The same with the baseline on the first figure of a path, from a distance along it, and risen from it
    // by `rise` across the path where each cluster stands; glyphs beyond its ends are left out.
    IPraxMultiPath OutlinesAlong(const IPraxPath& baseline, double along = 0, double rise = 0) const;

    String string;
    IPraxFont font;
    bool rightToLeft = false;
};

}  // namespace Prax
