#pragma once

#include <functional>

#include "platform/geometry/Segment.h"

namespace geometry {

// Figures made of lines, cubic Bézier curves and elliptic arcs. Angles are in radians, from +x towards +y.
class Path {
public:
    // Whether there is no segment; moves alone draw nothing.
    bool IsEmpty() const;

    // The points are those of the verbs in turn. Every figure begins with a move.
    const std::vector<Verb>& Verbs() const { return m_verbs; }
    const std::vector<WKSPoint>& Points() const { return m_points; }

    // Where the next segment would start; (0, 0) in a new path.
    WKSPoint CurrentPoint() const;

    // Whether a segment added now would continue a figure. If not, it starts one at the current point.
    bool HasOpenFigure() const { return !m_verbs.empty() && m_verbs.back() != Verb::Close; }

    // A move replaces one that came just before it.
    void MoveTo(WKSPoint point);
    void LineTo(WKSPoint end);
    void CubicTo(WKSPoint first, WKSPoint second, WKSPoint end);
    void QuadraticTo(WKSPoint control, WKSPoint end);

    // From the current point to `end` on the ellipse about `centre` whose x axis is turned by `rotation`: a
    // full turn when the two are the same. The radii give only the proportions; the current point sets the
    // size.
    void ArcTo(WKSPoint end, WKSPoint centre, WKSPoint radii, double rotation, bool increasingAngle);

    void Close();

    // Room for so many more verbs and points, for a path whose size is known before it is built.
    void Reserve(size_t verbs, size_t points);

    // Empty again, keeping the room of the verbs and points for a path that is built anew for each record.
    void Clear();

    // The segment continues the open figure when it starts at its end, and else begins a new one.
    void Add(const Segment& segment);
    void Add(const Path& other);

    // Each adds one figure. Rectangles run (XMin, YMin), (XMin, YMax), (XMax, YMax), (XMax, YMin), and
    // ellipses the same way round.
    void AddLines(std::span<const WKSPoint> vertices, bool closed);
    void AddRectangle(const WKSEnvelope& box);
    void AddRoundedRectangle(const WKSEnvelope& box, WKSPoint radii);
    void AddEllipse(const WKSEnvelope& box);

    // The points centre + (rx cos t, ry sin t), t running from `start` by `sweep`, a full turn at most. A
    // line joins it to an open figure; so a pie is a move to the centre, the arc and Close.
    void AddArc(WKSPoint centre, WKSPoint radii, double start, double sweep);

    void Transform(const Matrix& matrix);

    // With the line that a Close draws, unless that has no length.
    void ForEachSegment(const std::function<void(const Segment&)>& visit) const;

    // The figures that have a segment.
    std::vector<Path> Figures() const;

    // Tight around the curves; empty for an empty path.
    WKSEnvelope Bounds() const;

    // Lines that stray from the curves by `tolerance` at most. With 0, each figure gets a tolerance too small
    // to be seen when it fills a screen.
    Path Flattened(double tolerance = 0) const;

    // The points of Flattened for a path of one figure, without building a path of them.
    std::vector<WKSPoint> FlattenedFigure(double tolerance = 0) const;

    // Every figure the other way round.
    Path Reversed() const;

    bool operator==(const Path&) const = default;

private:
    void Continue(Verb verb, std::initializer_list<WKSPoint> points);

    std::vector<Verb> m_verbs;
    std::vector<WKSPoint> m_points;
    size_t m_figureStart = 0;  // in m_points
};

// Of the figures taken as closed: clockwise ones count positive, counter-clockwise ones negative.
double Area(const Path& path);

// The centre of that area; the centre of the bounds when there is none.
WKSPoint Centroid(const Path& path);

}  // namespace geometry
