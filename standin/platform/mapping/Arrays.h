#pragma once

#include "com/Variant.h"
#include "model/core/basics.h"

namespace Mirel {

// Each is null when the list cannot be created.
Ref<IDoubleArray> CreateDoubleArray(std::span<const double> values);
Ref<IStringArray> CreateStringList(std::span<const String> texts);

// E_INVALIDARG unless there is an array and it is one of doubles.
HRESULT SAFEARRAY2DoubleArray(const SAFEARRAY* array, Ref<IDoubleArray>& list);

}  // namespace Mirel
