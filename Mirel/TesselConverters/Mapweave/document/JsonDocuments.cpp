/*
 * Converts a map, layout or report file in JSON into CIM definitions, stores them in the target
 * repository and hands the main one to the caller. The three entry points differ only in the
 * import function they pass to one shared routine. That routine fills a JsonDocument record that
 * the import steps read and extend: layers, tables and link charts come first, then the main
 * definition, all gathered in the result list. Storing follows and notes which definitions got
 * another URI. Document info and file metadata come after it because they need the stored URIs.
 */
#include "platform/mapping/JsonDocuments.h"

#include "document/Definitions.h"
#include "document/DocumentReferences.h"
#include "document/Mapweave.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/document_files.h"
#include "model/cim/layers.h"
#include "model/cim/layout.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "platform/json/JsonValues.h"
#include "platform/mapping/ObjectReferences.h"
#include "platform/mapping/Upgrades.h"
#include "platform/runtime/Paths.h"

// Map, layout and report files, which already hold CIM definitions.
namespace mapweave {

// The state of one conversion, handed from step to step. `root` has to stay the first member,
// since `version` and `build` are read from it while the record is being initialised, in the order
// of declaration.
struct Mapweave::JsonDocument {
    const Ref<IJSONObject> root;
    const String version = root->GetString(u"version");
    const int32_t build = root->GetLong(u"build");

