/*
 * Prepares a converter and repository for one conversion, and passes on what the converter asks
 * and reports. Constructing a Run makes the first signal a mere request to stop, which the
 * converter learns when it next asks Interruption. Once it is done, the caller has its results
 * reported and the repository's files staged. WorkspaceSnapshot works apart from Run and has to be
 * taken before the conversion changes the folder.
 */
#include "host/cli/Run.h"

#include <unistd.h>

#include "com/ComObject.h"
#include "com/Creation.h"
#include "com/Format.h"
#include "host/cli/Command.h"
#include "host/cli/Signals.h"
#include "host/data/Workspaces.h"
#include "host/repository/Export.h"
#include "model/library/classes.h"
#include "platform/mapping/PrepareResults.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

// The library asks it after each map and layer, which makes it the place to tell how far the run has come.
class Interruption : public ComObject<ICancelObject> {
public:
    explicit Interruption(std::shared_ptr<std::function<void()>> step) : m_step(std::move(step)) {}

private:
    HRESULT ShouldGoOn(VARIANT_BOOL* goOn) override {
        // Comes before StopRequested is read, so that a signal sent here already counts in this
        // answer.
        SignalPoint("converting");
        if (*m_step) (*m_step)();
        return HandOut(!StopRequested(), goOn);
    }

    const std::shared_ptr<std::function<void()>> m_step;
};

Ref<IPrepareResultsUpdater> UpdaterOf(IDocumentConverter* converter) {
    return Query<IConverterAdmin>(converter)->GetDocumentContextObject();
}

TextView NameOf(ResultType type) {
    if (type == ResultType::Error) return u"error";
    return type == ResultType::Information ? u"information" : u"warning";
}

void ReportResult(IPrepareResult* result) {
    const auto [layer, code] = ResultUtil::GetLayerAndCode(result);
    ReportMessage(NameOf(result->GetType()), layer ? layer->Name() : String(), result->GetMessage(),
                  Format(u"%05d", code));
}

}  // namespace

Run::Run() : converter(Create<IDocumentConverter>(CLSID_Mapweave)), repository(Create<CIMRepository>()) {
    // Checked before the signal handling changes, so a failure here leaves the first signal still
    // ending the program.
    if (!converter || !UpdaterOf(converter)) throw Failure(u"Mapweave", u"the converter cannot be created");
    StopOnFirstSignal();
    UpdaterOf(converter)->PutObject(MakeObject<Interruption>(m_step));
}

void Run::OnEachStep(std::function<void()> step) {
    *m_step = std::move(step);
}

std::vector<String> Run::ReportResults(IUnknown* withheld) const {
    std::vector<String> messages;
    const auto results = UpdaterOf(converter)->GetResults();
    for (int32_t i = 0; i < results->GetCount(); ++i) {
        const auto result = results->GetElement(i);
        const auto [layer, code] = ResultUtil::GetLayerAndCode(result);
        // Compared by identity, so another layer of the same name is still reported; so is a
        // result that has no layer.
        if (withheld && layer && IsSameObject(layer, withheld)) {
            messages.push_back(Format(u"%s: %s", layer->Name(), result->GetMessage()));
        } else {
            ReportResult(result);
        }
    }
    return messages;
}

void Run::StageRepository(TextView folder, StagedFiles& files) const {
    host::ExportRepository(repository, [&](const host::RepositoryFile& file) {
        files.Add(JoinPath(folder, file.path), file.content);
    });
}

// An unset m_before, as where there was no file, makes Restore delete the file; an empty file
// counts as content.
WorkspaceSnapshot::WorkspaceSnapshot(TextView folder) : m_file(host::WorkspaceContentFile(folder)) {
    if (Bytes content; FileExists(m_file) && SUCCEEDED(ReadFile(m_file, content)))
        m_before = std::move(content);
}

void WorkspaceSnapshot::Restore() {
    if (m_kept) return;
    // Also marks the work as done, so the destructor does nothing after an earlier Restore.
    m_kept = true;
    if (!m_before) {
        DeleteFileW(m_file);
        return;
    }
    if (Bytes now; FAILED(ReadFile(m_file, now)) || now != *m_before) ReplaceFile(m_file, *m_before);
}

void RemoveIfEmpty(TextView folder) {
    // rmdir refuses a folder that still holds something, so no separate check is needed.
    rmdir(NativePath(folder).c_str());
}

// With an empty message, code 00007 and subject Roads, a warning reads "warning: Roads: result
// 00007"; an empty subject drops its colon too.
void ReportMessage(TextView type, TextView subject, TextView message, TextView code) {
    Report(Format(u"%s: %s%s%s", type, subject, subject.empty() ? u"" : u": ",
                  message.empty() ? Format(u"result %s", code) : String(message)));
}

}  // namespace cli
