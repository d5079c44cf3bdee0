/*
 * Fits pictures to power-of-two sides and encodes them, as PNG when some pixel is not opaque and
 * as JPEG otherwise. The functions that combine materials decode their files, add the colours
 * pixel by pixel and hand the result to the resampling of images at a scale of 1. Resampling of
 * files comes before that of images and skips it when the bytes can be kept. `texture` is written
 * only on success.
 */
#include "platform/imaging/Textures.h"

#include <algorithm>

#include "com/Numbers.h"
#include "platform/imaging/Codecs.h"

namespace i3sUtils {
namespace {

// Ties go down: 96 is 32 above 64, just half of it, and becomes 64, while 100 becomes 128. A
// maximum that is no power of two is itself rounded down, so 1000 allows 512. The wanted side is
// at least 1, since zero has no power of two below it.
int32_t TextureSide(int32_t side, double scale, uint32_t maximumSide) {
    const uint32_t wanted = std::max(Truncate(side * scale), 1);
    const uint32_t below = std::bit_floor(wanted);
    const uint32_t nearest = wanted - below <= below / 2 ? below : 2 * below;
    return std::min(nearest, std::bit_floor(maximumSide));
}

// True when resampling would change neither side, so that an image which already fits is not
// resampled for nothing.
bool HasTextureSize(const imaging::Image& image, double scale, uint32_t maximumSide) {
    return TextureSide(image.width, scale, maximumSide) == image.width &&
           TextureSide(image.height, scale, maximumSide) == image.height;
}

HRESULT Encode(const imaging::Image& image, int16_t quality, EncodedTexture& texture) {
    const bool hasAlpha = !image.IsOpaque();
    Bytes file = hasAlpha ? imaging::EncodePng(image) : imaging::EncodeJpeg(image, quality);
    // The encoders report failure by an empty file, for instance when the budget has no work left.
    if (file.empty()) return E_FAIL;
    texture = {std::move(file), hasAlpha, uint32_t(image.width), uint32_t(image.height)};
    return S_OK;
}

imaging::Pixel ToPixel(const ColorFactor& factor) {
    // Adding a half rounds to the nearest level: 0.5 gives 128, and 1 gives 255.
    const auto level = [&](size_t channel) { return Truncate<uint8_t>(factor[channel] * 255 + 0.5); };
    return {level(0), level(1), level(2), level(3)};
}

imaging::Pixel Bake(imaging::Pixel diffuse, imaging::Pixel specular) {
    // Added as int and then capped: 200 + 100 gives 255, where a byte would wrap round to 44.
    const auto sum = [](int a, int b) { return uint8_t(std::min(a + b, 255)); };
    return {sum(diffuse.red, specular.red), sum(diffuse.green, specular.green),
            sum(diffuse.blue, specular.blue), diffuse.alpha};
}

}  // namespace

bool IsPo2(uint32_t value) {
    return std::has_single_bit(value);
}

HRESULT ResampleIfNecessary(const imaging::Image& image, double scale, uint32_t maximumSide, int16_t quality,
                            EncodedTexture& texture) {
    if (HasTextureSize(image, scale, maximumSide)) return Encode(image, quality, texture);
    const auto resampled = imaging::Resample(image, TextureSide(image.width, scale, maximumSide),
                                             TextureSide(image.height, scale, maximumSide));
    return resampled ? Encode(*resampled, quality, texture) : E_FAIL;
}

HRESULT ResampleIfNecessary(ByteView file, double scale, uint32_t maximumSide, int16_t quality,
                            EncodedTexture& texture) {
    const auto image = imaging::Decode(file);
    if (!image) return E_FAIL;
    const bool hasAlpha = !image->IsOpaque();
    const auto wantedFormat = hasAlpha ? imaging::Format::Png : imaging::Format::Jpeg;
    // The format counts as well as the size: an opaque PNG of fitting size is still encoded anew,
    // as a JPEG.
    if (imaging::DetectFormat(file) != wantedFormat || !HasTextureSize(*image, scale, maximumSide))
        return ResampleIfNecessary(*image, scale, maximumSide, quality, texture);

    // `file` is only a view, so the texture gets its own copy; `quality` plays no part here.
    texture = {CopyBytes(file), hasAlpha, uint32_t(image->width), uint32_t(image->height)};
    return S_FALSE;
}

HRESULT CombineDiffuseFactorSpecularGlossinessTexture(uint32_t maximumSide, int16_t quality,
                                                      ByteView specularGlossiness, const ColorFactor& diffuse,
                                                      EncodedTexture& texture) {
    auto image = imaging::Decode(specularGlossiness);
    if (!image) return E_FAIL;
    const imaging::Pixel factor = ToPixel(diffuse);
    // The factor goes first because Bake takes the alpha of its first argument; the glossiness in
    // the file's alpha is dropped.
    for (imaging::Pixel& pixel : image->pixels) pixel = Bake(factor, pixel);
    return ResampleIfNecessary(*image, 1.0, maximumSide, quality, texture);
}

HRESULT CombineDiffuseTextureSpecularFactor(uint32_t maximumSide, int16_t quality, ByteView diffuse,
                                            const ColorFactor& specular, EncodedTexture& texture) {
    auto image = imaging::Decode(diffuse);
    if (!image) return E_FAIL;
    const imaging::Pixel factor = ToPixel(specular);
    // Here the picture goes first and keeps its own alpha, and that of the factor is unused.
    for (imaging::Pixel& pixel : image->pixels) pixel = Bake(pixel, factor);
    return ResampleIfNecessary(*image, 1.0, maximumSide, quality, texture);
}

HRESULT CombineDiffuseSpecularGlossinessTextures(uint32_t maximumSide, int16_t quality, ByteView diffuse,
                                                 ByteView specularGlossiness, EncodedTexture& texture) {
    auto image = imaging::Decode(diffuse);
    auto specular = imaging::Decode(specularGlossiness);
    if (!image || !specular) return E_FAIL;

    // Its alpha is the glossiness, which must not weigh the colours when they are resampled.
    for (imaging::Pixel& pixel : specular->pixels) pixel.alpha = 255;
    // The specular picture takes the size of the diffuse one, so that the two lists of pixels pair
    // up one to one below.
    specular = imaging::Resample(*specular, image->width, image->height);
    if (!specular) return E_FAIL;
    std::ranges::transform(image->pixels, specular->pixels, image->pixels.begin(), Bake);
    return ResampleIfNecessary(*image, 1.0, maximumSide, quality, texture);
}

}  // namespace i3sUtils
