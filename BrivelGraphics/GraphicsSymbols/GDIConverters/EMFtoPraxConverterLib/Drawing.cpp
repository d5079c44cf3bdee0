#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {

EMFFunctions::AutoClippingPush::AutoClippingPush(EMFFunctions& player, bool skip) : m_player(player) {
    if (!skip) m_result = player.impBracketOpenClipping(olvanPraxClipPushMode::Replaceable, m_handle);
}

EMFFunctions::AutoClippingPush::~AutoClippingPush() {
    if (m_handle != kNoBracket) m_player.impBracketClose(m_handle);
}

// A pen keeps its width however thin it is drawn; only one of no width is a hairline.
void EMFFunctions::UpdateCanvas() {
    if (m_transformDirty) UpdateCanvasTransform();
    if (std::exchange(m_strokeDirty, false)) m_canvas->Stroke() = m_dc.pen.operation;
    m_canvas->Stroke().miterLimit = m_dc.miterLimit;
    if (std::exchange(m_fillDirty, false)) m_canvas->Fill() = m_dc.brush.operation;
}

HRESULT EMFFunctions::DrawPath(IPraxPath& path, Figure figure) {
    return DrawPath(path, figure, m_dc.brush);
}

// The brush must be the canvas's current fill.
HRESULT EMFFunctions::DrawPath(IPraxPath& path, Figure figure, const EMFBrushHandle& brush) {
    const bool strokes = figure != Figure::Area && m_dc.pen.operation.IsEnabled();
    const bool fills = figure != Figure::Line && brush.operation.IsEnabled();
    if (!strokes && !fills) return S_OK;
    path.SetFillRule(m_dc.polyFillMode);

    // Of a pen twice as wide, clipped to the shape, just the inner half shows.
    const bool inside = strokes && figure == Figure::ClosedShape && m_dc.pen.insideFrame;
    const AutoClippingPush clip(*this, !inside);
    RETURN_IF_FAILED(clip.Result());
    const ScopedCanvasState state(*m_canvas);
    if (inside && m_canvas->Stroke().width > 0) {
        impReplaceClipping(path);
        m_canvas->Stroke().width *= 2;
    }

    if (fills && brush.hatched && m_dc.bkMode == BackgroundMode::Opaque) {
        const ScopedCanvasState hatch(*m_canvas);
        m_canvas->Fill().pattern = IPraxSolidPattern{m_dc.bkColor};
        impDrawPath(path, kFill);
    }
    return impDrawPath(path, (fills ? kFill : 0) | (strokes ? kStroke : 0));
}

HRESULT EMFFunctions::FillRectangle(const Vollat::DRect& rect, const IPraxColor& color) {
    const ScopedCanvasState state(*m_canvas);
    m_canvas->Fill().pattern = IPraxSolidPattern{color};
    return PlayOn(impDrawRectangle(rect, kFill));
}

// For a drawing whose failure, even E_FAIL, does not stop the playback.
HRESULT EMFFunctions::PlayOn(HRESULT drawing) {
    if (FAILED(drawing)) impReportUnsupported(u"shape that cannot be drawn");
    return S_OK;
}

}  // namespace Prax
