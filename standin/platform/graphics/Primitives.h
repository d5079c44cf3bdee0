#pragma once

#include "platform/geometry/Plane.h"

// The graphics library's points, rectangles and transformations are the host's plain records.
namespace Vollat {
using DPoint = WKSPoint;
using DRect = WKSEnvelope;
}  // namespace Vollat

using AffineMatrix = WKSTransformation2D;

// The right-hand side applies first.
inline AffineMatrix operator*(const AffineMatrix& second, const AffineMatrix& first) {
    return geometry::Compose(first, second);
}

constexpr Vollat::DPoint operator*(const AffineMatrix& matrix, Vollat::DPoint point) {
    return geometry::Transform(point, matrix);
}

namespace Prax {

using geometry::Center;
using geometry::EnvelopeOf;
using geometry::Height;
using geometry::kEmptyEnvelope;
using geometry::kIdentity;
using geometry::Scaling;
using geometry::Translation;
using geometry::Width;

// Quarter turns are exact.
AffineMatrix Rotation(double radians);

// Maps one rectangle onto the other; all zeros when either is empty or `from` has no area.
AffineMatrix MatrixBetween(const Vollat::DRect& from, const Vollat::DRect& to);

// All zeros for a singular matrix.
AffineMatrix InvertMatrix(const AffineMatrix& matrix);

// The length under the matrix, along whichever diagonal it stretches more.
double MatrixScale(const AffineMatrix& matrix, double length);

// `other` applies before the matrix.
inline void LeftMultiply(AffineMatrix& matrix, const AffineMatrix& other) {
    matrix = matrix * other;
}

// `other` applies after the matrix.
inline void RightMultiply(AffineMatrix& matrix, const AffineMatrix& other) {
    matrix = other * matrix;
}

bool IsFinite(Vollat::DPoint point);
bool IsFinite(const Vollat::DRect& rect);
bool IsFinite(const AffineMatrix& matrix);

}  // namespace Prax
