#pragma once

#include <array>
#include <variant>

#include "platform/geometry/Stroke.h"
#include "platform/graphics/Image.h"

// What fills and strokes are made of. The graphics library's objects go by the names of its interfaces, but
// are plain values here: a copy is a clone.

struct IPraxColor {
    enum class Kind { Rgb = 1, Cmyk = 2, Gray = 5 };

    static constexpr IPraxColor Rgb(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
        return {Kind::Rgb, {red, green, blue}, alpha};
    }

    // Of an RGB colour.
    uint8_t Red() const { return components[0]; }
    uint8_t Green() const { return components[1]; }
    uint8_t Blue() const { return components[2]; }

    Kind kind = Kind::Rgb;
    std::array<uint8_t, 4> components = {};  // in the order of the kind's name
    uint8_t alpha = 255;                     // 255 is opaque
};

struct IPraxSolidPattern {
    IPraxColor color;
};

namespace Prax {

struct ColorReplacement {
    IPraxColor original;
    IPraxColor replacement;
};

}  // namespace Prax

using IPraxColorMap = std::vector<Prax::ColorReplacement>;

enum class olvanPraxTextureFilter : int32_t { Draft = 0, Picture = 1, Text = 2 };

// An image that is ready to be drawn on a canvas.
struct IPraxCompatibleImage {
    IPraxImage image;
    IPraxColorMap colorMap;
};

// Repeats a picture.
struct IPraxBrush {
    IPraxCompatibleImage picture;
    AffineMatrix transformation = Prax::kIdentity;  // from the unit square to one repeat
    olvanPraxTextureFilter filter = olvanPraxTextureFilter::Draft;
    int32_t wrapModeX = 0;
    int32_t wrapModeY = 0;
};

namespace Prax {

using geometry::Cap;
using geometry::Join;

inline constexpr IPraxColor kBlack = IPraxColor::Rgb(0, 0, 0);
inline constexpr IPraxColor kWhite = IPraxColor::Rgb(255, 255, 255);

// The width of the thinnest line that can be shown.
inline constexpr double kHairline = -1;

using Pattern = std::variant<std::monostate, IPraxSolidPattern, IPraxBrush>;

struct DashTemplate {
    // How the pattern is fitted to the ends of a line.
    enum class Ending { Free, HalfDash, FullDash };

    std::vector<double> lengths;  // of dashes and gaps in turn; none for a solid line
    double offset = 0;            // into the pattern, where the line starts
    Ending ending = Ending::Free;

    // Where along the line the dashes begin, from either end; a relative phase is a share of its length.
    double startPhase = 0;
    double endPhase = 0;
    bool relativeStartPhase = false;
    bool relativeEndPhase = false;

    bool adjusted = false;  // stretched so that a whole number of patterns fits
};

}  // namespace Prax

struct IPraxSimpleFillOp {
    bool IsEnabled() const { return !std::holds_alternative<std::monostate>(pattern); }

    Prax::Pattern pattern;
};

struct IPraxSimpleStrokeOp {
    bool IsEnabled() const { return !std::holds_alternative<std::monostate>(pattern); }

    Prax::Pattern pattern;
    double width = Prax::kHairline;
    Prax::Cap cap = Prax::Cap::Round;
    Prax::Join join = Prax::Join::Round;
    float miterLimit = 10;
    Prax::DashTemplate dashes;
};

// A stroke operation as a canvas holds it.
using IPraxStroke = IPraxSimpleStrokeOp;

namespace Prax {

inline IPraxSolidPattern CreateSolidPattern8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return {IPraxColor::Rgb(red, green, blue, alpha)};
}

inline IPraxSimpleFillOp CreateSimpleFillOp8(const IPraxSolidPattern& pattern) {
    return {pattern};
}

inline IPraxSimpleStrokeOp CreateSimpleStrokeOp8(const IPraxSolidPattern& pattern) {
    return {pattern};
}

// `size` is that of one repeat.
inline IPraxBrush CreatePictureBrush(const IPraxImage& image, Vollat::DPoint size,
                                     IPraxColorMap colorMap = {}) {
    return {{image, std::move(colorMap)}, Scaling(size.X, size.Y)};
}

struct RampPart {
    IPraxColor from;
    IPraxColor to;
    double position;  // where the part begins, from 0 to 1
};

// Not a pattern: a gradient can only be painted straight onto a canvas.
struct GradientFill {
    enum class Type { Linear = 4, Radial = 6 };

    Type type = Type::Linear;
    double angle = 0;  // radians
    std::vector<RampPart> ramp;
};

}  // namespace Prax
