/*
 * Makes the value that a property starts with. UnsetValue gives an indexed property an empty list,
 * whatever its initial value, and passes any other to ElementValue, which picks the held type by
 * kind.
 */
#include "model/runtime/Value.h"

namespace model {

// What the boxes are for: an object's entry is a property and a value, three words.
static_assert(sizeof(Value) == 2 * sizeof(void*));

Value ElementValue(const Property& property, const InitialValue& initial) {
    switch (property.kind) {
        case Kind::Float:
            // Rounded to float first, so that 0.1 reads as 0.10000000149011612.
            return double{static_cast<float>(initial.number)};
        case Kind::Double:
            return initial.number;
        case Kind::Text:
            return String(TextView(initial.Text()));
        case Kind::Guid:
            return GUID_NULL;
        case Kind::Variant:
            return Variant();
        case Kind::Dictionary:
            return Dictionary();
        case Kind::Bytes:
            return Bytes();
        case Kind::Longs:
            return std::vector<int32_t>();
        case Kind::Doubles:
        case Kind::Record:
            // As many zeros as there are fields.
            return std::vector<double>(property.fieldCount);
        case Kind::Object:
            // The conditional needs one type for both arms, hence the explicit Value.
            return property.weak ? Value(WeakRef()) : Value(Ref<IUnknown>());
        default:
            return Truncate<int64_t>(initial.number);
    }
}

Value UnsetValue(const Property& property) {
    return property.indexed ? Value(Elements()) : ElementValue(property, property.initial);
}

}  // namespace model
