#pragma once

#include "model/core/json.h"

// What JSON objects and arrays share. A null `value` stands for an absent one.
namespace host {

HRESULT ReadAs(const Variant* value, VARIANT* out);
HRESULT ReadAs(const Variant* value, BSTR* out);
HRESULT ReadAs(const Variant* value, int32_t* out);
HRESULT ReadAs(const Variant* value, double* out);
HRESULT ReadAs(const Variant* value, VARIANT_BOOL* out);

template <class I>
HRESULT ReadAs(const Variant* value, I** out) {
    RETURN_IF_FAILED(HandOut(Query<I>(value ? value->AsObject() : nullptr), out));
    return *out ? S_OK : S_FALSE;
}

// The form in which a value is kept: nothing and a null object are both VT_NULL.
Variant JsonValueOf(const VARIANT& value);

double RoundToDecimals(double value, int32_t decimals);

HRESULT PrintValue(IUnknown* value, BSTR* out);

// The object of the models that a JSON object describes; `className` serves when it has no "$class".
HRESULT ReadModelObject(const Variant& value, std::string_view className, IUnknown** out);

}  // namespace host
