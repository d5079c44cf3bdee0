#pragma once

#include <type_traits>

#include "com/Text.h"
#include "com/Unknown.h"

// Tables of values that go from one object to another. A row names the getter and the setter:
//     constexpr Copy<From, To> kRows[] = {Copied<&From::get_Width, &To::put_Width>, ...};
// What a getter fails to give is copied as zero, false, null or the empty text.
namespace mapweave {

// For an enumeration that is counted from 0.
constexpr int32_t KnownOr(int64_t value, int32_t last, int32_t fallback) {
    return value >= 0 && value <= last ? static_cast<int32_t>(value) : fallback;
}

template <class Source, class Target>
using Copy = void (*)(Source*, Target*);

// Does nothing unless both objects are there.
template <class Source, class Target, size_t kCount>
void CopyRows(const Copy<Source, Target> (&rows)[kCount], std::type_identity_t<Source>* source,
              std::type_identity_t<Target>* target) {
    if (!source || !target) return;
    for (const auto row : rows) row(source, target);
}

template <class Source, class Value>
auto ReadValue(Source* source, HRESULT (Source::*get)(Value*)) {
    if constexpr (std::is_same_v<Value, BSTR>) {
        BString text;
        (source->*get)(text.Put());
        return text.Copy();
    } else if constexpr (std::is_pointer_v<Value>) {
        Ref<std::remove_pointer_t<Value>> object;
        (source->*get)(object.Put());
        return object;
    } else {
        Value value{};
        (source->*get)(&value);
        return value;
    }
}

template <auto kGet, auto kPut, class Source, class Target>
void Copied(Source* source, Target* target) {
    (target->*kPut)(ReadValue(source, kGet));
}

// An enumeration of 0 to kLast; any other value becomes kFallback.
template <auto kGet, auto kPut, int32_t kLast, int32_t kFallback, class Source, class Target>
void Ranged(Source* source, Target* target) {
    (target->*kPut)(KnownOr(ReadValue(source, kGet), kLast, kFallback));
}

// The same for one that the source counts from 1.
template <auto kGet, auto kPut, int32_t kLast, int32_t kFallback, class Source, class Target>
void Renumbered(Source* source, Target* target) {
    (target->*kPut)(KnownOr(int64_t{ReadValue(source, kGet)} - 1, kLast, kFallback));
}

}  // namespace mapweave
