#pragma once

#include "com/Text.h"

// With symbol-level drawing, a CIM symbol layer is tied to a level of the map by its name.
namespace Mirel {

String MapLevel2SymbolLayerName(int32_t level);

// The number that follows "Level_"; nothing for a name without one.
std::optional<int32_t> SymbolLayerName2MapLevel(TextView name);

}  // namespace Mirel

namespace LayerMasking {

// `levels` lists numbers, separated by commas, semicolons or spaces.
bool ContainsLevel(int32_t level, TextView levels);

}  // namespace LayerMasking
