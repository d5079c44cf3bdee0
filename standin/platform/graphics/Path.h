#pragma once

#include "platform/geometry/Regions.h"
#include "platform/graphics/Paint.h"

namespace Prax {
using geometry::FillRule;
}

// Figures with the rule by which they are filled. Angles are in radians; with y down they grow clockwise.
class IPraxPath {
public:
    IPraxPath() = default;
    IPraxPath(geometry::Path figures, Prax::FillRule rule) : m_figures(std::move(figures)), m_rule(rule) {}

    const geometry::Path& Figures() const { return m_figures; }

    Prax::FillRule GetFillRule() const { return m_rule; }
    void SetFillRule(Prax::FillRule rule) { m_rule = rule; }

    // A start point that no segment follows counts for nothing, here and wherever a path is used.
    bool IsEmpty() const { return m_figures.IsEmpty(); }
    size_t PointCount() const;
    Vollat::DRect QueryEnvelope() const { return m_figures.Bounds(); }
    bool IsFinite() const;

    // Whether it is one upright rectangle.
    bool IsRectangle() const;

    // Whether every figure is closed and more than a line, so that the edge of its area is all of it.
    bool HasOnlyRings() const;

    // Whether some figure is more than a line, so that filling it covers something.
    bool HasArea() const;

    // About how many times its edges cross each other, a curve counting as the lines between its control
    // points. Finding the outline costs about the square of that, for joining the holes that crossings make.
    double Crossings() const;

    // Whether it cuts itself where finding its outline would take too long. An estimate.
    bool IsTangled() const { return IsTangled(Crossings()); }
    bool IsTangled(double crossings) const;

    // As a new path, keeping the room of the figures.
    void Reset() {
        m_figures.Clear();
        m_rule = Prax::FillRule::EvenOdd;
    }
    void MoveTo(Vollat::DPoint point) { m_figures.MoveTo(point); }
    void LineTo(Vollat::DPoint end) { m_figures.LineTo(end); }
    void BezierTo(Vollat::DPoint first, Vollat::DPoint second, Vollat::DPoint end) {
        m_figures.CubicTo(first, second, end);
    }
    void QuadraticBezierTo(Vollat::DPoint control, Vollat::DPoint end) {
        m_figures.QuadraticTo(control, end);
    }

    // A full turn when `end` is the current point.
    void ArcTo(Vollat::DPoint end, Vollat::DPoint radii, Vollat::DPoint centre, double rotation,
               bool clockwise) {
        m_figures.ArcTo(end, centre, radii, rotation, clockwise);
    }

    void CloseFigure() { m_figures.Close(); }
    void CloseAllFigures();

    // An empty rectangle adds nothing; the corners of any other may come in either order.
    void AddRectangle(const Vollat::DRect& rect) { AddRoundedRectangle(rect, {0, 0}); }
    void AddRoundedRectangle(const Vollat::DRect& rect, Vollat::DPoint radii);
    void AddEllipse(Vollat::DPoint centre, Vollat::DPoint radii, double rotation);
    void AddCircle(Vollat::DPoint centre, double radius) { AddEllipse(centre, {radius, radius}, 0); }
    void AddPie(const Vollat::DRect& box, double start, double sweep);
    void AddPath(const IPraxPath& other) { m_figures.Add(other.m_figures); }

    void Transform(const AffineMatrix& matrix);
    void Flatten(double tolerance) { m_figures = m_figures.Flattened(tolerance); }

    // Becomes the outline of what the stroke covers when it has no dashes. A hairline is two tolerances wide.
    void Widen(const IPraxStroke& stroke, double tolerance);

    // Becomes the outline of its own area, which both rules then read alike.
    void SimplifyOutline(double tolerance);

private:
    geometry::Path m_figures;
    Prax::FillRule m_rule = Prax::FillRule::EvenOdd;
};

// Paths that keep their own fill rules: the glyphs of a text, or what a drawing recorder has been given.
class IPraxMultiPath : public std::vector<IPraxPath> {
public:
    Vollat::DRect QueryEnvelope() const;
    void Transform(const AffineMatrix& matrix);

    // One path that fills whatever any of them fills.
    IPraxPath United(double tolerance) const;
};

// Makes the host's geometries from paths, in the same coordinates. Each gives null when it cannot be created.
struct PathGeometryConverter {
    // A polygon, which is read by the even-odd rule.
    static Ref<IGeometry> ToArea(const IPraxPath& path, ISpatialReference* reference);
    static Ref<IGeometry> ToLine(const IPraxPath& path, ISpatialReference* reference);
};
