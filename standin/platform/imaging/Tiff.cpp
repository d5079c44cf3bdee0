/*
 * Decodes TIFF files from memory, with libtiff reading through callbacks over a byte view. The
 * size comes from the tags, the image is made within the budget, and libtiff then writes straight
 * into its pixels, which are turned back to plain alpha at the end. The open handle points at the
 * `Input`, which must outlive it.
 */
#include <tiffio.h>

#include <algorithm>
#include <memory>

#include "com/Limits.h"
#include "platform/imaging/Codecs.h"
#include "platform/runtime/OutsideLibrary.h"

namespace imaging {
namespace {

// Only TIFF pictures need libtiff, and with it the codecs of its many compressions.
const platform::OutsideLibrary kTiff{MAPWEAVE_TIFF_LIBRARY};
OUTSIDE_FUNCTION(kTiff, TIFFClientOpenExt);
OUTSIDE_FUNCTION(kTiff, TIFFClose);
OUTSIDE_FUNCTION(kTiff, TIFFGetField);
OUTSIDE_FUNCTION(kTiff, TIFFGetFieldDefaulted);
OUTSIDE_FUNCTION(kTiff, TIFFOpenOptionsAlloc);
OUTSIDE_FUNCTION(kTiff, TIFFOpenOptionsFree);
OUTSIDE_FUNCTION(kTiff, TIFFOpenOptionsSetErrorHandlerExtR);
OUTSIDE_FUNCTION(kTiff, TIFFOpenOptionsSetMaxSingleMemAlloc);
OUTSIDE_FUNCTION(kTiff, TIFFOpenOptionsSetWarningHandlerExtR);
OUTSIDE_FUNCTION(kTiff, TIFFReadRGBAImageOriented);

struct Input {
    ByteView file;
    uint64_t position = 0;
};

tmsize_t ReadInput(thandle_t handle, void* buffer, tmsize_t size) {
    Input& input = *static_cast<Input*>(handle);
    // A seek may have gone past the end; the rest is then empty and the read returns 0. At
    // position 90 of 100 bytes, a read of 16 returns 10.
    const ByteView rest = input.file.subspan(std::min<uint64_t>(input.position, input.file.size()));
    const size_t count = std::min<size_t>(size, rest.size());
    std::copy_n(rest.begin(), count, static_cast<uint8_t*>(buffer));
    input.position += count;
    return count;
}

toff_t SeekInput(thandle_t handle, toff_t offset, int origin) {
    Input& input = *static_cast<Input*>(handle);
    // The offset is unsigned, so a step back arrives as a huge number, and the sum wraps round to
    // the right place.
    const uint64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? input.position : input.file.size();
    return input.position = base + offset;
}

toff_t InputSize(thandle_t handle) {
    return static_cast<Input*>(handle)->file.size();
}

TIFF* Open(Input& input) {
    const std::unique_ptr<TIFFOpenOptions, platform::FreedBy<TIFFOpenOptionsFree>> options(
        TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    // Returning 1 marks the message as handled, which keeps libtiff from passing it to its global
    // handlers.
    const auto silence = [](TIFF*, void*, const char*, const char*, va_list) { return 1; };
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silence, nullptr);
    // A file that claims a huge strip or tile fails here instead of taking the memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), limits::kImagePixels * sizeof(Pixel));
    const auto write = [](thandle_t, void*, tmsize_t) { return tmsize_t(-1); };
    const auto close = [](thandle_t) { return 0; };
    // The "m" turns memory mapping off, so the two mapping callbacks can be null.
    return TIFFClientOpenExt("picture", "rm", &input, ReadInput, write, SeekInput, close, InputSize, nullptr,
                             nullptr, options.get());
}

// Colours are divided by alpha: 64 at alpha 128 becomes 127. The cap holds a colour greater than
// its alpha at 255, and alpha 0 returns early, as it cannot divide.
Pixel Unpremultiplied(Pixel pixel) {
    if (pixel.alpha == 0) return {};
    const auto level = [&](uint8_t value) { return uint8_t(std::min(value * 255 / pixel.alpha, 255)); };
    return {level(pixel.red), level(pixel.green), level(pixel.blue), pixel.alpha};
}

}  // namespace

std::optional<Image> DecodeTiff(ByteView file) {
    Input input{file};
    const std::unique_ptr<TIFF, platform::FreedBy<TIFFClose>> tiff(Open(input));
    if (!tiff) return std::nullopt;

    // A missing size tag leaves a zero, for which no image is made.
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    auto image = Image::Decoded(width, height);
    if (!image) return std::nullopt;

    // libtiff packs red into the lowest byte of each value, which matches the order of Pixel on a
    // little-endian machine.
    auto* raster = reinterpret_cast<uint32_t*>(image->pixels.data());
    // The last argument makes libtiff stop at the first error, so a damaged file fails rather than
    // giving part of a picture.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 1))
        return std::nullopt;
    for (Pixel& pixel : image->pixels) pixel = Unpremultiplied(pixel);
    // Multiplied unsigned, as two 16-bit values can pass the range of int; 16 bits with 4 samples
    // give 64.
    image->storedBitsPerPixel = int32_t(uint32_t(bits) * samples);
    return image;
}

}  // namespace imaging
