/*
 * Takes paths apart and joins them as text, with either slash as a separator. The disk is
 * consulted only to resolve a path, which the test for lying inside a folder builds on.
 */
#include "platform/runtime/Paths.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr TextView kSeparators = u"/\\";

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

}  // namespace

std::string NativePath(TextView path) {
    std::string native = ToUtf8(path);
    std::ranges::replace(native, '\\', '/');
    // The system would stop at a zero, and so open another file than the one that the caller checked.
    std::ranges::replace(native, '\0', '_');
    return native;
}

String JoinPath(TextView folder, TextView name) {
    String path(folder);
    if (!path.empty() && !IsSeparator(path.back())) path += u'/';
    return path += name;
}

String FolderOf(TextView path) {
    const size_t separator = path.find_last_of(kSeparators);
    // At least one character stays, so "/a" gives "/" and not an empty folder.
    return separator == TextView::npos ? String() : String(path.substr(0, std::max<size_t>(separator, 1)));
}

String FileNameOf(TextView path) {
    return String(path.substr(path.find_last_of(kSeparators) + 1));
}

String StemOf(TextView path) {
    const String name = FileNameOf(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty stem.
    return name.substr(0, name.rfind(u'.'));
}

String ExtensionOf(TextView path) {
    return FileNameOf(path).substr(StemOf(path).size());
}

String WithExtension(TextView path, TextView extension) {
    return String(path.substr(0, path.size() - ExtensionOf(path).size())) += extension;
}

bool IsAbsolutePath(TextView path) {
    return (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == u':');
}

bool PathIsURLW(TextView path) {
    const size_t end = ToLower(path).find_first_not_of(u"abcdefghijklmnopqrstuvwxyz0123456789+-.");
    // A scheme needs two characters or more, so a path that begins with the drive "C:" is no URL.
    return end != String::npos && end >= 2 && path[end] == u':';
}

String ResolvePath(TextView path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path.empty() ? "." : NativePath(path), error);
    // Links are followed in the part that exists and the rest is tidied as text, so a missing file
    // resolves too.
    const auto resolved = std::filesystem::weakly_canonical(absolute, error);
    return FromUtf8((error ? absolute.lexically_normal() : resolved).string());
}

bool IsInsideFolder(TextView path, TextView folder) {
    // The separator added to the folder keeps "/a/bc" from counting as inside "/a/b".
    return ResolvePath(path).starts_with(JoinPath(ResolvePath(folder), u""));
}
