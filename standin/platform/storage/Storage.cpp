#include "platform/storage/Storage.h"

#include <gsf/gsf.h>

#include <map>
#include <memory>
#include <optional>

#include "com/ComObject.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/OutsideLibrary.h"
#include "platform/runtime/Paths.h"

#if defined(__SANITIZE_ADDRESS__)
#define MAPWEAVE_LEAK_CHECKS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAPWEAVE_LEAK_CHECKS
#endif
#endif
#ifdef MAPWEAVE_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Only compound files need libgsf, and with it GLib's object system.
const platform::OutsideLibrary kGsf{MAPWEAVE_GSF_LIBRARY};
OUTSIDE_FUNCTION(kGsf, g_log_set_handler);
OUTSIDE_FUNCTION(kGsf, g_object_unref);
OUTSIDE_FUNCTION(kGsf, g_type_check_instance_cast);
OUTSIDE_FUNCTION(kGsf, gsf_infile_child_by_index);
OUTSIDE_FUNCTION(kGsf, gsf_infile_get_type);
OUTSIDE_FUNCTION(kGsf, gsf_infile_msole_new);
OUTSIDE_FUNCTION(kGsf, gsf_infile_num_children);
OUTSIDE_FUNCTION(kGsf, gsf_input_memory_new);
OUTSIDE_FUNCTION(kGsf, gsf_input_name);
OUTSIDE_FUNCTION(kGsf, gsf_input_read);
OUTSIDE_FUNCTION(kGsf, gsf_input_size);
OUTSIDE_FUNCTION(kGsf, gsf_outfile_msole_new);
OUTSIDE_FUNCTION(kGsf, gsf_outfile_new_child);
OUTSIDE_FUNCTION(kGsf, gsf_output_close);
OUTSIDE_FUNCTION(kGsf, gsf_output_get_type);
OUTSIDE_FUNCTION(kGsf, gsf_output_memory_get_bytes);
OUTSIDE_FUNCTION(kGsf, gsf_output_memory_get_type);
OUTSIDE_FUNCTION(kGsf, gsf_output_memory_new);
OUTSIDE_FUNCTION(kGsf, gsf_output_size);
OUTSIDE_FUNCTION(kGsf, gsf_output_write);

constexpr size_t kLongestStreamName = 31;

using Contents = std::map<String, Bytes, LessNoCase>;

template <class T>
auto Own(T* object) {
    return std::unique_ptr<T, platform::FreedBy<g_object_unref>>(object);
}

// A damaged file is reported through the result; the library would also print about it, partly in the unnamed
// log domain.
void SilenceLibrary() {
    [[maybe_unused]] static const bool once = [] {
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
        for (const char* domain : {"libgsf", "libgsf:msole", ""}) {
            g_log_set_handler(
                domain, levels, [](const char*, GLogLevelFlags, const char*, void*) {}, nullptr);
        }
        return true;
    }();
}

// A damaged directory that names one entry from two places makes libgsf drop that entry and lose the memory
// of what it had read of it, some hundred bytes, which nothing here can reach to free. No other call opens a
// compound file, and the leak checker's stacks end inside libgsf, where a suppression cannot name the frame;
// so under the sanitizers the checker passes over what this one call allocates.
GsfInfile* OpenCompoundFile(GsfInput* input) {
#ifdef MAPWEAVE_LEAK_CHECKS
    const __lsan::ScopedDisabler upstreamLeak;
#endif
    return gsf_infile_msole_new(input, nullptr);
}

