#pragma once

#include "model/core/json.h"

// Reads the host's JSON objects and arrays. A null container has nothing in it, and a value of another kind
// counts as absent.
namespace json {

Variant ValueOf(IJSONObject* object, TextView name);
String TextOf(IJSONObject* object, TextView name);
std::optional<double> DoubleOf(IJSONObject* object, TextView name);
std::optional<int32_t> LongOf(IJSONObject* object, TextView name);
std::optional<bool> FlagOf(IJSONObject* object, TextView name);
Ref<IJSONObject> ObjectOf(IJSONObject* object, TextView name);
Ref<IJSONArray> ArrayOf(IJSONObject* object, TextView name);

// As a VT_DATE holds it.
std::optional<double> DateOf(IJSONObject* object, TextView name);

Dictionary MembersOf(IJSONObject* object);

// Gives the target every member of the source, in place of those of the same name.
void CopyMembers(IJSONObject* source, IJSONObject* target);

int32_t CountOf(IJSONArray* array);
String TextAt(IJSONArray* array, int32_t index);
std::optional<double> DoubleAt(IJSONArray* array, int32_t index);
std::optional<int32_t> LongAt(IJSONArray* array, int32_t index);
Ref<IJSONObject> ObjectAt(IJSONArray* array, int32_t index);
Ref<IJSONArray> ArrayAt(IJSONArray* array, int32_t index);

std::vector<Variant> ElementsOf(IJSONArray* array);

// With null for each element that is no object.
std::vector<Ref<IJSONObject>> ObjectsOf(IJSONArray* array);

}  // namespace json
