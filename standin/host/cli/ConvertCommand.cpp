#include <unistd.h>

#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Run.h"
#include "host/documents/DocumentFile.h"
#include "model/older/documents.h"
#include "model/older/layout.h"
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

// The library answers with a code alone, so the input is read once more to say what is wrong with it.
[[noreturn]] void ExplainFailure(TextView input, HRESULT status) {
    if (status == E_ABORT) throw Failure(input, Describe(status));
    ReadInput(input);
    if (EndsWithNoCase(input, u".style")) throw Failure(input, u"a style file holds nothing to convert");
    if (!EndsWithNoCase(input, u".pld"))
        throw Failure(input, u"this is no kind of document that can be converted");

    const auto document = Query<IHostMapDocument>(host::ReadDocumentFile(input, CLSID_MapDocument));
    if (document->MapCount() == 0) throw Failure(input, u"the document holds no map");
    if (!document->PageLayout()) throw Failure(input, u"the document holds no page layout");
    throw Failure(input, FAILED(status) ? Describe(status) : u"none of its maps can be converted");
}

void RemoveIfEmpty(TextView folder) {
    rmdir(NativePath(folder).c_str());
}

void ConvertDocument(const Invocation& invocation) {
    const String& input = invocation.inputs.front();
    const String& out = invocation.out;
    const bool outExisted = FolderExists(out);
    if (!CreateFolder(out)) throw Failure(out, u"the folder cannot be created");

    const Run run;
    // The conversion may change the current folder.
    run.repository->Location()->SetHomeFolder(ResolvePath(out) + u'/');
    run.repository->Location()->SetWorkspacePath(ResolvePath(out));
    Query<IConverterAdminImpl>(run.converter)->PutPrepareResultsEnabled(true);
    BString log;
    Ref<IUnknown> result;
    const HRESULT status = run.converter->ConvertDocumentSimple(
        input, run.repository, StemOf(input), kCurrentDocumentVersion, log.Put(), result.Put());
    ReportLog(log);

    const auto definitions = Query<IDefinitionList>(result);
    if (FAILED(status) || !definitions || definitions->Count() == 0) {
        DeleteFileW(log);
        RemoveIfEmpty(FolderOf(log));
        if (!outExisted) RemoveIfEmpty(out);
        ExplainFailure(input, status);
    }
    for (const String& path : run.WriteRepository(out)) Print(u"wrote " + path);
    if (FileExists(log)) {
        Print(u"log: " + JoinPath(JoinPath(out, FileNameOf(FolderOf(log))), FileNameOf(log)));
    } else {
        Report(u"warning: the import log cannot be written");
    }
}

const Registration kConvert({
    .name = "convert",
    .description = "Convert a document into CIM definitions",
    .input = {"DOCUMENT", "A map document (.pld)"},
    .outDescription = "The folder for the definitions, as JSON files, and for ImportLog/",
    .options = {},
    .run = ConvertDocument,
});

}  // namespace
}  // namespace cli
