/*
 * Turns picture bytes into a PNG or JPEG file held in memory, along with the picture's size in
 * pixels. Load decodes even a file that it keeps unchanged, since that shows it to be readable and
 * gives its size, while Keep decodes nothing. Load sets the members only after every step has
 * succeeded, so a failed call leaves the earlier picture in place.
 */
#include "platform/graphics/Image.h"

#include "com/Limits.h"
#include "platform/imaging/Codecs.h"

namespace {

std::optional<imaging::Image> DecodeRaw(ByteView bytes) {
    ByteReader reader(bytes);
    const auto header = reader.Read<Prax::RawBitmapHeader>();
    auto image =
        imaging::Image::FromChannels(header.width, header.height, 4, reader.Take(reader.Remaining()));
    if (!image) return std::nullopt;
    // The raw rows put blue first, so the first and third channels change places.
    for (imaging::Pixel& pixel : image->pixels) std::swap(pixel.red, pixel.blue);
    return image;
}

}  // namespace

HRESULT IPraxImage::Load(TextView type, ByteView bytes) {
    const auto image = type == Prax::kRawBitmapType ? DecodeRaw(bytes) : imaging::Decode(bytes);
    if (!image) return E_INVALIDARG;

    // The bytes decide here, not `type`, which only chose the decoder.
    const imaging::Format format = imaging::DetectFormat(bytes);
    Bytes file;
    if (format == imaging::Format::Png || format == imaging::Format::Jpeg) {
        file = CopyBytes(bytes);
    } else {
        // Its size stays that of the whole picture, which an output draws with fewer pixels just as well.
        constexpr int32_t kSide = limits::kEncodedPictureSide;
        if (image->width <= kSide && image->height <= kSide) {
            file = imaging::EncodePng(*image);
        } else if (const auto shrunk = imaging::ShrinkToFit(*image, kSide, kSide)) {
            file = imaging::EncodePng(*shrunk);
        }
    }
    // Empty when either the shrinking or the encoding gave nothing.
    if (file.empty()) return E_INVALIDARG;
    m_file = std::make_shared<const Bytes>(std::move(file));
    m_size = {double(image->width), double(image->height)};
    return S_OK;
}

void IPraxImage::Keep(ByteView file, Vollat::DPoint size) {
    m_file = std::make_shared<const Bytes>(CopyBytes(file));
    m_size = size;
}

TextView IPraxImage::MimeType() const {
    return imaging::MimeType(imaging::DetectFormat(File()));
}
