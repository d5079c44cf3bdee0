/*
 * Converts colours between RGB and the other models by plain arithmetic, with RGB as the hub. HSV
 * and HSL share HueOf on the way from RGB and FromHue on the way back. Lab goes through linear
 * light and XYZ relative to the white point, where Linear and Encoded are inverses within the sRGB
 * range, as are Compress and Expand.
 */
#include "platform/mapping/ColorModels.h"

#include <algorithm>
#include <cmath>

#include "com/Numbers.h"

namespace colors {
namespace {

// The white's Y is 1, so only X and Z need scaling.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteZ = 1.08883;
constexpr double kLabKnee = 6.0 / 29;

double Highest(const Rgb& color) {
    return std::max({color.red, color.green, color.blue}) / 255;
}

double Lowest(const Rgb& color) {
    return std::min({color.red, color.green, color.blue}) / 255;
}

double HueOf(const Rgb& color) {
    const double chroma = (Highest(color) - Lowest(color)) * 255;
    // A grey has no hue, and the divisions below need a chroma other than 0.
    if (chroma == 0) return 0;
    const auto [red, green, blue] = color;
    // Adding 6 keeps hues just below red positive: (255, 0, 128) gives -0.5 + 6 = 5.5 sectors,
    // about 330 degrees.
    if (red >= green && red >= blue) return 60 * std::fmod((green - blue) / chroma + 6, 6);
    return 60 * (green >= blue ? (blue - red) / chroma + 2 : (red - green) / chroma + 4);
}

// `chroma` and `highest` are fractions.
Rgb FromHue(double hue, double chroma, double highest) {
    const auto channel = [&](double offset) {
        // Adding 6 also brings a negative hue into range. For hue 120 with chroma and highest 1,
        // the sectors are 1 for red, 5 for green and 3 for blue, which gives (0, 255, 0).
        const double sector = std::fmod(std::fmod(hue / 60, 6) + 6 + offset, 6);
        return 255 * (highest - chroma * std::clamp(std::min(sector, 4 - sector), 0.0, 1.0));
    };
    return {channel(5), channel(3), channel(1)};
}

double Linear(double channel) {
    const double fraction = channel / 255;
    return fraction <= 0.04045 ? fraction / 12.92 : std::pow((fraction + 0.055) / 1.055, 2.4);
}

double Encoded(double linear) {
    const double fraction = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    // Lab can name colours outside sRGB; each channel is clipped on its own.
    return 255 * std::clamp(fraction, 0.0, 1.0);
}

double Compress(double t) {
    // The two branches meet at the knee: for t = (6/29)^3 the line gives 2/29 + 4/29 = 6/29, the
    // same as the cube root.
    return t > std::pow(kLabKnee, 3) ? std::cbrt(t) : t / (3 * kLabKnee * kLabKnee) + 4.0 / 29;
}

double Expand(double t) {
    return t > kLabKnee ? t * t * t : 3 * kLabKnee * kLabKnee * (t - 4.0 / 29);
}

}  // namespace

Rgb Unpack(int32_t packed) {
    // The shift binds before the mask, and bits 24-31 are dropped: 0x0080FF gives red 255, green
    // 128, blue 0.
    return {double(packed & 0xFF), double(packed >> 8 & 0xFF), double(packed >> 16 & 0xFF)};
}

int32_t Pack(const Rgb& color) {
    // Rounding comes first, so 254.6 packs as 255 and not 254.
    const auto byte = [](double channel) { return Truncate<uint8_t>(std::round(channel)); };
    return byte(color.red) | byte(color.green) << 8 | byte(color.blue) << 16;
}

Rgb ToRgb(const Cmyk& color) {
    const auto channel = [&](double ink) { return 255 * (1 - ink / 100) * (1 - color.black / 100); };
    return {channel(color.cyan), channel(color.magenta), channel(color.yellow)};
}

Rgb ToRgb(const Hsv& color) {
    return FromHue(color.hue, color.value / 100 * color.saturation / 100, color.value / 100);
}

Rgb ToRgb(const Hsl& color) {
    // Full chroma is possible only at lightness 50 and none at 0 or 100. Lightness 25 with
    // saturation 100 gives chroma 0.5 and a highest channel of 0.25 + 0.25 = 0.5.
    const double chroma = (1 - std::abs(color.lightness / 50 - 1)) * color.saturation / 100;
    return FromHue(color.hue, chroma, color.lightness / 100 + chroma / 2);
}

Rgb ToRgb(const Lab& color) {
    const double middle = (color.l + 16) / 116;
    const double x = kWhiteX * Expand(middle + color.a / 500);
    const double y = Expand(middle);
    const double z = kWhiteZ * Expand(middle - color.b / 200);
    return {Encoded(3.2404542 * x - 1.5371385 * y - 0.4985314 * z),
            Encoded(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z),
            Encoded(0.0556434 * x - 0.2040259 * y + 1.0572252 * z)};
}

Cmyk ToCmyk(const Rgb& color) {
    const double highest = Highest(color);
    // Black takes up the whole shortfall of the strongest channel, which so gets no ink. Pure
    // black gets black 100 and no other ink, without dividing by 0.
    const auto ink = [&](double channel) { return highest == 0 ? 0 : 100 * (1 - channel / 255 / highest); };
    return {ink(color.red), ink(color.green), ink(color.blue), 100 * (1 - highest)};
}

Hsv ToHsv(const Rgb& color) {
    const double highest = Highest(color);
    return {HueOf(color), highest == 0 ? 0 : 100 * (1 - Lowest(color) / highest), 100 * highest};
}

Hsl ToHsl(const Rgb& color) {
    const double sum = Highest(color) + Lowest(color);
    // The widest spread possible at this lightness, 0 only for black and white; it mirrors the
    // chroma formula in the Hsl version of ToRgb.
    const double range = 1 - std::abs(sum - 1);
    return {HueOf(color), range == 0 ? 0 : 100 * (Highest(color) - Lowest(color)) / range, 50 * sum};
}

Lab ToLab(const Rgb& color) {
    const double red = Linear(color.red), green = Linear(color.green), blue = Linear(color.blue);
    // Each row's weights add up to the white point's component, so white comes to 1 in all three
    // and gives l 100, a 0, b 0.
    const double x = Compress((0.4124564 * red + 0.3575761 * green + 0.1804375 * blue) / kWhiteX);
    const double y = Compress(0.2126729 * red + 0.7151521 * green + 0.0721750 * blue);
    const double z = Compress((0.0193339 * red + 0.1191920 * green + 0.9503041 * blue) / kWhiteZ);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

double ToGray(const Rgb& color) {
    return 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue;
}

}  // namespace colors
