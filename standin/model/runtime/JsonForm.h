#pragma once

#include <iosfwd>

#include "com/Bytes.h"
#include "com/Unknown.h"
#include "model/runtime/JsonTree.h"

// The one text form of every object; docs/model.md describes it. All but AssignJson throw JsonError.
namespace model {

// `source` names the text in errors, as in "harbour.pld: $.Maps[0].Nmae: Map has no such property".
Ref<IUnknown> ReadJson(std::string_view text, std::string_view source);
Ref<IUnknown> ReadJson(const JsonNode& root, std::string_view source);
// The same, letting the text go once it is parsed: a document's tree and its objects are each several times
// the size of its text, and are held together while the one is read into the other.
Ref<IUnknown> ReadJson(Bytes text, std::string_view source);

// Gives `target` the content of the text, which must be of its class. E_FAIL leaves it as it was.
HRESULT AssignJson(IUnknown* target, std::string_view text);

JsonNode ToJsonTree(IUnknown* object);
std::string WriteJson(IUnknown* object, JsonLayout layout = JsonLayout::Indented);
void WriteJson(IUnknown* object, std::ostream& stream);

}  // namespace model
