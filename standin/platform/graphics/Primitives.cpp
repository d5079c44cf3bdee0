/*
 * Builds, inverts and measures affine matrices whose fields A, B, C give the new x and D, E, F the
 * new y.
 */
#include "platform/graphics/Primitives.h"

#include <cmath>

namespace Prax {

AffineMatrix Rotation(double radians) {
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    // The cosine of a rounded half pi is about 6e-17 while the sine comes out as 1, so whichever
    // is whole forces the other to zero.
    if (std::abs(cosine) == 1) sine = 0;
    if (std::abs(sine) == 1) cosine = 0;
    return {cosine, -sine, 0, sine, cosine, 0};
}

AffineMatrix MatrixBetween(const Vollat::DRect& from, const Vollat::DRect& to) {
    if (geometry::IsEmpty(from) || geometry::IsEmpty(to) || Width(from) == 0 || Height(from) == 0) return {};
    const double sx = Width(to) / Width(from);
    const double sy = Height(to) / Height(from);
    // Mapping x from 10..20 onto 0..5 gives a scale of 0.5 and an offset of -5.
    return {sx, 0, to.XMin - from.XMin * sx, 0, sy, to.YMin - from.YMin * sy};
}

AffineMatrix InvertMatrix(const AffineMatrix& matrix) {
    return geometry::Inverse(matrix).value_or(AffineMatrix{});
}

double MatrixScale(const AffineMatrix& m, double length) {
    // The images of (1, -1) and (1, 1), whose length is the root of 2, hence the halving below.
    const Vollat::DPoint falling = {m.A - m.B, m.D - m.E};
    const Vollat::DPoint rising = {m.A + m.B, m.D + m.E};
    return length * std::sqrt(std::max(geometry::Dot(falling, falling), geometry::Dot(rising, rising)) / 2);
}

bool IsFinite(Vollat::DPoint point) {
    return std::isfinite(point.X) && std::isfinite(point.Y);
}

bool IsFinite(const Vollat::DRect& rect) {
    return std::isfinite(Width(rect)) && std::isfinite(Height(rect));
}

bool IsFinite(const AffineMatrix& m) {
    return std::isfinite(m.A + m.B + m.C + m.D + m.E + m.F);
}

}  // namespace Prax
