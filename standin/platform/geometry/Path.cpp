/*
 * Builds and measures paths kept as two lists, verbs and the points they use, with m_figureStart
 * marking the first point of the latest figure. A figure begins with a move, which drawing calls
 * add themselves when none is open, and the walks over the lists depend on that. VisitSegments
 * pairs verbs with points for bounds and flattening. Area and Centroid work on the flattened
 * lines, so for curves they are approximate.
 */
#include "platform/geometry/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {
namespace {

using std::numbers::pi;

// The default tolerance of flattening, as a share of a figure's size.
constexpr double kFineness = 1.0 / 2000;

// Rounding could put the end of an arc this close to no turn, or to a full one, on the other side of its
// start.
constexpr double kSmallestSweep = 1e-6;

// Twice the area, and six times its first moment, about the path's first point.
struct Moments {
    double area = 0;
    WKSPoint moment;
};

Moments MomentsOf(const Path& path) {
    Moments sum;
    for (const Path& figure : path.Flattened().Figures()) {
        // Measuring from a point of the path keeps the products small when coordinates are large,
        // which saves precision.
        const WKSPoint origin = path.Points().front();
        // Starting from the last point brings in the closing edge, so an open figure is measured
        // as if closed.
        WKSPoint previous = figure.Points().back() - origin;
        for (const WKSPoint point : figure.Points()) {
            const WKSPoint next = point - origin;
            // Each edge forms a triangle with the origin. With y upwards and the usual cross
            // product, clockwise figures count as positive, and a hole running the other way is
            // subtracted.
            const double area = Cross(next, previous);
            sum.area += area;
            sum.moment = sum.moment + (previous + next) * area;
            previous = next;
        }
    }
    return sum;
}

// ForEachSegment for the verbs from a move on, whose points begin at `next`; a template, so that the loops
// here call no std::function for each segment.
template <class Visit>
void VisitSegments(std::span<const Verb> verbs, const WKSPoint* next, Visit&& visit) {
    WKSPoint start;
    for (const Verb verb : verbs) {
        if (verb == Verb::Move) {
            start = next[0];
        } else if (verb == Verb::Line) {
            visit(Segment{verb, next[-1], {}, {}, next[0]});
        } else if (verb != Verb::Close) {
            visit(Segment{verb, next[-1], next[0], next[1], next[2]});
        } else if (next[-1] != start) {
            visit(Segment{Verb::Line, next[-1], {}, {}, start});
        }
        next += PointsOf(verb);
    }
}

}  // namespace

bool Path::IsEmpty() const {
    return std::ranges::all_of(m_verbs, [](Verb verb) { return verb == Verb::Move || verb == Verb::Close; });
}

WKSPoint Path::CurrentPoint() const {
    if (m_verbs.empty()) return {};
    // After a Close the current point is the start of the closed figure, and drawing goes on from
    // there.
    return HasOpenFigure() ? m_points.back() : m_points[m_figureStart];
}

void Path::MoveTo(WKSPoint point) {
    // A move straight after a move replaces its point, so m_figureStart still holds and no bare
    // move is left between figures.
    if (!m_verbs.empty() && m_verbs.back() == Verb::Move) {
        m_points.back() = point;
        return;
    }
    m_figureStart = m_points.size();
    m_verbs.push_back(Verb::Move);
    m_points.push_back(point);
}

void Path::Continue(Verb verb, std::initializer_list<WKSPoint> points) {
    if (!HasOpenFigure()) MoveTo(CurrentPoint());
    m_verbs.push_back(verb);
    m_points.insert(m_points.end(), points);
}

// Paths are mostly lines, so a line is added without the detour through a list of points.
void Path::LineTo(WKSPoint end) {
    if (!HasOpenFigure()) MoveTo(CurrentPoint());
    m_verbs.push_back(Verb::Line);
    m_points.push_back(end);
}

void Path::CubicTo(WKSPoint first, WKSPoint second, WKSPoint end) {
    Continue(Verb::Cubic, {first, second, end});
}

