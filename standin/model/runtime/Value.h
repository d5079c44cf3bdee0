#pragma once

#include <memory>
#include <variant>

#include "model/runtime/Description.h"
#include "model/runtime/Types.h"

namespace model {

class Object;

// Points to an object without keeping it alive; the object empties the cell when it dies.
using WeakRef = std::shared_ptr<Object*>;

// Whether a value is what a box that holds nothing reads as.
template <class T>
bool IsEmptyValue(const T& value) {
    if constexpr (requires { value.empty(); })
        return value.empty();
    else if constexpr (std::is_same_v<T, Variant>)
        return value.IsEmpty();
    else if constexpr (std::is_same_v<T, WeakRef>)
        return !value;
    else
        return value == T{};
}

// A value of a kind wider than one word, held apart so that every Value stays two words and an object's entry
// three: documents and drawings hold values by the million, and most are numbers, texts and objects. An empty
// one holds nothing.
template <class T>
class Boxed {
public:
    Boxed() = default;
    // Out of line, where GCC 12 takes the moved-from value's release for that of a pointer into it.
    [[gnu::noinline]] Boxed(T&& value) {
        if (!IsEmptyValue(value)) m_value = std::make_unique<T>(std::move(value));
    }
    [[gnu::noinline]] Boxed(const T& value) {
        if (!IsEmptyValue(value)) m_value = std::make_unique<T>(value);
    }
    Boxed(const Boxed& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(Boxed other) noexcept {
        m_value.swap(other.m_value);
        return *this;
    }

    const T& operator*() const { return m_value ? *m_value : Empty(); }
    T& operator*() {
        if (!m_value) m_value = std::make_unique<T>();
        return *m_value;
    }

    friend bool operator==(const Boxed& a, const Boxed& b) { return *a == *b; }

private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    std::unique_ptr<T> m_value;
};

struct Value;
using Elements = std::vector<Value>;

template <class T>
struct HeldAs {
    using Type = T;
};
template <class T>
    requires std::is_same_v<T, String> || std::is_same_v<T, GUID> || std::is_same_v<T, Variant> ||
             std::is_same_v<T, Dictionary> || std::is_same_v<T, Bytes> ||
             std::is_same_v<T, std::vector<int32_t>> || std::is_same_v<T, std::vector<double>> ||
             std::is_same_v<T, WeakRef> || std::is_same_v<T, Elements>
struct HeldAs<T> {
    using Type = Boxed<T>;
};

// What a property holds. Flags and every integer kind are int64_t, both real kinds double, a record its
// fields in order, and an indexed property Elements. An object is held as the interface of its property.
// Read and change one through Get and GetIf, which see through the boxes.
struct Value : std::variant<int64_t, double, Boxed<String>, Boxed<GUID>, Boxed<Variant>, Boxed<Dictionary>,
                            Boxed<Bytes>, Boxed<std::vector<int32_t>>, Boxed<std::vector<double>>, Ref<IUnknown>,
                            Boxed<WeakRef>, Boxed<Elements>> {
    using variant::variant;
    Value(String text) : variant(std::in_place_type<Boxed<String>>, std::move(text)) {}
    Value(const GUID& guid) : variant(std::in_place_type<Boxed<GUID>>, guid) {}
    Value(Variant value) : variant(std::in_place_type<Boxed<Variant>>, std::move(value)) {}
    Value(WeakRef weak) : variant(std::in_place_type<Boxed<WeakRef>>, std::move(weak)) {}
    Value(Dictionary entries) : variant(std::in_place_type<Boxed<Dictionary>>, std::move(entries)) {}
    Value(Bytes bytes) : variant(std::in_place_type<Boxed<Bytes>>, std::move(bytes)) {}
    Value(std::vector<int32_t> numbers)
        : variant(std::in_place_type<Boxed<std::vector<int32_t>>>, std::move(numbers)) {}
    Value(std::vector<double> numbers)
        : variant(std::in_place_type<Boxed<std::vector<double>>>, std::move(numbers)) {}
    Value(Elements elements) : variant(std::in_place_type<Boxed<Elements>>, std::move(elements)) {}
};

template <class T>
const T& Get(const Value& value) {
    if constexpr (std::is_same_v<typename HeldAs<T>::Type, T>)
        return std::get<T>(value);
    else
        return *std::get<typename HeldAs<T>::Type>(value);
}

template <class T>
T& Get(Value& value) {
    if constexpr (std::is_same_v<typename HeldAs<T>::Type, T>)
        return std::get<T>(value);
    else
        return *std::get<typename HeldAs<T>::Type>(value);
}

template <class T>
const T* GetIf(const Value* value) {
    const auto* held = std::get_if<typename HeldAs<T>::Type>(value);
    if constexpr (std::is_same_v<typename HeldAs<T>::Type, T>)
        return held;
    else
        return held ? &**held : nullptr;
}

template <class T>
T* GetIf(Value* value) {
    auto* held = std::get_if<typename HeldAs<T>::Type>(value);
    if constexpr (std::is_same_v<typename HeldAs<T>::Type, T>)
        return held;
    else
        return held ? &**held : nullptr;
}

template <class T>
bool Holds(const Value& value) {
    return std::holds_alternative<typename HeldAs<T>::Type>(value);
}

// A value of the property's kind (one element, for an indexed property) made from `initial`.
Value ElementValue(const Property& property, const InitialValue& initial = {});

// What the property reads as while it is not set.
Value UnsetValue(const Property& property);

}  // namespace model
