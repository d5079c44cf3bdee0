/*
 * Reads and writes PNG files through libpng's simplified interface. Decoding asks the budget for
 * room once the header is known and before any pixels are read, and encoding pays for its work
 * before it does anything else. Small images then pass through a cache of recent files, shared by
 * all threads under a lock.
 */
#include <png.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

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

// Reads the header chunk at its fixed place: the signature takes 8 bytes, the chunk's length and
// type 8, the width and height 8, so the depth is at 24. It does not look at the file's size, so
// libpng must have accepted the header first.
int32_t StoredBitsPerPixel(ByteView file) {
    constexpr size_t kBitDepthOffset = 24;
    const int32_t depth = file[kBitDepthOffset];
    const uint8_t colorType = file[kBitDepthOffset + 1];
    if (colorType == PNG_COLOR_TYPE_PALETTE) return depth;
    // For example, 8 bits of RGB with alpha give 8 * (3 + 1) = 32, and 16 bits of plain grey give
    // 16.
    return depth * ((colorType & PNG_COLOR_MASK_COLOR ? 3 : 1) + (colorType & PNG_COLOR_MASK_ALPHA ? 1 : 0));
}

Bytes RgbRows(const Image& image) {
    Bytes rows(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) std::memcpy(&rows[3 * i], &image.pixels[i], 3);
    return rows;
}

// A symbol draws the same small pictures again and again, such as the hatch of each brush of one style, and
// encoding one costs more than the rest of its drawing: the files of the last few are kept for the process.
// Encoding depends only on the size and the pixels, so a kept file is the one that encoding would give.
class RecentFiles {
public:
    // With 4 bytes a pixel, the eight entries hold at most 128 KiB of pixels, which also bounds
    // what a search compares.
    static constexpr size_t kMostPixels = 64 * 64;

    std::shared_ptr<const Bytes> Find(const Image& image) {
        const std::scoped_lock lock(m_guard);
        for (const Kept& kept : m_kept) {
            // The sizes must match before the pixels are compared, as the comparison reads as many
            // bytes as `image` has. A slot not yet filled has no file and is passed over.
            if (kept.file && kept.width == image.width && kept.height == image.height &&
                std::memcmp(kept.pixels.data(), image.pixels.data(), image.pixels.size() * sizeof(Pixel)) ==
                    0)
                return kept.file;
        }
        return nullptr;
    }

    void Keep(const Image& image, const Bytes& file) {
        const std::scoped_lock lock(m_guard);
        m_kept[m_next] = {image.width, image.height, image.pixels, std::make_shared<const Bytes>(file)};
        // After the last slot comes the first, so the oldest entry is replaced; a file already
        // handed out lives on through its shared pointer.
        m_next = (m_next + 1) % m_kept.size();
    }

private:
    struct Kept {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Pixel> pixels;
        std::shared_ptr<const Bytes> file;
    };

    std::mutex m_guard;
    std::array<Kept, 8> m_kept;
    size_t m_next = 0;
};

RecentFiles& Recent() {
    static RecentFiles recent;
    return recent;
}

}  // namespace

std::optional<Image> DecodePng(ByteView file) {
    png_image png{.version = PNG_IMAGE_VERSION};
    // Releases what libpng holds on every way out; the struct itself stays on the stack.
    const std::unique_ptr<png_image, platform::FreedBy<png_image_free>> owner(&png);
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return std::nullopt;

    auto image = Image::Decoded(png.width, png.height);
    png.format = PNG_FORMAT_RGBA;
    // Without this flag libpng takes 16-bit samples of unstated encoding as linear, and the
    // picture would come out too light.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!image || !png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr))
        return std::nullopt;
    image->storedBitsPerPixel = StoredBitsPerPixel(file);
    return image;
}

Bytes EncodePng(const Image& image) {
    // Paid before the cache is searched, so a picture costs the same whether or not its file was
    // kept.
    if (image.pixels.empty() || !SpendPictureWork(image.pixels.size() * limits::kEncodedPixelWork)) return {};
    const bool small = image.pixels.size() <= RecentFiles::kMostPixels;
    if (small) {
        if (const auto kept = Recent().Find(image)) return *kept;
    }
    const bool opaque = image.IsOpaque();
    const Bytes rgb = opaque ? RgbRows(image) : Bytes();
    const void* rows = opaque ? static_cast<const void*>(rgb.data()) : image.pixels.data();

    png_image png{
        .version = PNG_IMAGE_VERSION, .width = uint32_t(image.width), .height = uint32_t(image.height)};
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // An upper bound; writing sets `size` to the bytes really used, and the buffer is then cut to
    // that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, rows, 0, nullptr)) return {};
    file.resize(size);
    file.shrink_to_fit();
    if (small) Recent().Keep(image, file);
    return file;
}

}  // namespace imaging
