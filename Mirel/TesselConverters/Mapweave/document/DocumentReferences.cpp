/*
 * Goes through the "binaryReferences" of a JSON document, stores each entry in the target and
 * redirects the definitions that name it. An entry with data is stored as data, one without as the
 * object read from its "object" member. The store answers with a URI of its own, so each stored
 * entry is followed by a pass over all definitions with the old and the new URI.
 */
#include "document/DocumentReferences.h"

#include "model/cim/definitions.h"
#include "model/core/json.h"
#include "platform/mapping/JsonDocuments.h"
#include "platform/mapping/ObjectReferences.h"

namespace mapweave {
namespace {

// The new URI; empty when nothing was stored.
String StoreReferencedObject(ITargetStore* store, IJSONObject* entry, TextView uri,
                             IPropertySet* properties) {
    const auto reader = Query<IJSONReader>(entry);
    const auto object = reader ? Query<IStorableObject>(reader->ReadMember(properties, u"object")) : nullptr;
    return object ? store->StoreObject(object, uri) : String();
}

// Any number of definitions may share metadata, but an object belongs to one.
void Repoint(const std::vector<Ref<ICIMDefinition>>& definitions, const String& oldUri, const String& newUri,
             bool isObject) {
    // An unchanged URI leaves nothing to redirect inside a definition, so the search for an object
    // reference is skipped from the start.
    bool matched = newUri == oldUri;
    for (const auto& definition : definitions) {
        if (EqualsNoCase(definition->MetadataURI(), oldUri)) {
            definition->SetMetadataURI(newUri);
            matched = true;
        } else if (!matched && isObject) {
            // The search stops at the first definition that takes the new URI, and a metadata
            // match earlier in the list ends it as well. Metadata URIs are still compared for the
            // definitions that follow.
            matched = ObjectReference::TryUpdateObjectReferenceURI(definition, oldUri, newUri);
        }
    }
}

}  // namespace

void ExtractBinaryAndObjectReferences(ICIMRepository* target, IJSONObject* root, IPropertySet* properties,
                                      IDefinitionList* definitions) {
    const auto store = Query<ITargetStore>(target);
    const auto entries = store ? root->GetArray(u"binaryReferences") : nullptr;
    if (!entries) return;
    const auto referrers = definitions->Items();
    for (int32_t i = 0; i < entries->GetCount(); ++i) {
        const auto entry = entries->GetObject(i);
        const String uri = entry ? entry->GetString(u"uri") : String();
        if (uri.empty()) continue;
        const String data = entry->GetString(u"data");
        // An object is stored under the entry's URI itself, data only into the archive folder
        // taken from it.
        const String stored =
            data.empty() ? StoreReferencedObject(store, entry, uri, properties)
                         : store->StoreData(data, RepositoryUtil::GetArchiveFolderFromRepositoryPath(uri));
        if (!stored.empty()) Repoint(referrers, uri, stored, data.empty());
    }
}

}  // namespace mapweave
