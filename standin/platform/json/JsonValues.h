#pragma once

#include "model/core/json.h"
#include "model/runtime/JsonTree.h"

// Between JSON text or trees and the host's JSON objects, whose values model/core/json.model describes.
namespace json {

Variant FromTree(const model::JsonNode& node);

// An object that is neither a JSON object nor an array gives its own JSON form. Throws model::JsonError when
// it has none, and for nesting beyond limits::kJsonDepth, as of an object that holds itself.
model::JsonNode ToTree(const VARIANT& value);

// The text of that tree, which is never built. Throws alike.
std::string Print(const VARIANT& value, model::JsonLayout layout);

// Empty for malformed text.
Variant Parse(std::string_view text);

// Null unless the text is well-formed and of that kind.
Ref<IJSONObject> ParseObject(std::string_view text);
Ref<IJSONArray> ParseArray(std::string_view text);

}  // namespace json

namespace ServiceUtilities {

// Null when the file cannot be read or holds no JSON object.
Ref<IJSONObject> ReadJSONFile(TextView path);

}  // namespace ServiceUtilities
