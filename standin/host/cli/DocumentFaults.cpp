/*
 * Finds the reason to give when a conversion yields nothing, by reading the document once more.
 * ExplainFailure picks a check by the ending of the document's name and leaves by an exception on
 * each path; a check that returns has found no fault. FindPageFault instead answers with a value,
 * for a caller that adds the reason to a message it already has. Both read a layout or report
 * through ReadPage. The checks of JSON files also get the conversion's status, and the one for
 * maps draws on the library's waiting messages.
 */
#include "host/cli/DocumentFaults.h"

#include <algorithm>

#include "com/Format.h"
#include "host/cli/Command.h"
#include "host/documents/DocumentFile.h"
#include "model/older/documents.h"
#include "model/older/globe_documents.h"
#include "model/older/layout.h"
#include "model/older/scenes.h"
#include "model/runtime/JsonForm.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/mapping/SceneLoader.h"
#include "platform/storage/Storage.h"

// Each check throws when it finds the fault.
namespace cli {
namespace {

void CheckMapDocument(TextView path, HRESULT) {
    const auto document = Query<IHostMapDocument>(host::ReadDocumentFile(path, CLSID_MapDocument));
    // Without a page layout the maps still convert, so its absence is no reason for a failure.
    if (document->MapCount() == 0) throw Failure(path, u"the document holds no map");
}

void CheckGlobeDocument(TextView path, HRESULT) {
    const auto document = Query<IGlobeDocument>(host::ReadDocumentFile(path, CLSID_GlobeDocument));
    if (!Answers<IScene>(document->Globe())) throw Failure(path, u"the document holds no globe");
}

// The form is tested first, so that a file of another form gets this reason and not the reader's.
// What is read after that is dropped, since only an exception from the reading matters.
void CheckSceneDocument(TextView path, HRESULT) {
    if (!IsCompoundFile(ReadInput(path))) throw Failure(path, u"a scene document must be a compound file");
    host::ReadDocumentFile(path, CLSID_Scene, SceneViewerCore::kSceneStream);
}

void CheckStyleFile(TextView path, HRESULT) {
    throw Failure(path, u"a style file holds nothing to convert");
}

// E_INVALIDARG is taken as a version that is too new, before anything is read. ParseJson is not
// given the path, so its error is thrown again as a Failure that names it.
model::JsonNode ReadDefinitionFile(TextView path, HRESULT status) {
    if (status == E_INVALIDARG) throw Failure(path, u"the file is of a version that is too new to be read");
    try {
        return model::ParseJson(AsChars(ReadInput(path)));
    } catch (const model::JsonError& error) {
        throw Failure(path, FromUtf8(error.what()));
    }
}

void CheckMapFile(TextView path, HRESULT status) {
    const model::JsonNode root = ReadDefinitionFile(path, status);
    auto messages = MappingErrorUtil::TakeErrorMessages();
    // Searched from the end, so of several failures that name a source the last is told.
    const auto unread = std::ranges::find_if(messages.rbegin(), messages.rend(), [](const auto& message) {
        return FAILED(message.code) && !message.source.empty();
    });
    // The reason is said once, as the failure's; the other messages wait for the host, in their order.
    std::optional<String> reason;
    // Without a map in the file, a failure found above is not the reason and stays among the
    // messages.
    if (unread != messages.rend() && (root.Find("mapDefinition") || root.Find("mapDefinitions"))) {
        reason = Format(u"the definition \"%s\" cannot be read: %s", unread->source, unread->text);
        // A reverse iterator's base lies one past its element: for the second of three messages it
        // is the third, hence the step before base().
        messages.erase(std::next(unread).base());
    }
    // Has to come before the throw, or the messages taken out above would be lost.
    for (const auto& message : messages)
        MappingErrorUtil::SetErrorMsg(message.code, message.text, message.source, message.id);
    throw Failure(path, reason ? *reason : u"the file holds no map");
}

struct Page {
    TextView extension;
    const char* member;
    const char* className;
};

constexpr Page kLayout{u".qorb", "layoutDefinition", "CIMLayout"};
constexpr Page kReport{u".ustd", "reportDefinition", "CIMReport"};

// Throws model::JsonError, which starts with `source`, when the page is an object that cannot be read.
void ReadPage(const model::JsonNode& root, const Page& page, const std::string& source) {
    const model::JsonNode* found = root.Find(page.member);
    // Not a fault here: CheckPagedFile then says that the page is missing, and FindPageFault
    // answers nothing.
    if (!found || found->type != model::JsonNode::Type::Object) return;
    // Copied, since the root is const and a class may have to be added; a page that states its own
    // class keeps it.
    model::JsonNode definition = *found;
    if (!definition.Find("$class")) definition.Add("$class", model::JsonNode::Text(page.className));
    model::ReadJson(definition, source);
}

void CheckPagedFile(TextView path, HRESULT status, const Page& page) {
    ReadPage(ReadDefinitionFile(path, status), page, ToUtf8(path) + ": " + page.member);
    throw Failure(path,
                  FromUtf8("the file holds no " + std::string(page.className) + " as its " + page.member));
}

void CheckLayoutFile(TextView path, HRESULT status) {
    CheckPagedFile(path, status, kLayout);
}

void CheckReportFile(TextView path, HRESULT status) {
    CheckPagedFile(path, status, kReport);
}

// No ending here is the end of another, so the order decides only how ExplainFailure lists them.
constexpr std::pair<TextView, void (*)(TextView, HRESULT)> kChecks[] = {
    {u".pld", CheckMapDocument}, {u".tgk", CheckGlobeDocument}, {u".rvk", CheckSceneDocument},
    {u".style", CheckStyleFile}, {u".mirel", CheckMapFile},     {u".qorb", CheckLayoutFile},
    {u".ustd", CheckReportFile},
};

}  // namespace

bool HoldsItsOwnMaps(TextView document) {
    return EndsWithNoCase(document, u".pld") || EndsWithNoCase(document, u".tgk") ||
           EndsWithNoCase(document, u".rvk");
}

std::optional<PageFault> FindPageFault(TextView document) {
    const Page* const page = EndsWithNoCase(document, kLayout.extension)   ? &kLayout
                             : EndsWithNoCase(document, kReport.extension) ? &kReport
                                                                           : nullptr;
    if (!page) return std::nullopt;
    model::JsonNode root;
    try {
        root = model::ParseJson(AsChars(ReadInput(document)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Named as the log names it: by its name, or else by its member.
    const model::JsonNode* found = root.Find(page->member);
    const model::JsonNode* name = found ? found->Find("Name") : nullptr;
    // Passed to ReadPage as the source, so that the prefix can be recognised below.
    const std::string subject =
        name && name->type == model::JsonNode::Type::Text && !name->text.empty() ? name->text : page->member;
    try {
        ReadPage(root, *page, subject);
    } catch (const model::JsonError& error) {
        std::string_view reason = error.what();
        // With the subject "Plan", six characters go, and "Plan: bad value" leaves "bad value".
        if (reason.starts_with(subject + ": ")) reason.remove_prefix(subject.size() + 2);
        return PageFault{FromUtf8(subject), FromUtf8(reason)};
    }
    return std::nullopt;
}

void ExplainFailure(TextView document, HRESULT status) {
    if (status == E_ABORT) throw Failure(document, Describe(status));
    // Read only for its exception, so that an unreadable document is told as such before its kind
    // is judged.
    ReadInput(document);
    const auto check =
        std::ranges::find_if(kChecks, [&](const auto& row) { return EndsWithNoCase(document, row.first); });
    if (check == std::end(kChecks)) {
        // Such as /dev/stdin, for a document that is of a kind but named by another file.
        std::vector<String> endings;
        for (const auto& [extension, unused] : kChecks) endings.emplace_back(extension);
        const String last = endings.back();
        endings.pop_back();
        throw Failure(document,
                      u"the kind of document is told by the end of its name, and this ends in none of " +
                          Join(endings, u", ") + u" and " + last);
    }
    check->second(document, status);
    // Reached only for .pld, .tgk and .rvk, as the other checks always throw.
    throw Failure(document, FAILED(status) ? Describe(status) : u"none of its maps can be converted");
}

}  // namespace cli
