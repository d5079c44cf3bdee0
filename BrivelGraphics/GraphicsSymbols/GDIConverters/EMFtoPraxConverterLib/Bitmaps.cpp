/*
 * Turns device-independent bitmaps and hatch styles into images and pattern brushes. An ordinary
 * bitmap gets a BMP file header put in front and goes to the image loader; one with premultiplied
 * alpha is unpacked here pixel by pixel into a raw bitmap. The pattern functions build on these
 * images, the monochrome one after replacing the colour table. A hatch exists twice, as a stored
 * picture and as the line tests that LoadHatchBitmap draws from, so a change to one needs the same
 * change to the other.
 */
#include "GDIConverters/EMFtoPraxConverterLib/Bitmaps.h"

#include "GDIConverters/EMFtoPraxConverterLib/EMFDCState.h"
#include "com/Limits.h"
#include "framework/Resources.h"
#include "platform/imaging/PictureBudget.h"

namespace Prax {
namespace {

constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kFileHeaderSize = 14;
constexpr size_t kMonochromeInfoSize = sizeof(BITMAPINFO_LE) + 2 * sizeof(RGBQUAD);

// Read straight from the bitmap's header, so the fields must stay in the order red, green, blue.
// The defaults serve uncompressed pixels, which carry no masks.
struct ColorMasks {
    uint32_t red = 0x00FF0000;
    uint32_t green = 0x0000FF00;
    uint32_t blue = 0x000000FF;
};

// Divides the alpha back out of each colour: a channel of 64 under alpha 128 becomes 64 * 255 /
// 128 = 127. Alpha is taken from the top byte whatever the masks say.
RGBQUAD Unpremultiplied(uint32_t pixel, const ColorMasks& masks) {
    const uint8_t alpha = pixel >> 24;
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (alpha == 0) return {};
    const auto channel = [&](uint32_t mask) -> uint8_t {
        // An empty mask has 32 trailing zeros, and shifting a 32-bit value that far is undefined,
        // so it is caught first.
        return mask == 0 ? 0 : ((pixel & mask) >> std::countr_zero(mask) & 0xFF) * 255 / alpha;
    };
    return {channel(masks.blue), channel(masks.green), channel(masks.red), alpha};
}

RGBQUAD TableEntry(const IPraxColor& color) {
    return {color.Blue(), color.Green(), color.Red(), 0};
}

// Rows and columns count from the top-left corner.
bool OnHorizontal(int32_t, int32_t row) {
    return row >= 10 && row <= 17;
}
bool OnVertical(int32_t column, int32_t) {
    return column >= 14 && column <= 21;
}
bool OnForwardDiagonal(int32_t column, int32_t row) {
    // Masking with 63 wraps the line round the 64-pixel tile, negative differences included, so
    // that neighbouring tiles join up. Row 0 has the line in columns 27 to 36; at column 0 it
    // comes back in row 28, where -55 & 63 is 9.
    return ((column - row - 27) & 63) <= 9;
}
bool OnBackwardDiagonal(int32_t column, int32_t row) {
    return ((column + row - 26) & 63) <= 9;
}

// The picture is the PNG file that the bitmap encodes to, kept among the resources: encoding it anew took
// longer than converting the rest of a small metafile.
struct Hatch {
    int32_t picture;
    int32_t side;
    bool (*first)(int32_t column, int32_t row);
    // Repeating the first test by default lets a hatch with one set of lines go through the same
    // check as a crossed one, with no null to look for.
    bool (*second)(int32_t column, int32_t row) = first;
};

// The hatch style is the index, so the order of the rows is fixed.
constexpr Hatch kHatches[] = {
    {7100, 32, OnHorizontal},
    {7101, 32, OnVertical},
    {7102, 64, OnForwardDiagonal},
    {7103, 64, OnBackwardDiagonal},
    {7104, 32, OnHorizontal, OnVertical},
    {7105, 64, OnForwardDiagonal, OnBackwardDiagonal},
};

// A 32-pixel tile therefore repeats every 4 units and a 64-pixel one every 8.
constexpr double kHatchPixelsPerUnit = 8;

}  // namespace

HRESULT CreateBitmapImage(const Dib& dib, IPraxImage& image) {
    const auto header = ByteReader(dib.info).Read<BITMAPINFO_LE>();
    const uint64_t pixels = std::abs(int64_t{header.biWidth} * header.biHeight);
    // Refuses a header that claims far more pixels than its data could hold, before the loader
    // sees it. A shorter, older header lays out its fields differently, so the size read from it
    // means nothing and is not tested.
    if (header.biSize >= sizeof header && pixels > dib.bits.size() * limits::kDibPixelsPerByte)
        return E_INVALIDARG;

    // The pixels start after the file header and the info: a 40-byte header with two colour table
    // entries gives 14 + 48 = 62.
    const auto bitsOffset = static_cast<uint32_t>(kFileHeaderSize + dib.info.size());
    Bytes file = {'B', 'M'};
    AppendValue(file, static_cast<uint32_t>(bitsOffset + dib.bits.size()));
    AppendValue(file, uint32_t{0});
    AppendValue(file, bitsOffset);
    AppendBytes(file, dib.info);
    AppendBytes(file, dib.bits);
    return image.Load(u"bmp", file);
}

HRESULT CreateBitmapImageAlpha(const Dib& dib, bool alpha, IPraxImage& image) {
    if (!alpha) return CreateBitmapImage(dib, image);

    ByteReader info(dib.info);
    const auto header = info.Read<BITMAPINFO_LE>();
    // The masks come right after the header fields, so the same reader has to carry on from there.
    const auto masks = header.biCompression == kBitFields ? info.Read<ColorMasks>() : ColorMasks();
    if (!info.Ok()) return E_INVALIDARG;
    if (header.biBitCount != 32) return E_FAIL;
    if (header.biCompression != kUncompressed && header.biCompression != kBitFields) return E_FAIL;
    if (header.biWidth <= 0) return E_INVALIDARG;

    const uint32_t width = header.biWidth;
    // Widened before abs because the lowest 32-bit height has no positive counterpart in 32 bits.
    const auto height = static_cast<uint32_t>(std::abs(int64_t{header.biHeight}));
    const auto pixels = ByteReader(dib.bits).ReadArray<uint32_t>(uint64_t{width} * height);
    if (pixels.empty()) return E_INVALIDARG;

    Bytes raw;
    AppendValue(raw, RawBitmapHeader{.stride = uint64_t{width} * 4, .width = width, .height = height});
    for (size_t y = 0; y < height; ++y) {
        // A positive height means that the rows are stored bottom first, while the raw bitmap is
        // written top first: with 3 rows, y = 0 reads row 2.
        const size_t row = header.biHeight > 0 ? height - 1 - y : y;
        for (size_t x = 0; x < width; ++x) AppendValue(raw, Unpremultiplied(pixels[row * width + x], masks));
    }
    return image.Load(kRawBitmapType, raw);
}

HRESULT CreateDIBPattern(const Dib& dib, Pattern& pattern) {
    IPraxImage image;
    RETURN_IF_FAILED(CreateBitmapImage(dib, image));
    pattern = CreatePictureBrush(image, image.Size());
    return S_OK;
}

HRESULT CreateMonochromePattern(const Dib& dib, const IPraxColor& zero, const IPraxColor& one,
                                Pattern& pattern) {
    const auto headerSize = ByteReader(dib.info).Read<uint32_t>();
    if (headerSize > dib.info.size()) return E_INVALIDARG;
    // Only the header is kept, which drops the bitmap's own colour table in favour of the two
    // entries added below.
    Bytes info = CopyBytes(dib.info.first(headerSize));
    AppendValue(info, TableEntry(zero));
    AppendValue(info, TableEntry(one));
    return CreateDIBPattern({info, dib.bits}, pattern);
}

HRESULT CreateHatchPattern(uint32_t style, COLORREF color, Pattern& pattern) {
    IPraxImage image;
    RETURN_IF_FAILED(LoadHatchImage(style, image));

    const double cell = image.Size().X / kHatchPixelsPerUnit;
    // Black lines take the hatch colour and the white ground becomes transparent. For a brush
    // marked as hatched, DrawPath fills the ground beforehand when the background mode is opaque.
    pattern =
        CreatePictureBrush(image, {cell, cell}, {{kBlack, ColorOf(color)}, {kWhite, ColorOf(color, 0)}});
    return S_OK;
}

HRESULT LoadHatchImage(uint32_t style, IPraxImage& image) {
    if (style >= std::size(kHatches)) return E_INVALIDARG;
    const auto [picture, side, first, second] = kHatches[style];
    // The picture budget pays for decoding the bitmap and encoding it all the same, so that it runs out where
    // it did.
    const uint64_t pixels = uint64_t(side) * uint64_t(side);
    if (!imaging::SpendPicturePixels(pixels) ||
        !imaging::SpendPictureWork(pixels * limits::kEncodedPixelWork))
        return E_INVALIDARG;
    image.Keep(mapweave::FindPictureResource(u"PNG", picture), {double(side), double(side)});
    return S_OK;
}

Bytes LoadHatchBitmap(uint32_t style) {
    if (style >= std::size(kHatches)) return {};
    const auto [picture, side, first, second] = kHatches[style];

    Bytes bitmap;
    AppendValue(bitmap, BITMAPINFO_LE{sizeof(BITMAPINFO_LE), side, side, 1, 1});
    AppendValue(bitmap, TableEntry(kBlack));
    AppendValue(bitmap, TableEntry(kWhite));
    // The positive height in the header calls for the bottom row first.
    for (int32_t row = side - 1; row >= 0; --row) {
        for (int32_t column = 0; column < side; ++column) {
            // Rows of a bitmap must fill whole groups of 4 bytes. Sides of 32 and 64 give 4 and 8
            // bytes, so no padding is written; another side might need it.
            if (column % 8 == 0) bitmap.push_back(0);
            // A set bit is white ground and a clear one is black line, with the leftmost pixel in
            // the top bit: column 10 sets 0x20 in the second byte.
            if (!first(column, row) && !second(column, row)) bitmap.back() |= 0x80 >> column % 8;
        }
    }
    return bitmap;
}

}  // namespace Prax
