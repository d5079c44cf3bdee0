#include "platform/runtime/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "com/Format.h"
#include "com/Guid.h"
#include "platform/runtime/Paths.h"

namespace fs = std::filesystem;

namespace {

String EnvironmentPath(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return FromUtf8(value && *value ? value : fallback);
}

// Each is guarded by its mutex, and never destroyed: a thread that takes signals may reach them while the
// program ends.
struct ReadFiles {
    std::mutex mutex;
    std::map<FileIdentity, String> names;
};
ReadFiles& FilesRead() {
    static auto* files = new ReadFiles;
    return *files;
}

void Note(const FileIdentity& identity, TextView path) {
    ReadFiles& files = FilesRead();
    const std::lock_guard lock(files.mutex);
    files.names.insert_or_assign(identity, String(path));
}

// Closed as it goes.
struct OpenFile {
    explicit OpenFile(int descriptor) : descriptor(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    ~OpenFile() {
        if (descriptor >= 0) close(descriptor);
    }

    const int descriptor;
};

struct LivePaths {
    std::mutex mutex;
    std::multiset<String> paths;
    // Those among the paths whose owner went without removing them, until another owner takes them over.
    std::multiset<String> handedOn;
    // The private folders that this process made, each taken away again once it is empty.
    std::set<std::string> madeFolders;
    bool closed = false;
    std::thread::id closer;  // whose clean-up goes on
};
LivePaths& TemporaryPaths() {
    static auto* paths = new LivePaths;
    return *paths;
}

std::atomic<int> g_waitingForTheEnd = 0;

// With the lock held; once the program ends, nothing more is made for its clean-up to miss, but by the thread
// that cleans up.
void HoldIfClosed(std::unique_lock<std::mutex>& lock) {
    if (!TemporaryPaths().closed || std::this_thread::get_id() == TemporaryPaths().closer) return;
    lock.unlock();
    WaitForTheEnd();
}

// Under the lock of the temporary paths, so that a clean-up that has looked finds nothing made after it.
template <typename Make>
auto Making(const Make& make) {
    std::unique_lock lock(TemporaryPaths().mutex);
    HoldIfClosed(lock);
    return make();
}

bool CopyNew(TextView from, TextView to) {
    std::error_code error;
    return fs::copy_file(NativePath(from), NativePath(to), error);
}

// Removes the private folders that this process made and that hold nothing: a run leaves the temporary folder
// as it found it. One that another run still fills stays, as does one that was there before.
void RemoveMadeFolders(LivePaths& live) {
    for (const std::string& folder : live.madeFolders) rmdir(folder.c_str());
}

// Made at the first private folder, so that it goes after it as the process ends.
struct MadeFoldersAtExit {
    ~MadeFoldersAtExit() {
        LivePaths& live = TemporaryPaths();
        const std::lock_guard lock(live.mutex);
        RemoveMadeFolders(live);
    }
};

void Forget(const String& path) {
    LivePaths& live = TemporaryPaths();
    const std::lock_guard lock(live.mutex);
    if (const auto found = live.paths.find(path); found != live.paths.end()) live.paths.erase(found);
}

// The permission bits of an existing file, which its replacement takes on.
std::optional<mode_t> PermissionsOf(TextView path) {
    struct stat status {};
    if (stat(NativePath(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return status.st_mode & 0777;
}

HRESULT WriteNew(TextView path, const std::function<void(std::ostream&)>& write, std::ios::openmode mode) {
    errno = 0;
    std::ofstream file;
    Making([&] { file.open(NativePath(path), std::ios::binary | mode); });
    // Some folders, such as those of /proc, answer that a file is missing when none can be made there.
    if (!file) return errno == ENOENT && FolderExists(FolderOf(path)) ? E_ACCESSDENIED : ResultOfError(errno);
    write(file);
    file.close();
    return file ? S_OK : ResultOfError(errno == 0 ? EIO : errno);
}

}  // namespace

HRESULT ResultOfError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return STG_E_PATHNOTFOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return E_ACCESSDENIED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return STG_E_MEDIUMFULL;
        default:
            return STG_E_WRITEFAULT;
    }
}

PathKind KindOf(TextView path) {
    struct stat status {};
    if (stat(NativePath(path).c_str(), &status) != 0) return PathKind::None;
    if (S_ISREG(status.st_mode)) return PathKind::File;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

std::optional<FileIdentity> IdentityOf(TextView path) {
    struct stat status {};
    if (stat(NativePath(path).c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

std::optional<String> ReadEarlier(TextView path) {
    const auto identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    std::optional<String> name;
    {
        ReadFiles& files = FilesRead();
        const std::lock_guard lock(files.mutex);
        if (const auto found = files.names.find(*identity); found != files.names.end()) name = found->second;
    }
    // A file that has gone since may have left its number to a new one.
    return name && IdentityOf(*name) == identity ? name : std::nullopt;
}

void NoteRead(TextView path) {
    if (const auto identity = IdentityOf(path)) Note(*identity, path);
}

void KeepPermissions(TextView replaced, TextView replacement) {
    if (const auto permissions = PermissionsOf(replaced))
        chmod(NativePath(replacement).c_str(), *permissions);
}

HRESULT CheckReplaceable(TextView path) {
    const auto permissions = PermissionsOf(path);
    if (!permissions) return S_OK;
    const bool writable = geteuid() == 0 ? (*permissions & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                                         : access(NativePath(path).c_str(), W_OK) == 0;
    return writable ? S_OK : kReadOnlyFile;
}

bool FileExists(TextView path) {
    return FileSize(path).has_value();
}

bool FolderExists(TextView path) {
    std::error_code error;
    return fs::is_directory(NativePath(path), error);
}

std::optional<uint64_t> FileSize(TextView path) {
    std::error_code error;
    const uint64_t size = fs::file_size(NativePath(path), error);
    return error ? std::nullopt : std::optional(size);
}

HRESULT ReadFile(TextView path, Bytes& content) {
    return ReadFileStart(path, SIZE_MAX, content);
}

// In one read of the system, where a stream would check, buffer and copy: a run that draws text reads some
// thirty files of the font configuration.
HRESULT ReadFileStart(TextView path, size_t count, Bytes& content) {
    const std::string native = NativePath(path);
    struct stat status {};
    // a device or pipe is not opened at all, since opening one may wait for a writer
    if (stat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return STG_E_FILENOTFOUND;
    const OpenFile file(open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.descriptor < 0 || fstat(file.descriptor, &status) != 0) return E_ACCESSDENIED;
    if (!S_ISREG(status.st_mode)) return STG_E_FILENOTFOUND;
    Note({uint64_t(status.st_dev), uint64_t(status.st_ino)}, path);
    return Guarded([&] {
        content.resize(std::min<uint64_t>(uint64_t(status.st_size), count));
        for (size_t done = 0; done < content.size();) {
            const ssize_t read = ::read(file.descriptor, content.data() + done, content.size() - done);
            if (read < 0 && errno == EINTR) continue;
            // a file that shrank since is not read in part
            if (read <= 0) return STG_E_READFAULT;
            done += size_t(read);
        }
        return S_OK;
    });
}

HRESULT ReplaceFile(TextView path, ByteView content) {
    return ReplaceFile(path, [&](std::ostream& file) { file << AsChars(content); });
}

HRESULT ReplaceFile(TextView path, const std::function<void(std::ostream&)>& write) {
    // Renaming over a device such as /dev/null would put an ordinary file in its place.
    std::error_code error;
    if (fs::is_other(NativePath(path), error)) return E_ACCESSDENIED;
    RETURN_IF_FAILED(CheckReplaceable(path));

    const String folder = FolderOf(ResolvePath(path));
    if (!FolderExists(folder)) return STG_E_PATHNOTFOUND;
    const TemporaryPath beside(u".tmp", folder);
    RETURN_IF_FAILED(WriteNew(beside.Path(), write, std::ios::trunc));
    KeepPermissions(path, beside.Path());

    const int failure = Making(
        [&] { return rename(NativePath(beside.Path()).c_str(), NativePath(path).c_str()) == 0 ? 0 : errno; });
    return failure == 0 ? S_OK : ResultOfError(failure);
}

HRESULT AppendToFile(TextView path, ByteView content) {
    return AppendToFile(path, [&](std::ostream& file) { file << AsChars(content); });
}

HRESULT AppendToFile(TextView path, const std::function<void(std::ostream&)>& write) {
    return WriteNew(path, write, std::ios::app);
}

bool MoveFileW(TextView from, TextView to) {
    return Making([&] {
        std::error_code error;
        if (fs::exists(NativePath(to), error)) return false;
        fs::rename(NativePath(from), NativePath(to), error);
        return !error || (CopyNew(from, to) && DeleteFileW(from));
    });
}

bool CopyFileW(TextView from, TextView to) {
    return Making([&] { return CopyNew(from, to); });
}

bool DeleteFileW(TextView path) {
    return unlink(NativePath(path).c_str()) == 0;
}

bool CreateFolder(TextView path) {
    Making([&] {
        std::error_code error;
        fs::create_directories(NativePath(path), error);
    });
    return FolderExists(path);
}

std::vector<String> ListFolder(TextView path) {
    std::vector<String> names;
    std::error_code error;
    for (fs::directory_iterator entry(NativePath(path), error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(FromUtf8(entry->path().filename().string()));
    }
    std::ranges::sort(names);
    return names;
}

String CurrentFolder() {
    std::error_code error;
    return FromUtf8(fs::current_path(error).string());
}

bool SetCurrentFolder(TextView path) {
    return chdir(NativePath(path).c_str()) == 0;
}

String DocumentsFolder() {
    return JoinPath(EnvironmentPath("HOME", "."), u"Documents");
}

String TemporaryFolderBase() {
    return EnvironmentPath("TMPDIR", "/tmp");
}

String TemporaryFolder() {
    const String folder = JoinPath(TemporaryFolderBase(), Format(u"mapweave-%u", geteuid()));
    const std::string native = NativePath(folder);
    {
        // Made and noted at once, so that a clean-up that comes meanwhile waits for it and finds it.
        LivePaths& live = TemporaryPaths();
        std::unique_lock lock(live.mutex);
        HoldIfClosed(lock);
        if (mkdir(native.c_str(), S_IRWXU) == 0) {
            static const MadeFoldersAtExit atExit;
            live.madeFolders.insert(native);
        }
    }

    // Anyone can make this name first, to read what is put there or to plant files in it.
    struct stat status {};
    const bool own = lstat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                     status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return own ? folder : String();
}

TemporaryPath::TemporaryPath(TextView extension, TextView folder) {
    if (folder.empty()) return;
    m_path = JoinPath(folder, Trim(GuidText(NewGuid()), u"{}")) += extension;
    LivePaths& live = TemporaryPaths();
    std::unique_lock lock(live.mutex);
    HoldIfClosed(lock);
    live.paths.insert(m_path);
}

TemporaryPath::TemporaryPath(TextView path, Given) : m_path(path) {
    if (m_path.empty()) return;
    LivePaths& live = TemporaryPaths();
    std::unique_lock lock(live.mutex);
    HoldIfClosed(lock);
    if (const auto found = live.handedOn.find(m_path); found != live.handedOn.end()) {
        live.handedOn.erase(found);
    } else {
        live.paths.insert(m_path);
    }
}

TemporaryPath TemporaryPath::At(TextView path) {
    return TemporaryPath(path, Given{});
}

TemporaryPath::~TemporaryPath() {
    if (m_path.empty() || m_kept) return;
    std::error_code error;
    fs::remove_all(NativePath(m_path), error);
    Forget(m_path);
}

void TemporaryPath::Keep() {
    if (!m_kept && !m_path.empty()) Forget(m_path);
    m_kept = true;
}

void TemporaryPath::HandOn() {
    if (m_kept || m_path.empty()) return;
    LivePaths& live = TemporaryPaths();
    const std::lock_guard lock(live.mutex);
    live.handedOn.insert(m_path);
    m_kept = true;
}

void RemoveTemporaryPaths() {
    LivePaths& live = TemporaryPaths();
    const std::lock_guard lock(live.mutex);
    for (const String& path : live.paths) {
        std::error_code error;
        fs::remove_all(NativePath(path), error);
    }
    // Still listed, so that a later clean-up removes again what a thread made there meanwhile.
    RemoveMadeFolders(live);
}

void CloseTemporaryPaths() {
    LivePaths& live = TemporaryPaths();
    const std::lock_guard lock(live.mutex);
    live.closed = true;
    live.closer = std::this_thread::get_id();
}

void WaitForTheEnd() {
    g_waitingForTheEnd.fetch_add(1);
    g_waitingForTheEnd.notify_all();
    for (;;) pause();
}

void AwaitAThreadWaitingForTheEnd() {
    g_waitingForTheEnd.wait(0);
}
