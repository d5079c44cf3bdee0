#pragma once

#include <array>
#include <cstdint>

#include "com/Text.h"

// The attribute values that are not styles. No parser reports an error: each keeps what it could read.
namespace svgmodel {

// Unknown also marks a length that the document did not give, or that is invalid.
enum class LengthUnit : uint32_t {
    Unknown,
    Number,
    Percent,
    Em,
    Ex,
    Px,
    Cm,
    In,
    Pt,
    Pc,
    Mm,
    Q,
    Rem,
    Lh,
    Rlh,
    Cap,
    Ch,
    Ic,
    Vw,
    Vh,
    Vi,
    Vb,
    Vmin,
    Vmax,
};

// What the units of fonts and of the viewport refer to, in pixels; the metrics of the font are in ems. Texts
// are laid out from left to right, so the inline axis is the horizontal one.
struct LengthBasis {
    double fontSize = 0;
    double rootFontSize = 0;
    double viewportWidth = 0;
    double viewportHeight = 0;
    double capHeight = 0.7;  // where the font gives none
    double zeroAdvance = 0.5;
    double ideographAdvance = 1;
};

// A line is as high as "normal" makes it: this many ems.
inline constexpr double kNormalLineHeight = 1.2;

struct LengthValue {
    float number = 0;
    LengthUnit unit = LengthUnit::Unknown;

    bool IsGiven() const { return unit != LengthUnit::Unknown; }
    bool IsPercent() const { return unit == LengthUnit::Percent; }
    // Of the font of the element, whose size must then be known.
    bool IsFontRelative() const;

    // A percentage comes back as its number: only the caller knows of what it is one.
    float toPixels(float dpi, const LengthBasis& basis) const;
    float toPixels(float dpi, double fontSize) const {
        return toPixels(dpi, LengthBasis{.fontSize = fontSize, .rootFontSize = fontSize});
    }

    bool operator==(const LengthValue&) const = default;
};

// A number with the unit directly after it, in any case, and only white space after that; anything else gives
// an Unknown unit.
LengthValue parseLength(TextView text);

// Lengths apart by white space or a comma; nothing when any of them is not one.
std::vector<LengthValue> parseLengthList(TextView text);

enum class TransformKind { Matrix, Translate, Scale, Rotate, SkewX, SkewY };

// A matrix uses all six numbers. Otherwise `a` is the angle in degrees, and `b` and `c` are the x and y of a
// translation, a scale or a rotation's centre.
struct TransformStep {
    TransformKind kind = TransformKind::Matrix;
    float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;

    bool operator==(const TransformStep&) const = default;
};

using TransformList = std::vector<TransformStep>;

TransformList parseTransformList(TextView text);

enum class PathStepKind : uint8_t {
    Unknown,
    Close,
    MoveAbsolute,
    MoveRelative,
    LineAbsolute,
    LineRelative,
    HorizontalAbsolute,
    HorizontalRelative,
    VerticalAbsolute,
    VerticalRelative,
    CubicAbsolute,
    CubicRelative,
    SmoothCubicAbsolute,
    SmoothCubicRelative,
    QuadraticAbsolute,
    QuadraticRelative,
    SmoothQuadraticAbsolute,
    SmoothQuadraticRelative,
    ArcAbsolute,
    ArcRelative,
};

// The numbers of one path command as written. An arc keeps its radii in x1 and y1 and its rotation in x2.
struct PathStep {
    PathStepKind kind = PathStepKind::Unknown;
    float x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool largeArc = false;
    bool sweep = false;

    bool IsRelative() const { return kind > PathStepKind::Close && static_cast<int>(kind) % 2 == 1; }
    PathStepKind AbsoluteKind() const {
        return static_cast<PathStepKind>(static_cast<int>(kind) - IsRelative());
    }

    bool operator==(const PathStep&) const = default;
};

std::vector<PathStep> parsePathData(TextView text);

using NumberPair = std::array<float, 2>;

std::vector<NumberPair> parsePoints(TextView text);
NumberPair parseNumberOptionalNumber(TextView text, NumberPair defaults);

enum class AspectAlignment {
    None,
    XMinYMin,
    XMidYMin,
    XMaxYMin,
    XMinYMid,
    XMidYMid,
    XMaxYMid,
    XMinYMax,
    XMidYMax,
    XMaxYMax,
};

struct AspectRatio {
    AspectAlignment alignment = AspectAlignment::None;
    bool defer = false;
    bool slice = false;
    bool unset = true;
};

AspectAlignment parseAspectAlignment(TextView word);

// A text that does not follow the grammar changes nothing, so that the element keeps its default.
void parseAspectRatio(TextView text, AspectRatio& ratio);
String aspectRatioToString(const AspectRatio& ratio);

enum class CoordinateUnits { Unknown, UserSpaceOnUse, ObjectBoundingBox };

CoordinateUnits parseCoordinateUnits(TextView text);

}  // namespace svgmodel
