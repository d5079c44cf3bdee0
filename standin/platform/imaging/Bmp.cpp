/*
 * Decodes device-independent bitmaps, bare or inside a BMP file, and writes 24-bit BMP files.
 * ReadHeader parses the sizes, masks and palette into a Header, and ReadBits then chooses by
 * compression between run-length data, plain rows and an embedded JPEG or PNG. DecodeBmp splits
 * off the file header and leaves the rest to the two DIB decoders. Header.size tells the packed
 * form where its rows begin.
 */
#include <algorithm>
#include <array>

#include "com/Limits.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureBudget.h"

namespace imaging {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeaderSizeWithAlphaMask = 56;

enum class Compression : uint32_t { None, RunLength8, RunLength4, BitFields, Jpeg, Png };

struct Header {
    int64_t width = 0;
    int64_t height = 0;  // positive when the rows run from the bottom up
    uint16_t bitCount = 0;
    Compression compression = Compression::None;
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
    std::array<Pixel, 256> palette;
    size_t size = 0;  // with masks and colour table
};

// Without BitFields the masks are fixed: five bits a colour at 16 bits per pixel, otherwise eight.
// Alpha then stays 0, which ReadPixel takes as opaque.
void ReadMasks(ByteReader& reader, uint32_t headerSize, Header& header) {
    if (header.compression != Compression::BitFields) {
        header.masks = header.bitCount == 16 ? std::array<uint32_t, 4>{0x7C00, 0x3E0, 0x1F}
                                             : std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF};
        return;
    }
    // The masks stand at offset 40 whether they follow a 40-byte header or belong to a longer one,
    // so one seek serves both.
    reader.Seek(kInfoHeaderSize);
    const int count = headerSize >= kHeaderSizeWithAlphaMask ? 4 : 3;
    for (int i = 0; i < count; ++i) header.masks[i] = reader.Read<uint32_t>();
}

std::optional<Header> ReadHeader(ByteView info) {
    ByteReader reader(info);
    Header header;
    const uint32_t headerSize = reader.Read<uint32_t>();
    const bool core = headerSize == kCoreHeaderSize;
    if (!core && headerSize < kInfoHeaderSize) return std::nullopt;

    header.width = core ? reader.Read<uint16_t>() : reader.Read<int32_t>();
    header.height = core ? reader.Read<uint16_t>() : reader.Read<int32_t>();
    reader.Skip(sizeof(uint16_t));  // planes
    header.bitCount = reader.Read<uint16_t>();
    uint32_t colorCount = 0;
    if (!core) {
        header.compression = reader.Read<Compression>();
        reader.Skip(3 * sizeof(uint32_t));  // size and resolution
        colorCount = reader.Read<uint32_t>();
    }
    ReadMasks(reader, headerSize, header);
    // Steps over the rest of a longer header, but never back over masks that follow a short one:
    // there the position is already 52 and the header size 40.
    reader.Seek(std::max<size_t>(reader.Position(), headerSize));
    if (!reader.Ok()) return std::nullopt;

    // Some writers leave out the unused end of the colour table.
    const size_t entrySize = core ? 3 : 4;
    // A count of 0 means the full table, such as 16 entries at 4 bits.
    if (colorCount == 0 && header.bitCount >= 1 && header.bitCount <= 8) colorCount = 1u << header.bitCount;
    const ByteView table =
        reader.Take(std::min<size_t>(colorCount, reader.Remaining() / entrySize), entrySize);
    // Indexes beyond a short table come out as opaque black.
    header.palette.fill({0, 0, 0, 255});
    // Entries are stored as blue, green, red. Those past 256 are dropped here but still count in
    // header.size, since the rows come after them.
    for (size_t i = 0; i < std::min(table.size() / entrySize, header.palette.size()); ++i)
        header.palette[i] = {table[i * entrySize + 2], table[i * entrySize + 1], table[i * entrySize], 255};
    header.size = reader.Position();
    return header;
}

