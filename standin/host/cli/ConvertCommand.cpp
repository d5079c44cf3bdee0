#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/DocumentFaults.h"
#include "host/cli/Run.h"
#include "host/cli/Signals.h"
#include "model/core/basics.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Dom.h"

namespace cli {
namespace {

// The run's results are gone when it returns; the log is what is left of them.
void ReportLog(TextView path) {
    xml::Document log;
    log.LoadFile(path);
    for (const xml::Node& message : log.SelectNodes(u"//Message")) {
        const auto field = [&](TextView name) { return message.SelectSingleNode(name).Text(); };
        ReportMessage(ToLower(field(u"MessageType")), field(u"ComponentName"), field(u"Description"),
                      field(u"Code"));
    }
}

void ReportNewerVersion(IUnknown* extra) {
    const auto properties = Query<IPropertySet>(extra);
    if (const auto version =
            properties ? properties->GetProperty(u"DocumentVersion").AsText() : std::nullopt) {
        Report(u"warning: the file is of the newer version " + *version +
               u"; what is unknown here was left out");
    }
}

void ConvertDocument(const Invocation& invocation) {
    const String& input = invocation.inputs.front();
    const String& out = invocation.out;
    RequireFile(input);
    const bool outExisted = FolderExists(out);
    if (!CreateFolder(out)) throw Failure(out, u"the folder cannot be created");

    const Run run;
    // The conversion may change the current folder.
    run.repository->Location()->SetHomeFolder(ResolvePath(out) + u'/');
    run.repository->Location()->SetWorkspacePath(ResolvePath(out));
    WorkspaceSnapshot workspace(ResolvePath(out));
    Query<IConverterAdminImpl>(run.converter)->PutPrepareResultsEnabled(true);
    Query<IConverterAdmin>(run.converter)->PutConversionValue(kConversionWithMetadata);
    BString log;
    Ref<IUnknown> result;
    Ref<IUnknown> extra;

    // A run that fails, or that a signal ends, leaves the folder as it was, without a new log.
    const auto withdrawData = [&] {
        workspace.Restore();
        if (!outExisted) RemoveIfEmpty(out);
    };
    const auto withdrawLog = [&] {
        DeleteFileW(log);
        RemoveIfEmpty(FolderOf(log));
    };
    Withdrawal undoData(withdrawData);
    const HRESULT status = run.converter->ConvertDocument(
        input, run.repository, StemOf(input), kCurrentDocumentVersion, log.Put(), result.Put(), extra.Put());
    Withdrawal undoLog(withdrawLog);
    const auto withdraw = [&] {
        const Uninterrupted whole;
        withdrawLog();
        withdrawData();
    };

    const auto definitions = Query<IDefinitionList>(result);
    if (FAILED(status) || !definitions || definitions->Count() == 0) {
        withdraw();
        ExplainFailure(input, status);
    }
    std::vector<String> written;
    try {
        StagedFiles files;
        run.StageRepository(out, files);
        const Uninterrupted whole;
        written = files.Commit();
        workspace.Keep();
        undoLog.Dismiss();
        undoData.Dismiss();
    } catch (...) {
        withdraw();
        throw;
    }
    ReportLog(log);
    ReportNewerVersion(extra);
    for (const String& path : written) Print(u"wrote " + path);
    if (FileExists(log)) {
        Print(u"log: " + JoinPath(JoinPath(out, FileNameOf(FolderOf(log))), FileNameOf(log)));
    } else {
        Report(u"warning: the import log cannot be written");
    }
}

const Registration kConvert({
    .name = "convert",
    .description = "Convert a document into CIM definitions",
    .input = {"DOCUMENT",
              "A map (.pld), globe (.tgk) or scene (.rvk) document, or a map (.mirel), layout (.qorb) or "
              "report (.ustd) file"},
    .outDescription = "The folder for the definitions, as JSON files, and for ImportLog/",
    .options = {},
    .run = ConvertDocument,
    .outValue = "DIR",
});

}  // namespace
}  // namespace cli
