#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/core/basics.h"

// Points and vectors in space.

inline WKSPointZ operator+(const WKSPointZ& a, const WKSPointZ& b) {
    return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

inline WKSPointZ operator-(const WKSPointZ& a, const WKSPointZ& b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

inline WKSPointZ operator*(const WKSPointZ& a, double factor) {
    return {a.X * factor, a.Y * factor, a.Z * factor};
}

// The cross product.
inline WKSPointZ operator%(const WKSPointZ& a, const WKSPointZ& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

namespace geometry {

inline double Dot(const WKSPointZ& a, const WKSPointZ& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

inline double Norm(const WKSPointZ& a) {
    return std::sqrt(Dot(a, a));
}

inline double DistanceSquared(const WKSPointZ& a, const WKSPointZ& b) {
    return Dot(a - b, a - b);
}

// `fallback` for a vector without a direction.
inline WKSPointZ Unit(const WKSPointZ& a, const WKSPointZ& fallback = {}) {
    const double length = Norm(a);
    return length > 0 && std::isfinite(length) ? WKSPointZ{a.X / length, a.Y / length, a.Z / length}
                                               : fallback;
}

inline bool HasNaN(const WKSPointZ& a) {
    return std::isnan(a.X) || std::isnan(a.Y) || std::isnan(a.Z);
}

}  // namespace geometry

namespace prax_render {

// Empty until the first point: its minimum is then above its maximum, and both still fit a float.
struct box {
    WKSPointZ min{FLT_MAX, FLT_MAX, FLT_MAX};
    WKSPointZ max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    void merge(const WKSPointZ& point) {
        min = {std::min(min.X, point.X), std::min(min.Y, point.Y), std::min(min.Z, point.Z)};
        max = {std::max(max.X, point.X), std::max(max.Y, point.Y), std::max(max.Z, point.Z)};
    }
};

}  // namespace prax_render
