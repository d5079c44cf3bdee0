/*
 * Saves font answers to one binary file and takes them back only while they still hold. Reading
 * checks ownership, size, signature and context, parses through a bounded reader, and last
 * compares each stored path stamp with a fresh one. Writing lays the same fields down in the same
 * order, so an Append function and its Read counterpart have to change together, with a new number
 * in the signature. In memory, an answer's position in the list stands for its age, and both the
 * limit on count and the limit on bytes drop answers from the front.
 */
#include "platform/graphics/FontAnswers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "com/Bytes.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace fonts {
namespace {

// Of the format, whose every change gives it a new number.
constexpr std::string_view kSignature = "mapweave font answers 4\n";

int64_t Nanoseconds(const timespec& time) {
    // Widened before multiplying, since three seconds in nanoseconds already pass 32 bits: 3 s and
    // 5 ns give 3,000,000,005.
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The user's own, and no one else may put anything in it or take anything out.
bool IsOwnFolder(const String& folder) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder is refused. Mode 0755 passes and 0775
    // does not.
    return lstat(NativePath(folder).c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnFile(const String& file) {
    struct stat status {};
    return lstat(NativePath(file).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == geteuid();
}

// Made for the user alone where it is missing, as is the folder that it lies in.
bool MakeOwnFolder(const String& folder) {
    // The parent comes first, as mkdir makes one level only; a missing folder above the parent
    // makes this fail.
    for (const String& made : {FolderOf(folder), folder}) {
        if (mkdir(NativePath(made).c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
    }
    // EEXIST says nothing of what is there or whose it is. A folder that existed keeps its mode,
    // so one with 0777 is refused here, not changed.
    return IsOwnFolder(folder);
}

void AppendText(Bytes& bytes, std::string_view text) {
    // The length stands in front and no terminator follows: "abc" takes 7 bytes and an empty text
    // 4, which the least sizes given to ReadCount rely on.
    AppendValue(bytes, uint32_t(text.size()));
    AppendBytes(bytes, AsBytes(text));
}

std::string ReadText(ByteReader& reader) {
    const ByteView text = reader.Take(reader.Read<uint32_t>());
    return std::string(AsChars(text));
}

void AppendStamp(Bytes& bytes, const PathStamp& stamp) {
    AppendText(bytes, stamp.path);
    // Each number takes eight bytes whatever its field's width, so kLeastStamp is 4 + 56 = 60.
    // ReadStamp casts back in this same order.
    for (const int64_t value : {int64_t(stamp.error), int64_t(stamp.mode), int64_t(stamp.device),
                                int64_t(stamp.inode), int64_t(stamp.size), stamp.modified, stamp.changed})
        AppendValue(bytes, value);
}

PathStamp ReadStamp(ByteReader& reader) {
    PathStamp stamp{ReadText(reader)};
    stamp.error = int32_t(reader.Read<int64_t>());
    stamp.mode = uint32_t(reader.Read<int64_t>());
    stamp.device = uint64_t(reader.Read<int64_t>());
    stamp.inode = uint64_t(reader.Read<int64_t>());
    stamp.size = uint64_t(reader.Read<int64_t>());
    stamp.modified = reader.Read<int64_t>();
    stamp.changed = reader.Read<int64_t>();
    return stamp;
}

// A count of items of at least `least` bytes each, which cannot be more than the rest of the file holds.
size_t ReadCount(ByteReader& reader, size_t most, size_t least) {
    const uint32_t count = reader.Read<uint32_t>();
    // Skipping one byte more than remains fails the reader, which Read notices at its end. With
    // 600 bytes left and stamps of 60, a count of 10 passes and 11 fails, so a damaged count
    // cannot make a caller allocate far more than the file could fill.
    if (count > most || count > reader.Remaining() / least) reader.Skip(reader.Remaining() + 1);
    return reader.Ok() ? count : 0;
}

// A stamp's path takes at least four bytes, and its fields seven numbers.
constexpr size_t kLeastStamp = 4 + 7 * sizeof(int64_t);

// Each answer has a count of metrics, which is 0 or 1.
void AppendMetrics(Bytes& bytes, const std::optional<KeptMetrics>& metrics) {
    AppendValue(bytes, uint32_t(metrics ? 1 : 0));
    if (!metrics) return;
    for (const int32_t value : {metrics->face.ascender, metrics->face.descender, metrics->face.unitsPerEm,
                                int32_t(metrics->face.symbolFont)})
        AppendValue(bytes, value);
    AppendStamp(bytes, metrics->file);
    AppendValue(bytes, uint32_t(metrics->library.size()));
    for (const PathStamp& stamp : metrics->library) AppendStamp(bytes, stamp);
}

std::optional<KeptMetrics> ReadMetrics(ByteReader& reader) {
    // A failed reader gives 0 here too, so nothing returned may mean damage as well as no metrics;
    // Read's last check of the reader tells them apart.
    if (ReadCount(reader, 1, 4 * sizeof(int32_t) + kLeastStamp) == 0) return std::nullopt;
    KeptMetrics metrics;
    metrics.face.ascender = reader.Read<int32_t>();
    metrics.face.descender = reader.Read<int32_t>();
    metrics.face.unitsPerEm = reader.Read<int32_t>();
    metrics.face.symbolFont = reader.Read<int32_t>() != 0;
    // which a face read is never without, and which its ascent, descent and shaped lines are divided by
    if (metrics.face.unitsPerEm <= 0) reader.Skip(reader.Remaining() + 1);
    metrics.file = ReadStamp(reader);
    metrics.library.resize(ReadCount(reader, FontAnswers::kMostStamps, kLeastStamp));
    for (PathStamp& stamp : metrics.library) stamp = ReadStamp(reader);
    return metrics;
}

PathStamp StampFrom(const std::string& path, const struct stat& status) {
    PathStamp stamp{path};
    stamp.mode = status.st_mode;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = uint64_t(status.st_size);
    stamp.modified = Nanoseconds(status.st_mtim);
    stamp.changed = Nanoseconds(status.st_ctim);
    return stamp;
}

}  // namespace

PathStamp StampOf(const std::string& path) {
    struct stat status {};
    // On failure only the path and error are set. Two stamps of a path that stays missing are thus
    // equal, and its appearing makes them differ.
    if (stat(path.c_str(), &status) != 0) return {path, errno};
    return StampFrom(path, status);
}

PathStamp StampOf(const std::string& path, int descriptor) {
    struct stat status {};
    // Describes the file held open, even if another has since taken its path; the path is only
    // recorded.
    if (fstat(descriptor, &status) != 0) return {path, errno};
    return StampFrom(path, status);
}

std::vector<PathStamp> StampsOf(const std::vector<std::string>& paths) {
    std::vector<PathStamp> stamps;
    for (const std::string& path : paths) stamps.push_back(StampOf(path));
    return stamps;
}

std::optional<FontAnswers> FontAnswers::Read(const String& file, const std::string& context) {
    if (file.empty() || !IsOwnFolder(FolderOf(file)) || !IsOwnFile(file)) return std::nullopt;
    Bytes content;
    // One byte over the limit is asked for, so that a file too long is told from one of exactly
    // 262,144 bytes.
    if (FAILED(ReadFileStart(file, kMostBytes + 1, content)) || content.size() > kMostBytes)
        return std::nullopt;
    ByteReader reader(content);
    if (AsChars(reader.Take(kSignature.size())) != kSignature || ReadText(reader) != context)
        return std::nullopt;

    // an answer's request, file, number, count of families and count of metrics take four bytes each at least
    std::vector<PathStamp> stamps(ReadCount(reader, kMostStamps, kLeastStamp));
    for (PathStamp& stamp : stamps) stamp = ReadStamp(reader);
    FontAnswers answers(context, std::move(stamps));
    const size_t count = ReadCount(reader, kMostAnswers, 20);
    for (size_t at = 0; at < count && reader.Ok(); ++at) {
        std::string request = ReadText(reader);
        // Braces evaluate from left to right, so the file is read before the number, as Write puts
        // them.
        FontAnswer answer{ReadText(reader), reader.Read<int32_t>()};
        answer.families.resize(ReadCount(reader, kMostBytes, 4));
        for (std::string& family : answer.families) family = ReadText(reader);
        answer.metrics = ReadMetrics(reader);
        answers.m_answers.emplace_back(std::move(request), std::move(answer));
    }
    // Bytes left over mean a malformed file, just as a short one does.
    if (!reader.Ok() || reader.Remaining() != 0) return std::nullopt;
    for (const PathStamp& stamp : answers.m_stamps) {
        // One changed path voids all the answers. The stamps within an answer's metrics are not
        // compared here, but when its face is opened.
        if (StampOf(stamp.path) != stamp) return std::nullopt;
    }
    return answers;
}

const FontAnswer* FontAnswers::Find(const std::string& request) const {
    const auto found = std::ranges::find(m_answers, request, &std::pair<std::string, FontAnswer>::first);
    // The pointer leads into m_answers, so the next Add may invalidate it; copy the answer before
    // changing and adding it again.
    return found == m_answers.end() ? nullptr : &found->second;
}

void FontAnswers::Add(const std::string& request, const FontAnswer& answer) {
    // Removing the same request first keeps requests unique, makes the answer the newest, and
    // spares the oldest when a full list only has one replaced.
    std::erase_if(m_answers, [&](const auto& kept) { return kept.first == request; });
    if (m_answers.size() >= kMostAnswers) m_answers.erase(m_answers.begin());
    m_answers.emplace_back(request, answer);
}

HRESULT FontAnswers::Write(const String& file) const {
    if (file.empty() || m_stamps.size() > kMostStamps) return E_INVALIDARG;
    Bytes head;
    AppendBytes(head, AsBytes(kSignature));
    AppendText(head, m_context);
    AppendValue(head, uint32_t(m_stamps.size()));
    for (const PathStamp& stamp : m_stamps) AppendStamp(head, stamp);

    std::vector<Bytes> answers;
    // Counts the number of answers too, which is written after the head.
    size_t size = head.size() + sizeof(uint32_t);
    for (const auto& [request, answer] : m_answers) {
        Bytes& bytes = answers.emplace_back();
        AppendText(bytes, request);
        AppendText(bytes, answer.file);
        AppendValue(bytes, answer.index);
        AppendValue(bytes, uint32_t(answer.families.size()));
        for (const std::string& family : answer.families) AppendText(bytes, family);
        AppendMetrics(bytes, answer.metrics);
        size += bytes.size();
    }
    size_t oldest = 0;
    // If head and count take 100,000 bytes and three answers 60,000 each, the total of 280,000 is
    // over the limit; dropping the first leaves 220,000.
    for (; oldest < answers.size() && size > kMostBytes; ++oldest) size -= answers[oldest].size();
    // Even without answers the head is too long, so nothing on disk is touched.
    if (size > kMostBytes) return E_INVALIDARG;

    Bytes content = std::move(head);
    AppendValue(content, uint32_t(answers.size() - oldest));
    for (size_t at = oldest; at < answers.size(); ++at) AppendBytes(content, answers[at]);
    if (!MakeOwnFolder(FolderOf(file))) return E_ACCESSDENIED;
    return ReplaceFile(file, content);
}

String FontAnswersFile() {
    const auto absolute = [](const char* name) {
        const char* value = std::getenv(name);
        // A relative path counts as unset.
        return value && IsAbsolutePath(FromUtf8(value)) ? FromUtf8(value) : String();
    };
    String cache = absolute("XDG_CACHE_HOME");
    if (cache.empty() && !absolute("HOME").empty()) cache = JoinPath(absolute("HOME"), u".cache");
    // MakeOwnFolder can therefore make both the cache folder and mapweave in it.
    return cache.empty() ? String() : JoinPath(JoinPath(cache, u"mapweave"), u"font-answers");
}

}  // namespace fonts
