/*
 * Builds envelopes and affine matrices by value with no shared state, the larger matrix operations
 * being chains of Compose and NaN sides carrying emptiness through.
 */
#include "platform/geometry/Plane.h"

#include <algorithm>
#include <cmath>

namespace geometry {

double Length(WKSPoint vector) {
    return std::hypot(vector.X, vector.Y);
}

bool IsEmpty(const WKSEnvelope& box) {
    return std::isnan(box.XMin) || std::isnan(box.YMin) || std::isnan(box.XMax) || std::isnan(box.YMax);
}

WKSEnvelope EnvelopeOf(WKSPoint a, WKSPoint b) {
    if (a.X > b.X) std::swap(a.X, b.X);
    if (a.Y > b.Y) std::swap(a.Y, b.Y);
    return {a.X, a.Y, b.X, b.Y};
}

WKSEnvelope Union(const WKSEnvelope& a, const WKSEnvelope& b) {
    // Tested first, since std::min and std::max with a NaN depend on argument order; two empty
    // envelopes give an empty one.
    if (IsEmpty(b)) return a;
    if (IsEmpty(a)) return b;
    return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax),
            std::max(a.YMax, b.YMax)};
}

bool Overlap(const WKSEnvelope& a, const WKSEnvelope& b) {
    // Comparisons with NaN are false, so an empty envelope overlaps nothing, itself included.
    return a.XMin <= b.XMax && b.XMin <= a.XMax && a.YMin <= b.YMax && b.YMin <= a.YMax;
}

Matrix Rotation(double radians) {
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, -sine, 0, sine, cosine, 0};
}

Matrix Compose(const Matrix& first, const Matrix& second) {
    // The second matrix moves the first's shift too: Translation(1, 0) then Scaling(2, 2) shifts
    // by (2, 0).
    const WKSPoint shift = Transform(WKSPoint{first.C, first.F}, second);
    return {second.A * first.A + second.B * first.D, second.A * first.B + second.B * first.E, shift.X,
            second.D * first.A + second.E * first.D, second.D * first.B + second.E * first.E, shift.Y};
}

Matrix About(WKSPoint origin, const Matrix& matrix) {
    return Compose(Compose(Translation(-origin.X, -origin.Y), matrix), Translation(origin.X, origin.Y));
}

std::optional<Matrix> Inverse(const Matrix& m) {
    const double determinant = Determinant(m);
    // Turns away zero, subnormal, infinite and NaN determinants before the divisions below.
    if (!std::isnormal(determinant)) return std::nullopt;
    // The shift was applied last, so it is undone first.
    return Compose(Translation(-m.C, -m.F),
                   {m.E / determinant, -m.B / determinant, 0, -m.D / determinant, m.A / determinant, 0});
}

WKSEnvelope Transform(const WKSEnvelope& box, const Matrix& matrix) {
    const auto corner = [&](double x, double y) { return Transform(WKSPoint{x, y}, matrix); };
    // Each diagonal is sorted anew, as a turn or mirroring can swap its ends; both use all four
    // sides, so an empty box stays empty.
    return Union(EnvelopeOf(corner(box.XMin, box.YMin), corner(box.XMax, box.YMax)),
                 EnvelopeOf(corner(box.XMin, box.YMax), corner(box.XMax, box.YMin)));
}

}  // namespace geometry