    // Goes into the reading of each definition and carries the file's folder, the newer-version
    // flag and the translator.
    Ref<IPropertySet> properties;
    Ref<ICIMDefinition> mainDefinition;
    // Set when a main definition was expected but could not be read. A file with an empty map list
    // has none either, yet leaves this false.
    bool lacksMainDefinition = false;
    // What the repository gave back for the last entry of the result list, or null if that was no
    // definition, even when earlier entries were stored.
    Ref<ICIMDefinition> lastStored;
    // From the URI in the file to the one in the repository, only where the two differ. It stays
    // empty until StoreImportedDefinitions has run.
    ObjectReference::UriChanges movedDefinitions;
};

namespace {

// Build 3220 is the last whose metadata is taken from the file itself.
constexpr int32_t kFirstBuildWithoutFileMetadata = 3221;

Ref<IPropertySet> MakeImportProperties(TextView path, bool newer, IUnknown* translator) {
    const auto properties = Create<PropertySet>();
    if (!properties) return nullptr;
    properties->SetProperty(u"RelativePath", Variant(JoinPath(FolderOf(path), u"")));
    properties->SetProperty(u"NewerVersion", Variant(newer));
    properties->SetProperty(u"Translator", Variant(translator));
    return properties;
}

// Meant for the caller, who gets it through `request.extra`, whereas the set above serves the
// readers.
Ref<IPropertySet> DescribeNewerVersion(TextView version) {
    const auto properties = Create<PropertySet>();
    if (!properties) return nullptr;
    properties->SetProperty(u"NewerVersion", Variant(true));
    properties->SetProperty(u"DocumentVersion", Variant(version));
    return properties;
}

// Null when the member is absent or cannot be read.
template <class I>
Ref<I> ReadMemberAs(const CLSID& classID, IJSONObject* root, TextView member, IPropertySet* properties) {
    const auto reader = Query<IJSONReader>(root->GetObject(member));
    const auto object = reader ? Create<IJSONReadable>(classID) : nullptr;
    return object && SUCCEEDED(object->ReadFromJSON(properties, reader)) ? Query<I>(object) : nullptr;
}

// The URIs are brought up to date before the info reaches the target, so that it names the
// definitions where they were stored. On false the caller puts a fresh info in its place.
bool ImportDocumentInfo(IJSONObject* root, ICIMRepository* target, IPropertySet* properties,
                        const ObjectReference::UriChanges& moved) {
    const auto info =
        ReadMemberAs<ICIMDocumentInfo>(CLSID_CIMDocumentInfo, root, u"CIMDocumentInfo", properties);
    ObjectReference::UpdateURIs(info, moved);
    return info && SUCCEEDED(target->SetDocumentInfo(info));
}

// Without a main definition the target still gets an info, only with no main URI in it.
void PutNewDocumentInfo(ICIMRepository* target, ICIMDefinition* mainDefinition) {
    const auto info = Create<CIMDocumentInfo>();
    if (!info) return;
    if (mainDefinition) info->SetMainDefinitionURI(mainDefinition->URI());
    target->SetDocumentInfo(info);
}

// A definition that already names its metadata is left alone. The metadata is filed under the
// definition's URI, so this needs the stored definition and not the one read from the file.
void ImportFileMetadata(TextView path, ICIMRepository* target, ICIMDefinition* definition) {
    const auto store = Query<ICIMRepositoryMetadata>(target);
    if (!store || !definition || !definition->MetadataURI().empty()) return;
    if (const auto metadata = Mirel::ReadMetadataFromFile(path))
        store->SetMetadata(definition->URI(), metadata);
}

}  // namespace

HRESULT Mapweave::ConvertMapFile(const DocumentRequest& request) {
    return ConvertJsonDocument(request, &Mapweave::ImportMapDefinitions);
}

HRESULT Mapweave::ConvertLayoutFile(const DocumentRequest& request) {
    return ConvertJsonDocument(request, &Mapweave::ImportLayoutDefinition);
}

HRESULT Mapweave::ConvertReportFile(const DocumentRequest& request) {
    return ConvertJsonDocument(request, &Mapweave::ImportReportDefinition);
}

// Failures up to the colour profiles end the conversion before StoreImportedDefinitions is called.
// Later ones do not stop the remaining steps, and the result of the storing is returned last.
HRESULT Mapweave::ConvertJsonDocument(const DocumentRequest& request, MainImport importMain) {
    const auto root = ServiceUtilities::ReadJSONFile(request.path);
    if (!root) return E_FAIL;
    bool newer = false;
    if (!Mirel::IsDocumentVersionSupported(root, newer)) return E_INVALIDARG;

    JsonDocument document{root};
    const auto translator = Create<DocumentTranslator>();
    // The translator has to know the version and build before the first definition is read with
    // the properties that carry it.
    if (translator) translator->Initialize(document.version, document.build, root);
    document.properties = MakeImportProperties(request.path, newer, translator);
    if (!m_resultList || !request.definitions) return E_FAIL;

    // These go into the result list ahead of the main definition and are therefore stored ahead of
    // it. They return nothing: an unread entry is only reported, and an absent list adds nothing.
    ImportLayerDefinitions(document);
    ImportStandaloneTableDefinitions(document);
    ImportLinkChartDefinitions(document);
    if (!(this->*importMain)(document, request.definitions)) return E_FAIL;
    // A file whose main definition cannot be read is still of use for the maps and layers that it holds.
    if (document.lacksMainDefinition && m_resultList->Count() == 0) return E_FAIL;
    RETURN_IF_FAILED(FillMissingColorProfiles(request.definitions));

    // A failure is kept for the end, because whatever could be stored still needs its document
    // info, references and upgrade. Only map files have their definitions put into the folders
    // that their URIs name.
    const HRESULT stored = StoreImportedDefinitions(document, importMain == &Mapweave::ImportMapDefinitions);
    if (const auto target = Repository()) {
        if (!ImportDocumentInfo(root, target, document.properties, document.movedDefinitions)) {
            PutNewDocumentInfo(target, document.mainDefinition);
        }
        if (document.build < kFirstBuildWithoutFileMetadata)
            ImportFileMetadata(request.path, target, document.lastStored);
        ExtractBinaryAndObjectReferences(target, root, document.properties, m_resultList);
        ApplyVersionUpgrade(target, document.version, document.build);
    }
    if (newer && request.extra)
        HandOut(Query<IUnknown>(DescribeNewerVersion(document.version)), request.extra);
    RETURN_IF_FAILED(stored);
    return S_OK;
}

// A definition that cannot be read is named in the log, as a map is, and the others are converted.
void Mapweave::ImportLayerDefinitions(const JsonDocument& document) {
    ImportDefinitions(
        Mirel::ExtractCIMLayerDefinitionArray(document.root, document.properties, [&](IJSONObject* json) {
            ReportUnreadDefinition(json, CLSID_CIMFeatureLayer, u"layerDefinitions");
        }));
}

void Mapweave::ImportStandaloneTableDefinitions(const JsonDocument& document) {
    ImportDefinitions(Mirel::ExtractCIMStandaloneTablesDefinitionArray(
        document.root, document.properties, [&](IJSONObject* json) {
            ReportUnreadDefinition(json, CLSID_CIMStandaloneTable, u"tableDefinitions");
        }));
}

void Mapweave::ImportLinkChartDefinitions(const JsonDocument& document) {
    ImportDefinitions(Mirel::ExtractCIMLinkChartsArray(
        document.root, document.properties,
        [&](IJSONObject* json) { ReportUnreadDefinition(json, CLSID_CIMLinkChart, u"linkCharts"); }));
}

void Mapweave::ImportDefinitions(IDefinitionList* definitions) {
    for (int32_t i = 0; definitions && i < definitions->Count(); ++i) m_resultList->Add(definitions->Item(i));
}

// False only when the file has neither `mapDefinition` nor `mapDefinitions`. Of three listed maps
// whose second cannot be read, the first and third enter the result list, the second is reported,
// and the first becomes the main definition.
bool Mapweave::ImportMapDefinitions(JsonDocument& document, IUnknown** definitions) {
    Ref<ICIMDefinition> first;
    const auto add = [&](ICIMDefinition* map) {
        if (!map) return false;
        if (Mirel::IsNewerVersion(document.properties)) RepositoryUtil::FixForForwardCompatibility(map);
        m_resultList->Add(map);
        if (!first) first = map;
        return true;
    };

    // A map that cannot be read is named and left out; the file is still of use for what else it holds.
    if (const auto only = document.root->GetObject(u"mapDefinition")) {
        if (!add(Query<ICIMMapDefinition>(
                Mirel::HydrateCIMDefinitionFromJSON(only, document.properties, u"mapDefinition"))))
            ReportUnreadDefinition(only, CLSID_CIMMap, u"mapDefinition");
    } else {
        const auto maps = document.root->GetArray(u"mapDefinitions");
        if (!maps) return false;
        for (int32_t i = 0; i < maps->GetCount(); ++i) {
            // An entry that is no object at all is named by the list, as one of the other lists is.
            const auto map = maps->GetObject(i);
            if (!add(Mirel::HydrateCIMDefinitionFromJSON(map, document.properties, u"mapDefinitions")))
                ReportUnreadDefinition(map, CLSID_CIMMap, u"mapDefinitions");
        }
        // An empty list is no error. The early return leaves `lacksMainDefinition` false, so the
        // caller does not take the file for an unreadable one.
        if (maps->GetCount() == 0) {
            document.mainDefinition = nullptr;
            return true;
        }
    }
    document.mainDefinition = first;
    document.lacksMainDefinition = !first;
    // `first` is null here when no map could be read but layers, tables or link charts were. With
    // an empty result list nothing is handed out, and the caller then answers E_FAIL.
    if (m_resultList->Count() > 0) ReturnDefinitions(first, definitions);
    return true;
}

bool Mapweave::ImportLayoutDefinition(JsonDocument& document, IUnknown** definitions) {
    return ImportPagedDefinition(document, u"layoutDefinition", CLSID_CIMLayout, definitions);
}

bool Mapweave::ImportReportDefinition(JsonDocument& document, IUnknown** definitions) {
    return ImportPagedDefinition(document, u"reportDefinition", CLSID_CIMReport, definitions);
}

// The maps come first. They are worth storing even when the page that shows them cannot be read.
bool Mapweave::ImportPagedDefinition(JsonDocument& document, TextView member, const CLSID& classID,
                                     IUnknown** definitions) {
    // Receives the maps in place of the caller's `definitions`, which is reserved for the page,
    // and releases them when the function ends.
    Ref<IUnknown> maps;
    IUnknown** const handedOut = maps.Put();
    // The answer is ignored because a layout or report may hold no maps at all.
    ImportMapDefinitions(document, handedOut);
    // The shared routine fills the profiles only for what `definitions` holds, so the maps get
    // theirs here.
    FillMissingColorProfiles(handedOut);
    // Saved because the next step overwrites the main definition, and the first map stands in for
    // a page that cannot be read.
    const Ref<ICIMDefinition> firstMap = document.mainDefinition;

    document.mainDefinition =
        ReadMemberAs<ICIMDefinition>(classID, document.root, member, document.properties);
    document.lacksMainDefinition = !document.mainDefinition;
    // `lacksMainDefinition` stays true even when a map stands in. The caller gives up only if the
    // result list is empty as well.
    if (document.lacksMainDefinition) {
        ReportUnreadDefinition(document.root->GetObject(member), classID, member);
        document.mainDefinition = firstMap;
        if (m_resultList->Count() > 0) ReturnDefinitions(firstMap, definitions);
        return true;
    }
    if (Mirel::IsNewerVersion(document.properties))
        RepositoryUtil::FixForForwardCompatibility(document.mainDefinition);
    // Added after the maps, so it is stored last and becomes `lastStored`, the definition that
    // receives the file's metadata in older builds.
    m_resultList->Add(document.mainDefinition);
    ReturnDefinitions(document.mainDefinition, definitions);
    return true;
}

// The log names the definition as the file does, or else by the member that holds it.
void Mapweave::ReportUnreadDefinition(IJSONObject* json, const CLSID& classID, TextView member) {
    // An empty object of the right class, made only to carry the name and kind into the log.
    // `json` may be null, and the member's name is then used.
    const auto named = Create<ICIMDefinition>(classID);
    if (!named) return;
    const String name = json ? json->GetString(u"Name") : String();
    named->SetName(name.empty() ? member : TextView(name));
    AddPrepareResult(ResultCode::DefinitionNotRead, nullptr, named);
}

// Stores all that it can, and answers with the first failure.
HRESULT Mapweave::StoreImportedDefinitions(JsonDocument& document, bool inOwnFolders) {
    HRESULT result = S_OK;
    std::map<String, String> places;  // by the URI in the file; of several that share one, the first
    const auto definitions = m_resultList->Items();
    for (const auto& definition : definitions) {
        const String uri = definition->URI();
        Ref<IUnknown> stored;
        const HRESULT answer = StoreObject(
            definition, inOwnFolders ? RepositoryUtil::GetArchiveFolderFromRepositoryPath(uri) : String(),
            stored.Put());
        // Keeps the first failure while the loop goes on: S_OK, E_FAIL, S_OK gives E_FAIL.
        if (SUCCEEDED(result)) result = answer;
        document.lastStored = Query<ICIMDefinition>(stored);
        if (document.lastStored && !uri.empty()) places.emplace(uri, document.lastStored->URI());
    }

    // The target may have held some of the URIs already; what names those would get a stranger.
    std::erase_if(places, [](const auto& place) { return place.first == place.second; });
    // Kept in the record because the document info, imported afterwards, needs the same changes.
    document.movedDefinitions = std::move(places);
    for (const auto& definition : definitions)
        ObjectReference::UpdateURIs(definition, document.movedDefinitions);
    return result;
}

}  // namespace mapweave
