#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "com/Bytes.h"

// The tables of a face in the bytes of a font's file, read through the bounded reader. A font's file is
// outside input: a read past the part being read throws BrokenFont, which the reader of a table catches to
// leave the font to the shaper that checks it whole.
namespace fonts {

struct BrokenFont {};

constexpr uint32_t FontTag(const char (&tag)[5]) {
    return uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
           uint32_t(uint8_t(tag[2])) << 8 | uint32_t(uint8_t(tag[3]));
}

// Big-endian numbers at offsets from the start of a part of the file.
class FontBytes {
public:
    FontBytes() = default;
    explicit FontBytes(ByteView bytes) : m_bytes(bytes) {}

    bool IsEmpty() const { return m_bytes.empty(); }
    size_t Size() const { return m_bytes.size(); }

    uint16_t U16(size_t at) const { return Read<uint16_t>(at); }
    int16_t S16(size_t at) const { return static_cast<int16_t>(Read<uint16_t>(at)); }
    uint32_t U32(size_t at) const { return Read<uint32_t>(at); }

    // The part from `offset` to the end.
    FontBytes From(size_t offset) const;
    // The part at the offset of 16 or 32 bits read at `at`, empty where that offset is 0, as a missing part.
    FontBytes At16(size_t at) const { return Offset(U16(at)); }
    FontBytes At32(size_t at) const { return Offset(U32(at)); }

private:
    template <class T>
    T Read(size_t at) const {
        ByteReader reader(m_bytes);
        reader.Seek(at);
        const T value = reader.ReadBigEndian<T>();
        if (!reader.Ok()) throw BrokenFont{};
        return value;
    }

    FontBytes Offset(size_t offset) const { return offset == 0 ? FontBytes() : From(offset); }

    ByteView m_bytes;
};

// The shaper's binary search over `count` elements, which finds in a list out of order what the shaper
// finds: `compare(n)` is below 0 where the key lies before element n, above 0 where after.
template <class Compare>
std::optional<size_t> SearchAsShaper(size_t count, Compare&& compare) {
    int64_t min = 0, max = int64_t(count) - 1;
    while (min <= max) {
        const int64_t middle = (min + max) / 2;
        const int order = compare(size_t(middle));
        if (order < 0) {
            max = middle - 1;
        } else if (order > 0) {
            min = middle + 1;
        } else {
            return size_t(middle);
        }
    }
    return std::nullopt;
}

// The table of the face numbered `index` in the file (a font, or a collection of them); empty where the face
// has none. Throws BrokenFont where the file's directories are cut short or a table lies past its end.
FontBytes FontTable(ByteView file, int index, uint32_t tag);

}  // namespace fonts
