#pragma once

#include "com/Variant.h"

// The registry lives in memory. When MAPWEAVE_REGISTRY names a file it is read from that file, and written
// back after every change: a JSON object of full key paths, each an object of texts and whole numbers. Paths
// and names are matched without regard to case.

// A key is just its full path, so there is nothing to close.
struct HKEY {
    String path;

    bool operator==(const HKEY&) const = default;
};

inline const HKEY HKEY_CLASSES_ROOT{u"HKEY_CLASSES_ROOT"};
inline const HKEY HKEY_CURRENT_USER{u"HKEY_CURRENT_USER"};
inline const HKEY HKEY_LOCAL_MACHINE{u"HKEY_LOCAL_MACHINE"};

std::optional<HKEY> RegOpenKeyExW(const HKEY& parent, TextView path);

// Opens the key, making it and its parents where they are missing.
std::optional<HKEY> RegCreateKeyExW(const HKEY& parent, TextView path);

// The name of a direct subkey; nothing beyond the last.
std::optional<String> RegEnumKeyExW(const HKEY& key, size_t index);

// Fails for a key that has subkeys.
bool RegDeleteKeyW(const HKEY& parent, TextView path);

// Values are VT_BSTR or VT_I4, and empty when missing. The empty name is the key's default value.
Variant RegQueryValueExW(const HKEY& key, TextView name);
bool RegSetValueExW(const HKEY& key, TextView name, const Variant& value);
bool RegDeleteValueW(const HKEY& key, TextView name);

// REGDB_E_CLASSNOTREG when the class is not registered.
HRESULT ProgIDFromCLSID(const CLSID& classID, String& progID);