// Scales a field to 0..255 by its own maximum. Mask 0x7C00 has shift 10 and maximum 31, so a field
// of 16 gives 16 * 255 / 31 = 131. The product needs 64 bits for wide masks, and a zero mask would
// divide by zero.
uint8_t MaskedLevel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    return uint8_t(uint64_t((value & mask) >> shift) * 255 / (mask >> shift));
}

Pixel ReadPixel(const Header& header, const uint8_t* row, size_t x) {
    const size_t bit = x * header.bitCount;
    // Pixels fill a byte from its high bits down. At 4 bits, pixel 1 begins at bit 4, so the shift
    // is 8 - 4 - 4 = 0 and the low nibble is used.
    if (header.bitCount <= 8)
        return header.palette[row[bit / 8] >> (8 - header.bitCount - bit % 8) & ((1 << header.bitCount) - 1)];

    // Two to four bytes are copied, so the value must start at 0 for the bytes left out.
    uint32_t value = 0;
    std::memcpy(&value, row + bit / 8, header.bitCount / 8);
    const auto [red, green, blue, alpha] = header.masks;
    return {MaskedLevel(value, red), MaskedLevel(value, green), MaskedLevel(value, blue),
            alpha ? MaskedLevel(value, alpha) : uint8_t(255)};
}

// Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
// bytes.
uint64_t RowSize(int64_t width, int bitCount) {
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

std::optional<Image> ReadRows(const Header& header, ByteView bits) {
    constexpr int kBitCounts[] = {1, 2, 4, 8, 16, 24, 32};
    // A positive width and bit count also keep rowSize from being 0 in the division below.
    if (std::ranges::count(kBitCounts, header.bitCount) == 0 || header.width <= 0) return std::nullopt;
    const uint64_t rowSize = RowSize(header.width, header.bitCount);
    // Checks that all rows are present before the image takes memory; dividing avoids the overflow
    // that a product with a huge height could cause.
    if (bits.size() / rowSize < uint64_t(std::abs(header.height))) return std::nullopt;
    auto image = Image::Decoded(header.width, std::abs(header.height));
    if (!image) return std::nullopt;

    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = &bits[rowSize * (header.height > 0 ? image->height - 1 - y : y)];
        for (int32_t x = 0; x < image->width; ++x) image->At(x, y) = ReadPixel(header, row, x);
    }
    return image;
}

// Pixels that the runs skip stay transparent.
std::optional<Image> ReadRuns(const Header& header, ByteView bits) {
    enum Escape { kEndOfRow, kEndOfPicture, kMove };
    // Runs can stand for many pixels, so the claimed size is held to a multiple of the input
    // before memory is taken. A negative side counts as 0 here and is then refused by
    // Image::Decoded.
    if (uint64_t(std::max<int64_t>(header.width, 0)) * uint64_t(std::max<int64_t>(header.height, 0)) >
        bits.size() * limits::kDibPixelsPerByte)
        return std::nullopt;
    auto image = Image::Decoded(header.width, header.height);
    if (!image) return std::nullopt;

    const bool nibbles = header.compression == Compression::RunLength4;
    int64_t x = 0, y = 0;
    // In 4-bit data the high nibble serves even positions and the low one odd positions, so a run
    // of three with value 0x12 draws 1, 2, 1. Pixels outside the picture are not drawn but still
    // move x on.
    const auto put = [&](uint8_t byte, int position) {
        const int index = !nibbles ? byte : position % 2 ? byte & 15 : byte >> 4;
        if (x < image->width && y < image->height)
            image->At(x, image->height - 1 - y) = header.palette[index];
        ++x;
    };
    ByteReader reader(bits);
    while (reader.Remaining() >= 2 && reader.Ok()) {
        const uint8_t count = reader.Read<uint8_t>();
        const uint8_t value = reader.Read<uint8_t>();
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(value, i);
        } else if (value == kEndOfPicture) {
            break;
        } else if (value == kEndOfRow) {
            x = 0;
            ++y;
        } else if (value == kMove) {
            x += reader.Read<uint8_t>();
            y += reader.Read<uint8_t>();
        } else {
            // Here value counts pixels, and their bytes are padded to an even number: 5 nibbles
            // need 3 bytes, and 4 are taken.
            const int size = nibbles ? (value + 1) / 2 : value;
            const ByteView literal = reader.Take(size + size % 2);
            for (int i = 0; i < value && reader.Ok(); ++i) put(literal[nibbles ? i / 2 : i], i);
        }
    }
    // Data may stop without kEndOfPicture, but a reader that is no longer Ok voids the whole
    // picture.
    return reader.Ok() ? std::move(image) : std::nullopt;
}

