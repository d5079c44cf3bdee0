#include "platform/runtime/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "com/Format.h"
#include "com/Guid.h"
#include "platform/runtime/Paths.h"

namespace fs = std::filesystem;

namespace {

String EnvironmentPath(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return FromUtf8(value && *value ? value : fallback);
}

}  // namespace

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

HRESULT ReadFileStart(TextView path, size_t count, Bytes& content) {
    const auto size = FileSize(path);
    if (!size) return STG_E_FILENOTFOUND;
    std::ifstream file(NativePath(path), std::ios::binary);
    if (!file) return E_ACCESSDENIED;
    return Guarded([&] {
        content.resize(std::min<uint64_t>(*size, count));
        return file.read(reinterpret_cast<char*>(content.data()), std::ssize(content)) ? S_OK
                                                                                       : STG_E_READFAULT;
    });
}

HRESULT ReplaceFile(TextView path, ByteView content) {
    return ReplaceFile(path, [&](std::ostream& file) { file << AsChars(content); });
}

HRESULT ReplaceFile(TextView path, const std::function<void(std::ostream&)>& write) {
    // Renaming over a device such as /dev/null would put an ordinary file in its place.
    std::error_code error;
    if (fs::is_other(NativePath(path), error)) return E_ACCESSDENIED;

    const TemporaryPath beside(u".tmp", FolderOf(ResolvePath(path)));
    std::ofstream file(NativePath(beside.Path()), std::ios::binary);
    if (!file) return E_ACCESSDENIED;
    write(file);
    file.close();
    if (!file) return STG_E_WRITEFAULT;

    fs::rename(NativePath(beside.Path()), NativePath(path), error);
    return error ? STG_E_WRITEFAULT : S_OK;
}

HRESULT AppendToFile(TextView path, ByteView content) {
    std::ofstream file(NativePath(path), std::ios::binary | std::ios::app);
    if (!file) return E_ACCESSDENIED;
    file.write(AsChars(content).data(), std::ssize(content)).flush();
    return file ? S_OK : STG_E_WRITEFAULT;
}

bool MoveFileW(TextView from, TextView to) {
    std::error_code error;
    if (fs::exists(NativePath(to), error)) return false;
    fs::rename(NativePath(from), NativePath(to), error);
    return !error || (CopyFileW(from, to) && DeleteFileW(from));
}

bool CopyFileW(TextView from, TextView to) {
    std::error_code error;
    return fs::copy_file(NativePath(from), NativePath(to), error);
}

bool DeleteFileW(TextView path) {
    return unlink(NativePath(path).c_str()) == 0;
}

bool CreateFolder(TextView path) {
    std::error_code error;
    fs::create_directories(NativePath(path), error);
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

String TemporaryFolder() {
    const String folder = JoinPath(EnvironmentPath("TMPDIR", "/tmp"), Format(u"mapweave-%u", geteuid()));
    const std::string native = NativePath(folder);
    mkdir(native.c_str(), S_IRWXU);

    // Anyone can make this name first, to read what is put there or to plant files in it.
    struct stat status {};
    const bool own = lstat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                     status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return own ? folder : String();
}

TemporaryPath::TemporaryPath(TextView extension, TextView folder) {
    if (!folder.empty()) m_path = JoinPath(folder, Trim(GuidText(NewGuid()), u"{}")) += extension;
}

TemporaryPath::~TemporaryPath() {
    std::error_code error;
    if (!m_path.empty() && !m_kept) fs::remove_all(NativePath(m_path), error);
}
