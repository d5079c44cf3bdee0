/*
 * Builds the solid stroke that stands for a line symbol or a simple marker's outline, and applies
 * line properties to a stroke handed in. CreateStrokeFromLineSymbol settles the colour first,
 * because a missing one can end the work, then has ApplyLineSymbolToStroke set width, caps, joins
 * and 3D style, and lastly appends the dashes of a simple line style. The helpers that read colour
 * and width take either source and tell them apart by the interfaces they answer.
 */
#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/older/colors.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// A hash line takes its colour from the symbol of its hashes. A cross is drawn in the marker's own
// colour; other markers give their outline colour, or null when the outline is off.
Ref<IColor> StrokeColorOf(IUnknown* symbol) {
    const auto hashes = Query<IHashLineSymbol>(symbol);
    if (const auto line = hashes ? hashes->HashSymbol() : Query<ILineSymbol>(symbol)) return line->Color();

    const auto marker = Query<ISimpleMarkerSymbol>(symbol);
    if (!marker) return nullptr;
    if (IsCross(marker->Style())) return marker->Color();
    return marker->Outline() ? marker->OutlineColor() : nullptr;
}

double StrokeWidthOf(IUnknown* symbol) {
    const auto simple = Query<ISimpleLineSymbol>(symbol);
    // Checked before the general line width, since an invisible style can still carry a width
    // above 0.
    if (simple && simple->Style() == SimpleLineStyle::None) return 0;
    if (const auto line = Query<ILineSymbol>(symbol)) return line->Width();
    const auto marker = Query<ISimpleMarkerSymbol>(symbol);
    return marker ? marker->OutlineSize() : 0;
}

CIMCapStyle CapStyleFor(LineCap cap) {
    switch (cap) {
        case LineCap::Butt:
            return CIMCapStyle::Butt;
        case LineCap::Square:
            return CIMCapStyle::Square;
        default:
            return CIMCapStyle::Round;
    }
}

CIMJoinStyle JoinStyleFor(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            return CIMJoinStyle::Miter;
        case LineJoin::Bevel:
            return CIMJoinStyle::Bevel;
        default:
            return CIMJoinStyle::Round;
    }
}

}  // namespace

double SymbolConverter::DrawnWidth(double width) const {
    return m_snapToPixels ? SnapWidthToPixels(width) : width;
}

Ref<ICIMSolidStroke> SymbolConverter::CreateStrokeFromLineSymbol(IUnknown* symbol,
                                                                 std::optional<double> width,
                                                                 ICIMColor* color) {
    auto stroke = Create<CIMSolidStroke>();
    if (!stroke) return nullptr;
    InitSymbolLayer(stroke);

    // A given colour wins over the symbol's own. Picture and texture lines go on without one,
    // while another symbol that yields none gives no stroke at all.
    if (color) {
        stroke->SetColor(color);
    } else if (!Answers<IPictureLineSymbol>(symbol) && !Answers<ITextureLineSymbol>(symbol)) {
        const auto own = StrokeColorOf(symbol);
        if (!own) return nullptr;
        stroke->SetColor(ConvertColorWithTransparency(own));
    }
    ApplyLineSymbolToStroke(symbol, stroke, width);
    ApplySimpleLineStyleEffect(symbol, stroke);
    return stroke;
}

// Everything but the colour or picture.
void SymbolConverter::ApplyLineSymbolToStroke(IUnknown* symbol, ICIMStroke* stroke,
                                              std::optional<double> width) const {
    stroke->SetWidth(DrawnWidth(width ? *width : StrokeWidthOf(symbol)));

    const auto cartographic = Query<ICartographicLineSymbol>(symbol);
    stroke->SetCapStyle(cartographic ? CapStyleFor(cartographic->Cap()) : CIMCapStyle::Round);
    stroke->SetJoinStyle(cartographic ? JoinStyleFor(cartographic->Join()) : CIMJoinStyle::Round);
    stroke->SetMiterLimit(cartographic ? cartographic->MiterLimit() : 10.0);

    // The 3D kinds come after the cartographic settings because they override the cap: a simple 3D
    // line becomes butt only if it is not cartographic, a texture line in either case.
    if (const auto solid = Query<ISimpleLine3DSymbol>(symbol)) {
        if (!cartographic) stroke->SetCapStyle(CIMCapStyle::Butt);
        stroke->SetLineStyle3D(KeptUpTo(2, solid->Style()));
    }
    if (const auto texture = Query<ITextureLineSymbol>(symbol)) {
        stroke->SetLineStyle3D(texture->Flag13() ? 2 : 1);
        stroke->SetCapStyle(CIMCapStyle::Butt);
    }
}

void SymbolConverter::ApplySimpleLineStyleEffect(IUnknown* symbol, ICIMSymbolLayer* layer) const {
    const auto line = Query<ISimpleLineSymbol>(symbol);
    if (!line) return;
    const auto dashes =
        Mirel::CreateGeometricEffectFromSimpleLineStyle(line->Style(), DrawnWidth(line->Width()));
    if (dashes) AppendEffect(layer, dashes);
}

}  // namespace mapweave
