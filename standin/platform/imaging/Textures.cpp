#include "platform/imaging/Textures.h"

#include <algorithm>

#include "com/Numbers.h"
#include "platform/imaging/Codecs.h"

namespace i3sUtils {
namespace {

int32_t TextureSide(int32_t side, double scale, uint32_t maximumSide) {
    const uint32_t wanted = std::max(Truncate(side * scale), 1);
    const uint32_t below = std::bit_floor(wanted);
    const uint32_t nearest = wanted - below <= below / 2 ? below : 2 * below;
    return std::min(nearest, std::bit_floor(maximumSide));
}

bool HasTextureSize(const imaging::Image& image, double scale, uint32_t maximumSide) {
    return TextureSide(image.width, scale, maximumSide) == image.width &&
           TextureSide(image.height, scale, maximumSide) == image.height;
}

HRESULT Encode(const imaging::Image& image, int16_t quality, EncodedTexture& texture) {
    const bool hasAlpha = !image.IsOpaque();
    Bytes file = hasAlpha ? imaging::EncodePng(image) : imaging::EncodeJpeg(image, quality);
    if (file.empty()) return E_FAIL;
    texture = {std::move(file), hasAlpha, uint32_t(image.width), uint32_t(image.height)};
    return S_OK;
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
    if (imaging::DetectFormat(file) != wantedFormat || !HasTextureSize(*image, scale, maximumSide))
        return ResampleIfNecessary(*image, scale, maximumSide, quality, texture);

    texture = {CopyBytes(file), hasAlpha, uint32_t(image->width), uint32_t(image->height)};
    return S_FALSE;
}

}  // namespace i3sUtils
