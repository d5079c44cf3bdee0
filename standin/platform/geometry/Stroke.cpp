#include "platform/geometry/Stroke.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/Regions.h"

// Clipper's own offsetting knows no bevel, so the outline is traced here and Clipper removes its overlaps.
namespace geometry {
namespace {

// Traces the left side of lines, which for a way there and back goes clockwise round the stroke.
class Tracer {
public:
    explicit Tracer(const Pen& pen) : m_pen(pen), m_radius(pen.width / 2) {}

    void AddFigure(std::vector<WKSPoint> vertices, bool closed) {
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        if (closed && vertices.size() > 1 && vertices.front() == vertices.back()) vertices.pop_back();
        if (vertices.size() == 1) return AddDot(vertices.front());
        for (int side = 0; side < 2; ++side) {
            closed ? TraceRing(vertices) : TraceSide(vertices);
            std::ranges::reverse(vertices);
        }
        m_outline.Close();
    }

    const Path& Outline() const { return m_outline; }

private:
    // Half the pen's width in the direction from one vertex to the next.
    WKSPoint Ahead(WKSPoint from, WKSPoint to) const { return (to - from) * (m_radius / Length(to - from)); }

    void GoTo(WKSPoint point) {
        m_outline.HasOpenFigure() ? m_outline.LineTo(point) : m_outline.MoveTo(point);
    }

    void TurnClockwise(WKSPoint centre, WKSPoint offset) {
        m_outline.ArcTo(centre + offset, centre, {1, 1}, 0, false);
    }

    void AddDot(WKSPoint point) {
        const WKSPoint reach{m_radius, m_radius};
        if (m_pen.cap == Cap::Round) m_outline.AddEllipse(EnvelopeOf(point - reach, point + reach));
        if (m_pen.cap == Cap::Square) m_outline.AddRectangle(EnvelopeOf(point - reach, point + reach));
    }

    void TraceRing(const std::vector<WKSPoint>& vertices) {
        const size_t count = vertices.size();
        for (size_t i = 0; i < count; ++i)
            AddJoin(vertices[i], vertices[(i + 1) % count], vertices[(i + 2) % count]);
        m_outline.Close();
    }

    void TraceSide(const std::vector<WKSPoint>& vertices) {
        for (size_t i = 2; i < vertices.size(); ++i) AddJoin(vertices[i - 2], vertices[i - 1], vertices[i]);
        AddCap(vertices.back(), Ahead(vertices.end()[-2], vertices.back()));
    }

    void AddCap(WKSPoint end, WKSPoint ahead) {
        const WKSPoint left = Perpendicular(ahead);
        if (m_pen.cap == Cap::Square) end = end + ahead;
        GoTo(end + left);
        m_pen.cap == Cap::Round ? TurnClockwise(end, left * -1) : GoTo(end - left);
    }

    void AddJoin(WKSPoint previous, WKSPoint vertex, WKSPoint next) {
        const WKSPoint before = Perpendicular(Ahead(previous, vertex));
        const WKSPoint after = Perpendicular(Ahead(vertex, next));
        const double cosine = Dot(before, after) / (m_radius * m_radius);
        GoTo(vertex + before);
        if (Cross(before, after) > 0) {
            // On the inside of a turn, a detour through the vertex keeps short lines from cutting holes.
            GoTo(vertex);
        } else if (m_pen.join == Join::Round && cosine < kNearlyStraight) {
            TurnClockwise(vertex, after);
        } else if (m_pen.join == Join::Miter && (1 + cosine) * m_pen.miterLimit * m_pen.miterLimit >= 2) {
            GoTo(vertex + (before + after) * (1 / (1 + cosine)));
        }
        GoTo(vertex + after);
    }

    // The cosine of a turn so slight that its arc is a line.
    static constexpr double kNearlyStraight = 0.9999;

    Pen m_pen;
    double m_radius;
    Path m_outline;
};

}  // namespace

Path Widen(const Path& path, const Pen& pen, double tolerance) {
    if (!(pen.width > 0)) return {};
    Tracer tracer(pen);
    for (const Path& figure : path.Flattened(tolerance).Figures())
        tracer.AddFigure(figure.Points(), !figure.HasOpenFigure());
    return Simplify(tracer.Outline(), FillRule::NonZero, tolerance);
}

}  // namespace geometry
