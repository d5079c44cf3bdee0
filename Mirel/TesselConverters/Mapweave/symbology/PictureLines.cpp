/*
 * Converts picture lines and texture lines. A picture line uses the same layer as a picture fill,
 * with geometric effects that trim it to the line before it is appended. A texture line becomes a
 * picture stroke, which borrows its picture from a temporary picture fill.
 */
#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "platform/mapping/SymbolPictures.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// A picture line becomes a fill, which these effects confine to a band of the line's width.

HRESULT ConfineToLine(ICIMSymbolLayer* layer, double width) {
    const auto buffer = Create<CIMGeometricEffectBuffer>();
    if (!buffer) return E_FAIL;
    buffer->SetSize(width / 2);
    return AppendEffect(layer, buffer);
}

HRESULT ConfineToOutline(ICIMSymbolLayer* layer, double width) {
    const auto offset = Create<CIMGeometricEffectOffset>();
    const auto donut = Create<CIMGeometricEffectDonut>();
    if (!offset || !donut) return E_FAIL;
    offset->SetOffset(width / 2);
    donut->SetWidth(width);
    // The order matters: the donut works on the outline already moved by the offset. For width 6
    // the outline moves by 3, and the band cut from there is 6 wide.
    RETURN_IF_FAILED(AppendEffect(layer, offset));
    return AppendEffect(layer, donut);
}

}  // namespace

HRESULT SymbolConverter::ConvertPictureLineSymbol(IPictureLineSymbol* line, ICIMSymbolReference* reference) {
    const auto symbol =
        SymbolHasPicture(line) ? GetOrCreateCIMSymbol(reference, line, SymbolKind::Line) : nullptr;
    if (!symbol) return E_FAIL;
    CheckPictureReferenceScale(line);

    const auto layer = CreatePictureFillLayer(line);
    if (!layer) return E_FAIL;
    // The reference may already hold a symbol, so a line that serves as the outline of a fill can
    // find one that is not a line symbol. Its geometry is then an area and needs the other
    // effects.
    const auto confine = Answers<ICIMLineSymbol>(symbol) ? ConfineToLine : ConfineToOutline;
    // The effects are attached before the layer is appended, so a failure here leaves no untrimmed
    // fill in the symbol.
    RETURN_IF_FAILED(confine(layer, line->Width()));
    RETURN_IF_FAILED(AppendFillLayer(symbol, layer));
    // The background is optional, and the line counts as converted without it.
    if (const auto background = CreatePictureLineBackgroundStroke(line)) AppendLayer(symbol, background);
    return S_OK;
}

// The background of a bitmap is one of its colour substitutions.
Ref<ICIMSolidStroke> SymbolConverter::CreatePictureLineBackgroundStroke(IPictureLineSymbol* line) {
    if (!Mirel::ContainsEMFPicture(line) || !IsDrawnColor(line->BackgroundColor())) return nullptr;
    // A temporary simple line with the picture line's width and background colour lets the
    // ordinary stroke conversion do the work.
    const auto background = Create<SimpleLineSymbol>();
    if (!background) return nullptr;
    background->SetColor(line->BackgroundColor());
    background->SetWidth(line->Width());
    return CreateStrokeFromLineSymbol(background);
}

HRESULT SymbolConverter::ConvertTextureLineSymbol(ILineSymbol* line, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    const auto stroke = Create<CIMPictureStroke>();
    if (!stroke) return E_FAIL;
    InitSymbolLayer(stroke);
    // If no picture fill can be made, the stroke is still appended with its line properties.
    FillPictureStroke(line, stroke);
    ApplyLineSymbolToStroke(line, stroke);
    ApplySimpleLineStyleEffect(line, stroke);
    return AppendLayer(symbol, stroke);
}

// Copies the picture, its filter and its colours. The fill's height, rotation, offsets and stretch
// are left behind.
void SymbolConverter::FillPictureStroke(IUnknown* symbol, ICIMPictureStroke* stroke) {
    const auto fill = CreatePictureFill(symbol);
    if (!fill) return;
    stroke->SetURL(fill->URL());
    stroke->SetColorSubstitutions(fill->ColorSubstitutions());
    stroke->SetTextureFilter(fill->TextureFilter());
    stroke->SetTintColor(fill->TintColor());
}

}  // namespace mapweave
