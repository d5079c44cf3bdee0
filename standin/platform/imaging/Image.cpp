/*
 * Creates images within a size limit, converts raw channels to pixels, and scales images by
 * averaging areas. Decoded charges the pictures' pixel budget, while FromChannels and Resample
 * charge the work budget, and all of them give nothing when it is refused. ShrinkToFit only works
 * out a size with the same proportions and leaves the scaling to Resample.
 */
#include "platform/imaging/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "com/Limits.h"
#include "platform/imaging/PictureBudget.h"

namespace imaging {
namespace {

// The source pixels that make up one pixel of the result, along one axis.
struct Taps {
    int32_t first;
    std::vector<float> weights;
};

// Finds the stretch of source behind one result pixel, at least one source pixel wide before
// clipping, with weights that add up to 1. Shrinking 5 pixels to 2, pixel 0 covers 0 to 2.5 and
// weighs pixels 0, 1 and 2 by 0.4, 0.4 and 0.2. Enlarging 2 to 4, pixel 1 covers 0.25 to 1.25 and
// blends pixels 0 and 1 by 0.75 and 0.25.
Taps TapsFor(int32_t index, int32_t sourceSize, int32_t size) {
    const double ratio = double(sourceSize) / size;
    const double centre = (index + 0.5) * ratio;
    const double reach = std::max(ratio, 1.0) / 2;
    const double from = std::max(centre - reach, 0.0);
    const double to = std::min(centre + reach, double(sourceSize));

    Taps taps{int32_t(from), {}};
    for (int32_t i = taps.first; i < to; ++i)
        taps.weights.push_back(float((std::min(to, i + 1.0) - std::max(from, double(i))) / (to - from)));
    return taps;
}

// Colours are weighted by alpha, so that those of invisible pixels do not bleed into their neighbours.
using Sum = std::array<float, 4>;

void Accumulate(Sum& sum, Pixel pixel, float weight) {
    const float cover = weight * pixel.alpha;
    sum[0] += cover * pixel.red;
    sum[1] += cover * pixel.green;
    sum[2] += cover * pixel.blue;
    sum[3] += cover;
}

Pixel Average(const Sum& sum) {
    // Without any alpha there is no colour to recover, and the division below would be by zero.
    if (sum[3] <= 0) return {};
    // Adding a half rounds to the nearest level, and the cap keeps float error from wrapping past
    // 255.
    const auto level = [](float value) { return uint8_t(std::min(value + 0.5f, 255.f)); };
    return {level(sum[0] / sum[3]), level(sum[1] / sum[3]), level(sum[2] / sum[3]), level(sum[3])};
}

bool WithinLimit(int64_t width, int64_t height) {
    // Dividing the limit avoids overflow in width * height; the earlier tests make sure that
    // height is not 0.
    return width > 0 && height > 0 && width <= int64_t(limits::kImagePixels) / height;
}

}  // namespace

std::optional<Image> Image::New(int64_t width, int64_t height) {
    if (!WithinLimit(width, height)) return std::nullopt;
    return Image{int32_t(width), int32_t(height), std::vector<Pixel>(width * height)};
}

std::optional<Image> Image::Decoded(int64_t width, int64_t height) {
    // The limit comes first, so that the product fits and an impossible size spends nothing.
    if (!WithinLimit(width, height) || !SpendPicturePixels(uint64_t(width * height))) return std::nullopt;
    return New(width, height);
}

std::optional<Image> Image::FromChannels(int64_t width, int64_t height, int32_t channels, ByteView bytes) {
    if (channels < 1 || channels > 4 || width <= 0) return std::nullopt;
    // There must be bytes for all the rows; any surplus is ignored.
    if (int64_t(bytes.size()) / channels / width < height) return std::nullopt;
    if (height <= 0 || !SpendPictureWork(uint64_t(width) * uint64_t(height))) return std::nullopt;
    auto image = New(width, height);
    if (!image) return std::nullopt;

    // One or two channels are grey, three or four are colour, and an even count ends in alpha.
    const bool grey = channels < 3;
    const bool hasAlpha = channels % 2 == 0;
    const uint8_t* next = bytes.data();
    for (Pixel& pixel : image->pixels) {
        pixel = {next[0], next[grey ? 0 : 1], next[grey ? 0 : 2],
                 hasAlpha ? next[channels - 1] : uint8_t(255)};
        next += channels;
    }
    image->storedBitsPerPixel = 8 * channels;
    return image;
}

bool Image::IsOpaque() const {
    return std::ranges::all_of(pixels, [](Pixel pixel) { return pixel.alpha == 255; });
}

Pixel OnWhite(Pixel pixel) {
    const auto blend = [&](uint8_t level) {
        // Scales the distance from white by alpha, with 127 for rounding. Black at alpha 128 gives
        // 255 - (32640 + 127) / 255 = 127, and alpha 0 gives white.
        return uint8_t(255 - ((255 - level) * pixel.alpha + 127) / 255);
    };
    return {blend(pixel.red), blend(pixel.green), blend(pixel.blue), 255};
}

std::optional<Image> Resample(const Image& image, int32_t width, int32_t height) {
    if (image.pixels.empty() || !WithinLimit(width, height)) return std::nullopt;
    if (!SpendPictureWork(std::max(image.pixels.size(), size_t(width) * height))) return std::nullopt;
    auto result = Image::New(width, height);

    // The columns' weights are the same for all rows, so they are worked out once.
    std::vector<Taps> columns;
    for (int32_t x = 0; x < width; ++x) columns.push_back(TapsFor(x, image.width, width));
    for (int32_t y = 0; y < height; ++y) {
        const Taps rows = TapsFor(y, image.height, height);
        for (int32_t x = 0; x < width; ++x) {
            Sum sum{};
            int32_t sourceY = rows.first;
            for (const float rowWeight : rows.weights) {
                const Pixel* source = &image.At(columns[x].first, sourceY++);
                // The products of row and column weights also add up to 1, which Average relies on
                // for the alpha.
                for (const float weight : columns[x].weights) Accumulate(sum, *source++, rowWeight * weight);
            }
            result->At(x, y) = Average(sum);
        }
    }
    return result;
}

std::optional<Image> ShrinkToFit(const Image& image, int32_t width, int32_t height) {
    if (image.pixels.empty()) return std::nullopt;
    const double scale = std::min(double(width) / image.width, double(height) / image.height);
    // An image that already fits is returned as it is, never enlarged.
    if (scale >= 1) return image;
    // A thin side must not vanish: 1000 x 2 into 100 x 100 has scale 0.1, and the height of 0.2
    // rounds to 0 and is raised to 1.
    const auto scaled = [&](int32_t side) { return std::max(int32_t(std::lround(side * scale)), 1); };
    return Resample(image, scaled(image.width), scaled(image.height));
}

}  // namespace imaging
