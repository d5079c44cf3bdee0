#include "host/repository/Uris.h"

#include <algorithm>

#include "com/Format.h"

namespace host {
namespace {

// Even at three bytes to the character a file name stays below the 255 that file systems allow.
constexpr size_t kLongestName = 56;
constexpr size_t kLongestNumber = 11;
constexpr size_t kLongestExtension = 8;

bool IsSafeCharacter(char16_t c) {
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const bool letter = (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
    return letter || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || (c >= 0xC0 && !surrogate);
}

String SafeName(TextView name) {
    String safe(name.substr(0, kLongestName));
    for (char16_t& c : safe) c = IsSafeCharacter(c) ? c : u'_';
    return safe.empty() ? u"Unnamed" : safe;
}

}  // namespace

String UniqueUris::Make(TextView folder, TextView name, TextView extension) {
    const String stem = SafeName(folder) + u'/' + SafeName(name);
    const String ending = u'.' + SafeName(extension.substr(0, kLongestExtension));
    const auto [first, unused] = m_taken.try_emplace(stem + ending, 1);
    if (unused) return first->first;
    for (;;) {
        const String numbered = Format(u"%s_%d%s", stem, ++first->second, ending);
        if (Reserve(numbered)) return numbered;
    }
}

bool UniqueUris::IsSafe(TextView uri) {
    const auto isName = [](TextView name) {
        return !name.empty() && name.size() <= kLongestName + kLongestNumber &&
               std::ranges::all_of(name, IsSafeCharacter);
    };
    const size_t slash = uri.find(u'/');
    const size_t dot = uri.find(u'.');
    return slash < dot && dot != uri.npos && isName(uri.substr(0, slash)) &&
           isName(uri.substr(slash + 1, dot - slash - 1)) && isName(uri.substr(dot + 1)) &&
           uri.size() - dot <= kLongestExtension + 1;
}

bool UniqueUris::Reserve(TextView uri) {
    return m_taken.try_emplace(String(uri), 1).second;
}

}  // namespace host
