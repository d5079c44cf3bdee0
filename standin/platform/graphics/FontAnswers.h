#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/Result.h"
#include "com/Text.h"
#include "platform/graphics/Fonts.h"

// The fonts that the font configuration chose, kept in a file of the user's between runs: opening the font
// library and reading its configuration costs a run that draws a text more than all the rest of it, and
// reading every rule of it, for a family that is not installed, several times that. An answer holds only
// while every file and folder that the configuration was read from, and every font and cache folder, is as it
// was when the answer was given, in the same context (the variables of the environment that the library
// reads, and what chooses the library itself).
namespace fonts {

// A path as the system saw it, through symbolic links; `error` is the system's error number where it saw
// none, such as ENOENT for a path that is missing, whose coming is then a change too.
struct PathStamp {
    std::string path;
    int32_t error = 0;
    uint32_t mode = 0;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds since 1970
    bool operator==(const PathStamp&) const = default;
};

PathStamp StampOf(const std::string& path);
// Of a file as opened, named by `path`.
PathStamp StampOf(const std::string& path, int descriptor);

// The metrics of the font's face, which hold while its file and the font library are as they were stamped
// when the face was read: the file as the library opened it, and the library as opened, first, then every
// other place where the loader looks for it, found or not.
struct KeptMetrics {
    FaceMetrics face;
    PathStamp file;
    std::vector<PathStamp> library;
    bool operator==(const KeptMetrics&) const = default;
};

// What the configuration answers to a request: the font's file, its number among the fonts of that file, and
// the family names that the font has; with the metrics of its face where it was read.
struct FontAnswer {
    std::string file;
    int32_t index = 0;
    std::vector<std::string> families;
    std::optional<KeptMetrics> metrics;
    bool operator==(const FontAnswer&) const = default;
};
std::vector<PathStamp> StampsOf(const std::vector<std::string>& paths);

class FontAnswers {
public:
    static constexpr size_t kMostAnswers = 256;
    static constexpr size_t kMostStamps = 4'096;
    static constexpr size_t kMostBytes = 256 * 1'024;

    FontAnswers(std::string context, std::vector<PathStamp> stamps)
        : m_context(std::move(context)), m_stamps(std::move(stamps)) {}

    // Nothing where the file is missing, unreadable, not the user's own or in a folder that others may write,
    // malformed, over kMostBytes, of another context, or stale.
    static std::optional<FontAnswers> Read(const String& file, const std::string& context);

    const std::vector<PathStamp>& Stamps() const { return m_stamps; }
    const FontAnswer* Find(const std::string& request) const;

    // The oldest answer goes where there are kMostAnswers.
    void Add(const std::string& request, const FontAnswer& answer);

    // Through a file beside it, renamed into place, in a folder that only the user may enter, made where it
    // is missing. Answers go, the oldest first, until the file holds at most kMostBytes.
    HRESULT Write(const String& file) const;

private:
    std::string m_context;
    std::vector<PathStamp> m_stamps;
    std::vector<std::pair<std::string, FontAnswer>> m_answers;  // the oldest first
};

// $XDG_CACHE_HOME/mapweave/font-answers, or in ~/.cache where that variable names no absolute folder; empty
// without an absolute home folder either.
String FontAnswersFile();

}  // namespace fonts
