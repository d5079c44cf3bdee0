#pragma once

#include <memory>
#include <variant>

#include "model/runtime/Description.h"
#include "model/runtime/Types.h"

namespace model {

class Object;

// Points to an object without keeping it alive; the object empties the cell when it dies.
using WeakRef = std::shared_ptr<Object*>;

struct Value;
using Elements = std::vector<Value>;

// What a property holds. Flags and every integer kind are int64_t, both real kinds double, a record its
// fields in order, and an indexed property Elements. An object is held as the interface of its property.
struct Value : std::variant<int64_t, double, String, GUID, Variant, Dictionary, Bytes, std::vector<int32_t>,
                            std::vector<double>, Ref<IUnknown>, WeakRef, Elements> {
    using variant::variant;
};

// A value of the property's kind (one element, for an indexed property) made from `initial`.
Value ElementValue(const Property& property, const InitialValue& initial = {});

// What the property reads as while it is not set.
Value UnsetValue(const Property& property);

}  // namespace model
