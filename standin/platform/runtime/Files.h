#pragma once

#include <functional>
#include <iosfwd>

#include "com/Bytes.h"
#include "com/Text.h"

// What a document answers when it is opened from a path without a file.
inline constexpr HRESULT kNoSuchDocument = MakeResult(0x8004035A);

bool FileExists(TextView path);
bool FolderExists(TextView path);

// Nothing when the path is no regular file.
std::optional<uint64_t> FileSize(TextView path);

// STG_E_FILENOTFOUND unless the path is a regular file; a device or pipe might never end.
HRESULT ReadFile(TextView path, Bytes& content);

// The first `count` bytes, or the whole file where it is shorter.
HRESULT ReadFileStart(TextView path, size_t count, Bytes& content);

// Writes beside the file and renames, so a failure leaves an existing file as it was.
HRESULT ReplaceFile(TextView path, ByteView content);
HRESULT ReplaceFile(TextView path, const std::function<void(std::ostream&)>& write);

// Makes the file when there is none.
HRESULT AppendToFile(TextView path, ByteView content);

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

// A folder below $TMPDIR that only this user can enter; empty when there can be none.
String TemporaryFolder();

// An unused path, whose file or folder is removed with this object.
class TemporaryPath {
public:
    explicit TemporaryPath(TextView extension = {}, TextView folder = TemporaryFolder());
    TemporaryPath(const TemporaryPath&) = delete;
    ~TemporaryPath();

    const String& Path() const { return m_path; }

    // What is at the path stays after all.
    void Keep() { m_kept = true; }

private:
    String m_path;
    bool m_kept = false;
};
