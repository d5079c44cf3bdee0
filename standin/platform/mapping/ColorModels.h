#pragma once

#include <cstdint>

// Conversions between the colour models, by way of sRGB.
namespace colors {

struct Rgb {
    double red, green, blue;  // 0 to 255
};

struct Cmyk {
    double cyan, magenta, yellow, black;  // per cent
};

struct Hsv {
    double hue;                // degrees
    double saturation, value;  // per cent
};

struct Hsl {
    double hue;                    // degrees
    double saturation, lightness;  // per cent
};

struct Lab {
    double l, a, b;  // CIE 1976, white point D65
};

// Red lies in bits 0-7, green in bits 8-15 and blue in bits 16-23.
Rgb Unpack(int32_t packed);
int32_t Pack(const Rgb& color);

Rgb ToRgb(const Cmyk& color);
Rgb ToRgb(const Hsv& color);
Rgb ToRgb(const Hsl& color);
Rgb ToRgb(const Lab& color);

Cmyk ToCmyk(const Rgb& color);
Hsv ToHsv(const Rgb& color);
Hsl ToHsl(const Rgb& color);
Lab ToLab(const Rgb& color);
double ToGray(const Rgb& color);

}  // namespace colors
