/*
 * Turns text symbols of the older object model into CIM text symbols, and numbered marker text
 * into a vector marker. ConvertTextSymbol checks the source and asks for a symbol of kind Text.
 * ConvertTextSymbolProperties fills such a symbol, defaults first and source values after them, so
 * that later steps overwrite earlier ones. ConvertNumberedMarkerText sends the number through
 * ConvertTextSymbol with its background taken off for the time, then puts backdrop and number into
 * one marker. The halo also reads the converter's shared m_state, so the result depends on what is
 * set there at that moment.
 */
#include "com/ScopedValue.h"
#include "model/older/colors.h"
#include "model/older/display.h"
#include "model/older/geometry.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Fonts.h"
#include "platform/mapping/Symbols.h"
#include "symbology/MarkerMeasurer.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// The bits of a text's position that the CIM has font effects for.
constexpr int32_t kFontEffectBits = 3;

// Runs before source values are read, so that text without a font description, format or simple
// interface still has definite values. Underline, strikethrough, ligatures, spacing and offsets
// may be overwritten later; the indents, the line gap type and the drawing switches at the top
// keep what is set here.
void SetTextDefaults(ICIMTextSymbol* symbol) {
    symbol->SetCompatibilityMode(true);
    symbol->SetDrawGlyphsAsGeometry(false);
    symbol->SetDrawSoftHyphen(true);
    symbol->SetExtrapolateBaselines(true);
    symbol->SetFlipAngle(0);
    symbol->SetIndentAfter(0);
    symbol->SetIndentBefore(0);
    symbol->SetIndentFirstLine(0);
    symbol->SetKerning(false);
    symbol->SetLetterSpacing(0);
    symbol->SetLetterWidth(0);
    symbol->SetLigatures(false);
    symbol->SetLineGap(0);
    symbol->SetLineGapType(0);
    symbol->SetUnderline(false);
    symbol->SetStrikethrough(false);
    symbol->SetOffsetX(0);
    symbol->SetOffsetY(0);
}

CIMHorizontalAlignment HorizontalAlignmentFor(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return CIMHorizontalAlignment::Center;
        case TextAlignment::Right:
            return CIMHorizontalAlignment::Right;
        case TextAlignment::Justified:
            return CIMHorizontalAlignment::Justified;
        default:
            return CIMHorizontalAlignment::Left;
    }
}

// Relies on both enumerations numbering their alignments alike, whereas the horizontal mapping
// goes by name. Renumbering either one would change the result without a compile error.
CIMVerticalAlignment VerticalAlignmentFor(VerticalTextAlignment alignment) {
    return static_cast<CIMVerticalAlignment>(KeptUpTo(3, static_cast<int32_t>(alignment)));
}

CIMTextCase TextCaseFor(TextCase textCase) {
    switch (textCase) {
        case TextCase::Lower:
        // Small capitals are lower case plus the flag that ConvertTextFormat sets. The two belong
        // together: without the flag such text would come out as plain lower case.
        case TextCase::SmallCapitals:
            return CIMTextCase::Lower;
        case TextCase::Upper:
            return CIMTextCase::Upper;
        default:
            return CIMTextCase::Normal;
    }
}

// Overwrites the strikethrough, underline and ligature defaults, so it has to follow
// SetTextDefaults.
void ApplyFont(IFontDescription* font, ICIMTextSymbol* symbol) {
    symbol->SetFontFamilyName(font->FamilyName());
    symbol->SetFontStyleName(font->StyleName());
    symbol->SetFontType(font->FontType());
    // The number is translated, not copied: 1 becomes 0, and other values, 0 included, become 1.
    symbol->SetFontEncoding(font->Encoding() == 1 ? 0 : 1);
    symbol->SetStrikethrough(font->Strikethrough());
    symbol->SetUnderline(font->Underline());
    symbol->SetLigatures(font->Ligatures());
    symbol->SetVerticalGlyphOrientation(font->VerticalGlyphOrientation());
    symbol->SetHinting(font->Hinting());
}

