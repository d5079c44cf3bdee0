#include <algorithm>
#include <filesystem>
#include <optional>

#include "com/Format.h"
#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/DocumentFaults.h"
#include "host/cli/Progress.h"
#include "host/cli/Run.h"
#include "host/cli/Signals.h"
#include "host/cli/Summary.h"
#include "host/documents/DocumentFile.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/library/codes.h"
#include "model/older/documents.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Dom.h"

namespace cli {
namespace {

// The reason why a definition cannot be read waits beside the result that names it, under the same name as
// the log holds it. The results come in the order of the reasons, so the first of that name is the one.
std::optional<String> TakeReason(std::vector<MappingErrorUtil::ErrorMessage>& waiting, TextView name) {
    const auto found = std::ranges::find_if(waiting, [&](const auto& message) {
        return FAILED(message.code) && FromUtf8(xml::AllowedCharacters(message.source)) == name;
    });
    if (found == waiting.end()) return std::nullopt;
    String reason = found->text;
    waiting.erase(found);
    return reason;
}

// The run's results are gone when it returns; the log is what is left of them. A definition's reason is said
// on the line of its result, so that one fault is one error. That of a page, which the library does not give,
// is found in the document.
void ReportLog(TextView path, TextView document) {
    xml::Document log;
    log.LoadFile(path);
    auto waiting = MappingErrorUtil::TakeErrorMessages();
    // Read again only for a definition whose reason the library did not leave, and once.
    std::optional<std::optional<PageFault>> page;
    const String unread = Format(u"%05d", int32_t(ResultCode::DefinitionNotRead));
    for (const xml::Node& message : log.SelectNodes(u"//Message")) {
        const auto field = [&](TextView name) { return message.SelectSingleNode(name).Text(); };
        const String name = field(u"ComponentName");
        String description = field(u"Description");
        std::optional<String> reason = field(u"Code") == unread ? TakeReason(waiting, name) : std::nullopt;
        if (!reason && field(u"Code") == unread) {
            if (!page) page = FindPageFault(document);
            if (*page && FromUtf8(xml::AllowedCharacters((*page)->name)) == name)
                reason = std::exchange(*page, std::nullopt)->reason;
        }
        if (reason) {
            if (description.ends_with(u'.')) description.pop_back();
            description += u": " + *reason;
        }
        ReportMessage(ToLower(field(u"MessageType")), name, description, field(u"Code"));
    }
    // The others are reported with the library's other messages.
    for (const auto& message : waiting)
        MappingErrorUtil::SetErrorMsg(message.code, message.text, message.source, message.id);
}

void ReportNewerVersion(IUnknown* extra) {
    const auto properties = Query<IPropertySet>(extra);
    if (const auto version =
            properties ? properties->GetProperty(u"DocumentVersion").AsText() : std::nullopt) {
        Report(u"warning: the file is of the newer version " + *version +
               u"; what is unknown here was left out");
    }
}

struct Counts {
    int32_t maps = 0;
    int32_t layers = 0;
};

int32_t CountLayers(const std::vector<Ref<ILayer>>& layers) {
    int32_t count = 0;
    for (const auto& layer : layers) {
        const auto group = Query<ICompositeLayer>(layer);
        count += 1 + (group ? CountLayers(group->Layers()) : 0);
    }
    return count;
}

// The maps and layers of a map document, which are what takes long; none for a document of another kind or
// one that cannot be read, which the conversion will say.
std::optional<Counts> CountsIn(TextView path) {
    if (!EndsWithNoCase(path, u".pld")) return std::nullopt;
    try {
        const auto document = Query<IHostMapDocument>(host::ReadDocumentFile(path, CLSID_MapDocument));
        if (!document) return std::nullopt;
        Counts counts;
        for (const auto& map : document->Maps()) {
            ++counts.maps;
            counts.layers += CountLayers(map->Layers());
        }
        return counts;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "harbour.pld: 1 of 2 maps, 7 of 9 layers", by what the repository holds so far. Only what was stored since
// the last step is looked at, so that a run of many layers costs no more per step than one of few.
class ConversionProgress {
public:
    ConversionProgress(TextView input, ICIMRepository* repository)
        : m_name(FileNameOf(input)),
          m_stored(Query<IStoredDefinitions>(repository)),
          m_all(CountsIn(input)) {}

    void Step() {
        if (!m_stored) return;
        const int32_t end = m_stored->StoredCount();
        if (end > m_seen) {
            for (const auto& definition : m_stored->GetDefinitionsFrom(m_seen)->Items()) {
                if (Answers<ICIMMap>(definition)) ++m_done.maps;
                if (Answers<ICIMLayerDefinition>(definition)) ++m_done.layers;
            }
            m_seen = end;
        }
        // A definition stored again under another URI is seen twice.
        const auto part = [](int32_t count, std::optional<int32_t> all, TextView noun) {
            if (all) count = std::min(count, *all);
            return (all ? Format(u"%d of %d", count, *all) : Format(u"%d", count)) + u" " + String(noun) +
                   ((all ? *all : count) == 1 ? u"" : u"s");
        };
        m_line.Show(m_name + u": " +
                    part(m_done.maps, m_all ? std::optional(m_all->maps) : std::nullopt, u"map") + u", " +
                    part(m_done.layers, m_all ? std::optional(m_all->layers) : std::nullopt, u"layer"));
    }

private:
    const String m_name;
    const Ref<IStoredDefinitions> m_stored;
    const std::optional<Counts> m_all;
    int32_t m_seen = 0;
    Counts m_done;
    Progress m_line;
};

// The logs that a run adds to the folder. The library names its log only as it ends, so they are told by
// what the folder held before.
class NewLogs {
public:
    explicit NewLogs(TextView folder)
        : m_folder(JoinPath(folder, u"ImportLog")),
          m_existed(FolderExists(m_folder)),
          m_before(ListFolder(m_folder)) {}

    void Withdraw() const {
        for (const String& name : ListFolder(m_folder)) {
            if (EndsWithNoCase(name, u".xml") && !std::ranges::binary_search(m_before, name))
                DeleteFileW(JoinPath(m_folder, name));
        }
        if (!m_existed) RemoveIfEmpty(m_folder);
    }

private:
    const String m_folder;
    const bool m_existed;
    const std::vector<String> m_before;  // sorted
};

// The files that an earlier conversion left in the folder, which it tells by its DocumentInfo.json. A run
// replaces those of the names that it writes, and leaves the others, which the user may take for its own.
// Each is known by its identity, which a file written anew does not keep. The logs are not counted: each run
// adds its own.
class EarlierFiles {
public:
    explicit EarlierFiles(TextView folder) {
        if (!FileExists(JoinPath(folder, u"DocumentInfo.json"))) return;
        namespace fs = std::filesystem;
        std::error_code error;
        for (fs::recursive_directory_iterator entry(NativePath(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry.depth() == 0 && entry->path().filename() == "ImportLog") {
                entry.disable_recursion_pending();
                continue;
            }
            const String path = FromUtf8(entry->path().string());
            std::error_code kind;
            if (entry->is_regular_file(kind) && !entry->is_symlink(kind)) {
                if (const auto identity = IdentityOf(path)) m_files.emplace_back(path, *identity);
            }
        }
    }

    // Those that are still there as they were.
    size_t Kept() const {
        return std::ranges::count_if(m_files,
                                     [](const auto& file) { return IdentityOf(file.first) == file.second; });
    }

private:
    std::vector<std::pair<String, FileIdentity>> m_files;
};

void ConvertDocument(const Invocation& invocation) {
    const String& input = invocation.inputs.front();
    const String& out = invocation.out;
    RequireFile(input);
    // Made first, since the conversion writes its log and copies data into it as it goes; taken away again,
    // with the folders made for it, when nothing came of the run.
    StagedFiles folders(out);
    folders.MakeFoldersFor(JoinPath(out, u"ImportLog"));
    folders.RefuseLinkedFolders(JoinPath(out, u"ImportLog"));

    Run run;
    std::optional<ConversionProgress> progress;
    if (StandardErrorIsTerminal()) {
        progress.emplace(input, run.repository);
        run.OnEachStep([&] { progress->Step(); });
    }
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
    const NewLogs logs(ResolvePath(out));
    const EarlierFiles earlier(ResolvePath(out));
    const auto withdraw = [&] {
        const Uninterrupted whole;
        logs.Withdraw();
        workspace.Restore();
    };
    Withdrawal undo(withdraw);
    const HRESULT status = run.converter->ConvertDocument(
        input, run.repository, StemOf(input), kCurrentDocumentVersion, log.Put(), result.Put(), extra.Put());
    run.OnEachStep({});
    progress.reset();
    LeaveToTheEnd(result);
    LeaveToTheEnd(extra);

    const auto definitions = Query<IDefinitionList>(result);
    if (FAILED(status) || !definitions || definitions->Count() == 0) {
        // The log goes with the rest, so what it says of the maps that were lost is said here.
        if (HoldsItsOwnMaps(input) && FileExists(log)) ReportLog(log, input);
        withdraw();
        ExplainFailure(input, status);
    }
    try {
        StagedFiles files(out);
        run.StageRepository(out, files);
        const Uninterrupted whole;
        files.Commit();
        workspace.Keep();
        undo.Dismiss();
    } catch (...) {
        withdraw();
        if (StopRequested()) throw Failure(input, Describe(E_ABORT));
        throw;
    }
    ReportLog(log, input);
    ReportNewerVersion(extra);
    if (const size_t kept = earlier.Kept(); kept > 0) {
        Report(Format(u"warning: %s holds %u %s of an earlier conversion that this one did not replace", out,
                      unsigned(kept), kept == 1 ? u"file" : u"files"));
    }
    if (FileExists(log)) {
        NoteLog(JoinPath(JoinPath(out, FileNameOf(FolderOf(log))), FileNameOf(log)));
    } else {
        // The run's results are gone, so the last line cannot count them.
        Report(
            u"warning: the import log cannot be written, so the conversion's messages cannot be shown "
            u"either");
    }
}

const Registration kConvert({
    .name = "convert",
    .description = "Convert a document into CIM definitions",
    .input = {.name = "DOCUMENT",
              .description =
                  "A map (.pld), globe (.tgk) or scene (.rvk) document, or a map (.mirel), layout "
                  "(.qorb) or report (.ustd) file; a style file (.style) is taken, but holds nothing "
                  "to convert",
              .byName = true},
    .outDescription =
        "The folder for the definitions, as JSON files, and for ImportLog/; the files of an earlier "
        "conversion there that this one does not write over are left, and counted",
    .options = {},
    .run = ConvertDocument,
    .outValue = "DIR",
});

}  // namespace
}  // namespace cli
