#pragma once

#include "com/Bytes.h"

namespace imaging {

struct Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    bool operator==(const Pixel&) const = default;
};

// Rows run from the top down without padding, and alpha is not premultiplied.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Pixel> pixels;
    int32_t storedBitsPerPixel = 32;  // in the file that it was decoded from

    // Transparent black; nothing unless both sides are positive and the size is within the limit.
    static std::optional<Image> New(int64_t width, int64_t height);

    // For a decoder: the same, and nothing unless its pixels fit in what is left of the pictures' budget.
    static std::optional<Image> Decoded(int64_t width, int64_t height);

    // From packed rows of grey, grey and alpha, RGB or RGBA (1 to 4 channels); nothing when bytes are
    // missing or the pictures' budget has no pass over them left. The bytes are in memory already, so
    // their pixels are not counted again.
    static std::optional<Image> FromChannels(int64_t width, int64_t height, int32_t channels, ByteView bytes);

    Pixel& At(int32_t x, int32_t y) { return pixels[size_t(y) * width + x]; }
    const Pixel& At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }

    bool IsOpaque() const;
};

// The pixel as it looks on white, for formats without alpha.
Pixel OnWhite(Pixel pixel);

// Averages areas when it shrinks and interpolates when it grows. Nothing for a size that Image::New refuses,
// or when the pictures' budget has no pass over the larger of the two left.
std::optional<Image> Resample(const Image& image, int32_t width, int32_t height);

// Shrinks the image, keeping its proportions, until it fits; a smaller one stays as it is.
std::optional<Image> ShrinkToFit(const Image& image, int32_t width, int32_t height);

}  // namespace imaging
