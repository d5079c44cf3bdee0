#pragma once

#include "com/Format.h"
#include "model/library/pictures.h"
#include "support/Test.h"

namespace test {

// What a converter of pictures said that it left out: "2 gradient; 1 arc of an angle".
inline std::string LeftOutOf(IUnknown* converter) {
    std::vector<String> kinds;
    for (const auto& [kind, count] : Query<IMarkerLeftOutContent>(converter)->GetLeftOutContent())
        kinds.push_back(Format(u"%d %s", count.AsLong().value_or(-1), kind));
    return ToUtf8(Join(kinds, u"; "));
}

}  // namespace test