// Makes the graphic show each feature's sequence number.
void BindToSequence(ICIMMarkerGraphic* graphic, ICIMSymbolReference* reference) {
    // This name is what ties the override to the graphic: the graphic carries it as its primitive
    // name and the override points to it, so both must get the same string.
    const String name = GuidText(Mirel::MarkerGraphic::iid);
    graphic->SetPrimitiveName(name);

    const auto binding = Create<CIMPrimitiveOverride>();
    const auto bindings = reference->PrimitiveOverrides();
    // On this exit the graphic keeps its literal text, and the caller is not told.
    if (!binding || !bindings) return;
    binding->SetPrimitiveName(name);
    binding->SetPropertyName(Mirel::MarkerGraphic::TextString);
    binding->SetExpression(u"[Sequence]");
    bindings->Add(binding);
}

}  // namespace

HRESULT SymbolConverter::ConvertTextSymbol(ITextSymbol* text, ICIMSymbolReference* reference, bool topLevel) {
    RETURN_IF_FAILED(EnterFamily(text, reference, topLevel));
    // A faked bold or italic is noted against the text but does not stop the conversion.
    if (const auto fake = Mirel::CheckFontForFakeStyles(text); fake.bold || fake.italic) {
        AddSymbolPrepareResult(ResultCode::FauxFontStyle, text);
    }
    if (!Answers<ISimpleTextSymbol>(text)) {
        ReportSymbolResult(nullptr, ResultCode::SymbolNotSupported);
        return E_FAIL;
    }
    // The caller finds the symbol through the reference, as ConvertNumberedMarkerText does; the
    // return value tells just whether there is one.
    return GetOrCreateCIMSymbol(reference, text, SymbolKind::Text) ? S_OK : E_FAIL;
}

// The order matters: defaults go in first, then font, format and simple properties replace them
// where the source offers these interfaces. A null text leaves the symbol untouched, without even
// the defaults.
void SymbolConverter::ConvertTextSymbolProperties(ITextSymbol* text, ICIMTextSymbol* symbol) {
    if (!text) return;
    SetTextDefaults(symbol);
    symbol->SetSymbol(ConvertGlyphFill(text));
    symbol->SetHorizontalAlignment(HorizontalAlignmentFor(text->HorizontalAlignment()));
    symbol->SetVerticalAlignment(VerticalAlignmentFor(text->VerticalAlignment()));
    symbol->SetTextDirection(text->RightToLeft() ? 1 : 0);
    symbol->SetHeight(text->Size());

    if (const auto font = DescribeFont(text->Font())) ApplyFont(font, symbol);
    if (const auto formatted = Query<IFormattedTextSymbol>(text)) ConvertTextFormat(formatted, symbol);
    if (const auto simple = Query<ISimpleTextSymbol>(text)) {
        symbol->SetOffsetX(simple->XOffset());
        symbol->SetOffsetY(simple->YOffset());
        symbol->SetAngle(simple->Angle());
    }
    ConvertTextHalo(text, symbol);
    const auto orientation = Query<ITextOrientationFlag>(text);
    // Block progression is set for vertical text alone; otherwise it stays as the symbol came.
    if (orientation && orientation->Vertical()) symbol->SetBlockProgression(1);
}

// Glyphs are filled by a polygon symbol. The fill symbol of formatted text wins; without one, the
// text colour becomes a single solid layer. The result is null when the fill converts to something
// other than a polygon symbol.
Ref<ICIMPolygonSymbol> SymbolConverter::ConvertGlyphFill(ITextSymbol* text) {
    const auto formatted = Query<IFormattedTextSymbol>(text);
    if (const auto fill = formatted ? formatted->FillSymbol() : nullptr) {
        return Query<ICIMPolygonSymbol>(ConvertNestedSymbol(fill));
    }
    const auto layer = Mirel::CreateSolidFillSymbolLayer(ConvertColor(text->Color()));
    if (layer) InitSymbolLayer(layer);
    return CreateCIMSymbolWithLayer<CIMPolygonSymbol>(layer);
}

void SymbolConverter::ConvertTextFormat(IFormattedTextSymbol* text, ICIMTextSymbol* symbol) {
    if (const auto background = text->Background()) {
        Ref<ICIMCallout> callout;
        ConvertTextBackground(background, callout);
        symbol->SetCallout(callout);
    }
    symbol->SetTextCase(TextCaseFor(text->Case()));
    if (text->Case() == TextCase::SmallCapitals) symbol->SetSmallCapitals(true);
    // Keeps the two lowest bits of the position: 2 stays 2, while 5 becomes 1.
    symbol->SetFontEffects(text->Position() & kFontEffectBits);
    symbol->SetLetterSpacing(text->CharacterSpacing());
    symbol->SetLetterWidth(text->CharacterWidth());
    symbol->SetFlipAngle(text->FlipAngle());
    symbol->SetKerning(text->Kerning());
    symbol->SetLineGap(text->Leading());
    // Without a shadow colour the colour stays unset, though the offsets are still copied.
    if (const auto shadow = ConvertColor(text->ShadowColor())) symbol->SetShadowColor(shadow);
    symbol->SetShadowOffsetX(text->ShadowXOffset());
    symbol->SetShadowOffsetY(text->ShadowYOffset());
    symbol->SetWordSpacing(text->WordSpacing());
}

