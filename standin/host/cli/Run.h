#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/cli/StagedFiles.h"
#include "model/cim/definitions.h"
#include "model/library/converters.h"
#include "model/library/results.h"

namespace cli {

// The datasets that a conversion copies into the workspace of a folder as it goes. Unless the run is kept,
// Restore takes them away again and puts back what the folder held before.
class WorkspaceSnapshot {
public:
    explicit WorkspaceSnapshot(TextView folder);
    WorkspaceSnapshot(const WorkspaceSnapshot&) = delete;
    ~WorkspaceSnapshot() { Restore(); }

    void Keep() { m_kept = true; }
    void Restore();

private:
    const String m_file;
    std::optional<Bytes> m_before;
    bool m_kept = false;
};

// The library's main converter, which Ctrl-C can stop, and a repository for it to store into.
class Run {
public:
    Run();
    Run(const Run&) = delete;

    // Called each time the converter has done a map or a layer, and at some other points.
    void OnEachStep(std::function<void()> step);

    // One line on standard error for each result that the converter holds now, but for those about
    // `withheld`, whose messages are handed back for the caller to say on a line of its own.
    std::vector<String> ReportResults(IUnknown* withheld = nullptr) const;

    // The repository's files, below the folder.
    void StageRepository(TextView folder, StagedFiles& files) const;

    const Ref<IDocumentConverter> converter;
    const Ref<ICIMRepository> repository;

private:
    // Shared with the converter's cancel object, which may outlive this.
    const std::shared_ptr<std::function<void()>> m_step = std::make_shared<std::function<void()>>();
};

void RemoveIfEmpty(TextView folder);

// "warning: Roads: Layer uses a gradient fill". The code stands in for an empty message.
void ReportMessage(TextView type, TextView subject, TextView message, TextView code);

}  // namespace cli
