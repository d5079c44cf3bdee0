#include <png.h>

#include <memory>

#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/runtime/OutsideLibrary.h"

namespace imaging {
namespace {

// Only PNG pictures need libpng.
const platform::OutsideLibrary kPng{MAPWEAVE_PNG_LIBRARY};
OUTSIDE_FUNCTION(kPng, png_image_begin_read_from_memory);
OUTSIDE_FUNCTION(kPng, png_image_finish_read);
OUTSIDE_FUNCTION(kPng, png_image_free);
OUTSIDE_FUNCTION(kPng, png_image_write_to_memory);

int32_t StoredBitsPerPixel(ByteView file) {
    constexpr size_t kBitDepthOffset = 24;
    const int32_t depth = file[kBitDepthOffset];
    const uint8_t colorType = file[kBitDepthOffset + 1];
    if (colorType == PNG_COLOR_TYPE_PALETTE) return depth;
    return depth * ((colorType & PNG_COLOR_MASK_COLOR ? 3 : 1) + (colorType & PNG_COLOR_MASK_ALPHA ? 1 : 0));
}

Bytes RgbRows(const Image& image) {
    Bytes rows(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) std::memcpy(&rows[3 * i], &image.pixels[i], 3);
    return rows;
}

}  // namespace

std::optional<Image> DecodePng(ByteView file) {
    png_image png{.version = PNG_IMAGE_VERSION};
    const std::unique_ptr<png_image, platform::FreedBy<png_image_free>> owner(&png);
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return std::nullopt;

    auto image = Image::Decoded(png.width, png.height);
    png.format = PNG_FORMAT_RGBA;
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!image || !png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr))
        return std::nullopt;
    image->storedBitsPerPixel = StoredBitsPerPixel(file);
    return image;
}

Bytes EncodePng(const Image& image) {
    if (image.pixels.empty() || !SpendPictureWork(image.pixels.size() * limits::kEncodedPixelWork)) return {};
    const bool opaque = image.IsOpaque();
    const Bytes rgb = opaque ? RgbRows(image) : Bytes();
    const void* rows = opaque ? static_cast<const void*>(rgb.data()) : image.pixels.data();

    png_image png{
        .version = PNG_IMAGE_VERSION, .width = uint32_t(image.width), .height = uint32_t(image.height)};
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, rows, 0, nullptr)) return {};
    file.resize(size);
    file.shrink_to_fit();
    return file;
}

}  // namespace imaging
