/*
 * Plays the records for single points, lines, boxes, ellipses and arcs. Shapes are added to the
 * path from BeginFigure, and EndFigure draws them unless a bracket is open. Rectangles, rounded
 * rectangles and ellipses do not move the current position, while MOVETOEX, LINETO and ARCTO do.
 * SETPIXELV uses no path and fills its pixel directly, even within a bracket.
 */
#include <cmath>
#include <numbers>

#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"

namespace Prax {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

// The ellipse in a box. The graphics library takes the major radius first.
struct BoxedEllipse {
    explicit BoxedEllipse(const Vollat::DRect& box)
        : centre(Center(box)), rx(Width(box) / 2), ry(Height(box) / 2) {}

    // A box 20 wide and 60 high has an rx of 10 and an ry of 30. This gives 30 and 10, and
    // Rotation adds the quarter turn that sets the long axis upright.
    Vollat::DPoint Radii() const { return {std::max(rx, ry), std::min(rx, ry)}; }
    double Rotation() const { return ry > rx ? kFullTurn / 4 : 0; }

    double AngleOf(Vollat::DPoint point) const { return std::atan2(point.Y - centre.Y, point.X - centre.X); }
    Vollat::DPoint At(double angle) const {
        return {centre.X + rx * std::cos(angle), centre.Y + ry * std::sin(angle)};
    }

    Vollat::DPoint centre;
    double rx, ry;
};

// With y down, angles grow clockwise. Equal angles make a full turn.
double SweepBetween(double start, double end, bool clockwise) {
    // From 0 to pi / 2, clockwise gives pi / 2 and the other way gives -3 pi / 2. DrawArc takes
    // both angles from atan2, so they are at most one turn apart and a single correction is
    // enough.
    const double sweep = end - start;
    if (clockwise) return sweep > 0 ? sweep : sweep + kFullTurn;
    return sweep < 0 ? sweep : sweep - kFullTurn;
}

}  // namespace

HRESULT EMFFunctions::ImplEMRMOVETOEX(Record& record) {
    const Vollat::DPoint point = record.Read<POINTL_LE>();
    // The point is meant under the present mapping, so a change of that must not carry it along later.
    m_lastPageTransform = m_dc.pageTransform;
    m_dc.currentPosition = point;
    MovePenToCurrentPosition();
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRLINETO(Record& record) {
    const Vollat::DPoint point = record.Read<POINTL_LE>();
    BeginFigure().LineTo(point);
    m_dc.currentPosition = point;
    return EndFigure(Figure::Line);
}

HRESULT EMFFunctions::ImplEMRRECTANGLE(Record& record) {
    return DrawRectangle(NormalizedRect(record.Read<RECTL>()));
}

HRESULT EMFFunctions::DrawRectangle(const Vollat::DRect& rect) {
    BeginFigure().AddRectangle(rect);
    MovePenToCurrentPosition();
    return PlayOn(EndFigure(Figure::ClosedShape));
}

HRESULT EMFFunctions::ImplEMRROUNDRECT(Record& record) {
    const Vollat::DRect box = NormalizedRect(record.Read<RECTL>());
    const auto corner = record.Read<SIZEL>();
    // The corner is the width and height of a whole ellipse, so 20 by 10 gives radii of 10 and 5.
    BeginFigure().AddRoundedRectangle(box, {corner.cx / 2.0, corner.cy / 2.0});
    MovePenToCurrentPosition();
    return PlayOn(EndFigure(Figure::ClosedShape));
}

HRESULT EMFFunctions::ImplEMRELLIPSE(Record& record) {
    const BoxedEllipse ellipse(NormalizedRect(record.Read<RECTL>()));
    BeginFigure().AddEllipse(ellipse.centre, ellipse.Radii(), ellipse.Rotation());
    MovePenToCurrentPosition();
    return PlayOn(EndFigure(Figure::ClosedShape));
}

HRESULT EMFFunctions::DrawArc(Record& record) {
    const auto arc = record.Read<EMRARC_LE>();
    const Vollat::DRect box = NormalizedRect(arc.rclBox);
    const BoxedEllipse ellipse(box);
    const double start = ellipse.AngleOf(arc.ptlStart);
    const double end = ellipse.AngleOf(arc.ptlEnd);
    const bool clockwise = m_dc.arcDirection == ArcDirection::Clockwise;

    IPraxPath& path = BeginFigure();
    if (record.Type() == EMR::PIE) {
        path.AddPie(box, start, SweepBetween(start, end, clockwise));
        return PlayOn(EndFigure(Figure::OutlinedArea));
    }

    // ARCTO joins its arc to the current position by a line and moves the position to the arc's
    // end. ARC and CHORD begin a figure of their own and leave the position alone.
    if (record.Type() == EMR::ARCTO) {
        path.LineTo(ellipse.At(start));
        m_dc.currentPosition = ellipse.At(end);
    } else {
        path.MoveTo(ellipse.At(start));
    }
    path.ArcTo(ellipse.At(end), ellipse.Radii(), ellipse.centre, ellipse.Rotation(), clockwise);
    if (record.Type() != EMR::CHORD) return PlayOn(EndFigure(Figure::Line));
    path.CloseFigure();
    return PlayOn(EndFigure(Figure::OutlinedArea));
}

HRESULT EMFFunctions::ImplEMRSETPIXELV(Record& record) {
    const Vollat::DPoint point = record.Read<POINTL_LE>();
    const auto color = record.Read<COLORREF>();
    UpdateCanvas();

    // The point is taken to device pixels first, so that the square is one pixel under any
    // mapping. At a scale of 3, (5, 5) fills 15 to 16 on each axis, where a square of one logical
    // unit would cover 3 by 3 pixels.
    const auto [x, y] = m_dc.pageTransform * m_dc.worldTransform * point;
    const ScopedCanvasState state(*m_canvas);
    UseDevicePixels();
    return FillRectangle({x, y, x + 1, y + 1}, ColorOf(color));
}

}  // namespace Prax