std::optional<Image> ReadBits(const Header& header, ByteView bits) {
    if (header.compression == Compression::Jpeg) return DecodeJpeg(bits);
    if (header.compression == Compression::Png) return DecodePng(bits);
    if (header.compression > Compression::Png) return std::nullopt;

    const bool runs =
        header.compression == Compression::RunLength8 || header.compression == Compression::RunLength4;
    auto image = runs ? ReadRuns(header, bits) : ReadRows(header, bits);
    if (image) image->storedBitsPerPixel = header.bitCount;
    return image;
}

}  // namespace

std::optional<Image> DecodeDib(ByteView info, ByteView bits) {
    const auto header = ReadHeader(info);
    return header ? ReadBits(*header, bits) : std::nullopt;
}

std::optional<Image> DecodePackedDib(ByteView dib) {
    const auto header = ReadHeader(dib);
    return header ? ReadBits(*header, dib.subspan(header->size)) : std::nullopt;
}

std::optional<Image> DecodeBmp(ByteView file) {
    ByteReader reader(file);
    // The offset of the rows is the last field of the file header, at byte 10.
    reader.Seek(kFileHeaderSize - sizeof(uint32_t));
    const uint32_t bitsOffset = reader.Read<uint32_t>();
    if (!reader.Ok() || bitsOffset > file.size()) return std::nullopt;
    // An offset that leaves no room for a bitmap header, such as 0, is disregarded, and the rows
    // are taken to follow the colour table.
    if (bitsOffset <= kFileHeaderSize) return DecodePackedDib(file.subspan(kFileHeaderSize));
    // The header part ends where the rows begin, so a colour table that claims too many entries
    // cannot run into them.
    return DecodeDib(file.first(bitsOffset).subspan(kFileHeaderSize), file.subspan(bitsOffset));
}

Bytes EncodeBmp(const Image& image) {
    if (image.pixels.empty() || !SpendPictureWork(image.pixels.size() * limits::kEncodedPixelWork)) return {};
    constexpr uint32_t kBitsOffset = kFileHeaderSize + kInfoHeaderSize;
    constexpr uint16_t kBitCount = 24;
    const size_t rowSize = RowSize(image.width, kBitCount);
    const uint32_t fileSize = kBitsOffset + rowSize * image.height;

    Bytes file{'B', 'M'};
    AppendValue(file, std::array<uint32_t, 4>{fileSize, 0, kBitsOffset, kInfoHeaderSize});
    AppendValue(file, std::array{image.width, image.height});
    AppendValue(file, std::array<uint16_t, 2>{1, kBitCount});
    // The header fields not written above become 0, which means no compression and no colour
    // table, and so does the padding of the rows.
    file.resize(fileSize);
    for (int32_t y = 0; y < image.height; ++y) {
        // The height is written as positive, so the bottom row comes first.
        uint8_t* next = &file[kBitsOffset + rowSize * (image.height - 1 - y)];
        for (int32_t x = 0; x < image.width; ++x) {
            const Pixel pixel = OnWhite(image.At(x, y));
            for (const uint8_t level : {pixel.blue, pixel.green, pixel.red}) *next++ = level;
        }
    }
    return file;
}

}  // namespace imaging
