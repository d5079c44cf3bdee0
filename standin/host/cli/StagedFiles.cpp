#include "host/cli/StagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/cli/Command.h"
#include "host/cli/Run.h"
#include "host/cli/Signals.h"
#include "host/cli/Summary.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

// The file may have been read under another name, or only since it was staged.
void RefuseWritingOverAnInput(TextView path) {
    if (const auto input = ReadEarlier(path))
        throw UsageError(ToUtf8(path) + " would write over the input " + ToUtf8(*input) +
                         "; name an output elsewhere");
}

[[noreturn]] void WriteFailure(TextView path, HRESULT result) {
    throw Failure(path, result == STG_E_WRITEFAULT ? u"the file cannot be written" : Describe(result));
}

bool Exists(TextView path) {
    struct stat status {};
    return lstat(NativePath(path).c_str(), &status) == 0;
}

bool Rename(TextView from, TextView to) {
    return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

// The output that a test names in MAPWEAVE_TEST_UNREPLACEABLE is refused its move into place, as the system
// refuses a file marked so that nobody may replace it, which not every file system can mark.
bool IsHeldInPlace(TextView path) {
    static const char* const held = std::getenv("MAPWEAVE_TEST_UNREPLACEABLE");
    return held && FromUtf8(held) == path;
}

// Where the file is staged: in its folder, as it is named, so that the move into place is one rename.
String FolderFor(TextView path) {
    return ResolvePath(FolderOf(path));
}

// A file that was moved in, and the earlier one that it replaced.
struct Placed {
    TextView path;
    std::unique_ptr<TemporaryPath> earlier;
};

void PutBack(std::vector<Placed>& placed) {
    for (auto file = placed.rbegin(); file != placed.rend(); ++file) {
        if (file->earlier) {
            Rename(file->earlier->Path(), file->path);
        } else {
            DeleteFileW(file->path);
        }
    }
    placed.clear();
}

// Linked rather than moved where the system lets it, so that the place is never empty.
std::unique_ptr<TemporaryPath> SetAside(TextView path) {
    if (!Exists(path)) return nullptr;
    auto earlier = std::make_unique<TemporaryPath>(u".old", FolderFor(path));
    const std::string from = NativePath(path), to = NativePath(earlier->Path());
    if (link(from.c_str(), to.c_str()) != 0 && rename(from.c_str(), to.c_str()) != 0) return nullptr;
    return earlier;
}

}  // namespace

StagedFiles::StagedFiles(String root) : m_root(std::move(root)) {}

// The folders as they are named, from the outermost below the root in, not as links lead.
void StagedFiles::RefuseLinkedFolders(TextView folder) const {
    const String within = JoinPath(m_root, u"");
    if (m_root.empty() || !folder.starts_with(within)) return;
    for (size_t end = folder.find(u'/', within.size());; end = folder.find(u'/', end + 1)) {
        const TextView part = folder.substr(0, end);
        struct stat status {};
        if (lstat(NativePath(part).c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            throw Failure(part, u"this folder is a symbolic link, and the output is written through none");
        if (end == TextView::npos) return;
    }
}

StagedFiles::~StagedFiles() {
    m_entries.clear();
    const Uninterrupted whole;
    m_undo.Dismiss();
    RemoveMadeFolders();
}

void StagedFiles::RemoveMadeFolders() {
    for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
        RemoveIfEmpty(*folder);
}

void StagedFiles::MakeFoldersFor(TextView path) {
    RefuseLinkedFolders(FolderOf(path));
    // The folders that are missing, from the outermost in.
    std::vector<String> missing;
    for (String folder = FolderOf(path); !folder.empty() && !FolderExists(folder);
         folder = FolderOf(folder)) {
        missing.insert(missing.begin(), folder);
        if (FolderOf(folder) == folder) break;
    }
    const Uninterrupted recording;
    for (const String& folder : missing) {
        if (KindOf(folder) == PathKind::File) throw Failure(folder, u"this is a file, not a folder");
        if (mkdir(NativePath(folder).c_str(), 0777) != 0) {
            const int error = errno;
            if (error != EEXIST || !FolderExists(folder))
                throw Failure(folder, u"the folder cannot be created: " + SystemReason(error));
        }
        m_madeFolders.push_back(folder);
    }
}

String StagedFiles::Prepare(TextView path) {
    if (StopRequested()) throw Failure(path, Describe(E_ABORT));
    const PathKind kind = KindOf(path);
    if (kind == PathKind::Folder) throw Failure(path, u"this is a folder, not a file");
    if (kind == PathKind::Other) throw Failure(path, u"the file cannot be written");
    RefuseWritingOverAnInput(path);
    if (const HRESULT result = CheckReplaceable(path); FAILED(result)) WriteFailure(path, result);
    MakeFoldersFor(path);
    return FolderFor(path);
}

void StagedFiles::Add(TextView path, ByteView content) {
    Add(path, [&](std::ostream& file) { file << AsChars(content); });
}

void StagedFiles::Add(TextView path, const std::function<void(std::ostream&)>& write) {
    // The staged name is new, so it is written in place: a failed write leaves only what the stage removes.
    auto staged = std::make_unique<TemporaryPath>(u".tmp", Prepare(path));
    if (const HRESULT result = AppendToFile(staged->Path(), write); FAILED(result))
        WriteFailure(path, result);
    Staged(path, std::move(staged));
}

void StagedFiles::AddMade(TextView path, const std::function<void(TextView staged)>& make) {
    auto staged = std::make_unique<TemporaryPath>(u".tmp", Prepare(path));
    make(staged->Path());
    if (KindOf(staged->Path()) != PathKind::File) WriteFailure(path, STG_E_WRITEFAULT);
    Staged(path, std::move(staged));
}

void StagedFiles::Staged(TextView path, std::unique_ptr<TemporaryPath> staged) {
    KeepPermissions(path, staged->Path());
    m_entries.push_back({String(path), std::move(staged)});
    SignalPoint("staging");
}

std::vector<String> StagedFiles::Commit() {
    const Uninterrupted whole;
    for (const Entry& entry : m_entries) {
        RefuseWritingOverAnInput(entry.path);
        RefuseLinkedFolders(FolderOf(entry.path));
    }

    // Each file but the last sets aside the one that it replaces, to be put back if a later one fails. The
    // last replaces its own in the one rename that commits them all, and a failed rename leaves it as it was.
    std::vector<Placed> placed;
    for (const Entry& entry : m_entries) {
        const bool last = &entry == &m_entries.back();
        if (last) {
            SignalPoint("committing");
            if (StopRequested()) {
                PutBack(placed);
                throw Failure(entry.path, Describe(E_ABORT));
            }
        }
        auto earlier = last ? nullptr : SetAside(entry.path);
        if (!last && !earlier && Exists(entry.path)) {
            PutBack(placed);
            WriteFailure(entry.path, STG_E_WRITEFAULT);
        }
        if (IsHeldInPlace(entry.path) || !Rename(entry.staged->Path(), entry.path)) {
            if (earlier) Rename(earlier->Path(), entry.path);
            PutBack(placed);
            WriteFailure(entry.path, STG_E_WRITEFAULT);
        }
        entry.staged->Keep();
        placed.push_back({entry.path, std::move(earlier)});
    }

    std::vector<String> paths;
    for (const Entry& entry : m_entries) {
        NoteWritten(entry.path);
        paths.push_back(entry.path);
    }
    m_entries.clear();
    return paths;
}

}  // namespace cli
