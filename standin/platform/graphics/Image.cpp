#include "platform/graphics/Image.h"

#include "platform/imaging/Codecs.h"

namespace {

std::optional<imaging::Image> DecodeRaw(ByteView bytes) {
    ByteReader reader(bytes);
    const auto header = reader.Read<Prax::RawBitmapHeader>();
    auto image =
        imaging::Image::FromChannels(header.width, header.height, 4, reader.Take(reader.Remaining()));
    if (!image) return std::nullopt;
    for (imaging::Pixel& pixel : image->pixels) std::swap(pixel.red, pixel.blue);
    return image;
}

}  // namespace

HRESULT IPraxImage::Load(TextView type, ByteView bytes) {
    const auto image = type == Prax::kRawBitmapType ? DecodeRaw(bytes) : imaging::Decode(bytes);
    if (!image) return E_INVALIDARG;

    const imaging::Format format = imaging::DetectFormat(bytes);
    const bool keep = format == imaging::Format::Png || format == imaging::Format::Jpeg;
    m_file = std::make_shared<const Bytes>(keep ? CopyBytes(bytes) : imaging::EncodePng(*image));
    m_size = {double(image->width), double(image->height)};
    return S_OK;
}

TextView IPraxImage::MimeType() const {
    return imaging::MimeType(imaging::DetectFormat(File()));
}
