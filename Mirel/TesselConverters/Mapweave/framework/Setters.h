#pragma once

#include "com/Result.h"

// The whole body of a setter, as HandOut is that of a getter.
namespace mapweave {

template <class Field, class Value>
HRESULT Keep(Field& field, const Value& value) {
    return Guarded([&] {
        field = value;
        return S_OK;
    });
}

// Null is E_INVALIDARG.
template <class Field, class I>
HRESULT KeepRequired(Field& field, I* object) {
    return object ? Keep(field, object) : E_INVALIDARG;
}

// Anything but VARIANT_TRUE and VARIANT_FALSE is E_INVALIDARG.
inline HRESULT KeepStrictFlag(bool& field, VARIANT_BOOL flag) {
    return flag == VARIANT_TRUE || flag == VARIANT_FALSE ? Keep(field, flag == VARIANT_TRUE) : E_INVALIDARG;
}

// The getter of an object whose absence is answered with `absent`.
template <class Field, class I>
HRESULT HandOutOr(HRESULT absent, const Field& object, I** out) {
    RETURN_IF_FAILED(HandOut(object, out));
    return object ? S_OK : absent;
}

}  // namespace mapweave
