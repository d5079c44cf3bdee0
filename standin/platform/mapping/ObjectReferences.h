#pragma once

#include <map>

#include "com/Text.h"
#include "com/Unknown.h"

// The URIs by which a definition, at any depth, names other things in its repository.
namespace ObjectReference {

using UriChanges = std::map<String, String>;

// All at once, so one's new URI may be another's old one. True when anything changed.
bool UpdateURIs(IUnknown* definition, const UriChanges& changes);
bool TryUpdateObjectReferenceURI(IUnknown* definition, const String& oldUri, const String& newUri);

}  // namespace ObjectReference
