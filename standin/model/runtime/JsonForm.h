#pragma once

#include <iosfwd>

#include "com/Unknown.h"
#include "model/runtime/JsonTree.h"

// The one text form of every object; docs/model.md describes it. All but AssignJson throw JsonError.
namespace model {

// `source` names the text in errors, as in "harbour.pld: $.Maps[0].Nmae: Map has no such property".
Ref<IUnknown> ReadJson(std::string_view text, std::string_view source);
Ref<IUnknown> ReadJson(const JsonNode& root, std::string_view source);

// Gives `target` the content of the text, which must be of its class. E_FAIL leaves it as it was.
HRESULT AssignJson(IUnknown* target, std::string_view text);

JsonNode ToJsonTree(IUnknown* object);
std::string WriteJson(IUnknown* object, JsonLayout layout = JsonLayout::Indented);
void WriteJson(IUnknown* object, std::ostream& stream);

}  // namespace model