void Path::QuadraticTo(WKSPoint control, WKSPoint end) {
    const WKSPoint start = CurrentPoint();
    // The same curve as a cubic has its controls two thirds of the way to the quadratic one:
    // (0,0), (3,3), (6,0) gives (2,2) and (4,2).
    CubicTo(start + (control - start) * (2.0 / 3), end + (control - end) * (2.0 / 3), end);
}

void Path::ArcTo(WKSPoint end, WKSPoint centre, WKSPoint radii, double rotation, bool increasingAngle) {
    const Matrix fromCircle = Compose(Scaling(std::abs(radii.X), std::abs(radii.Y)), Rotation(rotation));
    const std::optional<Matrix> toCircle = Inverse(fromCircle);
    // A zero radius cannot be inverted, and the arc becomes a straight line.
    if (!toCircle) return LineTo(end);
    const WKSPoint start = geometry::Transform(CurrentPoint() - centre, *toCircle);
    // The arc is worked out where the ellipse is a circle: a quarter turn from the start there,
    // mapped back, fixes shape and direction. The start need not lie at the given radii; its own
    // distance from the centre sets the size, and the radii only their ratio.
    const WKSPoint quarter = Perpendicular(start) * (increasingAngle ? 1 : -1);
    Continue(Verb::Arc, {centre, centre + geometry::Transform(quarter, fromCircle), end});
}

void Path::Close() {
    // Closing twice, or closing a bare move, changes nothing, so callers may close without
    // checking.
    if (HasOpenFigure() && m_verbs.back() != Verb::Move) m_verbs.push_back(Verb::Close);
}

void Path::Reserve(size_t verbs, size_t points) {
    m_verbs.reserve(m_verbs.size() + verbs);
    m_points.reserve(m_points.size() + points);
}

void Path::Clear() {
    m_verbs.clear();
    m_points.clear();
    m_figureStart = 0;
}

void Path::Add(const Segment& segment) {
    // The match is exact: a segment starting even slightly off the current point begins a new
    // figure.
    if (!HasOpenFigure() || CurrentPoint() != segment.from) MoveTo(segment.from);
    if (segment.verb == Verb::Line) return LineTo(segment.to);
    Continue(segment.verb, {segment.first, segment.second, segment.to});
}

void Path::Add(const Path& other) {
    if (other.m_verbs.empty()) return;
    // Inserting a vector's own elements into itself is not allowed, so a path added to itself is
    // copied first.
    if (&other == this) return Add(Path(other));
    MoveTo(other.m_points.front());
    // MoveTo has set m_figureStart to where the other path's first point lands. If that is 3 and
    // the other's last figure starts at its point 4, the result is 7.
    m_figureStart += other.m_figureStart;
    m_verbs.insert(m_verbs.end(), other.m_verbs.begin() + 1, other.m_verbs.end());
    m_points.insert(m_points.end(), other.m_points.begin() + 1, other.m_points.end());
}

void Path::AddLines(std::span<const WKSPoint> vertices, bool closed) {
    if (vertices.empty()) return;
    MoveTo(vertices.front());
    // One vertex leaves a bare move, which counts as empty and which Close ignores.
    m_verbs.insert(m_verbs.end(), vertices.size() - 1, Verb::Line);
    m_points.insert(m_points.end(), vertices.begin() + 1, vertices.end());
    if (closed) Close();
}

void Path::AddRectangle(const WKSEnvelope& box) {
    // Four points suffice, as the last side is left to Close.
    const WKSPoint corners[] = {
        {box.XMin, box.YMin}, {box.XMin, box.YMax}, {box.XMax, box.YMax}, {box.XMax, box.YMin}};
    AddLines(corners, true);
}