// The entries that the directory of a compound file has room for, counted along its chain of sectors, or
// nothing where the header or the chain cannot be followed, which libgsf then refuses on its own.
std::optional<uint64_t> DirectoryEntries(ByteView file) {
    constexpr uint32_t kLastSector = 0xFFFFFFFA;  // the numbers above it mark ends and special sectors
    constexpr uint64_t kHeaderFatSectors = 109;
    ByteReader header(file);
    header.Seek(30);
    const auto shift = header.Read<uint16_t>();
    header.Seek(48);
    const auto firstDirectory = header.Read<uint32_t>();
    header.Seek(68);
    const auto firstDifat = header.Read<uint32_t>();
    if (!header.Ok() || (shift != 9 && shift != 12)) return std::nullopt;
    const uint64_t sectorSize = uint64_t{1} << shift;
    const uint64_t perSector = sectorSize / 4;

    // The word at `index` of sector `sector`, which begins after the header's sector.
    const auto word = [&](uint32_t sector, uint64_t index) -> std::optional<uint32_t> {
        if (sector > kLastSector) return std::nullopt;
        ByteReader reader(file);
        reader.Seek((sector + uint64_t{1}) * sectorSize + index * 4);
        const auto value = reader.Read<uint32_t>();
        return reader.Ok() ? std::optional(value) : std::nullopt;
    };
    // Where FAT sector `k` lies: the header lists the first 109, a chain of DIFAT sectors the others, each
    // with the number of the next in its last word.
    const auto fatSector = [&](uint64_t k) -> std::optional<uint32_t> {
        if (k < kHeaderFatSectors) {
            ByteReader reader(file);
            reader.Seek(76 + k * 4);
            const auto value = reader.Read<uint32_t>();
            return reader.Ok() ? std::optional(value) : std::nullopt;
        }
        k -= kHeaderFatSectors;
        // A chain of more DIFAT sectors than the file has sectors goes round in a loop.
        if (k / (perSector - 1) > file.size() / sectorSize) return std::nullopt;
        std::optional<uint32_t> difat = firstDifat;
        for (; difat && k >= perSector - 1; k -= perSector - 1) difat = word(*difat, perSector - 1);
        return difat ? word(*difat, k) : std::nullopt;
    };

    uint64_t entries = 0;
    const uint64_t sectors = file.size() / sectorSize;
    for (uint32_t sector = firstDirectory; sector <= kLastSector;) {
        entries += sectorSize / 128;
        if (entries > kStorageEntries) return entries;
        // A chain longer than the file has sectors goes round in a loop.
        if (entries / (sectorSize / 128) > sectors) return std::nullopt;
        const auto fat = fatSector(sector / perSector);
        const auto next = fat ? word(*fat, sector % perSector) : std::nullopt;
        if (!next) return std::nullopt;
        sector = *next;
    }
    return entries;
}

HRESULT Unpack(ByteView file, Contents& contents) {
    // libgsf sorts each storage's entries as it reads them, one by one, and walks them from the first to
    // reach one by its place: the cost of a directory grows with the square of its entries.
    if (const auto entries = DirectoryEntries(file); entries && *entries > kStorageEntries) return E_BOUNDS;

    SilenceLibrary();
    const auto input = Own(gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
    const auto root = Own(OpenCompoundFile(input.get()));
    if (!root) return STG_E_READFAULT;

    // The streams of a sound file do not overlap, so together they are no larger than it is.
    uint64_t unclaimed = file.size();
    const int children = gsf_infile_num_children(root.get());
    for (int i = 0; i < children; ++i) {
        const auto child = Own(gsf_infile_child_by_index(root.get(), i));
        if (!child) return STG_E_READFAULT;
        const char* name = gsf_input_name(child.get());
        if (!name || gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) continue;

        const auto size = static_cast<uint64_t>(gsf_input_size(child.get()));
        if (size > unclaimed) return STG_E_READFAULT;
        unclaimed -= size;
        Bytes content(size);
        if (size > 0 && !gsf_input_read(child.get(), size, content.data())) return STG_E_READFAULT;
        contents[FromUtf8(name)] = std::move(content);
    }
    return S_OK;
}

HRESULT Pack(const Contents& contents, Bytes& file) {
    const auto output = Own(gsf_output_memory_new());
    const auto root = Own(gsf_outfile_msole_new(output.get()));
    bool written = true;
    for (const auto& [name, content] : contents) {
        const auto child = Own(gsf_outfile_new_child(root.get(), ToUtf8(name).c_str(), FALSE));
        written = written && child && gsf_output_write(child.get(), content.size(), content.data()) &&
                  gsf_output_close(child.get());
    }
    if (!gsf_output_close(GSF_OUTPUT(root.get())) || !written) return STG_E_WRITEFAULT;
    const uint8_t* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(output.get()));
    file.assign(bytes, bytes + gsf_output_size(output.get()));
    return S_OK;
}

