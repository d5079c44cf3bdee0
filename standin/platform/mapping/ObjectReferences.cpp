/*
 * Walks all objects reachable from a definition and replaces texts that equal an old URI. Members
 * are picked by kind and name, then compared as whole values, so a text that merely contains an
 * old URI stays.
 */
#include "platform/mapping/ObjectReferences.h"

#include "model/runtime/Graph.h"
#include "model/runtime/Object.h"

namespace ObjectReference {
namespace {

// A list of texts does not say what they are. The member "URI" is the definition's own.
bool MayHoldReferences(const model::Property& property) {
    const std::string_view name = property.Name();
    // Taking every list of texts does little harm, because an entry changes only if it equals an
    // old URI.
    return property.kind == model::Kind::Text && name != "URI" &&
           (property.indexed || name.ends_with("URI") || name.ends_with("Layer"));
}

bool Update(model::Value& value, const UriChanges& changes) {
    if (auto* elements = model::GetIf<model::Elements>(&value)) {
        bool changed = false;
        // Update stands before the "or" so that it still runs for the remaining elements once one
        // has changed.
        for (model::Value& element : *elements) changed = Update(element, changes) || changed;
        return changed;
    }
    const auto change = changes.find(model::Get<String>(value));
    // Each value is looked up once, so changes A to B and B to A swap the two.
    if (change != changes.end()) value = change->second;
    return change != changes.end();
}

}  // namespace

bool UpdateURIs(IUnknown* definition, const UriChanges& changes) {
    model::Object* root = model::Object::From(definition);
    if (!root || changes.empty()) return false;
    bool changed = false;
    model::ForEachObject(*root, [&](model::Object& object) {
        for (const auto& [key, property] : object.Class().members) {
            if (MayHoldReferences(*property) && object.Find(*property))
                changed = Update(object.Edit(*property), changes) || changed;
        }
    });
    return changed;
}

bool TryUpdateObjectReferenceURI(IUnknown* definition, const String& oldUri, const String& newUri) {
    return UpdateURIs(definition, {{oldUri, newUri}});
}

}  // namespace ObjectReference
