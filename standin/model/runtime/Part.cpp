#include "model/runtime/Part.h"

#include <optional>
#include <stdexcept>

#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"

namespace model {
namespace {

// Enumerations arrive in place of int32_t and interfaces in place of IUnknown, hence bytes and not casts.
template <class T>
T Load(const void* address) {
    T value;
    std::memcpy(static_cast<void*>(&value), address, sizeof value);
    return value;
}

template <class T, class Stored>
HRESULT Store(const Stored& value, void* out) {
    const auto converted = static_cast<T>(value);
    std::memcpy(out, &converted, sizeof converted);
    return S_OK;
}

template <class T>
HRESULT StoreCopy(const Value& value, void* out) {
    *static_cast<T*>(out) = Get<T>(value);
    return S_OK;
}

template <class T>
Value LoadPacked(const void* address) {
    const auto values = Load<std::span<const T>>(address);
    Value value{std::vector<T>()};
    if (!values.empty()) Get<std::vector<T>>(value).assign(values.begin(), values.end());
    return value;
}

Ref<IUnknown> ObjectOf(const Property& property, const Value& value) {
    if (!property.weak) return Get<Ref<IUnknown>>(value);
    Ref<IUnknown> object;
    if (const WeakRef& weak = Get<WeakRef>(value); weak && *weak) {
        (*weak)->QueryInterface(property.iid, object.PutVoid());
    }
    return object;
}

// Stores a number of a numeric kind as its interface hands it out, from what `whole` or `real` gives, as the
// kind holds a whole or a real number; nothing for another kind.
template <class Whole, class Real>
std::optional<HRESULT> StoreNumber(Kind kind, const Whole& whole, const Real& real, void* out) {
    switch (kind) {
        case Kind::Byte:
            return Store<uint8_t>(whole(), out);
        case Kind::Flag:
        case Kind::Short:
            return Store<int16_t>(whole(), out);
        case Kind::Long:
        case Kind::ULong:
            return Store<int32_t>(whole(), out);
        case Kind::Int64:
            return Store<int64_t>(whole(), out);
        case Kind::Float:
            return Store<float>(real(), out);
        case Kind::Double:
            return Store<double>(real(), out);
        default:
            return std::nullopt;
    }
}

HRESULT Unpack(const Property& property, const Value& value, void* out) {
    switch (property.kind) {
        case Kind::Text:
            return HandOut(Get<String>(value), static_cast<BSTR*>(out));
        case Kind::Guid:
            return StoreCopy<GUID>(value, out);
        case Kind::Variant:
            return HandOut(Get<Variant>(value), static_cast<VARIANT*>(out));
        case Kind::Dictionary:
            return StoreCopy<Dictionary>(value, out);
        case Kind::Bytes:
            return StoreCopy<Bytes>(value, out);
        case Kind::Longs:
            return StoreCopy<std::vector<int32_t>>(value, out);
        case Kind::Doubles:
            return StoreCopy<std::vector<double>>(value, out);
        case Kind::Record:
            std::memcpy(out, Get<std::vector<double>>(value).data(),
                        property.fieldCount * sizeof(double));
            return S_OK;
        case Kind::Object:
            return Store<IUnknown*>(ObjectOf(property, value).Detach(), out);
        default:
            break;
    }
    return StoreNumber(
               property.kind, [&] { return Get<int64_t>(value); }, [&] { return Get<double>(value); }, out)
        .value_or(E_UNEXPECTED);
}

// The same for a property that is not set. Its initial number is stored as Unpack stores the Value that
// UnsetValue makes of it, without that Value: flags and numbers are read unset by the ten thousand, a symbol
// layer's Enable for each layer that a drawing's clean-up looks at.
HRESULT UnpackUnset(const Property& property, void* out) {
    const double initial = property.initial.number;
    if (property.indexed) return Unpack(property, UnsetValue(property), out);
    const auto stored = StoreNumber(
        property.kind, [&] { return Truncate<int64_t>(initial); }, [&] { return initial; }, out);
    return stored ? *stored : Unpack(property, UnsetValue(property), out);
}

Value PackObject(const Property& property, IUnknown* object) {
    if (!property.weak) return Ref<IUnknown>(object);
    Object* target = Object::From(object);
    if (object && !target)
        throw std::invalid_argument("only an object of a described class can be held weakly");
    return target ? target->Weak() : WeakRef();
}

// Gives `use` the number that an argument of a numeric kind points to, as a Value holds it; false for
// another kind.
template <class Use>
bool UseNumber(const Property& property, const void* address, Use&& use) {
    switch (property.kind) {
        case Kind::Flag:
        case Kind::Short:
            use(int64_t{Load<int16_t>(address)});
            return true;
        case Kind::Byte:
            use(int64_t{Load<uint8_t>(address)});
            return true;
        case Kind::Long:
            use(int64_t{Load<int32_t>(address)});
            return true;
        case Kind::ULong:
            use(int64_t{Load<uint32_t>(address)});
            return true;
        case Kind::Int64:
            use(Load<int64_t>(address));
            return true;
        case Kind::Float:
            use(double{Load<float>(address)});
            return true;
        case Kind::Double:
            use(Load<double>(address));
            return true;
        default:
            return false;
    }
}

Value Pack(const Property& property, const void* address) {
    Value number;
    if (UseNumber(property, address, [&](auto held) { number = held; })) return number;
    switch (property.kind) {
        case Kind::Flag:
        case Kind::Short:
        case Kind::Byte:
        case Kind::Long:
        case Kind::ULong:
        case Kind::Int64:
        case Kind::Float:
        case Kind::Double:
            return number;
        case Kind::Text:
            return String(Load<TextView>(address));
        case Kind::Guid:
            return Load<GUID>(address);
        case Kind::Variant:
            return Variant(Load<VARIANT>(address));
        case Kind::Dictionary:
            return *static_cast<const Dictionary*>(address);
        case Kind::Bytes:
            return LoadPacked<uint8_t>(address);
        case Kind::Longs:
            return LoadPacked<int32_t>(address);
        case Kind::Doubles:
            return LoadPacked<double>(address);
        case Kind::Record:
            return std::vector<double>(static_cast<const double*>(address),
                                       static_cast<const double*>(address) + property.fieldCount);
        case Kind::Object:
            return PackObject(property, Load<IUnknown*>(address));
    }
    return number;
}

int32_t CountOf(const Object& object, const Property& property) {
    const Value* value = object.Find(property);
    return value ? static_cast<int32_t>(Get<Elements>(*value).size()) : 0;
}

bool HasElement(const Object& object, const Property& property, int32_t index) {
    return index >= 0 && index < CountOf(object, property);
}

}  // namespace

IUnknown* Part::Self() const {
    return Owner().AsUnknown();
}

HRESULT Part::OwnerQueryInterface(const IID& iid, void** out) const {
    return Owner().QueryInterface(iid, out);
}

uint32_t Part::OwnerAddRef() const {
    return Owner().AddRef();
}

uint32_t Part::OwnerRelease() const {
    return Owner().Release();
}

void Part::Free(Part* part) {
    void* interface = part->InterfacePointer();
    if (!part_link::IsDestroyed(part->m_link)) {
        ::operator delete(interface);
        return;
    }
    void* block = static_cast<char*>(interface) - kDestroyerRoom;
    (*static_cast<Destroyer*>(block))(interface);
    ::operator delete(block);
}

IUnknown* Part::FindSibling(const IID& iid) const {
    Part* part = Owner().FindPart(iid);
    return part ? part->InterfacePointer() : nullptr;
}

IUnknown* Part::FindBehaved(const IID& iid) const {
    if (!MayBeBehaved(iid)) return nullptr;
    Part* part = Owner().FindBehavedPart(iid);
    return part ? part->InterfacePointer() : nullptr;
}

bool Part::IsSet(const Property& property) const {
    return Owner().FindContent(property) != nullptr;
}

std::span<const double> Part::ViewDoubles(const Property& property) const {
    const Value* value = Owner().Find(property);
    return value ? Get<std::vector<double>>(*value) : std::span<const double>();
}

std::vector<double>& Part::EditDoubles(const Property& property) {
    return Get<std::vector<double>>(Owner().Edit(property));
}

HRESULT Part::ReadMember(const Property& property, void* out) {
    if (!out) return E_POINTER;
    return Guarded([&] {
        const Value* value = Owner().Get(property);
        return value ? Unpack(property, *value, out) : UnpackUnset(property, out);
    });
}

HRESULT Part::WriteMember(const Property& property, Argument value) {
    return Guarded([&] {
        if (UseNumber(property, value.Address(), [&](auto number) { Owner().SetNumber(property, number); }))
            return S_OK;
        if (property.kind == Kind::Object && !property.weak)
            Owner().SetObject(property, Load<IUnknown*>(value.Address()));
        else
            Owner().Set(property, Pack(property, value.Address()));
        return S_OK;
    });
}

HRESULT Part::CountElements(const Property& property, int32_t* out) {
    return HandOut(CountOf(Owner(), property), out);
}

HRESULT Part::ReadElement(const Property& property, int32_t index, void* out) {
    if (!out) return E_POINTER;
    // Lists are read element by element, a symbol's layers and a marker's graphics for each graphic drawn, so
    // the list is looked for once.
    const Value* list = Owner().Find(property);
    const Elements* elements = list ? &Get<Elements>(*list) : nullptr;
    if (!elements || index < 0 || index >= static_cast<int32_t>(elements->size())) return E_INVALIDARG;
    return Guarded([&] { return Unpack(property, (*elements)[index], out); });
}

HRESULT Part::WriteElement(const Property& property, int32_t index, Argument value) {
    if (!HasElement(Owner(), property, index)) return E_INVALIDARG;
    return Guarded([&] {
        Get<Elements>(Owner().Edit(property))[index] = Pack(property, value.Address());
        return S_OK;
    });
}

HRESULT Part::InsertElement(const Property& property, int32_t index, Argument value) {
    // Most elements are appended, which needs no count.
    if (index < -1 || (index >= 0 && index > CountOf(Owner(), property))) return E_INVALIDARG;
    return Guarded([&] {
        auto& elements = Get<Elements>(Owner().Edit(property));
        const auto at = index == -1 ? elements.end() : elements.begin() + index;
        // Lists of objects are most of those filled, as symbol layers and graphics are added.
        if (property.kind == Kind::Object && !property.weak)
            elements.emplace(at, Ref<IUnknown>(Load<IUnknown*>(value.Address())));
        else
            elements.insert(at, Pack(property, value.Address()));
        return S_OK;
    });
}

HRESULT Part::RemoveElement(const Property& property, int32_t index) {
    if (!HasElement(Owner(), property, index)) return E_INVALIDARG;
    auto& elements = Get<Elements>(Owner().Edit(property));
    elements.erase(elements.begin() + index);
    return S_OK;
}

HRESULT Part::RemoveElements(const Property& property) {
    Owner().Unset(property);
    return S_OK;
}

}  // namespace model
