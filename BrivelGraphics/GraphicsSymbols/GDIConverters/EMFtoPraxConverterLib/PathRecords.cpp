/*
 * Collects figures into a path bracket, or draws them at once when none is open. Drawing records
 * call BeginFigure, add to the path it returns and finish with EndFigure, while m_inPath decides
 * between m_path and the scratch path. ENDPATH closes the bracket but keeps m_path, which a later
 * fill, stroke, flatten or widen works on.
 */
#include <cmath>

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"
#include "com/Limits.h"

namespace Prax {
namespace {

// Half a pixel of the canvas, in logical units.
double FlatteningTolerance(const IPraxCanvas& canvas) {
    const AffineMatrix m = canvas.Transformation() * canvas.WorldTransformation();
    // The determinant is weighed against its own terms, so a tiny scale is not taken for a
    // singular matrix: 1e-6 on both axes gives 1e-12, far above the limit of 2e-22.
    const bool invertible =
        std::abs(m.A * m.E - m.B * m.D) > 2e-10 * (std::abs(m.B * m.D) + std::abs(m.A * m.E));
    return invertible ? MatrixScale(InvertMatrix(m), 0.5) : 1;
}

}  // namespace

// The path that a record adds its figure to: the open bracket's, or else a new one.
IPraxPath& EMFFunctions::BeginFigure() {
    UpdateCanvas();
    if (m_inPath) return m_path;
    m_scratchPath.Reset();
    m_scratchPath.MoveTo(m_dc.currentPosition);
    return m_scratchPath;
}

HRESULT EMFFunctions::EndFigure(Figure figure) {
    return m_inPath ? S_OK : DrawPath(m_scratchPath, figure);
}

void EMFFunctions::MovePenToCurrentPosition() {
    if (m_inPath) m_path.MoveTo(m_dc.currentPosition);
}

HRESULT EMFFunctions::DrawBracketPath(Figure figure) {
    UpdateCanvas();
    if (m_path.IsEmpty()) return S_OK;
    if (figure != Figure::Line) m_path.CloseAllFigures();
    PlayOn(DrawPath(m_path, figure));
    // A bracket is drawn once; a second fill or stroke finds the path empty and does nothing.
    m_path.Reset();
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRBEGINPATH(Record&) {
    m_inPath = true;
    m_path.Reset();
    // This has an effect because m_inPath is already set. It gives the first LINETO of the bracket
    // a point to start from.
    MovePenToCurrentPosition();
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRENDPATH(Record&) {
    m_inPath = false;
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRCLOSEFIGURE(Record&) {
    if (m_inPath) m_path.CloseFigure();
    MovePenToCurrentPosition();
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRABORTPATH(Record&) {
    m_inPath = false;
    m_path.Reset();
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRFILLPATH(Record&) {
    return DrawBracketPath(Figure::Area);
}

HRESULT EMFFunctions::ImplEMRSTROKEPATH(Record&) {
    return DrawBracketPath(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRSTROKEANDFILLPATH(Record&) {
    // A single line need not be closed when its caps look as its joins would.
    const IPraxSimpleStrokeOp& pen = m_dc.pen.operation;
    // Round caps match round joins, and flat caps match the others, so a two-point path with miter
    // joins and square caps is still closed.
    const bool endsAlike = pen.cap == (pen.join == Join::Round ? Cap::Round : Cap::Flat);
    return DrawBracketPath(endsAlike && m_path.PointCount() == 2 ? Figure::Line : Figure::OutlinedArea);
}

HRESULT EMFFunctions::ImplEMRFLATTENPATH(Record&) {
    UpdateCanvas();
    m_path.Flatten(FlatteningTolerance(*m_canvas));
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRWIDENPATH(Record&) {
    UpdateCanvas();
    if (m_path.PointCount() > limits::kWidenedPathPoints || m_path.IsTangled()) return E_INVALIDARG;
    m_path.Widen(m_canvas->Stroke(), FlatteningTolerance(*m_canvas));
    return S_OK;
}

}  // namespace Prax
