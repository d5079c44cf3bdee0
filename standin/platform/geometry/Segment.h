#pragma once

#include "platform/geometry/Plane.h"

namespace geometry {

// The letters are those of IPathData's commands.
enum class Verb : char {
    Move = 'M',   // the start of a figure
    Line = 'L',   // the end
    Cubic = 'C',  // two control points and the end
    Arc = 'A',    // the centre, the quarter point and the end
    Close = 'Z',  // no point
};

constexpr size_t PointsOf(Verb verb) {
    if (verb == Verb::Close) return 0;
    return verb == Verb::Cubic || verb == Verb::Arc ? 3 : 1;
}

// A line, a cubic Bézier curve or an elliptic arc.
//
// An arc is centre + (from - centre) cos t + (quarter - centre) sin t, with t running from 0 until it reaches
// `to`: a full turn when that is `from`. Told by points alone, it stays exact under every affine
// transformation.
struct Segment {
    Verb verb = Verb::Line;
    WKSPoint from;
    WKSPoint first;   // the first control point, or the centre
    WKSPoint second;  // the second control point, or the quarter point
    WKSPoint to;

    WKSEnvelope Bounds() const;
    Segment Reversed() const;

    // Appends the vertices after `from` of lines that stray from the segment by `tolerance` at most.
    void Flatten(double tolerance, std::vector<WKSPoint>& vertices) const;

    // How many lines Flatten makes of it.
    int LineCount(double tolerance) const;
};

}  // namespace geometry
