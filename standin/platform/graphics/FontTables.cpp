/*
 * Finds one table of one face in a font file's bytes and returns a view bounded to it, so later
 * offsets count from the table's start. The way leads through the collection header, if there is
 * one, to the face's directory and its records.
 */
#include "platform/graphics/FontTables.h"

#include <algorithm>
#include <iterator>

namespace fonts {
namespace {

constexpr uint32_t kCollection = FontTag("ttcf");
// The versions of a face's directory that the shaper reads as one.
constexpr uint32_t kFaceVersions[] = {0x00010000, FontTag("OTTO"), FontTag("true")};
constexpr size_t kTableRecord = 16;  // tag, checksum, offset, length
constexpr size_t kDirectoryHeader = 12;

}  // namespace

FontBytes FontBytes::From(size_t offset) const {
    // An offset equal to the size is allowed and gives an empty part.
    if (offset > m_bytes.size()) throw BrokenFont{};
    return FontBytes(m_bytes.subspan(offset));
}

FontBytes FontTable(ByteView file, int index, uint32_t tag) {
    const FontBytes whole(file);
    size_t directory = 0;
    if (whole.U32(0) == kCollection) {
        if (index < 0 || uint32_t(index) >= whole.U32(8)) throw BrokenFont{};
        // Face 2 has its directory's offset at byte 20.
        directory = whole.U32(12 + 4 * size_t(index));
    } else if (index != 0) {
        throw BrokenFont{};
    }
    if (std::ranges::find(kFaceVersions, whole.U32(directory)) == std::end(kFaceVersions)) throw BrokenFont{};
    const uint16_t tables = whole.U16(directory + 4);
    for (size_t n = 0; n < tables; ++n) {
        const size_t record = directory + kDirectoryHeader + n * kTableRecord;
        if (whole.U32(record) != tag) continue;
        const size_t offset = whole.U32(record + 8), length = whole.U32(record + 12);
        // Subtracting avoids a sum that could wrap in a 32-bit size_t.
        if (offset > file.size() || length > file.size() - offset) throw BrokenFont{};
        return FontBytes(file.subspan(offset, length));
    }
    return {};
}

}  // namespace fonts
