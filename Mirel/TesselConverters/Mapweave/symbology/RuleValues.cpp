/*
 * Translates the numbers of representation attributes into the CIM's through small tables indexed
 * by the attribute's value. The cap and join lookups give nothing for a value outside their table,
 * while the others fall back to a fixed number. ToDashTemplate instead prepares a whole array of
 * lengths for use as a dash pattern.
 */
#include "symbology/RuleValues.h"

#include "platform/mapping/Arrays.h"

namespace mapweave {
namespace {

constexpr double kDefaultDash = 10;
constexpr double kShortestDash = 0.01;

std::optional<int32_t> Entry(std::initializer_list<int32_t> table, int32_t index) {
    if (index < 0 || size_t(index) >= table.size()) return std::nullopt;
    return table.begin()[index];
}

}  // namespace

std::optional<CIMCapStyle> ToCapStyle(int32_t style) {
    constexpr CIMCapStyle kStyles[] = {CIMCapStyle::Butt, CIMCapStyle::Round, CIMCapStyle::Square};
    // The cast turns a negative style into a huge number, -1 into 4294967295, so one comparison
    // guards both ends.
    return uint32_t(style) < std::size(kStyles) ? std::optional(kStyles[style]) : std::nullopt;
}

std::optional<CIMJoinStyle> ToJoinStyle(int32_t style) {
    constexpr CIMJoinStyle kStyles[] = {CIMJoinStyle::Miter, CIMJoinStyle::Round, CIMJoinStyle::Bevel};
    return uint32_t(style) < std::size(kStyles) ? std::optional(kStyles[style]) : std::nullopt;
}

int32_t ToLineDashEnding(int32_t ending) {
    return Entry({0, 1, 3, 2, 4, 5}, ending).value_or(1);
}

int32_t ToClipping(int32_t clipping) {
    return clipping == -1 ? 3 : Entry({0, 1, 2}, clipping).value_or(0);
}

int32_t ToEndings(int32_t endings) {
    return Entry({1, 2, 3, 0, 4}, endings).value_or(3);
}

int32_t ToExtremity(int32_t endings, bool variableSize) {
    // With a variable size only endings 0 gives 1 and the rest 3; otherwise 0, 1 and 4 give 1.
    return (variableSize ? Entry({1}, endings) : Entry({1, 1, 3, 0, 1}, endings)).value_or(3);
}

int32_t ToCenterMethod(int32_t method) {
    return Entry({2}, method).value_or(0);
}

HRESULT ToDashTemplate(const VARIANT& value, Ref<IDoubleArray>& dashes) {
    RETURN_IF_FAILED(Mirel::SAFEARRAY2DoubleArray(value.AsArray(), dashes));
    if (dashes->Count() == 0) dashes->Add(kDefaultDash);
    if (dashes->Count() % 2 != 0)
        for (const double length : dashes->Items()) dashes->Add(length);
    // Zero lengths are stretched rather than removed, which keeps dashes and gaps in step: {0, 4}
    // becomes {0.01, 4}.
    for (int32_t i = 0; i < dashes->Count(); ++i)
        if (dashes->Item(i) == 0) dashes->SetItem(i, kShortestDash);
    return S_OK;
}

}  // namespace mapweave
