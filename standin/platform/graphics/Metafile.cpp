/*
 * Keeps the bytes of open metafiles in one process-wide table under integer handles, and reads
 * headers and records from them. A Metafile enters its bytes on construction and removes them on
 * destruction; the free functions look them up by handle. The mutex guards the table only, not the
 * views handed out, so the Metafile must outlive their use.
 */
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t kHeaderRecord = 1;
constexpr uint32_t kEndRecord = 14;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kShortestHeader = 88;
constexpr uint32_t kShortestRecord = 8;
constexpr HENHMETAFILE kFirstHandle = 0x46000001;

struct OpenMetafiles {
    std::mutex mutex;
    std::map<HENHMETAFILE, Bytes> files;
    HENHMETAFILE next = kFirstHandle;
};

OpenMetafiles& Table() {
    static OpenMetafiles table;
    return table;
}

std::optional<ENHMETAHEADER> ReadHeader(ByteView bytes) {
    ByteReader reader(bytes);
    const auto type = reader.Read<uint32_t>();
    const auto size = reader.Read<uint32_t>();
    if (type != kHeaderRecord || size < kShortestHeader || size > bytes.size()) return std::nullopt;

    ENHMETAHEADER header{};
    // The size was checked against the bytes above, so the copy stays within them. An 88-byte
    // header leaves the last 20 bytes of the 108 at zero; a longer one is cut off.
    std::memcpy(&header, bytes.data(), std::min<size_t>(size, sizeof header));
    if (header.dSignature != kSignature) return std::nullopt;
    return header;
}

}  // namespace

bool IsEnhMetaFile(ByteView bytes) {
    return ReadHeader(bytes).has_value();
}

Metafile::Metafile(Bytes bytes) {
    if (!IsEnhMetaFile(bytes)) return;
    const std::lock_guard lock(Table().mutex);
    m_handle = Table().next++;
    Table().files.emplace(m_handle, std::move(bytes));
}

Metafile::~Metafile() {
    const std::lock_guard lock(Table().mutex);
    // For a refused file the handle is 0, which is no key in the table, so nothing is erased.
    Table().files.erase(m_handle);
}

ByteView GetEnhMetaFileBits(HENHMETAFILE metafile) {
    const std::lock_guard lock(Table().mutex);
    const auto found = Table().files.find(metafile);
    return found == Table().files.end() ? ByteView() : found->second;
}

std::optional<ENHMETAHEADER> GetEnhMetaFileHeader(HENHMETAFILE metafile) {
    return ReadHeader(GetEnhMetaFileBits(metafile));
}

bool EnumEnhMetaFile(HENHMETAFILE metafile, const std::function<bool(const MetafileRecord&)>& visit) {
    for (ByteView rest = GetEnhMetaFileBits(metafile);;) {
        ByteReader reader(rest);
        const auto type = reader.Read<uint32_t>();
        const auto size = reader.Read<uint32_t>();
        // The lower bound makes each round advance, so the loop ends. Without an end record, the
        // rest runs empty and fails here.
        if (size < kShortestRecord || size > rest.size()) return false;
        if (!visit({type, rest.first(size)})) return false;
        // Tested after the visit, so the visitor gets the end record too; bytes behind it are
        // ignored.
        if (type == kEndRecord) return true;
        rest = rest.subspan(size);
    }
}
