#pragma once

#include <functional>

#include "model/cim/symbols.h"
#include "support/Conversion.h"

namespace test {

// A source in its JSON form, a pattern for the CIM symbol that it becomes, and what is reported about it.
struct SymbolCase {
    std::string source;
    std::string symbol;
    std::vector<ResultCode> codes = {};
};

// The symbol of the reference that comes out, or else the callout. The source must stay as it was.
inline Ref<IUnknown> ConvertSymbol(Conversion& run, std::string_view json) {
    const auto source = FromJson(json);
    const auto result = run.Convert(source);
    EXPECT_TRUE(AreEqualObjects(source, FromJson(json))) << "the source was changed";
    const auto reference = Query<ICIMSymbolReference>(result);
    return reference ? Ref<IUnknown>(reference->Symbol()) : result;
}

inline void ExpectSymbols(
    std::initializer_list<SymbolCase> cases,
    const std::function<void(Conversion&)>& prepare = [](Conversion&) {}) {
    for (const auto& [source, symbol, codes] : cases) {
        SCOPED_TRACE(source);
        Conversion run;
        prepare(run);
        EXPECT_TRUE(Matches(ConvertSymbol(run, source), symbol));
        EXPECT_EQ(run.status, S_OK);
        EXPECT_EQ(run.Codes(), codes);
    }
}

}  // namespace test
