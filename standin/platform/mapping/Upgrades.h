#pragma once

#include <compare>

#include "com/Text.h"

struct ICIMDefinition;

namespace RepositoryUtil {

struct DocumentVersionInfo {
    // From a text such as "2.4.0"; a part that is missing or no number counts as 0.
    static DocumentVersionInfo Create(TextView version, int32_t build);

    auto operator<=>(const DocumentVersionInfo&) const = default;

    int64_t majorVersion = 0;
    int64_t minorVersion = 0;
    int32_t build = 0;
};

// The version of the definitions that this platform writes.
inline constexpr DocumentVersionInfo kCurrentVersion{2, 4};

// Replaces the values that only a newer release knows by their defaults.
void FixForForwardCompatibility(ICIMDefinition* definition);

}  // namespace RepositoryUtil

namespace CIMOverriders {

// Supplies what definitions did not have at the version that wrote this one.
void Run(ICIMDefinition* definition, const RepositoryUtil::DocumentVersionInfo& written);

}  // namespace CIMOverriders
