/*
 * Brings raster bytes to a picture file: ToImage builds an image from plain channels or by
 * decoding, and ResampleTextureIfNotPowerOfTwo then resamples it for scenes or encodes it as PNG.
 */
#include "symbology/TextureEncoding.h"

#include "model/older/pictures.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Textures.h"

namespace mapweave {
namespace {

std::optional<imaging::Image> ToImage(const TextureRaster& raster) {
    if (!raster.IsValid()) return std::nullopt;
    if (!raster.IsCompressed())
        return imaging::Image::FromChannels(raster.width, raster.height, raster.channels, raster.bytes);

    auto image = imaging::Decode(raster.bytes);
    // The declared size wins: a decoded 100 by 50 picture declared as 64 by 64 is resampled, so
    // the later test of the raster's sides holds for the image too.
    if (!image || (image->width == raster.width && image->height == raster.height)) return image;
    return imaging::Resample(*image, raster.width, raster.height);
}

bool SuitsScenes(uint32_t side) {
    return i3sUtils::IsPo2(side) && side <= kLargestTextureSide;
}

}  // namespace

bool IsJpegFile(ITextureImage* texture) {
    return texture->Channels() != 4 && texture->Encoding() == TextureEncoding::Jpeg;
}

bool TextureRaster::IsValid() const {
    return channels >= 1 && channels <= 4 && width > 0 && height > 0 && !bytes.empty();
}

bool TextureRaster::IsCompressed() const {
    // Multiplied in 64 bits, as large sides would overflow 32. With 4 channels, a 2 by 2 raster
    // needs 16 bytes, so 15 count as compressed.
    return bytes.size() < uint64_t(channels) * width * height;
}

std::optional<TextureFile> ResampleTextureIfNotPowerOfTwo(const TextureRaster& raster, TextureSides sides) {
    const auto image = ToImage(raster);
    if (!image) return std::nullopt;

    if (sides == TextureSides::PowersOfTwo && !(SuitsScenes(raster.width) && SuitsScenes(raster.height))) {
        i3sUtils::EncodedTexture texture;
        if (i3sUtils::ResampleIfNecessary(*image, 1.0, kLargestTextureSide, kTextureJpegQuality, texture) ==
            S_OK)
            return TextureFile{std::move(texture.file), texture.hasAlpha};
    }
    // Failed resampling also ends here, with the sides unchanged.
    Bytes png = imaging::EncodePng(*image);
    if (png.empty()) return std::nullopt;
    return TextureFile{std::move(png)};
}

}  // namespace mapweave
