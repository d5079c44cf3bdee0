/*
 * Gathers what a command writes, logs and reports in one tally for the whole process, and words
 * the closing line from it. The noting and counting functions only change the tally and
 * SummaryLine only reads it, so whatever is noted after that call is absent from the line. Nothing
 * resets the tally between uses.
 */
#include "host/cli/Summary.h"

#include <algorithm>

#include "com/Format.h"
#include "host/cli/Command.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

struct Tally {
    bool verbose = false;
    std::vector<String> written;
    String log;
    int errors = 0;
    int warnings = 0;
};

Tally& Current() {
    static Tally tally;
    return tally;
}

String Counted(int count, TextView noun) {
    // Only 1 takes the singular, so zero reads "0 errors".
    return Format(u"%d %s%s", count, noun, count == 1 ? u"" : u"s");
}

// The innermost folder that holds them all.
String CommonFolder(const std::vector<String>& paths) {
    // Needs at least one path. For out/a/x.png and out/b/y.png it starts at out/a, which lacks the
    // second file, and climbs to out.
    String folder = FolderOf(paths.front());
    while (!folder.empty() &&
           !std::ranges::all_of(paths, [&](const String& path) { return IsInsideFolder(path, folder); })) {
        const String outer = FolderOf(folder);
        // A folder that is its own outer folder would keep the loop going for ever.
        if (outer == folder) break;
        folder = outer;
    }
    return folder.empty() ? String(u".") : folder;
}

}  // namespace

void ListEveryFile(bool verbose) {
    Current().verbose = verbose;
}

void NoteWritten(TextView path) {
    // A path noted twice counts as two files.
    Current().written.emplace_back(path);
    if (Current().verbose) Print(u"wrote " + String(path));
}

void NoteLog(TextView path) {
    Current().log = path;
}

void CountMessage(TextView line) {
    if (line.starts_with(u"error: ")) ++Current().errors;
    if (line.starts_with(u"warning: ")) ++Current().warnings;
}

String SummaryLine() {
    const Tally& tally = Current();
    String line = tally.written.size() == 1 ? u"wrote " + tally.written.front()
                  : tally.written.empty()
                      ? String(u"wrote no file")
                      : Format(u"wrote %s in %s", Counted(int(tally.written.size()), u"file"),
                               CommonFolder(tally.written));
    line += u"; " + Counted(tally.errors, u"error") + u", " + Counted(tally.warnings, u"warning");
    if (!tally.log.empty()) line += u"; log: " + tally.log;
    return line;
}

}  // namespace cli
