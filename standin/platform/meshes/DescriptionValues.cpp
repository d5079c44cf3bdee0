/*
 * Makes the JSON objects, arrays and names of a model description, with each object and array
 * coming from CreateOrThrow.
 */
#include "platform/meshes/DescriptionValues.h"

#include <stdexcept>

#include "com/Format.h"
#include "com/Numbers.h"

namespace i3sUtils {
namespace {

template <class Class>
auto CreateOrThrow() {
    auto value = Create<Class>();
    // Throwing here means that no caller has to test for null before adding values.
    if (!value) throw std::runtime_error("a JSON value cannot be created");
    return value;
}

}  // namespace

Ref<IJSONObject> CreateJSONObject() {
    return CreateOrThrow<JSONObject>();
}

Ref<IJSONArray> CreateJSONArray() {
    return CreateOrThrow<JSONArray>();
}

Ref<IJSONArray> ToJSONArrayLong(std::initializer_list<int32_t> values) {
    const auto array = CreateJSONArray();
    for (const int32_t value : values) array->Add(Variant(value));
    return array;
}

Ref<IJSONArray> ToJSONArrayDouble(std::initializer_list<double> values, int32_t precision) {
    const auto array = CreateJSONArray();
    for (const double value : values) array->AddDouble(value, precision);
    return array;
}

Ref<IJSONArray> CreateIdentityTransform() {
    // The ones stand at places 0, 5, 10 and 15 of a 4 by 4 matrix, which reads the same by rows or
    // by columns.
    return ToJSONArrayLong({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

void AddDoubleOrLong(IJSONObject* object, TextView name, double value, int32_t precision) {
    // The precision matters only for fractions: 3.0 is added as the integer 3, 2.5 as a double.
    if (value == Truncate(value)) {
        object->AddLong(name, Truncate(value));
    } else {
        object->AddDouble(name, value, precision);
    }
}

String GetMaterialDefinitionNameFromIndex(int64_t index) {
    return Format(u"%d", index);
}

String GetTextureDefinitionNameFromIndex(int64_t index) {
    return Format(u"%d", index);
}

}  // namespace i3sUtils
