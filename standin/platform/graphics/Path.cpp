/*
 * Answers questions about a path's figures, adds shapes to them, and replaces them by widened or
 * simplified outlines. The questions mostly go through ForEachFigure, which leaves out figures of
 * a single point. IPraxPath pairs the figures with a fill rule, and operations that resolve
 * overlaps must keep the two in step. IPraxMultiPath applies the same work to a list of paths, and
 * PathGeometryConverter turns figures into geometry objects.
 */
#include "platform/graphics/Path.h"

#include <algorithm>

#include "com/Limits.h"
#include "platform/geometry/Objects.h"

using geometry::Verb;

namespace {

// Calls `visit` with the points of each figure that has a segment, and whether it is closed.
template <class Visit>
void ForEachFigure(const geometry::Path& path, Visit visit) {
    std::span<const WKSPoint> rest = path.Points();
    const auto& verbs = path.Verbs();
    size_t count = 0;
    for (size_t i = 0; i < verbs.size(); ++i) {
        count += geometry::PointsOf(verbs[i]);
        // A figure runs until the next Move or the last verb; only then are its points handed over
        // and cut off the rest.
        if (i + 1 < verbs.size() && verbs[i + 1] != Verb::Move) continue;
        if (count > 1) visit(rest.first(count), verbs[i] == Verb::Close);
        rest = rest.subspan(std::exchange(count, 0));
    }
}

// Tests exactly, without tolerance, so a nearly straight figure is not in line. The direction
// stays zero while points repeat the first one, and a zero direction passes any point: (0,0),
// (0,0), (2,2), (5,5) is in line, but with (5,6) at the end the cross product is 2.
bool AreInLine(std::span<const WKSPoint> points) {
    WKSPoint direction = {0, 0};
    for (const WKSPoint point : points) {
        if (geometry::Cross(direction, point - points.front()) != 0) return false;
        if (point != points.front()) direction = point - points.front();
    }
    return true;
}

}  // namespace

size_t IPraxPath::PointCount() const {
    size_t count = 0;
    ForEachFigure(m_figures, [&](std::span<const WKSPoint> points, bool) { count += points.size(); });
    return count;
}

bool IPraxPath::IsFinite() const {
    return std::ranges::all_of(m_figures.Points(), [](WKSPoint point) { return Prax::IsFinite(point); });
}

bool IPraxPath::IsRectangle() const {
    static const std::vector kFourCorners = {Verb::Move, Verb::Line, Verb::Line, Verb::Line, Verb::Close};
    // This also guarantees the four points indexed below. A rectangle that returns to its start by
    // a fourth line does not match.
    if (m_figures.Verbs() != kFourCorners) return false;
    const auto& p = m_figures.Points();
    const WKSPoint beside = {p[2].X, p[0].Y};
    const WKSPoint above = {p[0].X, p[2].Y};
    // The corners may run either way round: (0,0), (4,0), (4,3), (0,3) matches the first case, and
    // its reverse from the same start the second. Sides must be parallel to the axes.
    return (p[1] == beside && p[3] == above) || (p[1] == above && p[3] == beside);
}

// True also for a path without figures; one open or flat figure makes it false.
bool IPraxPath::HasOnlyRings() const {
    bool rings = true;
    ForEachFigure(m_figures,
                  [&](auto points, bool closed) { rings = rings && closed && !AreInLine(points); });
    return rings;
}

// Open figures count as well, since a fill closes them; a path without figures has no area.
bool IPraxPath::HasArea() const {
    bool area = false;
    ForEachFigure(m_figures, [&](auto points, bool) { area = area || !AreInLine(points); });
    return area;
}

double IPraxPath::Crossings() const {
    // The order of edges along x means nothing for such points, and the path is refused for them anyway.
    if (!IsFinite()) return 0;
    std::vector<geometry::Edge> edges;
    // A figure has as many edges as points.
    edges.reserve(m_figures.Points().size());
    // A fill closes every figure.
    ForEachFigure(m_figures, [&](std::span<const WKSPoint> points, bool) {
        // The remainder joins the last point to the first, whether or not the figure is closed.
        for (size_t i = 0; i < points.size(); ++i)
            edges.push_back({points[i], points[(i + 1) % points.size()]});
    });
    return geometry::CountCrossings(std::move(edges));
}

bool IPraxPath::IsTangled(double crossings) const {
    if (crossings > limits::kPathCrossings || crossings * crossings > limits::kPathCrossingWork) return true;
    const double count = m_figures.Points().size();
    // A path of n edges has fewer than n * n / 2 pairs that could cross, 50 for 10 points, so a
    // small path is spared the costlier test. The count is a double, so the square cannot
    // overflow.
    if (count * count / 2 <= limits::kPathCrossings) return false;
    // Few crossings can still cost much where the edges stand side by side, as the teeth of a comb do.
    return geometry::IsCostlyToSimplify(m_figures);
}

