/*
 * Converts a multi-layer line by converting its layers one after another into the same symbol
 * reference. Along the way it reports, at most once per line, that rounding widths to pixels may
 * make neighbouring layers merge or part. The snapping state and the flags of the current layer
 * are members, so they must be set before ConvertLineSymbol is called for that layer.
 */
#include <array>
#include <cmath>

#include "com/ScopedValue.h"
#include "model/older/layers.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// Edges this close, in points, merge or part visibly when the widths are rounded to pixels.
constexpr double kCloseEdges = 1.5;

bool IsSnappableLineSymbolClass(IUnknown* line) {
    constexpr CLSID kClasses[] = {CLSID_SimpleLineSymbol, CLSID_CartographicLineSymbol,
                                  CLSID_PictureLineSymbol};
    return AcceptsClass(line, kClasses) == S_OK;
}

// Lines without width do not count, and the tolerance ignores floating-point noise.
bool WidthChangesWhenSnapped(ILineSymbol* line) {
    const double width = line->Width();
    return width > 0 && std::abs(width - SnapWidthToPixels(width)) > 0.001;
}

std::array<double, 2> EdgesOf(ILineSymbol* line) {
    const double offset = GetLineOffset(line);
    // Offset 1 and width 4 give edges at -1 and 3.
    return {offset - line->Width() / 2, offset + line->Width() / 2};
}

bool CheckLayerPairAliasing(ILineSymbol* upper, ILineSymbol* lower) {
    // If neither width is changed by snapping, the gap between the edges stays as drawn. Otherwise
    // widths 3 and 4 without offset have edges at 1.5 and 2, which are 0.5 apart and count as
    // close.
    if (!WidthChangesWhenSnapped(upper) && !WidthChangesWhenSnapped(lower)) return false;
    for (const double a : EdgesOf(upper)) {
        for (const double b : EdgesOf(lower)) {
            if (std::abs(a - b) <= kCloseEdges) return true;
        }
    }
    return false;
}

// Whether the layer may alias with a visible one below it.
bool CheckMultiLayerLineAliasing(IMultiLayerLineSymbol* line, int32_t index) {
    const auto upper = line->Layer(index);
    if (!IsSnappableLineSymbolClass(upper)) return false;
    // Higher indexes lie below, so starting after the layer looks at each pair once.
    for (int32_t i = index + 1; i < line->LayerCount(); ++i) {
        const auto lower = line->Layer(i);
        if (VisibilityOfLayer(line, i) && IsSnappableLineSymbolClass(lower) &&
            CheckLayerPairAliasing(upper, lower))
            return true;
    }
    return false;
}

}  // namespace

HRESULT SymbolConverter::ConvertMultiLayerLineSymbol(IMultiLayerLineSymbol* line,
                                                     ICIMSymbolReference* reference, bool topLevel) {
    const int32_t count = line->LayerCount();
    if (!GetOrCreateCIMSymbol(reference, nullptr, SymbolKind::Line) || count <= 0) return E_FAIL;

    // Not restored: a nested multi-layer line ends the snapping for the layers after it.
    m_snapToPixels = m_snapContext && topLevel && count > 1;
    bool watching = topLevel && ArePrepareResultsEnabled();
    for (int32_t i = 0; i < count; ++i) {
        const auto layer = line->Layer(i);
        if (!layer) continue;
        // Must precede the check below, which reads m_layerFlags.visible. The flags last until the
        // end of this pass through the loop.
        const ScopedValue flags(m_layerFlags, FlagsOfLayer(line, i));

        // In a snap context the report depends on the first layer and the lack of a map context
        // object; otherwise it waits for a visible layer whose edges are close to those of a layer
        // below.
        if (watching && (m_snapContext ? i == 0 && !GetMapContextObject()
                                       : m_layerFlags.visible && CheckMultiLayerLineAliasing(line, i))) {
            AddSymbolPrepareResult(ResultCode::LineWidthsMayAlias, m_sourceObject, nullptr, nullptr, nullptr,
                                   GetContextLayer());
            watching = false;
        }
        // A nested multi-layer line is not top level, so it neither snaps nor reports.
        ConvertLineSymbol(layer, reference, topLevel && !Answers<IMultiLayerLineSymbol>(layer));
    }
    return S_OK;
}

}  // namespace mapweave
