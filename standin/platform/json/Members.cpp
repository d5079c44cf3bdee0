/*
 * Wraps the host's JSON getters so that callers get plain values or optionals in place of result
 * codes and out parameters. Numbers and dates go through Read, which turns the result code into an
 * optional, while text, objects and arrays come straight from the getter after a null check. The
 * functions that gather many values take the count first and then fetch by index.
 */
#include "platform/json/Members.h"

#include "model/runtime/Accessors.h"

namespace json {
namespace {

template <class T, class Container, class Key>
std::optional<T> Read(Container* container, HRESULT (Container::*get)(Key, T*), Key key) {
    T value{};
    // Any code but S_OK counts as absent, even a success code such as S_FALSE, so the zero in
    // `value` is not taken for a stored 0.
    if (!container || (container->*get)(key, &value) != S_OK) return std::nullopt;
    return value;
}

}  // namespace

Variant ValueOf(IJSONObject* object, TextView name) {
    return object ? object->GetValue(name) : Variant();
}

String TextOf(IJSONObject* object, TextView name) {
    return object ? object->GetString(name) : String();
}

std::optional<double> DoubleOf(IJSONObject* object, TextView name) {
    return Read<double>(object, &IJSONObject::GetDouble, name);
}

std::optional<int32_t> LongOf(IJSONObject* object, TextView name) {
    return Read<int32_t>(object, &IJSONObject::GetLong, name);
}

std::optional<bool> FlagOf(IJSONObject* object, TextView name) {
    // Goes by way of the Variant, whose AsBool decides whether there is a flag; a null object
    // supplies an empty Variant.
    return ValueOf(object, name).AsBool();
}

Ref<IJSONObject> ObjectOf(IJSONObject* object, TextView name) {
    return object ? object->GetObject(name) : nullptr;
}

Ref<IJSONArray> ArrayOf(IJSONObject* object, TextView name) {
    return object ? object->GetArray(name) : nullptr;
}

std::optional<double> DateOf(IJSONObject* object, TextView name) {
    return Read<double>(object, &IJSONObject::GetDate, name);
}

Dictionary MembersOf(IJSONObject* object) {
    Dictionary members;
    for (int32_t i = 0, count = object ? object->GetMemberCount() : 0; i < count; ++i) {
        BString name;
        Variant value;
        // A member that cannot be fetched is left out, so the result may be shorter than the
        // count.
        if (SUCCEEDED(object->GetMemberAt(i, name.Put(), value.Put())))
            members.emplace_back(name.Copy(), std::move(value));
    }
    return members;
}

void CopyMembers(IJSONObject* source, IJSONObject* target) {
    // MembersOf gathers everything before the first SetMember, so changing the target cannot
    // disturb the loop, even if it is the source itself.
    for (const auto& [name, value] : MembersOf(source)) {
        // The target may be a member of the source, and must not come to hold itself.
        if (!IsSameObject(value.AsObject(), target)) target->SetMember(name, value);
    }
}

int32_t CountOf(IJSONArray* array) {
    return array ? array->GetCount() : 0;
}

String TextAt(IJSONArray* array, int32_t index) {
    return array ? array->GetString(index) : String();
}

std::optional<double> DoubleAt(IJSONArray* array, int32_t index) {
    return Read<double>(array, &IJSONArray::GetDouble, index);
}

std::optional<int32_t> LongAt(IJSONArray* array, int32_t index) {
    return Read<int32_t>(array, &IJSONArray::GetLong, index);
}

Ref<IJSONObject> ObjectAt(IJSONArray* array, int32_t index) {
    return array ? array->GetObject(index) : nullptr;
}

Ref<IJSONArray> ArrayAt(IJSONArray* array, int32_t index) {
    return array ? array->GetArray(index) : nullptr;
}

std::vector<Variant> ElementsOf(IJSONArray* array) {
    // CountOf gives 0 for a null array, which leaves the lambda no index to be called with.
    return model::FetchAll<Variant>(CountOf(array), [&](int32_t i) { return array->GetValue(i); });
}

std::vector<Ref<IJSONObject>> ObjectsOf(IJSONArray* array) {
    return model::FetchAll<Ref<IJSONObject>>(CountOf(array), [&](int32_t i) { return array->GetObject(i); });
}

}  // namespace json
