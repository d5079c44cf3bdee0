/*
 * Recognises picture files by their signatures and passes them to the matching decoder. Detection,
 * decoding and the soundness check all go through FindKind, which returns the first matching row
 * of one table. A row without a decoder marks a format that is recognised but not decoded.
 */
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

// TIFF has a row for each byte order. The sv suffix keeps the zero byte in the signature; a plain
// literal would be cut there, leaving "MM" to match far more files.
constexpr FileKind kFileKinds[] = {
    {Format::Png, 0, "\x89PNG", u"image/png", DecodePng},
    {Format::Jpeg, 0, "\xFF\xD8\xFF", u"image/jpeg", [](ByteView file) { return DecodeJpeg(file); }},
    {Format::Bmp, 0, "BM", u"image/bmp", DecodeBmp},
    {Format::Gif, 0, "GIF8", u"image/gif", DecodeGif},
    {Format::Tiff, 0, "II*\0"sv, u"image/tiff", DecodeTiff},
    {Format::Tiff, 0, "MM\0*"sv, u"image/tiff", DecodeTiff},
    {Format::Emf, 40, " EMF", u"image/x-emf", nullptr},
};

const FileKind* FindKind(ByteView file) {
    for (const FileKind& kind : kFileKinds) {
        // substr throws when the offset lies beyond the end.
        if (file.size() < kind.signatureOffset) continue;
        if (AsChars(file).substr(kind.signatureOffset).starts_with(kind.signature)) return &kind;
    }
    return nullptr;
}

// The header record of a metafile: its type, its size, and at offset 48 the size of the whole file.
bool HasMetafileHeader(ByteView file) {
    constexpr uint32_t kHeaderRecord = 1;
    constexpr size_t kSmallestHeader = 88;
    const auto number = [&](size_t offset) {
        return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 | uint32_t(file[offset + 2]) << 16 |
               uint32_t(file[offset + 3]) << 24;
    };
    if (file.size() < kSmallestHeader || number(0) != kHeaderRecord) return false;
    const uint32_t headerSize = number(4), fileSize = number(48);
    // The sizes must nest: 88 <= header <= metafile <= bytes given. Bytes behind the metafile are
    // allowed.
    return headerSize >= kSmallestHeader && headerSize <= fileSize && fileSize <= file.size();
}

}  // namespace

bool IsSoundPicture(ByteView file) {
    const FileKind* kind = FindKind(file);
    if (!kind) return false;
    return kind->decode ? kind->decode(file).has_value() : HasMetafileHeader(file);
}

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

std::optional<Image> DecodeToCover(ByteView file, Size cover) {
    // Only the JPEG decoder takes a cover; other formats are decoded at full size.
    return DetectFormat(file) == Format::Jpeg ? DecodeJpeg(file, cover) : Decode(file);
}

}  // namespace imaging
