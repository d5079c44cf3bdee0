/*
 * Matches font objects to installed typefaces by family and style name, and compares the two to
 * find styles that need imitating.
 */
#include "platform/mapping/Fonts.h"

#include "model/older/display.h"
#include "model/older/symbols.h"

namespace Mirel {

fonts::TypefacePtr FindTypeface(IFont* font) {
    return font ? fonts::FindTypeface(font->Name(), fonts::StyleName(font->Bold(), font->Italic())) : nullptr;
}

FakeStyles CheckFontForFakeStyles(ITextSymbol* text) {
    const auto font = text ? text->Font() : nullptr;
    // A plain font needs no lookup, as both answers would be false.
    if (!font || !(font->Bold() || font->Italic()) || !fonts::IsInstalled(font->Name())) return {};
    const auto typeface = FindTypeface(font);
    if (!typeface) return {};
    return {font->Bold() && !typeface->IsBold(), font->Italic() && !typeface->IsItalic()};
}

}  // namespace Mirel
