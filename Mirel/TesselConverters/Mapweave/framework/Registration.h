#pragma once

#include "com/Guid.h"
#include "com/Text.h"

// The entries of one class under HKEY_CLASSES_ROOT.
namespace mapweave {

// Replaces an earlier registration.
bool RegisterClassRow(TextView className, const CLSID& classID);

// `name` is the class name or a ProgID. A class that is not registered counts as removed.
bool UnregisterClassRow(TextView name, const CLSID& classID);

}  // namespace mapweave
