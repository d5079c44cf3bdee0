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

void CheckSceneDocument(TextView path, HRESULT) {
    if (!IsCompoundFile(ReadInput(path))) throw Failure(path, u"a scene document must be a compound file");
    host::ReadDocumentFile(path, CLSID_Scene, SceneViewerCore::kSceneStream);
}

void CheckStyleFile(TextView path, HRESULT) {
    throw Failure(path, u"a style file holds nothing to convert");
}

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
    const auto messages = MappingErrorUtil::TakeErrorMessages();
    const auto unread = std::ranges::find_if(messages.rbegin(), messages.rend(), [](const auto& message) {
        return FAILED(message.code) && !message.source.empty();
    });
    if (unread != messages.rend() && (root.Find("mapDefinition") || root.Find("mapDefinitions")))
        throw Failure(path,
                      Format(u"the definition \"%s\" cannot be read: %s", unread->source, unread->text));
    throw Failure(path, u"the file holds no map");
}

void CheckPagedFile(TextView path, HRESULT status, const std::string& member, const char* className) {
    const model::JsonNode root = ReadDefinitionFile(path, status);
    if (const model::JsonNode* found = root.Find(member);
        found && found->type == model::JsonNode::Type::Object) {
        model::JsonNode definition = *found;
        if (!definition.Find("$class")) definition.Add("$class", model::JsonNode::Text(className));
        model::ReadJson(definition, ToUtf8(path) + ": " + member);
    }
    throw Failure(path, FromUtf8("the file holds no " + std::string(className) + " as its " + member));
}

void CheckLayoutFile(TextView path, HRESULT status) {
    CheckPagedFile(path, status, "layoutDefinition", "CIMLayout");
}

void CheckReportFile(TextView path, HRESULT status) {
    CheckPagedFile(path, status, "reportDefinition", "CIMReport");
}

constexpr std::pair<TextView, void (*)(TextView, HRESULT)> kChecks[] = {
    {u".pld", CheckMapDocument}, {u".tgk", CheckGlobeDocument}, {u".rvk", CheckSceneDocument},
    {u".style", CheckStyleFile}, {u".mirel", CheckMapFile},     {u".qorb", CheckLayoutFile},
    {u".ustd", CheckReportFile},
};

}  // namespace

void ExplainFailure(TextView document, HRESULT status) {
    if (status == E_ABORT) throw Failure(document, Describe(status));
    ReadInput(document);
    const auto check =
        std::ranges::find_if(kChecks, [&](const auto& row) { return EndsWithNoCase(document, row.first); });
    if (check == std::end(kChecks))
        throw Failure(document, u"this is no kind of document that can be converted");
    check->second(document, status);
    throw Failure(document, FAILED(status) ? Describe(status) : u"none of its maps can be converted");
}

}  // namespace cli
