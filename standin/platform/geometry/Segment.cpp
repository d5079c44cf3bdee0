#include "platform/geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "com/Limits.h"

namespace geometry {
namespace {

using std::numbers::pi;

struct Ellipse {
    explicit Ellipse(const Segment& arc) : centre(arc.first), u(arc.from - centre), v(arc.second - centre) {
        const double area = Cross(u, v);
        const WKSPoint end = arc.to - centre;
        if (arc.to == arc.from) {
            sweep = 2 * pi;
        } else if (area != 0) {
            sweep = std::atan2(Cross(u, end) / area, Cross(end, v) / area);
            if (sweep < 0) sweep += 2 * pi;
        }
    }

    WKSPoint At(double t) const { return centre + u * std::cos(t) + v * std::sin(t); }

    WKSPoint centre, u, v;
    double sweep = 0;  // an arc of an ellipse that is squashed flat is taken as its chord
};

WKSPoint CubicAt(const Segment& curve, double t) {
    const double s = 1 - t;
    return curve.from * (s * s * s) + curve.first * (3 * s * s * t) + curve.second * (3 * s * t * t) +
           curve.to * (t * t * t);
}

// Widens [low, high] by the turning points of one coordinate of a cubic curve.
void AddCubicExtremes(const Segment& curve, double WKSPoint::*axis, double& low, double& high) {
    const double d0 = curve.first.*axis - curve.from.*axis;
    const double d1 = curve.second.*axis - curve.first.*axis;
    const double d2 = curve.to.*axis - curve.second.*axis;
    const double a = d0 - 2 * d1 + d2;
    const double halfB = d1 - d0;
    const double discriminant = halfB * halfB - a * d0;
    if (discriminant < 0) return;

    // This form of the roots also holds when `a` vanishes: the missing one is then no number in range.
    const double q = -(halfB + std::copysign(std::sqrt(discriminant), halfB));
    for (const double t : {q / a, d0 / q}) {
        if (!(t > 0 && t < 1)) continue;
        const double value = CubicAt(curve, t).*axis;
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

void AddArcExtremes(const Ellipse& arc, double WKSPoint::*axis, double& low, double& high) {
    const double reach = std::hypot(arc.u.*axis, arc.v.*axis);
    const double highest = std::atan2(arc.v.*axis, arc.u.*axis);
    const auto passes = [&](double t) { return std::fmod(t + 2 * pi, 2 * pi) < arc.sweep; };
    if (passes(highest)) high = std::max(high, arc.centre.*axis + reach);
    if (passes(highest + pi)) low = std::min(low, arc.centre.*axis - reach);
}

// A chord strays by an eighth of the second derivative times the square of its step.
int StepCount(double secondDerivative, double range, double tolerance) {
    const double wanted = std::ceil(range * std::sqrt(secondDerivative / (8 * tolerance)));
    return std::clamp(Truncate(wanted), 1, limits::kLinesPerCurve);
}

}  // namespace

WKSEnvelope Segment::Bounds() const {
    WKSEnvelope box = EnvelopeOf(from, to);
    if (verb == Verb::Cubic) {
        AddCubicExtremes(*this, &WKSPoint::X, box.XMin, box.XMax);
        AddCubicExtremes(*this, &WKSPoint::Y, box.YMin, box.YMax);
    } else if (verb == Verb::Arc) {
        const Ellipse arc(*this);
        AddArcExtremes(arc, &WKSPoint::X, box.XMin, box.XMax);
        AddArcExtremes(arc, &WKSPoint::Y, box.YMin, box.YMax);
    }
    return box;
}

Segment Segment::Reversed() const {
    if (verb != Verb::Arc) return {verb, to, second, first, from};
    if (to == from) return {verb, to, first, first * 2 - second, from};
    const Ellipse arc(*this);
    return {verb, to, first, arc.sweep == 0 ? first : arc.At(arc.sweep - pi / 2), from};
}

int Segment::LineCount(double tolerance) const {
    if (verb == Verb::Cubic) {
        const double bend = std::max(Length(from - first * 2 + second), Length(first - second * 2 + to));
        return StepCount(6 * bend, 1, tolerance);
    }
    if (verb == Verb::Arc) {
        const Ellipse arc(*this);
        // At least a line for each quarter, so that a coarse circle still has an area.
        return std::max(StepCount(std::hypot(Length(arc.u), Length(arc.v)), arc.sweep, tolerance),
                        Truncate(std::ceil(arc.sweep / (pi / 2))));
    }
    return 1;
}

void Segment::Flatten(double tolerance, std::vector<WKSPoint>& vertices) const {
    const int steps = LineCount(tolerance);
    if (verb == Verb::Cubic) {
        for (int i = 1; i < steps; ++i) vertices.push_back(CubicAt(*this, double(i) / steps));
    } else if (verb == Verb::Arc) {
        const Ellipse arc(*this);
        for (int i = 1; i < steps; ++i) vertices.push_back(arc.At(arc.sweep * i / steps));
    }
    vertices.push_back(to);
}

}  // namespace geometry
