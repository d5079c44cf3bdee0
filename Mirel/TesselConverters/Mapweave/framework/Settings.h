#pragma once

#include "platform/registry/Registry.h"

// The registry as the library sees it: paths below SOFTWARE\OLVAN lead into the installation's own key.
namespace mapweave {

// True when `versioned` differs from `path`.
bool RegistryPathToVersionedKey(TextView path, String& versioned);

// A rewritten path that fails under HKEY_LOCAL_MACHINE is tried again under HKEY_CURRENT_USER.
std::optional<HKEY> CreateRegistryKey(const HKEY& root, TextView path);
std::optional<HKEY> OpenRegistryKey(const HKEY& root, TextView path);
bool DeleteRegistryKeyTree(const HKEY& root, TextView path);

// One of the user's settings below `path`: from the installation's own key, else from the key that the path
// names as it stands. Empty when neither has it.
Variant ReadUserValue(TextView path, TextView name);

// A number among the user's settings; `fallback` when it is missing or no number.
int32_t ReadUserSetting(TextView path, TextView name, int32_t fallback);

}  // namespace mapweave
