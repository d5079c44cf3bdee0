#pragma once

#include <memory>

#include "model/cim/definitions.h"
#include "model/library/converters.h"
#include "model/library/results.h"

class TemporaryPath;

namespace cli {

// A command's files, written beside their places and moved in only when all are written, so that a failure
// leaves what was there. What was not moved in goes with this object, and so do the empty folders that it
// made.
class StagedFiles {
public:
    StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    ~StagedFiles();

    // These throw Failure.
    void Add(TextView path, ByteView content);
    std::vector<String> Commit();

private:
    struct Entry {
        String path;
        std::unique_ptr<TemporaryPath> staged;
    };
    std::vector<Entry> m_entries;
    std::vector<String> m_madeFolders;  // outer first
};

// The library's main converter, which Ctrl-C can stop, and a repository for it to store into.
class Run {
public:
    Run();

    // One line on standard error for each result that the converter holds now.
    void ReportResults() const;

    // The repository's files, below the folder.
    void StageRepository(TextView folder, StagedFiles& files) const;

    const Ref<IDocumentConverter> converter;
    const Ref<ICIMRepository> repository;
};

void RemoveIfEmpty(TextView folder);

// "warning: Roads: Layer uses a gradient fill". The code stands in for an empty message.
void ReportMessage(TextView type, TextView subject, TextView message, TextView code);

}  // namespace cli
