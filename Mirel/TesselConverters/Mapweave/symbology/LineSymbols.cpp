/*
 * Converts simple, simple 3D, cartographic, hash and marker lines into CIM line symbols. Each
 * method gets the line symbol for its reference and appends layers to it: a stroke, or a marker
 * layer made by ConvertLineMarkerLayer. Where a decoration is converted, it is appended ahead of
 * the line's main layer, and a line without one still converts. Dashes and offset are not layers
 * but effects on the stroke, so they are added before the stroke is appended.
 */
#include "model/cim/effects.h"
#include "model/core/basics.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// Each element gives a dash and a gap in turn: mark 3 and gap 1 at an interval of 2 become 6 and
// 2. A line without a template gets no dash effect, and so does one whose effect objects cannot be
// created; neither makes the conversion fail.
void AddTemplateDashEffect(ILineSymbol* line, ICIMSymbolLayer* stroke) {
    const auto properties = Query<ILineProperties>(line);
    const auto pattern = properties ? properties->Template() : nullptr;
    if (!pattern || pattern->ElementCount() <= 0) return;

    const auto lengths = Create<DoubleArray>();
    const auto effect = Create<CIMGeometricEffectDashes>();
    if (!lengths || !effect) return;
    for (const PatternElement& element : pattern->Elements()) {
        lengths->Add(element.Mark * pattern->Interval());
        lengths->Add(element.Gap * pattern->Interval());
    }
    effect->SetDashTemplate(lengths);
    effect->SetOffsetAlongLine(0);
    effect->SetLineDashEnding(0);
    effect->SetCustomEndingOffset(0);
    AppendEffect(stroke, effect);
}

CIMOffsetMethod OffsetMethodFor(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            return CIMOffsetMethod::Mitered;
        case LineJoin::Bevel:
            return CIMOffsetMethod::Bevelled;
        default:
            return CIMOffsetMethod::Rounded;
    }
}

void AddLineOffsetEffect(ICartographicLineSymbol* line, ICIMSymbolLayer* stroke) {
    const double offset = GetLineOffset(line);
    // An offset of 0 needs no effect, and the null then ends the method.
    const auto effect = offset != 0.0 ? Create<CIMGeometricEffectOffset>() : nullptr;
    if (!effect) return;
    effect->SetOffset(offset);
    // The corners of the shifted line follow the join of the source line.
    effect->SetMethod(OffsetMethodFor(line->Join()));
    AppendEffect(stroke, effect);
}

}  // namespace

HRESULT SymbolConverter::ConvertSimpleLineSymbol(ISimpleLineSymbol* line, ICIMSymbolReference* reference) {
    // The report does not stop the conversion; a stroke is made for these styles too.
    if (line->Style() != SimpleLineStyle::Solid && line->Style() != SimpleLineStyle::None) {
        AddSymbolPrepareResult(ResultCode::NonSolidSimpleLine, m_sourceObject, line);
    }
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    return AppendLayer(symbol, CreateStrokeFromLineSymbol(line));
}

HRESULT SymbolConverter::ConvertSimpleLine3DSymbol(ILineSymbol* line, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    return AppendLayer(symbol, CreateStrokeFromLineSymbol(line));
}

HRESULT SymbolConverter::ConvertCartographicLineSymbol(ICartographicLineSymbol* line,
                                                       ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    if (!symbol) return E_FAIL;
    if (const auto decoration = ConvertLineMarkerLayer(line, LineMarks::Decoration))
        AppendLayer(symbol, decoration);

    const auto stroke = CreateStrokeFromLineSymbol(line);
    if (!stroke) return E_FAIL;
    // The dashes go before the offset in the list of effects, and effects build on one another in
    // that order.
    AddTemplateDashEffect(line, stroke);
    AddLineOffsetEffect(line, stroke);
    return AppendLayer(symbol, stroke);
}

HRESULT SymbolConverter::ConvertHashLineSymbol(IHashLineSymbol* line, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    const auto hashes = symbol ? ConvertLineMarkerLayer(line, LineMarks::Template) : nullptr;
    // The hashes are built before the decoration, so a line whose hashes fail returns with no
    // layer appended. A missing template is such a failure, since the marker then has no
    // placement.
    if (!hashes) return E_FAIL;
    hashes->SetMode3D(kPlainMarkerMode);

    if (const auto decoration = ConvertLineMarkerLayer(line, LineMarks::Decoration))
        AppendLayer(symbol, decoration);
    return AppendLayer(symbol, hashes);
}

HRESULT SymbolConverter::ConvertMarkerLineSymbol(IMarkerLineSymbol* line, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, line, SymbolKind::Line);
    const auto markers = symbol ? ConvertLineMarkerLayer(line, LineMarks::Template) : nullptr;
    if (!markers) return E_FAIL;

    // Unlike for hash lines, the decoration is left out when the current layer flags say that the
    // layer is hidden. The markers themselves are still appended.
    if (m_layerFlags.visible) {
        if (const auto decoration = ConvertLineMarkerLayer(line, LineMarks::Decoration))
            AppendLayer(symbol, decoration);
    }
    return AppendLayer(symbol, markers);
}

}  // namespace mapweave
