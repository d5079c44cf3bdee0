#pragma once

#include "platform/graphics/Primitives.h"
#include "svgmodel/Elements.h"

// From SVG's lengths, transforms and viewports to pixels and matrices.
namespace Prax {

inline constexpr float kSvgDpi = 96;

// A percentage is one of `reference`.
double lengthToPixels(svgmodel::LengthValue length, double reference, const svgmodel::LengthBasis& basis);
inline double lengthToPixels(svgmodel::LengthValue length, double reference, double fontSize = 0) {
    return lengthToPixels(length, reference,
                          svgmodel::LengthBasis{.fontSize = fontSize, .rootFontSize = fontSize});
}

// What percentages of lengths that run in no one direction refer to, such as a radius or a stroke's width:
// the viewport's diagonal over the square root of two.
double normalisedDiagonal(Vollat::DPoint viewport);

double SvgRadians(double degrees);

AffineMatrix transformationToMatrix(const svgmodel::TransformStep& step);

// The last step applies first, and `outer` last.
AffineMatrix transformListToMatrix(const svgmodel::TransformList& steps, AffineMatrix outer = kIdentity);

// Brings the view box into a viewport of the given size whose corner is at `offset`.
AffineMatrix computeViewportTransform(Vollat::DPoint offset, const svgmodel::ViewBox& viewBox,
                                      Vollat::DPoint size, const svgmodel::AspectRatio& aspect);

// Where a picture goes that keeps its proportions in a viewport.
Vollat::DRect fitImageToViewport(Vollat::DPoint corner, Vollat::DPoint imageSize, Vollat::DPoint size,
                                 const svgmodel::AspectRatio& aspect);

}  // namespace Prax
