/*
 * Turns SVG lengths, transform steps and viewport settings into pixel values, matrices and
 * rectangles. Every function works from its arguments alone and keeps no state. View boxes and
 * images share one uniform fit, which picks a single scale and shares out the room left over, so
 * both are aligned by the same arithmetic.
 */
#include "SVG2PraxConverterLib/Placement.h"

#include <cmath>
#include <numbers>

namespace Prax {

using namespace svgmodel;

namespace {

// Scales that differ by no more than this are not worth an alignment.
constexpr double kSameScale = 1e-5;

struct Fit {
    double scale;
    Vollat::DPoint offset;
};

// The alignment must not be None. The others run through min, mid and max in x, and then in y.
Fit FitUniformly(Vollat::DPoint content, Vollat::DPoint viewport, const AspectRatio& aspect) {
    const double sx = viewport.X / content.X;
    const double sy = viewport.Y / content.Y;
    const double scale = aspect.slice ? std::max(sx, sy) : std::min(sx, sy);
    // Under slice the larger scale wins, so one side of this is negative and the content starts
    // before the viewport's corner.
    const Vollat::DPoint spare = viewport - content * scale;
    const int position = static_cast<int>(aspect.alignment) - static_cast<int>(AspectAlignment::XMinYMin);
    // Content of 100 by 50 in 200 by 200, centred (position 4), gets scale 2, spare {0, 100} and
    // offset {0, 50}.
    return {scale, {spare.X * 0.5 * (position % 3), spare.Y * 0.5 * (position / 3)}};
}

}  // namespace

double lengthToPixels(LengthValue length, double reference, const LengthBasis& basis) {
    return length.IsPercent() ? length.number / 100.0 * reference : length.toPixels(kSvgDpi, basis);
}

double normalisedDiagonal(Vollat::DPoint viewport) {
    return std::hypot(viewport.X, viewport.Y) / std::numbers::sqrt2;
}

double SvgRadians(double degrees) {
    return degrees * (std::numbers::pi / 180);
}

AffineMatrix transformationToMatrix(const TransformStep& step) {
    switch (step.kind) {
        case TransformKind::Matrix:
            // The step holds its numbers column by column, the matrix takes them row by row.
            return {step.a, step.c, step.e, step.b, step.d, step.f};
        case TransformKind::Translate:
            return Translation(step.b, step.c);
        case TransformKind::Scale:
            return Scaling(step.b, step.c);
        case TransformKind::Rotate:
            return geometry::About({step.b, step.c}, Rotation(SvgRadians(step.a)));
        case TransformKind::SkewX:
            return {1, std::tan(SvgRadians(step.a)), 0, 0, 1, 0};
        case TransformKind::SkewY:
            return {1, 0, 0, std::tan(SvgRadians(step.a)), 1, 0};
    }
    return kIdentity;
}

AffineMatrix transformListToMatrix(const TransformList& steps, AffineMatrix outer) {
    // With translate(10, 0) then scale(2), x = 1 becomes 2 and then 12.
    for (const TransformStep& step : steps) LeftMultiply(outer, transformationToMatrix(step));
    return outer;
}

AffineMatrix computeViewportTransform(Vollat::DPoint offset, const ViewBox& viewBox, Vollat::DPoint size,
                                      const AspectRatio& aspect) {
    const bool hasArea = size.X != 0 && size.Y != 0;
    if (!viewBox.IsGiven()) return hasArea ? Translation(offset.X, offset.Y) : kIdentity;

    Vollat::DPoint scale = {size.X / viewBox.width, size.Y / viewBox.height};
    if (aspect.alignment != AspectAlignment::None && std::abs(scale.Y - scale.X) > kSameScale) {
        const Fit fit = FitUniformly({viewBox.width, viewBox.height}, size, aspect);
        scale = {fit.scale, fit.scale};
        offset = offset + fit.offset;
    } else if (!hasArea || viewBox.width == 0 || viewBox.height == 0) {
        scale = {1, 1};
    }
    // Subtracting the scaled view box origin puts its corner at the offset: x = 10 at scale 2
    // gives -20, so 10 lands on 0.
    return {scale.X, 0, offset.X - viewBox.x * scale.X, 0, scale.Y, offset.Y - viewBox.y * scale.Y};
}

// The alignment must not be None here either. Under slice the rectangle reaches past the viewport,
// and nothing here clips it.
Vollat::DRect fitImageToViewport(Vollat::DPoint corner, Vollat::DPoint imageSize, Vollat::DPoint size,
                                 const AspectRatio& aspect) {
    const Fit fit = FitUniformly(imageSize, size, aspect);
    const Vollat::DPoint from = corner + fit.offset;
    const Vollat::DPoint to = from + imageSize * fit.scale;
    return {from.X, from.Y, to.X, to.Y};
}

}  // namespace Prax
