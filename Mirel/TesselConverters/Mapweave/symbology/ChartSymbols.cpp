/*
 * Turns a bar, stacked or pie chart symbol into a point symbol with a chart marker layer.
 * CreateChartMarker picks the factory for the chart kind, which also converts the chart's line,
 * and then adds the common marker properties and a part for each fill symbol. A line that can't be
 * converted costs the whole marker, while a failed fill costs only the symbol of its part.
 */
#include "model/cim/charts.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {

HRESULT SymbolConverter::ConvertChartSymbol(IMarkerSymbol* chart, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, chart, SymbolKind::Point);
    return symbol ? AddSymbolLayer(symbol, CreateChartMarker(chart)) : E_FAIL;
}

// The first interface that answers decides the kind. If its factory then returns null, the
// remaining kinds are not tried.
Ref<ICIMChartMarker> SymbolConverter::CreateChartMarker(IMarkerSymbol* chart) {
    Ref<ICIMChartMarker> marker;
    if (const auto bars = Query<IBarChartSymbol>(chart)) {
        marker = CreateBarChartMarker(bars);
    } else if (const auto stack = Query<IStackedChartSymbol>(chart)) {
        marker = CreateStackedChartMarker(stack);
    } else if (const auto pie = Query<IPieChartSymbol>(chart)) {
        marker = CreatePieChartMarker(pie);
    }
    if (!marker) return nullptr;
    ApplyMarkerProperties(chart, marker);
    AddChartMarkerParts(chart, marker);
    return marker;
}

Ref<ICIMChartMarker> SymbolConverter::CreateBarChartMarker(IBarChartSymbol* chart) {
    const auto marker = Create<CIMBarChartMarker>();
    if (!marker) return nullptr;
    marker->SetShowLine(chart->ShowLine());
    // Unlike the other two charts, a bar chart converts its line only when it is shown. The line
    // gets a reference of its own, which keeps it out of the chart's point symbol.
    if (chart->ShowLine() && chart->LineSymbol()) {
        const auto axes = CreateSymbolReference();
        if (FAILED(ConvertLineSymbol(chart->LineSymbol(), axes, false)) || !axes->Symbol()) return nullptr;
        marker->SetLineSymbol(Query<ICIMLineSymbol>(axes->Symbol()));
    }
    // The member numbers of the two models don't correspond: Double11 fills Double2 and Double9
    // fills Double4.
    marker->SetDouble2(chart->Double11());
    marker->SetFlag3(chart->Flag3());
    marker->SetDouble4(chart->Double9());
    return marker;
}

Ref<ICIMChartMarker> SymbolConverter::CreateStackedChartMarker(IStackedChartSymbol* chart) {
    const auto marker = Create<CIMStackedChartMarker>();
    if (!marker) return nullptr;
    // The flag needs both the setting and a line, but a hidden line is still converted below.
    // ShowLine off with a line present gives a false flag and a line symbol.
    marker->SetShowLine(chart->ShowLine() && chart->LineSymbol());
    if (chart->LineSymbol()) {
        marker->SetLineSymbol(ConvertChartOutline(chart->LineSymbol()));
        if (!marker->LineSymbol()) return nullptr;
    }
    marker->SetFlag1(chart->Flag11());
    marker->SetFlag4(chart->Flag5());
    marker->SetDouble5(chart->Double3());
    return marker;
}

Ref<ICIMChartMarker> SymbolConverter::CreatePieChartMarker(IPieChartSymbol* chart) {
    const auto marker = Create<CIMPieChartMarker>();
    if (!marker) return nullptr;
    // Same rule as for stacked charts: no line means the flag is false, whatever ShowLine says.
    marker->SetShowLine(chart->ShowLine() && chart->LineSymbol());
    if (chart->LineSymbol()) {
        marker->SetLineSymbol(ConvertChartOutline(chart->LineSymbol()));
        if (!marker->LineSymbol()) return nullptr;
    }
    marker->SetFlag1(chart->Flag3());
    return marker;
}

// The line runs around areas, so it is built as the outline of a polygon symbol.
Ref<ICIMLineSymbol> SymbolConverter::ConvertChartOutline(ILineSymbol* line) {
    const auto area = Create<CIMPolygonSymbol>();
    auto outline = Create<CIMLineSymbol>();
    if (!area || !outline || FAILED(ConvertLineSymbol(line, Mirel::WrapSymbol(area), false))) return nullptr;
    // The layers were written into the polygon through its wrapper; here they go to the line
    // symbol, the only one returned.
    outline->SetSymbolLayers(area->SymbolLayers());
    return outline;
}

// The parts stand for the renderer's fields in order, so one whose fill fails stays, without a symbol.
void SymbolConverter::AddChartMarkerParts(IUnknown* chart, ICIMChartMarker* marker) {
    if (const auto fills = Query<ISymbolArray>(chart)) {
        for (const auto& fill : fills->Symbols()) {
            // A new reference for each fill keeps the layers of one part out of the next.
            const auto reference = CreateSymbolReference();
            const auto part = Create<CIMChartMarkerPart>();
            if (!part) continue;
            if (SUCCEEDED(ConvertFillSymbol(Query<IFillSymbol>(fill), reference, false))) {
                part->SetSymbol(Query<ICIMPolygonSymbol>(reference->Symbol()));
            } else if (!Answers<IFillSymbol>(fill)) {
                ReportUnconvertedSymbol(fill);
            }
            marker->AddPart(part);
        }
    }
    if (const auto settings = Query<IChartSymbolSettings>(chart)) {
        marker->SetSettingFlag(settings->SettingFlag());
        marker->SetSettingReal(settings->SettingReal());
        marker->SetSettingNumber(settings->SettingNumber());
    }
}

}  // namespace mapweave