// Close ends the figure added last, so the figures are added to a new path and closed one at a
// time.
void IPraxPath::CloseAllFigures() {
    geometry::Path closed;
    for (const geometry::Path& figure : m_figures.Figures()) {
        closed.Add(figure);
        closed.Close();
    }
    m_figures = std::move(closed);
}

void IPraxPath::AddRoundedRectangle(const Vollat::DRect& rect, Vollat::DPoint radii) {
    if (geometry::IsEmpty(rect)) return;
    m_figures.AddRoundedRectangle(Prax::EnvelopeOf({rect.XMin, rect.YMin}, {rect.XMax, rect.YMax}), radii);
}

void IPraxPath::AddEllipse(Vollat::DPoint centre, Vollat::DPoint radii, double rotation) {
    const Vollat::DRect box = Prax::EnvelopeOf(radii * -1, radii);
    // Built apart from the other figures, because the transformation below must not move those.
    geometry::Path ellipse;
    // With a zero radius the box is only a line or a point: radii of 5 and 0 give one from (-5,0)
    // to (5,0), added as a flat rectangle.
    if (radii.X == 0 || radii.Y == 0) {
        ellipse.AddRectangle(box);
    } else {
        ellipse.AddEllipse(box);
    }
    ellipse.Transform(Prax::Translation(centre.X, centre.Y) * Prax::Rotation(rotation));
    m_figures.Add(ellipse);
}

void IPraxPath::AddPie(const Vollat::DRect& box, double start, double sweep) {
    // Starting at the centre makes Close draw the straight side from the arc's end back to it.
    m_figures.MoveTo(Prax::Center(box));
    m_figures.AddArc(Prax::Center(box), {Prax::Width(box) / 2, Prax::Height(box) / 2}, start, sweep);
    m_figures.Close();
}

void IPraxPath::Transform(const AffineMatrix& matrix) {
    if (matrix != Prax::kIdentity) m_figures.Transform(matrix);
}

// Replaces the path by the outline of its stroke. Only width, cap, join and miter limit are used,
// not the pattern or the dashes.
void IPraxPath::Widen(const IPraxStroke& stroke, double tolerance) {
    // A hairline's width is negative, so it and a zero width become twice the tolerance.
    const double width = stroke.width > 0 ? stroke.width : 2 * tolerance;
    // The work grows with the square of the points, so a huge path or pen is followed less closely.
    const Vollat::DRect box = QueryEnvelope();
    // For a box 10000 wide and a pen of 10 this is 5, which then replaces a tolerance of 0.1.
    const double coarsest = std::max({width, Prax::Width(box), Prax::Height(box)}) / 2000;
    m_figures = geometry::Widen(m_figures, {width, stroke.cap, stroke.join, stroke.miterLimit},
                                std::max(tolerance, coarsest));
}

void IPraxPath::SimplifyOutline(double tolerance) {
    // Simplify needs the old rule, so the rule changes only afterwards. A lone rectangle fills
    // alike under both rules and can be kept.
    if (!IsRectangle()) m_figures = geometry::Simplify(m_figures, m_rule, tolerance);
    m_rule = Prax::FillRule::EvenOdd;
}

Vollat::DRect IPraxMultiPath::QueryEnvelope() const {
    Vollat::DRect envelope = Prax::kEmptyEnvelope;
    for (const IPraxPath& path : *this) envelope = geometry::Union(envelope, path.QueryEnvelope());
    return envelope;
}

void IPraxMultiPath::Transform(const AffineMatrix& matrix) {
    for (IPraxPath& path : *this) path.Transform(matrix);
}

IPraxPath IPraxMultiPath::United(double tolerance) const {
    // A single path comes back unsimplified and with its own rule.
    if (size() == 1) return front();
    geometry::Path all;
    for (const IPraxPath& path : *this)
        all.Add(geometry::Simplify(path.Figures(), path.GetFillRule(), tolerance));
    // Each path was resolved by its own rule before; nonzero then keeps shared areas filled. Two
    // overlapping squares wound alike count 2 there, which even-odd would cut out.
    return {all, Prax::FillRule::NonZero};
}

// Only the figures are handed over, not the fill rule.
Ref<IGeometry> PathGeometryConverter::ToArea(const IPraxPath& path, ISpatialReference* reference) {
    return geometry::MakePolygon(path.Figures(), reference);
}

Ref<IGeometry> PathGeometryConverter::ToLine(const IPraxPath& path, ISpatialReference* reference) {
    return geometry::MakePolyline(path.Figures(), reference);
}
