/*
 * Turns the steps of a path element into an IPraxPath. One PathBuilder takes the steps in order,
 * since a step may depend on the current point, the start of the subpath, or the control point and
 * kind of the step before it. Relative coordinates are made absolute first, and arcs go through
 * AddArc, which works out their centre.
 */
#include "SVG2PraxConverterLib/PathData.h"

#include <cmath>

#include "SVG2PraxConverterLib/Placement.h"

namespace Prax {
namespace {

using svgmodel::PathStep;
using Vollat::DPoint;
using enum svgmodel::PathStepKind;

// The conversion from end points to a centre of the SVG implementation notes.
void AddArc(IPraxPath& path, DPoint from, DPoint to, const PathStep& step) {
    // Equal ends draw nothing, which also keeps the division by squared below from being one by
    // zero.
    if (from == to) return;
    DPoint radii = {std::abs(step.x1), std::abs(step.y1)};
    if (radii.X == 0 || radii.Y == 0) return path.LineTo(to);

    // Half the chord, where the ellipse is the unit circle. Radii too small to span it grow until they do.
    const double rotation = SvgRadians(step.x2);
    const DPoint upright = Rotation(-rotation) * ((from - to) * 0.5);
    const DPoint half = {upright.X / radii.X, upright.Y / radii.Y};
    const double squared = geometry::Dot(half, half);
    const double distance =
        std::sqrt(std::max(0.0, 1 / squared - 1)) * (step.largeArc != step.sweep ? 1 : -1);
    const DPoint offset = DPoint{radii.X * half.Y, -radii.Y * half.X} * distance;
    // Here distance is already 0, so the centre is the middle of the chord: from (0,0) to (10,0)
    // with radii of 3, squared is 25/9, the radii become 5 and the centre (5,0).
    if (squared > 1) radii = radii * std::sqrt(squared);

    path.ArcTo(to, radii, Rotation(rotation) * offset + (from + to) * 0.5, rotation, step.sweep);
}

class PathBuilder {
public:
    IPraxPath TakePath() { return std::move(m_path); }

    void Add(const PathStep& step) {
        const DPoint base = step.IsRelative() ? m_current : DPoint{0, 0};
        const DPoint first = base + DPoint{step.x1, step.y1};
        const DPoint second = base + DPoint{step.x2, step.y2};
        DPoint end = base + DPoint{step.x, step.y};

        const svgmodel::PathStepKind kind = step.AbsoluteKind();
        switch (kind) {
            case Unknown:
                // Leaves the current point and the previous kind as they were.
                return;
            case Close:
                // "M x y z" is a subpath of no length, which round and square caps draw as a dot
                if (m_previous == MoveAbsolute) m_path.LineTo(m_start);
                if (!m_path.IsEmpty()) m_path.CloseFigure();
                // A relative step after the close counts from the start of the subpath.
                end = m_start;
                break;
            case MoveAbsolute:
                m_path.MoveTo(m_start = end);
                break;
            case CubicAbsolute:
                m_path.BezierTo(first, m_control = second, end);
                break;
            case SmoothCubicAbsolute:
                // The reflection needs the old m_control, so it is replaced only afterwards.
                m_path.BezierTo(ReflectedAfter(CubicAbsolute, SmoothCubicAbsolute), second, end);
                m_control = second;
                break;
            case QuadraticAbsolute:
                m_path.QuadraticBezierTo(m_control = first, end);
                break;
            case SmoothQuadraticAbsolute:
                // The reflected point is kept, so that a run of smooth curves reflects each from
                // the last.
                m_control = ReflectedAfter(QuadraticAbsolute, SmoothQuadraticAbsolute);
                m_path.QuadraticBezierTo(m_control, end);
                break;
            case ArcAbsolute:
                AddArc(m_path, m_current, end, step);
                break;
            default:
                if (kind == HorizontalAbsolute) end.Y = m_current.Y;
                if (kind == VerticalAbsolute) end.X = m_current.X;
                m_path.LineTo(end);
        }
        m_current = end;
        m_previous = kind;
    }

private:
    DPoint ReflectedAfter(svgmodel::PathStepKind curve, svgmodel::PathStepKind smoothCurve) const {
        // With the current point at (10,0) and the control point at (8,3), this gives (12,-3);
        // after another kind of step it is the current point itself.
        return m_previous == curve || m_previous == smoothCurve ? m_current * 2 - m_control : m_current;
    }

    IPraxPath m_path;
    DPoint m_current = {0, 0};
    DPoint m_start = {0, 0};
    DPoint m_control = {0, 0};  // the last one of the previous curve
    svgmodel::PathStepKind m_previous = Unknown;
};

}  // namespace

IPraxPath parsePathData(const svgmodel::PathElement& element) {
    PathBuilder builder;
    for (const PathStep& step : element.path) builder.Add(step);
    return builder.TakePath();
}

}  // namespace Prax
