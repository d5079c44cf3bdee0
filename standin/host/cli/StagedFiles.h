#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include "com/Bytes.h"
#include "com/Text.h"
#include "host/cli/Signals.h"

class TemporaryPath;

namespace cli {

// A command's files, written beside their places and moved in only when all are written, so that a failure
// or a signal leaves what was there. The missing folders of the places are made; what was not moved in goes
// with this object, and so do the empty folders that it made. Below `root`, where one is given, no folder may be
// a symbolic link: the files of an output folder stay inside it, as a link where a file goes is replaced too.
class StagedFiles {
public:
    explicit StagedFiles(String root = {});
    StagedFiles(const StagedFiles&) = delete;
    ~StagedFiles();

    // These throw Failure, or UsageError for a place that holds a file that the run read.
    void Add(TextView path, ByteView content);
    void Add(TextView path, const std::function<void(std::ostream&)>& write);
    // For a writer that opens the file by name; `make` gets the staged path, and throws when it fails.
    void AddMade(TextView path, const std::function<void(TextView staged)>& make);

    // Makes the missing folders of the path now, for a writer that needs them before its files are staged.
    void MakeFoldersFor(TextView path);
    // Throws Failure where the folder, or one between the root and it, is a symbolic link; for a folder that
    // another writer fills.
    void RefuseLinkedFolders(TextView folder) const;

    // All of the files, or none: a failure, or a request to stop that came before the last is in place, puts
    // back what was there and throws.
    std::vector<String> Commit();

private:
    struct Entry {
        String path;
        std::unique_ptr<TemporaryPath> staged;
    };
    String Prepare(TextView path);
    void Staged(TextView path, std::unique_ptr<TemporaryPath> staged);

    void RemoveMadeFolders();

    const String m_root;
    std::vector<Entry> m_entries;
    std::vector<String> m_madeFolders;  // outer first
    Withdrawal m_undo{[this] { RemoveMadeFolders(); }};
};

}  // namespace cli
