#pragma once

#include "symbology/RuleAttributes.h"

namespace mapweave {

// Converts a list of geometric effects, global or local, leaving out and reporting those that fail.
// S_FALSE when `owner` has no such list, E_POINTER without a target.
HRESULT ConvertEffectList(IUnknown* owner, const RuleWalk& walk, ICIMGeometricEffectArray* target);

}  // namespace mapweave
