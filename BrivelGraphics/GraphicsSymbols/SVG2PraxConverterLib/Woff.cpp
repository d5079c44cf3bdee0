/*
 * Rebuilds a plain font file from a WOFF one. convertWoffToSfnt reads the header and the
 * directory, sizes the output once from the declared total, then unpacks the tables one after
 * another while it fills in their records. Unpack writes the data of one table and PutBigEndian
 * the numbers. The adjustment in "head" comes last, because it depends on the finished directory.
 */
#include "SVG2PraxConverterLib/Woff.h"

#include <algorithm>

#include "com/Limits.h"
#include "platform/storage/Gzip.h"

namespace Prax {
namespace {

constexpr size_t kWoffHeaderSize = 44;
constexpr size_t kSfntHeaderSize = 12;
constexpr size_t kSfntRecordSize = 16;
constexpr uint32_t kHeadTag = 0x68656164;
constexpr size_t kAdjustmentOffset = 8;  // of checkSumAdjustment in the table "head"
constexpr uint32_t kWholeFontChecksum = 0xB1B0AFBA;

struct Table {
    uint32_t tag, offset, compLength, origLength, origChecksum;
    size_t index;  // in the directory
};

bool compareTableTags(const Table& a, const Table& b) {
    return a.tag < b.tag;
}

// Returns the position after the numbers.
template <class Integer>
size_t PutBigEndian(Bytes& sfnt, size_t at, std::initializer_list<size_t> numbers) {
    // Only the low bytes that fit Integer are written, highest first: 0x0102 as uint16_t gives 01,
    // 02.
    for (const size_t number : numbers) {
        for (size_t byte = sizeof(Integer); byte-- > 0;)
            sfnt[at++] = static_cast<uint8_t>(number >> 8 * byte);
    }
    return at;
}

void PutHeader(Bytes& sfnt, uint32_t flavor, size_t numTables) {
    // For 10 tables the range is 16 * 8 = 128, the selector 3 and the rest 160 - 128 = 32. Zero
    // tables need their own case, or the selector would wrap.
    const size_t searchRange = kSfntRecordSize * std::bit_floor(numTables);
    const size_t entrySelector = numTables == 0 ? 0 : std::bit_width(numTables) - 1;
    PutBigEndian<uint16_t>(
        sfnt, PutBigEndian<uint32_t>(sfnt, 0, {flavor}),
        {numTables, searchRange, entrySelector, kSfntRecordSize * numTables - searchRange});
}

// The target must have room for origLength bytes, which the caller checks.
bool Unpack(ByteView woff, const Table& table, uint8_t* target) {
    ByteReader reader(woff);
    reader.Seek(table.offset);
    // A table whose packed length is not below its plain length is stored as it is, and then just
    // the plain length is read.
    const ByteView data = reader.Take(std::min(table.compLength, table.origLength));
    if (!reader.Ok()) return false;
    if (table.compLength >= table.origLength) {
        std::ranges::copy(data, target);
        return true;
    }
    return gzip::UnpackExactly(data, {target, table.origLength});
}

// Expects a whole number of 32-bit words, which a directory of 12 + 16 * n bytes is. The sum wraps
// on overflow, as the font format wants.
uint32_t Checksum(ByteView words) {
    uint32_t sum = 0;
    for (ByteReader reader(words); reader.Remaining() > 0;) sum += reader.ReadBigEndian<uint32_t>();
    return sum;
}

}  // namespace

HRESULT convertWoffToSfnt(ByteView woff, Bytes& sfnt) {
    ByteReader reader(woff);
    const auto word = [&] { return reader.ReadBigEndian<uint32_t>(); };
    reader.Skip(4);  // signature
    const uint32_t flavor = word();
    reader.Skip(4);  // length
    const size_t numTables = reader.ReadBigEndian<uint16_t>();
    reader.Skip(2);
    const size_t totalSfntSize = word();

    reader.Seek(kWoffHeaderSize);
    std::vector<Table> tables;
    // Braces evaluate from left to right, so the five words land in the order of the fields.
    for (size_t i = 0; i < numTables && reader.Ok(); ++i)
        tables.push_back({word(), word(), word(), word(), word(), i});
    const size_t directorySize = kSfntHeaderSize + kSfntRecordSize * numTables;
    // Limits the allocation below and ensures that the directory fits, so that the subtraction in
    // the loop cannot wrap.
    if (!reader.Ok() || totalSfntSize < directorySize || totalSfntSize > limits::kEmbeddedFontSize)
        return E_FAIL;

    // The zeros also serve as padding between tables.
    sfnt.assign(totalSfntSize, 0);
    PutHeader(sfnt, flavor, numTables);

    // The records keep the directory's order; the data follow in the order of their tags.
    std::ranges::stable_sort(tables, compareTableTags);
    size_t at = directorySize;
    uint32_t tableSums = 0;
    std::optional<size_t> head;
    for (const Table& table : tables) {
        if (table.origLength > totalSfntSize - at || !Unpack(woff, table, sfnt.data() + at)) return E_FAIL;
        PutBigEndian<uint32_t>(sfnt, kSfntHeaderSize + kSfntRecordSize * table.index,
                               {table.tag, table.origChecksum, at, table.origLength});
        tableSums += table.origChecksum;
        if (table.tag == kHeadTag) {
            if (table.origLength < kAdjustmentOffset + 4) return E_FAIL;
            head = at;
        }
        // Tables start at multiples of four: 10 bytes at 172 end at 182, and the next table starts
        // at 184. The cap allows a last table without padding.
        at = std::min((at + table.origLength + 3) / 4 * 4, totalSfntSize);
    }

    if (head) {
        // Needs all records in place, since the directory is summed too. The tables count with the
        // checksums from the WOFF directory.
        const uint32_t adjustment = kWholeFontChecksum - tableSums - Checksum({sfnt.data(), directorySize});
        PutBigEndian<uint32_t>(sfnt, *head + kAdjustmentOffset, {adjustment});
    }
    return S_OK;
}

}  // namespace Prax
