#pragma once

#include <map>

#include "com/ServerModule.h"

namespace OLVANSxS {

struct Installation {
    String product;
    String version;
    String language;
};

Installation GetCurrentInstallation();

// True when the product's name alone tells installations apart in the registry.
bool InstallUsesVersionedRegKeys();

}  // namespace OLVANSxS

namespace OLVANLocale {

using StringTable = std::map<int32_t, String>;

// The table LANGUAGE/NAME.strings beside the module, in the form of those under resources/strings.
// Empty when there is none for the installation's language.
StringTable LoadLocalizedRes(HMODULE module);

}  // namespace OLVANLocale
