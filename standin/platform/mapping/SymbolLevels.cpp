/*
 * Ties symbol layers to map levels by writing a level into a layer name and reading it back, and
 * looks a level up in a text list.
 */
#include "platform/mapping/SymbolLevels.h"

#include <algorithm>
#include <utility>

#include "com/Format.h"

namespace {

constexpr TextView kLevelMarker = u"Level_";

}  // namespace

String Mirel::MapLevel2SymbolLayerName(int32_t level) {
    return Format(u"%s%d", kLevelMarker, level);
}

std::optional<int32_t> Mirel::SymbolLayerName2MapLevel(TextView name) {
    const size_t marker = name.find(kLevelMarker);
    if (marker == name.npos) return std::nullopt;
    const TextView rest = name.substr(marker + kLevelMarker.size());
    // The number ends at the first character that is neither a digit nor a minus, so "Level_12
    // top" gives 12.
    const auto level = ParseInteger(rest.substr(0, rest.find_first_not_of(u"-0123456789")));
    if (!level || !std::in_range<int32_t>(*level)) return std::nullopt;
    return static_cast<int32_t>(*level);
}

bool LayerMasking::ContainsLevel(int32_t level, TextView levels) {
    const auto fields = Split(ReplaceAll(ReplaceAll(levels, u";", u","), u" ", u","), u",");
    // A field that does not parse gives an empty optional, which equals no level.
    return std::ranges::any_of(fields, [&](const String& field) { return ParseInteger(field) == level; });
}
