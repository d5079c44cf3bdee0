/*
 * Builds a marker's outline by finding its typeface, copying the glyph's outline and scaling and
 * shifting that copy.
 */
#include "platform/graphics/CIMPraxConverter.h"

#include "platform/graphics/Fonts.h"

std::optional<IPraxPath> CIMPraxConverter::ConvertCharacterMarker(ICIMCharacterMarker& marker) {
    const auto typeface = fonts::FindTypeface(marker.FontFamilyName(), marker.FontStyleName());
    if (!typeface) return std::nullopt;

    const fonts::Glyph& glyph = typeface->GlyphOf(marker.CharacterIndex());
    IPraxPath outline(glyph.outline, Prax::FillRule::NonZero);
    // An ascent of 0.9 and a descent of 0.3 shift the glyph by -0.3 along y.
    outline.Transform(Prax::Scaling(marker.Size() * marker.ScaleX(), marker.Size()) *
                      Prax::Translation(-glyph.advance / 2, (typeface->Descent() - typeface->Ascent()) / 2));
    return outline;
}
