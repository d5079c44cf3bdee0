#pragma once

#include "model/runtime/Types.h"

// What the generated short accessors are made of.
namespace model {

// The value that `get` writes to its out parameter; zero, false, empty or null when it fails.
template <class T, class Getter>
T Fetch(Getter get) {
    if constexpr (std::is_same_v<T, bool>) {
        VARIANT_BOOL flag = VARIANT_FALSE;
        return SUCCEEDED(get(&flag)) && flag;
    } else if constexpr (std::is_same_v<T, String>) {
        BString text;
        return SUCCEEDED(get(text.Put())) ? text.Copy() : String();
    } else {
        T value{};
        HRESULT result;
        if constexpr (requires { value.Put(); }) {
            result = get(value.Put());
        } else {
            result = get(&value);
        }
        if (FAILED(result)) return T{};
        return value;
    }
}

template <class T, class Getter>
std::vector<T> FetchAll(int32_t count, Getter get) {
    std::vector<T> values(count > 0 ? count : 0);
    for (int32_t i = 0; i < count; ++i) values[i] = get(i);
    return values;
}

}  // namespace model
