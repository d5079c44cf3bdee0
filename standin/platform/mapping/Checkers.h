#pragma once

#include "com/Unknown.h"

namespace Mirel {

// One of the host's checks of maps, layers and layouts, set up for the kind of target; null when the host has
// none of that class.
Ref<IUnknown> CreateChecker(const CLSID& classID, const GUID& targetKind);

}  // namespace Mirel
