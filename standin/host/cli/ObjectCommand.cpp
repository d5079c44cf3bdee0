#include "com/Creation.h"
#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Run.h"
#include "host/cli/Signals.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/library/contexts.h"
#include "model/older/layers.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

// Layers are only stored within a map, and a group names its children by where they are stored.
void AddMapContext(IDocumentConverter* converter) {
    const auto context = Create<IConverterContextMap>(CLSID_ConverterContextMap);
    context->PutCIMMap(Create<CIMMap>());
    converter->AddContexts(nullptr, context);
}

bool HoldsMoreThan(ICIMRepository* repository, IUnknown* result) {
    for (const auto& definition : repository->GetDefinitions()->Items()) {
        if (!IsSameObject(definition, result)) return true;
    }
    return Query<ITargetStore>(repository)->GetContentURIs()->Count() > 0;
}

// The folder beside the output. It is also the workspace for data that the conversion copies, so it has to
// exist beforehand; one that was made in vain goes again, also where a signal ends the program.
class PartsFolder {
public:
    explicit PartsFolder(TextView out) : given(WithExtension(out, u".parts")), path(ResolvePath(given)) {
        // Made and noted at once, so that a signal that comes meanwhile finds it to take away.
        const Uninterrupted making;
        m_made = FolderExists(FolderOf(path)) && !FolderExists(path) && CreateFolder(path);
    }
    PartsFolder(const PartsFolder&) = delete;
    ~PartsFolder() { Withdraw(); }

    void Withdraw() const {
        if (m_made) RemoveIfEmpty(path);
    }

    const String given;  // as the user named the output, for the files' names
    const String path;   // whole, since the conversion may change the current folder

private:
    bool m_made = false;
    const Withdrawal m_undo{[this] { Withdraw(); }};
};

void ConvertObject(const Invocation& invocation) {
    const String& input = invocation.inputs.front();
    const Run run;
    const auto source = ReadObject(input);
    LeaveToTheEnd(source);
    if (Answers<ILayer>(source)) AddMapContext(run.converter);
    // The data that the conversion copies goes into the folder of the parts, so it is made first.
    StagedFiles files;
    files.MakeFoldersFor(invocation.out);
    const PartsFolder parts(invocation.out);
    SignalPoint("preparing");
    run.repository->Location()->SetWorkspacePath(parts.path);
    WorkspaceSnapshot workspace(parts.path);
    // Undone before the folder's own withdrawal, which takes the folder away only once it is empty.
    Withdrawal undo([&] { workspace.Restore(); });

    Ref<IUnknown> result;
    const HRESULT status = run.converter->ConvertObject(source, run.repository, StemOf(input),
                                                        kCurrentDocumentVersion, result.Put());
    // The library names a layer that no converter takes in a result of its own, which is then the reason of
    // the failure rather than a second line for the one fault.
    const bool untaken =
        !result && status != E_ABORT && !Query<IConverterAdmin>(run.converter)->FindConverter(source);
    const std::vector<String> reasons = run.ReportResults(untaken ? source.Get() : nullptr);
    if (status == E_ABORT) throw Failure(input, Describe(status));
    if (untaken)
        throw Failure(input,
                      reasons.empty() ? u"no converter takes this kind of object" : Join(reasons, u"; "));
    if (FAILED(status)) throw Failure(input, Describe(status));
    if (!result) throw Failure(input, u"the object has no counterpart in the newer model");
    LeaveToTheEnd(result);

    if (HoldsMoreThan(run.repository, result)) run.StageRepository(parts.given, files);
    files.Add(invocation.out, AsBytes(model::WriteJson(result)));
    const Uninterrupted whole;
    files.Commit();
    workspace.Keep();
    undo.Dismiss();
}

const Registration kObject({
    .name = "object",
    .description = "Convert one symbol, colour, renderer, layer, map or layout",
    .input = {"OBJECT.json", "The object in its JSON form"},
    .outDescription =
        "The JSON file to write; what it names by URI goes into a folder named after it without its "
        "ending: out.parts for out.json",
    .options = {},
    .run = ConvertObject,
});

}  // namespace
}  // namespace cli
