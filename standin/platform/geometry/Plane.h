#pragma once

#include <optional>

#include "com/Numbers.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"

// Arithmetic on the plain records: points, envelopes and affine transformations.

constexpr WKSPoint operator+(WKSPoint a, WKSPoint b) {
    return {a.X + b.X, a.Y + b.Y};
}
constexpr WKSPoint operator-(WKSPoint a, WKSPoint b) {
    return {a.X - b.X, a.Y - b.Y};
}
constexpr WKSPoint operator*(WKSPoint a, double factor) {
    return {a.X * factor, a.Y * factor};
}

namespace geometry {

constexpr double Dot(WKSPoint a, WKSPoint b) {
    return a.X * b.X + a.Y * b.Y;
}
// Positive when b points to the left of a.
constexpr double Cross(WKSPoint a, WKSPoint b) {
    return a.X * b.Y - a.Y * b.X;
}
// A quarter turn counter-clockwise. Here and below, turns and sides are named for a y axis that points up.
constexpr WKSPoint Perpendicular(WKSPoint a) {
    return {-a.Y, a.X};
}
double Length(WKSPoint vector);

inline constexpr WKSEnvelope kEmptyEnvelope{kNaN, kNaN, kNaN, kNaN};

// An envelope is empty when a side is NaN; one around a single point is not.
bool IsEmpty(const WKSEnvelope& box);

constexpr double Width(const WKSEnvelope& box) {
    return box.XMax - box.XMin;
}
constexpr double Height(const WKSEnvelope& box) {
    return box.YMax - box.YMin;
}
constexpr WKSPoint Center(const WKSEnvelope& box) {
    return {(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2};
}

// The envelope with these two opposite corners.
WKSEnvelope EnvelopeOf(WKSPoint a, WKSPoint b);

// Empty envelopes add nothing.
WKSEnvelope Union(const WKSEnvelope& a, const WKSEnvelope& b);

// Envelopes that only touch overlap too.
bool Overlap(const WKSEnvelope& a, const WKSEnvelope& b);

using Matrix = WKSTransformation2D;

inline constexpr Matrix kIdentity{1, 0, 0, 0, 1, 0};

constexpr Matrix Translation(double dx, double dy) {
    return {1, 0, dx, 0, 1, dy};
}
constexpr Matrix Scaling(double sx, double sy) {
    return {sx, 0, 0, 0, sy, 0};
}
Matrix Rotation(double radians);

// What applying `first` and then `second` comes to.
Matrix Compose(const Matrix& first, const Matrix& second);

// The same transformation with `origin` in the place of (0, 0).
Matrix About(WKSPoint origin, const Matrix& matrix);

constexpr double Determinant(const Matrix& m) {
    return m.A * m.E - m.B * m.D;
}
std::optional<Matrix> Inverse(const Matrix& matrix);

constexpr WKSPoint Transform(WKSPoint p, const Matrix& m) {
    return {m.A * p.X + m.B * p.Y + m.C, m.D * p.X + m.E * p.Y + m.F};
}

// The envelope of the four transformed corners.
WKSEnvelope Transform(const WKSEnvelope& box, const Matrix& matrix);

}  // namespace geometry
