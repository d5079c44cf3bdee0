/*
 * Fills the host's list objects from spans and safe arrays, adding the values one at a time in
 * their order.
 */
#include "platform/mapping/Arrays.h"

namespace Mirel {

Ref<IDoubleArray> CreateDoubleArray(std::span<const double> values) {
    const auto list = Create<DoubleArray>();
    if (!list) return nullptr;
    for (const double value : values) list->Add(value);
    return list;
}

Ref<IStringArray> CreateStringList(std::span<const String> texts) {
    const auto list = Create<CIMStringList>();
    if (!list) return nullptr;
    for (const String& text : texts) list->Add(text);
    return list;
}

HRESULT SAFEARRAY2DoubleArray(const SAFEARRAY* array, Ref<IDoubleArray>& list) {
    // Having only doubles lets the loop read `real` from each element. On this return the caller's
    // list is untouched; after E_FAIL it is null.
    if (!array || array->ElementType() != VT_R8) return E_INVALIDARG;
    list = Create<DoubleArray>();
    if (!list) return E_FAIL;
    for (size_t i = 0; i < array->Count(); ++i) list->Add(array->At(i).real);
    return S_OK;
}

}  // namespace Mirel