// The text's own mask decides the size when there is one, and m_state.haloSize otherwise. A mask
// of style None therefore gives 0 even when m_state holds a size.
void SymbolConverter::ConvertTextHalo(ITextSymbol* text, ICIMTextSymbol* symbol) {
    double size = m_state.haloSize;
    if (const auto mask = Query<IMask>(text))
        size = mask->MaskStyle() == MaskStyle::None ? 0 : mask->MaskSize();
    // The size is written as 1.0 when there is no halo, and the return below then leaves the halo
    // symbol unset. A size of 2.5 is written as it is and gets a symbol.
    symbol->SetHaloSize(size > 0 ? size : 1.0);
    // Written as a negation so that a size that is not a number also counts as no halo.
    if (!(size > 0)) return;

    // The fill comes from m_state.haloMask even when the size came from the text's own mask.
    // Without a fill there, the halo is solid white.
    const auto fill = m_state.haloMask ? m_state.haloMask->MaskSymbol() : nullptr;
    const auto halo = fill ? Query<ICIMPolygonSymbol>(ConvertNestedSymbol(fill))
                           : CreateCIMSymbolWithLayer<CIMPolygonSymbol>(
                                 Mirel::CreateSolidFillSymbolLayer(Mirel::CreatePredefinedColor(u"White")));
    if (halo) symbol->SetHaloSymbol(halo);
}

// The CIM has no text with a marker behind it for this use: it gets one vector marker that draws both.
HRESULT SymbolConverter::ConvertNumberedMarkerText(IFormattedTextSymbol* text,
                                                   ICIMSymbolReference* reference) {
    // The text must have a marker text background, as its marker is read right away.
    const auto background = Query<IMarkerTextBackground>(text->Background());
    const auto backdrop = ConvertMarkerPart(background->MarkerSymbol(), true);
    if (!backdrop) return E_FAIL;

    const auto number = CreateSymbolReference();
    {
        // With the background in place, ConvertTextFormat would make a callout of it and the
        // marker would be converted twice. The guard puts it back however the block is left, so
        // the caller's text ends as it began.
        text->SetBackground(nullptr);
        const OnExit restore([&] { text->SetBackground(background); });
        ConvertTextSymbol(text, number, false);
    }
    // Stands in for the result of ConvertTextSymbol, which is not looked at above.
    if (!Mirel::UnwrapSymbol(number)) return E_FAIL;

    const auto marker = Create<CIMVectorMarker>();
    const auto symbol = CreateCIMSymbolWithLayer<CIMPointSymbol>(marker);
    const auto below = CreateGraphicAtOrigin(backdrop);
    const auto above = CreateGraphicAtOrigin(number->Symbol());
    const auto frame = Create<Envelope>();
    if (!symbol || !below || !above || !frame) return E_FAIL;

    // The frame follows the size that the older marker measures at m_pictureDpi; the extent of the
    // number has no part in it.
    const DeviceRect bounds = MarkerMeasurer(m_pictureDpi).GetMarkerBounds(background->MarkerSymbol());
    frame->PutCoords(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    InitSymbolLayer(marker);
    marker->SetFrame(frame);
    // An empty source text is replaced by one digit, so that the graphic has a text for the
    // sequence override to replace.
    above->SetTextString(text->Text().empty() ? u"9" : text->Text());
    // Backdrop first, then number: the order of these two calls settles which is drawn over the
    // other.
    AddMarkerGraphic(marker, below);
    AddMarkerGraphic(marker, above);
    // The override goes into the outer reference, which also receives the marker. The inner one
    // served the conversion of the number and is dropped.
    BindToSequence(above, reference);
    return reference->put_Symbol(symbol);
}

}  // namespace mapweave
