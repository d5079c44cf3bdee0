#include "platform/imaging/Codecs.h"

namespace imaging {
namespace {

using namespace std::string_view_literals;

struct FileKind {
    Format format;
    size_t signatureOffset;
    std::string_view signature;
    TextView mimeType;
    std::optional<Image> (*decode)(ByteView);
};

constexpr FileKind kFileKinds[] = {
    {Format::Png, 0, "\x89PNG", u"image/png", DecodePng},
    {Format::Jpeg, 0, "\xFF\xD8\xFF", u"image/jpeg", DecodeJpeg},
    {Format::Bmp, 0, "BM", u"image/bmp", DecodeBmp},
    {Format::Gif, 0, "GIF8", u"image/gif", DecodeGif},
    {Format::Tiff, 0, "II*\0"sv, u"image/tiff", DecodeTiff},
    {Format::Tiff, 0, "MM\0*"sv, u"image/tiff", DecodeTiff},
    {Format::Emf, 40, " EMF", u"image/x-emf", nullptr},
};

const FileKind* FindKind(ByteView file) {
    for (const FileKind& kind : kFileKinds) {
        if (file.size() < kind.signatureOffset) continue;
        if (AsChars(file).substr(kind.signatureOffset).starts_with(kind.signature)) return &kind;
    }
    return nullptr;
}

}  // namespace

Format DetectFormat(ByteView file) {
    const FileKind* kind = FindKind(file);
    return kind ? kind->format : Format::Unknown;
}

TextView MimeType(Format format) {
    for (const FileKind& kind : kFileKinds)
        if (kind.format == format) return kind.mimeType;
    return u"application/octet-stream";
}

std::optional<Image> Decode(ByteView file) {
    const FileKind* kind = FindKind(file);
    return kind && kind->decode ? kind->decode(file) : std::nullopt;
}

}  // namespace imaging
