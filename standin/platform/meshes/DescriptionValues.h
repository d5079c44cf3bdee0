#pragma once

#include "model/core/json.h"

// The pieces of an I3S-style model description as the host's JSON values. All throw std::runtime_error when
// one cannot be created. A precision is a number of decimals.
namespace i3sUtils {

// A model of which no primitive gives triangles, so that there is nothing to describe.
inline constexpr HRESULT kNoGeometry = MakeResult(0x80043110);

Ref<IJSONObject> CreateJSONObject();
Ref<IJSONArray> CreateJSONArray();

Ref<IJSONArray> ToJSONArrayLong(std::initializer_list<int32_t> values);
Ref<IJSONArray> ToJSONArrayDouble(std::initializer_list<double> values, int32_t precision);
Ref<IJSONArray> CreateIdentityTransform();

// A whole number goes without a point.
void AddDoubleOrLong(IJSONObject* object, TextView name, double value, int32_t precision);

String GetMaterialDefinitionNameFromIndex(int64_t index);
String GetTextureDefinitionNameFromIndex(int64_t index);

}  // namespace i3sUtils