void Path::AddRoundedRectangle(const WKSEnvelope& box, WKSPoint radii) {
    const double rx = std::min(std::abs(radii.X), Width(box) / 2);
    const double ry = std::min(std::abs(radii.Y), Height(box) / 2);
    // Written as a negation so that a NaN radius also ends in the plain rectangle, as do zero
    // radii and boxes without width or height.
    if (!(rx > 0 && ry > 0)) return AddRectangle(box);

    const auto corner = [&](WKSPoint start, WKSPoint centre, WKSPoint end) {
        if (start != CurrentPoint()) LineTo(start);
        // Each corner is exactly a quarter turn, so the quarter point and the end are the same.
        Continue(Verb::Arc, {centre, end, end});
    };
    const WKSEnvelope inner{box.XMin + rx, box.YMin + ry, box.XMax - rx, box.YMax - ry};
    // Clockwise from the lower end of the left side. A box from (0,0) to (10,6) with radii 2
    // starts at (0,2), goes to (0,4), then rounds (2,4) to (2,6).
    MoveTo({box.XMin, inner.YMin});
    corner({box.XMin, inner.YMax}, {inner.XMin, inner.YMax}, {inner.XMin, box.YMax});
    corner({inner.XMax, box.YMax}, {inner.XMax, inner.YMax}, {box.XMax, inner.YMax});
    corner({box.XMax, inner.YMin}, {inner.XMax, inner.YMin}, {inner.XMax, box.YMin});
    corner({inner.XMin, box.YMin}, {inner.XMin, inner.YMin}, {box.XMin, inner.YMin});
    Close();
}

void Path::AddEllipse(const WKSEnvelope& box) {
    const WKSPoint centre = Center(box);
    const WKSPoint top{centre.X, box.YMax};
    MoveTo(top);
    // An arc that ends on its own start is a full turn; the quarter point on the right makes it
    // clockwise.
    Continue(Verb::Arc, {centre, {box.XMax, centre.Y}, top});
    Close();
}

void Path::AddArc(WKSPoint centre, WKSPoint radii, double start, double sweep) {
    const auto at = [&](double t) { return centre + WKSPoint{radii.X * std::cos(t), radii.Y * std::sin(t)}; };
    const WKSPoint from = at(start);
    if (!HasOpenFigure()) MoveTo(from);
    if (from != CurrentPoint()) LineTo(from);
    // A sweep of a full turn or more ends on exactly the starting point, so rounding cannot leave
    // a sliver in place of the whole ellipse.
    const WKSPoint to = std::abs(sweep) > 2 * pi - kSmallestSweep ? from : at(start + sweep);
    if (std::abs(sweep) < kSmallestSweep) return LineTo(to);
    // The quarter point takes the sign of the sweep, which is how the stored arc knows its
    // direction.
    Continue(Verb::Arc, {centre, at(start + std::copysign(pi / 2, sweep)), to});
}

void Path::Transform(const Matrix& matrix) {
    // Arcs need no special care: an affine map carries centre, quarter point and end to those of
    // the mapped arc.
    for (WKSPoint& point : m_points) point = geometry::Transform(point, matrix);
}

void Path::ForEachSegment(const std::function<void(const Segment&)>& visit) const {
    VisitSegments(m_verbs, m_points.data(), visit);
}

std::vector<Path> Path::Figures() const {
    std::vector<Path> figures;
    auto point = m_points.begin();
    for (auto verb = m_verbs.begin(); verb != m_verbs.end();) {
        const auto end = std::find(verb + 1, m_verbs.end(), Verb::Move);
        Path figure;
        figure.m_verbs.assign(verb, end);
        const auto first = point;
        for (; verb != end; ++verb) point += PointsOf(*verb);
        figure.m_points.assign(first, point);
        // A figure without segments is dropped. In the others m_figureStart stays 0, which is
        // right for a single figure.
        if (!figure.IsEmpty()) figures.push_back(std::move(figure));
    }
    return figures;
}

WKSEnvelope Path::Bounds() const {
    WKSEnvelope bounds = kEmptyEnvelope;
    VisitSegments(m_verbs, m_points.data(),
                  [&](const Segment& segment) { bounds = Union(bounds, segment.Bounds()); });
    return bounds;
}

