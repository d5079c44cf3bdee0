#pragma once

#include <optional>

#include "model/runtime/JsonTree.h"

namespace model {

// Reads the plain JSON that documents and fixtures are made of several times quicker than the general parser.
// Null for anything it is unsure of (malformed text, a number out of range, a byte-order mark, nesting beyond
// limits::kJsonDepth): the general parser then reads the text again, and words any error. Whatever it does
// read, it reads as the general parser would.
std::optional<JsonNode> ParsePlainJson(std::string_view text);

// The general parser alone. Throws as ParseJson does.
JsonNode ParseAnyJson(std::string_view text);

}  // namespace model
