#pragma once

#include "com/Text.h"
#include "platform/imaging/Image.h"

// Picture files. A decoder gives nothing for damaged or oversized input, and an encoder no bytes when it
// fails.
namespace imaging {

enum class Format { Unknown, Png, Jpeg, Bmp, Gif, Tiff, Emf };

// By the file's signature.
Format DetectFormat(ByteView file);

// Such as "image/png".
TextView MimeType(Format format);

// Any format but EMF; of several pictures in a file, the first.
std::optional<Image> Decode(ByteView file);

// In pixels.
struct Size {
    int64_t width = 0;
    int64_t height = 0;
};

// The same for a picture that is to be shrunk to fit `cover`: a JPEG too large for what is left of the
// pictures' budget is decoded at a half, a quarter or an eighth of its size, if that still covers it.
std::optional<Image> DecodeToCover(ByteView file, Size cover);

// Whether the file is the picture that its signature claims: a raster decodes, and a metafile has a header
// that fits in it.
bool IsSoundPicture(ByteView file);

std::optional<Image> DecodePng(ByteView file);
// With a cover, as DecodeToCover.
std::optional<Image> DecodeJpeg(ByteView file, Size cover = {});
std::optional<Image> DecodeBmp(ByteView file);
std::optional<Image> DecodeGif(ByteView file);
std::optional<Image> DecodeTiff(ByteView file);

// A device-independent bitmap: its header with masks and colour table, and its rows. It is opaque unless the
// header has an alpha mask.
std::optional<Image> DecodeDib(ByteView info, ByteView bits);

// The same with the rows right behind the colour table.
std::optional<Image> DecodePackedDib(ByteView dib);

// With an alpha channel only where the image needs one.
Bytes EncodePng(const Image& image);

// These two lay the image on white. Quality runs from 1 to 100.
Bytes EncodeJpeg(const Image& image, int32_t quality);
Bytes EncodeBmp(const Image& image);

}  // namespace imaging