class Storage final : public ComObject<IStorage> {
public:
    // Without a path it cannot commit.
    Storage(Contents contents, String path) : m_committed(std::move(contents)), m_path(std::move(path)) {}

    HRESULT OpenStream(TextView name, IStream** stream) override {
        RETURN_IF_FAILED(HandOut(Ref<IStream>(), stream));
        auto open = m_open.find(name);
        if (open == m_open.end()) {
            const auto stored = m_committed.find(name);
            if (stored == m_committed.end()) return STG_E_FILENOTFOUND;
            open = m_open.emplace(stored->first, CreateMemoryStream(stored->second)).first;
        }
        RETURN_IF_FAILED(Rewind(open->second));
        return HandOut(open->second, stream);
    }

    HRESULT CreateStream(TextView name, IStream** stream) override {
        RETURN_IF_FAILED(HandOut(Ref<IStream>(), stream));
        if (name.empty() || name.size() > kLongestStreamName) return STG_E_INVALIDNAME;
        return HandOut(m_open[String(name)] = CreateMemoryStream(), stream);
    }

    std::vector<String> StreamNames() override {
        std::vector<String> names;
        for (const auto& [name, content] : m_committed) names.push_back(name);
        for (const auto& [name, stream] : m_open) {
            if (!m_committed.contains(name)) names.push_back(name);
        }
        return names;
    }

    HRESULT Commit() override {
        if (m_path.empty()) return STG_E_ACCESSDENIED;
        return Guarded([&] {
            Contents contents = m_committed;
            for (const auto& [name, stream] : m_open) {
                uint64_t position = 0;
                stream->Seek(0, SeekFrom::Current, &position);
                RETURN_IF_FAILED(ReadWholeStream(stream, contents[name]));
                stream->Seek(static_cast<int64_t>(position), SeekFrom::Start, nullptr);
            }
            Bytes file;
            RETURN_IF_FAILED(Pack(contents, file));
            RETURN_IF_FAILED(ReplaceFile(m_path, file));
            m_committed = std::move(contents);
            return S_OK;
        });
    }

    HRESULT Revert() override {
        m_open.clear();
        return S_OK;
    }

private:
    Contents m_committed;
    std::map<String, Ref<IStream>, LessNoCase> m_open;
    String m_path;
};

}  // namespace

constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool IsCompoundFile(ByteView content) {
    return AsChars(content).starts_with(kCompoundSignature);
}

HRESULT StgOpenStorage(TextView path, IStorage** storage) {
    RETURN_IF_FAILED(HandOut(Ref<IStorage>(), storage));
    return Guarded([&] {
        // Readers ask of documents of other forms too, which need not be read whole for that.
        Bytes file;
        RETURN_IF_FAILED(ReadFileStart(path, kCompoundSignature.size(), file));
        if (!IsCompoundFile(file)) return STG_E_INVALIDHEADER;
        RETURN_IF_FAILED(ReadFile(path, file));
        if (!IsCompoundFile(file)) return STG_E_INVALIDHEADER;
        Contents contents;
        RETURN_IF_FAILED(Unpack(file, contents));
        return HandOut(MakeObject<Storage>(std::move(contents), String()), storage);
    });
}

HRESULT StgCreateDocfile(TextView path, IStorage** storage) {
    RETURN_IF_FAILED(HandOut(Ref<IStorage>(), storage));
    const String resolved = ResolvePath(path);
    if (path.empty() || !FolderExists(FolderOf(resolved))) return STG_E_FILENOTFOUND;
    if (FolderExists(resolved)) return STG_E_ACCESSDENIED;
    return HandOut(MakeObject<Storage>(Contents(), resolved), storage);
}
