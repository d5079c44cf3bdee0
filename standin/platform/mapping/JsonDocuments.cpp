/*
 * Turns the JSON form of CIM documents into definitions and metadata. The three array readers
 * share ExtractDefinitions, which hydrates the members one by one, hands failures to the caller's
 * callback and adapts the rest when the document is newer. Hydration reads the object, points its
 * relative data paths at the document's folder, and turns a read error into a message at
 * MappingErrorUtil. The import's property set must carry the folder and the newer flag before
 * extraction starts, since both are looked up there for each definition.
 */
#include "platform/mapping/JsonDocuments.h"

#include "com/Creation.h"
#include "com/Stream.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/core/basics.h"
#include "model/core/metadata.h"
#include "model/runtime/Graph.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"
#include "platform/json/JsonValues.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/mapping/Upgrades.h"
#include "platform/runtime/Paths.h"

namespace Mirel {
namespace {

// A relative path "data" with the folder "C:\maps" becomes "DATABASE=C:\maps\data". Objects that
// are no connection arrive here as null and rely on GetWorkspacePath giving an empty text.
void AnchorDataPath(ICIMDataConnection* connection, TextView folder) {
    const String path = GetWorkspacePath(connection);
    if (path.empty() || IsAbsolutePath(path) || PathIsURLW(path)) return;
    PutWorkspaceConnectionInDataConnection(connection,
                                           String(kPathSetting) + ResolvePath(JoinPath(folder, path)));
}

// Rasters, surfaces, joins and elevation sources each hold their connections in a place of their own.
void AnchorDataPaths(ICIMDefinition* definition, IPropertySet* properties) {
    const auto folder = properties ? properties->GetProperty(u"RelativePath").AsText() : std::nullopt;
    // Without the folder the paths stay as written in the document.
    if (!folder) return;
    model::ForEachObject(*model::Object::From(definition), [&](model::Object& object) {
        AnchorDataPath(Query<ICIMDataConnection>(object.AsUnknown()), *folder);
    });
}

Ref<IDefinitionList> ExtractDefinitions(IJSONObject* root, TextView member, IPropertySet* properties,
                                        const UnreadDefinition& unread) {
    const auto array = root->GetArray(member);
    // A missing array gives null, an array with no readable member an empty list, so a caller can
    // tell the two apart.
    const auto list = array ? Create<DefinitionList>() : nullptr;
    for (int32_t i = 0; list && i < array->GetCount(); ++i) {
        const auto json = array->GetObject(i);
        const auto definition = HydrateCIMDefinitionFromJSON(json, properties, member);
        if (!definition) {
            if (unread) unread(json);
            continue;
        }
        if (IsNewerVersion(properties)) RepositoryUtil::FixForForwardCompatibility(definition);
        list->Add(definition);
    }
    return list;
}

}  // namespace

bool IsDocumentVersionSupported(IJSONObject* root, bool& newer) {
    const auto written = RepositoryUtil::DocumentVersionInfo::Create(root->GetString(u"version"), 0);
    newer = written > RepositoryUtil::kCurrentVersion;
    // With a current version of 3.2, 3.5 is newer and supported, while 4.0 is newer but not
    // supported.
    return written.majorVersion <= RepositoryUtil::kCurrentVersion.majorVersion;
}

bool IsNewerVersion(IPropertySet* properties) {
    return properties && properties->GetProperty(u"NewerVersion").AsBool().value_or(false);
}

Ref<ICIMDefinition> HydrateCIMDefinitionFromJSON(IJSONObject* object, IPropertySet* properties,
                                                 TextView member) {
    if (!object) return nullptr;
    const String name = object->GetString(u"Name");
    const String subject = name.empty() ? String(member) : name;
    // The reader puts its source before the reason, and the message names the definition apart from it.
    const std::string source = ToUtf8(subject);
    try {
        const auto definition = Query<ICIMDefinition>(model::ReadJson(json::ToTree(Variant(object)), source));
        // Thrown inside the try, so that an object of another type is reported the same way as one
        // that cannot be read.
        if (!definition) throw model::JsonError(source + ": it is no definition");
        AnchorDataPaths(definition, properties);
        return definition;
    } catch (const model::JsonError& error) {
        std::string_view reason = error.what();
        // For the source "Roads", "Roads: it is no definition" loses 5 + 2 characters, leaving "it
        // is no definition". The view points into the error's text, so it is converted before the
        // handler ends.
        if (reason.starts_with(source + ": ")) reason.remove_prefix(source.size() + 2);
        MappingErrorUtil::SetErrorMsg(MappingErrorUtil::kConversionError, FromUtf8(reason), subject);
        return nullptr;
    }
}

Ref<IDefinitionList> ExtractCIMLayerDefinitionArray(IJSONObject* root, IPropertySet* properties,
                                                    const UnreadDefinition& unread) {
    return ExtractDefinitions(root, u"layerDefinitions", properties, unread);
}

Ref<IDefinitionList> ExtractCIMStandaloneTablesDefinitionArray(IJSONObject* root, IPropertySet* properties,
                                                               const UnreadDefinition& unread) {
    return ExtractDefinitions(root, u"tableDefinitions", properties, unread);
}

Ref<IDefinitionList> ExtractCIMLinkChartsArray(IJSONObject* root, IPropertySet* properties,
                                               const UnreadDefinition& unread) {
    return ExtractDefinitions(root, u"linkCharts", properties, unread);
}

Ref<IPropertySet> ReadMetadataFromFile(TextView path) {
    const auto root = ServiceUtilities::ReadJSONFile(path);
    const std::string xml = root ? ToUtf8(root->GetString(u"metadata")) : "";
    // The object is created through its stream interface because it must be loaded before its
    // properties are handed out.
    const auto metadata = xml.empty() ? nullptr : Create<ItemMetadata, IPersistStreamInit>();
    const bool loaded = metadata && SUCCEEDED(metadata->Load(CreateMemoryStream(CopyBytes(AsBytes(xml)))));
    return loaded ? Query<IPropertySet>(metadata) : nullptr;
}

}  // namespace Mirel

String RepositoryUtil::GetArchiveFolderFromRepositoryPath(TextView uri) {
    return FolderOf(uri);
}
