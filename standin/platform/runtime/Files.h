#pragma once

#include <compare>
#include <functional>
#include <iosfwd>
#include <optional>

#include "com/Bytes.h"
#include "com/Text.h"

// What a document answers when it is opened from a path without a file.
inline constexpr HRESULT kNoSuchDocument = MakeResult(0x8004035A);
// A file that is to be replaced but that nobody may write.
inline constexpr HRESULT kReadOnlyFile = MakeResult(0x80071779);

enum class PathKind { None, File, Folder, Other };

// Through symbolic links; Other is a device, pipe or socket.
PathKind KindOf(TextView path);

// One file however it is named: through links, hard links, "." or "..".
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(TextView path);

// The readers below note each file that they open, so that a program can refuse to write over what it read.
// The name under which the same file was read, if it was.
std::optional<String> ReadEarlier(TextView path);
void NoteRead(TextView path);

bool FileExists(TextView path);
bool FolderExists(TextView path);

// Nothing when the path is no regular file.
std::optional<uint64_t> FileSize(TextView path);

// STG_E_FILENOTFOUND unless the path is a regular file; a device or pipe might never end.
HRESULT ReadFile(TextView path, Bytes& content);

// The first `count` bytes, or the whole file where it is shorter.
HRESULT ReadFileStart(TextView path, size_t count, Bytes& content);

// Writes beside the file and renames, so a failure leaves an existing file as it was. The new file keeps the
// permissions of the one that it replaces; one that nobody may write is refused with kReadOnlyFile. A missing
// folder is STG_E_PATHNOTFOUND, and a full disk STG_E_MEDIUMFULL.
HRESULT ReplaceFile(TextView path, ByteView content);
HRESULT ReplaceFile(TextView path, const std::function<void(std::ostream&)>& write);

// Makes the file when there is none.
HRESULT AppendToFile(TextView path, ByteView content);
HRESULT AppendToFile(TextView path, const std::function<void(std::ostream&)>& write);

// Gives `replacement` the permissions of `replaced`, where that is a file.
void KeepPermissions(TextView replaced, TextView replacement);

// The failure that the system's error number stands for.
HRESULT ResultOfError(int error);

// Refuses with kReadOnlyFile an existing file that nobody may write; root may, but a file that its owner made
// read-only is still meant to stay as it is.
HRESULT CheckReplaceable(TextView path);

// Neither overwrites an existing file.
bool MoveFileW(TextView from, TextView to);
bool CopyFileW(TextView from, TextView to);

bool DeleteFileW(TextView path);

// With its missing parents; true when the folder exists afterwards.
bool CreateFolder(TextView path);

// The names of what the folder holds, sorted.
std::vector<String> ListFolder(TextView path);

String CurrentFolder();
bool SetCurrentFolder(TextView path);

// "Documents" in the user's home folder; it need not exist.
String DocumentsFolder();

// A folder below $TMPDIR that only this user can enter; empty when there can be none. One that the process
// made is taken away as it ends, unless something is left in it.
String TemporaryFolder();
// $TMPDIR, or its default.
String TemporaryFolderBase();

// An unused path, whose file or folder is removed with this object, or by RemoveTemporaryPaths.
class TemporaryPath {
public:
    explicit TemporaryPath(TextView extension = {}, TextView folder = TemporaryFolder());
    TemporaryPath(const TemporaryPath&) = delete;
    ~TemporaryPath();

    // The same for a path that is given, as where a name of its own must be kept. One that another handed on
    // is taken over from it; an empty one stands for nothing.
    static TemporaryPath At(TextView path);

    const String& Path() const { return m_path; }

    // What is at the path stays after all.
    void Keep();

    // What is at the path outlives this object, for a caller that takes it over with At, but until then
    // RemoveTemporaryPaths still removes it, so that no moment is left between the two when a program that
    // is ended would leave it.
    void HandOn();

private:
    struct Given {};
    TemporaryPath(TextView path, Given);

    String m_path;
    bool m_kept = false;
};

// Removes what every TemporaryPath of the process holds, and the private folders that it made once they are
// empty, for a program that a signal ends before their owners go.
void RemoveTemporaryPaths();

// For a program that ends: from now on every thread but this one waits until the program has gone where it
// would make a TemporaryPath or the private folder, or a file or folder through the functions above, so that
// RemoveTemporaryPaths, called after this, leaves nothing that another thread was making meanwhile.
void CloseTemporaryPaths();

// Where a thread stops once the program has begun to end, as one that would make something for the end's
// clean-up to miss: it waits here until the program has gone.
[[noreturn]] void WaitForTheEnd();
// Until some thread waits so, for a test that lets a thread go on past the start of the end.
void AwaitAThreadWaitingForTheEnd();
