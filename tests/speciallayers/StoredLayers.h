#pragma once

#include "model/core/basics.h"
#include "support/Conversion.h"

namespace test {

// Whether the URIs lead to stored definitions that fit the patterns, one by one.
inline testing::AssertionResult LeadTo(const Conversion& run, IStringArray* uris,
                                       const std::vector<std::string>& patterns) {
    const size_t count = uris ? static_cast<size_t>(uris->Count()) : 0;
    if (count != patterns.size()) return testing::AssertionFailure() << "there are " << count << " URIs";
    for (size_t i = 0; i < count; ++i) {
        auto fits = Matches(run.Stored(uris->Item(static_cast<int32_t>(i))), patterns[i]);
        if (!fits) return fits << " (URI " << i << ")";
    }
    return testing::AssertionSuccess();
}

inline std::string Named(const std::string& name) {
    return R"({"Name": ")" + name + R"("})";
}

}  // namespace test
