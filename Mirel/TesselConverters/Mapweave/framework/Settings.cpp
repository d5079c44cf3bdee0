/*
 * Opens, creates and deletes registry keys by way of OnVersionedKey, which redirects product paths
 * into the installation's own key and retries a redirected path under the current user. Reads of
 * user settings try the redirected key first and then the literal path.
 */
#include "framework/Settings.h"

#include "platform/runtime/Installation.h"

namespace mapweave {
namespace {

template <class Operation>
auto OnVersionedKey(const HKEY& root, TextView path, Operation operation) {
    String versioned;
    const bool rewritten = RegistryPathToVersionedKey(path, versioned);
    const auto result = operation(root, versioned);
    return !result && rewritten && root == HKEY_LOCAL_MACHINE ? operation(HKEY_CURRENT_USER, versioned)
                                                              : result;
}

}  // namespace

bool RegistryPathToVersionedKey(TextView path, String& versioned) {
    versioned = path;
    const TextView prefix = path.starts_with(u'\\') ? u"\\SOFTWARE\\OLVAN" : u"SOFTWARE\\OLVAN";
    if (!StartsWithNoCase(path, prefix)) return false;

    const auto installation = OLVANSxS::GetCurrentInstallation();
    const String version =
        installation.product + (OLVANSxS::InstallUsesVersionedRegKeys() ? u"" : installation.version);
    // With the version text Desktop1, SOFTWARE\OLVAN\Tools becomes SOFTWARE\OLVAN\Desktop1\Tools.
    // A path that already goes on with that text is left alone, so rewriting twice does not insert
    // it twice.
    if (version.empty() || StartsWithNoCase(path.substr(prefix.size()), u'\\' + version)) return false;
    versioned.insert(prefix.size(), u'\\' + version);
    return true;
}

std::optional<HKEY> CreateRegistryKey(const HKEY& root, TextView path) {
    return OnVersionedKey(root, path, RegCreateKeyExW);
}

std::optional<HKEY> OpenRegistryKey(const HKEY& root, TextView path) {
    return OnVersionedKey(root, path, RegOpenKeyExW);
}

bool DeleteRegistryKeyTree(const HKEY& root, TextView path) {
    const auto key = OpenRegistryKey(root, path);
    if (!key) return false;
    // Index 0 is read each time because every deletion moves the remaining subkeys up. A subkey
    // that cannot be deleted must end the loop, which would otherwise meet it forever.
    while (const auto subkey = RegEnumKeyExW(*key, 0)) {
        if (!DeleteRegistryKeyTree(*key, *subkey)) break;
    }
    return OnVersionedKey(root, path, RegDeleteKeyW);
}

Variant ReadUserValue(TextView path, TextView name) {
    for (const auto& key :
         {OpenRegistryKey(HKEY_CURRENT_USER, path), RegOpenKeyExW(HKEY_CURRENT_USER, path)}) {
        // A key that opens but lacks the value does not end the search; the literal path is still
        // tried.
        if (Variant value = key ? RegQueryValueExW(*key, name) : Variant(); !value.IsEmpty()) return value;
    }
    return {};
}

int32_t ReadUserSetting(TextView path, TextView name, int32_t fallback) {
    return ReadUserValue(path, name).AsLong().value_or(fallback);
}

}  // namespace mapweave