Path Path::Flattened(double tolerance) const {
    Path lines;
    for (const Path& figure : Figures())
        lines.AddLines(figure.FlattenedFigure(tolerance), !figure.HasOpenFigure());
    return lines;
}

std::vector<WKSPoint> Path::FlattenedFigure(double tolerance) const {
    if (m_points.empty()) return {};
    double allowed = tolerance;
    // Zero, negative and NaN tolerances all choose the default: a figure 100 across is followed
    // within 0.05.
    if (!(allowed > 0)) {
        const WKSEnvelope bounds = Bounds();
        allowed = std::max(Width(bounds), Height(bounds)) * kFineness;
    }
    std::vector<WKSPoint> vertices{m_points.front()};
    VisitSegments(m_verbs, m_points.data(),
                  [&](const Segment& segment) { segment.Flatten(allowed, vertices); });
    // A closed figure comes back to its first point, which is dropped since AddLines closes it
    // again. Two vertices are kept, or a line of no length would shrink to a bare move.
    if (!HasOpenFigure() && vertices.size() > 2) vertices.pop_back();
    return vertices;
}

// Figure by figure as Figures() gives them, without copying each.
Path Path::Reversed() const {
    // A closing line that was left to Close becomes one of the segments, so a figure may gain a point.
    const auto closes = size_t(std::ranges::count(m_verbs, Verb::Close));
    Path reversed;
    reversed.m_verbs.reserve(m_verbs.size() + closes);
    reversed.m_points.reserve(m_points.size() + closes);
    std::vector<Segment> segments;
    segments.reserve(m_verbs.size());
    const WKSPoint* points = m_points.data();
    for (auto verb = m_verbs.begin(); verb != m_verbs.end();) {
        const auto end = std::find(verb + 1, m_verbs.end(), Verb::Move);
        const std::span<const Verb> figure(verb, end);
        if (std::ranges::all_of(figure, [](Verb each) { return PointsOf(each) < 3; })) {
            // Lines are turned without a detour through segments.
            const auto count = size_t(std::ranges::count(figure, Verb::Line)) + 1;
            const bool closes = figure.back() == Verb::Close,
                       closingLine = closes && points[count - 1] != points[0];
            if (count > 1 || closingLine) {
                // A closed figure keeps its start, which IsIdentical for geometries relies on: A,
                // B, C closed becomes A, C, B, A closed, while an open A, B, C becomes C, B, A.
                reversed.MoveTo(points[closingLine ? 0 : count - 1]);
                if (closingLine) reversed.LineTo(points[count - 1]);
                for (size_t i = count - 1; i-- > 0;) reversed.LineTo(points[i]);
                if (closes) reversed.Close();
            }
            points += count;
            verb = end;
            continue;
        }
        segments.clear();
        // With curves the figure goes through segments, which already include any closing line.
        VisitSegments(figure, points, [&](const Segment& segment) { segments.push_back(segment); });
        for (; verb != end; ++verb) points += PointsOf(*verb);
        if (segments.empty()) continue;
        reversed.MoveTo(segments.back().to);
        for (auto each = segments.rbegin(); each != segments.rend(); ++each) reversed.Add(each->Reversed());
        if (figure.back() == Verb::Close) reversed.Close();
    }
    return reversed;
}

// The sign follows the direction of the figures, so a reversed path gives the opposite value.
double Area(const Path& path) {
    return MomentsOf(path).area / 2;
}

WKSPoint Centroid(const Path& path) {
    const Moments sum = MomentsOf(path);
    // Without area, as for a straight line or figures that cancel out, the division below would
    // fail, so the middle of the bounds stands in.
    if (sum.area == 0) return Center(path.Bounds());
    // The unit square has sums of 2 and (3,3), so 3 / (3 * 2) puts the centroid 0.5 from the first
    // corner, which is added back.
    return path.Points().front() + WKSPoint{sum.moment.X / (3 * sum.area), sum.moment.Y / (3 * sum.area)};
}

}  // namespace geometry
