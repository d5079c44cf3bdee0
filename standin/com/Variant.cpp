#include "com/Variant.h"

#include <cmath>

#include "com/DestroyInTurn.h"
#include "com/Format.h"
#include "com/Numbers.h"

namespace {

constexpr double kCurrencyScale = 10000;

struct IntegerRange {
    VARTYPE type;
    double lowest;
    double highest;
};

constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, INT8_MIN, INT8_MAX}, {VT_UI1, 0, UINT8_MAX},        {VT_I2, INT16_MIN, INT16_MAX},
    {VT_UI2, 0, UINT16_MAX},     {VT_I4, INT32_MIN, INT32_MAX}, {VT_UI4, 0, UINT32_MAX},
    {VT_I8, -0x1p63, 0x1p63},    {VT_CY, -0x1p63, 0x1p63},
};

std::optional<double> NumberOf(const VARIANT& value) {
    if (value.IsEmpty()) return 0.0;
    if (value.vt == VT_CY) return static_cast<double>(value.integer) / kCurrencyScale;
    if (value.HoldsReal()) return value.real;
    if (value.HoldsInteger() && value.vt != VT_ERROR) return static_cast<double>(value.integer);
    if (const auto text = value.AsText()) return ParseDouble(*text);
    return std::nullopt;
}

std::optional<String> TextOf(const VARIANT& value) {
    if (value.IsEmpty()) return String();
    const auto number = NumberOf(value);
    if (!number) return std::nullopt;
    if (value.HoldsInteger() && value.vt != VT_CY) return Format(u"%d", value.integer);
    return Format(value.vt == VT_R4 ? u"%.7g" : u"%.15g", *number);
}

std::optional<bool> FlagOf(const VARIANT& value) {
    if (const auto text = value.AsText()) {
        if (EqualsNoCase(*text, u"true")) return true;
        if (EqualsNoCase(*text, u"false")) return false;
    }
    if (const auto number = NumberOf(value)) return *number != 0;
    return std::nullopt;
}

template <class T>
HRESULT Replace(Variant& target, const std::optional<T>& value) {
    if (!value) return DISP_E_TYPEMISMATCH;
    target = *value;
    return S_OK;
}

Variant Coerced(const VARIANT& value, VARTYPE type) {
    Variant copy(value);
    return SUCCEEDED(copy.ChangeType(type)) ? copy : Variant();
}

}  // namespace

bool VARIANT::HoldsInteger() const {
    for (const IntegerRange& range : kIntegerRanges) {
        if (range.type == vt) return true;
    }
    return vt == VT_BOOL || vt == VT_ERROR;
}

bool VARIANT::HoldsReal() const {
    return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE || vt == VT_DECIMAL;
}

std::optional<bool> VARIANT::AsBool() const {
    return vt == VT_BOOL ? std::optional(integer != 0) : std::nullopt;
}

std::optional<int32_t> VARIANT::AsLong() const {
    return vt == VT_I4 ? std::optional(static_cast<int32_t>(integer)) : std::nullopt;
}

std::optional<double> VARIANT::AsDouble() const {
    return vt == VT_R8 ? std::optional(real) : std::nullopt;
}

std::optional<String> VARIANT::AsText() const {
    if (vt != VT_BSTR) return std::nullopt;
    return String(TextView(text, SysStringLen(text)));
}

std::optional<bool> VARIANT::ToBool() const {
    return FlagOf(*this);
}

std::optional<int32_t> VARIANT::ToLong() const {
    return Coerced(*this, VT_I4).AsLong();
}

std::optional<double> VARIANT::ToDouble() const {
    return NumberOf(*this);
}

std::optional<String> VARIANT::ToText() const {
    return vt == VT_BSTR ? AsText() : TextOf(*this);
}

bool operator==(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    if (a.vt & VT_ARRAY) return *a.array == *b.array;
    if (a.HoldsObject()) return IsSameObject(a.object, b.object);
    if (a.HoldsReal()) return a.real == b.real;
    if (a.HoldsInteger()) return a.integer == b.integer;
    return a.AsText() == b.AsText();
}

void VariantInit(VARIANT* value) {
    *value = VARIANT{VT_EMPTY, {0}};
}

void VariantClear(VARIANT* value) {
    const VARIANT old = *value;
    VariantInit(value);
    if (old.vt & VT_ARRAY) DestroyInTurn(old.array, [](void* array) { delete static_cast<SAFEARRAY*>(array); });
    if (old.vt == VT_BSTR) SysFreeString(old.text);
    if (IUnknown* object = old.AsObject()) object->Release();
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (!target || !source) return E_INVALIDARG;
    return Guarded([&] {
        Variant copy(*source);
        VariantClear(target);
        *target = copy.Detach();
        return S_OK;
    });
}

Variant::Variant(SAFEARRAY value) : Variant() {
    array = new SAFEARRAY(std::move(value));
    vt = VT_ARRAY | array->ElementType();
}

Variant::Variant(const VARIANT& other) : VARIANT(other) {
    if (vt & VT_ARRAY) array = new SAFEARRAY(*other.array);
    if (vt == VT_BSTR) text = SysAllocString({other.text, SysStringLen(other.text)});
    if (AsObject()) object->AddRef();
}

Variant& Variant::operator=(Variant other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
}

Variant Variant::Integer(VARTYPE type, int64_t value) {
    return VARIANT{type, {value}};
}

Variant Variant::Real(VARTYPE type, double value) {
    return VARIANT{type, {.real = type == VT_R4 ? static_cast<float>(value) : value}};
}

HRESULT Variant::ChangeType(VARTYPE type) {
    if (type == vt) return S_OK;
    if (type == VT_BSTR) return Replace(*this, TextOf(*this));
    if (type == VT_BOOL) return Replace(*this, FlagOf(*this));

    const VARIANT wanted{type, {0}};
    if (wanted.HoldsObject() && HoldsObject()) {
        vt = type;
        return S_OK;
    }

    const auto number = NumberOf(*this);
    if (!number) return DISP_E_TYPEMISMATCH;
    if (wanted.HoldsReal()) {
        *this = Real(type, *number);
        return S_OK;
    }
    for (const IntegerRange& range : kIntegerRanges) {
        if (range.type != type) continue;
        const double whole = std::nearbyint(type == VT_CY ? *number * kCurrencyScale : *number);
        if (!(whole >= range.lowest && whole <= range.highest)) return DISP_E_OVERFLOW;
        *this = Integer(type, Truncate<int64_t>(whole));
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

VARIANT* Variant::Put() {
    VariantClear(this);
    return this;
}

VARIANT Variant::Detach() {
    const VARIANT value = *this;
    VariantInit(this);
    return value;
}

HRESULT HandOut(const Variant& value, VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    return VariantCopy(out, &value);
}

SAFEARRAY::SAFEARRAY(const SAFEARRAY& other) : m_elementType(other.m_elementType), m_bytes(other.m_bytes) {
    // The arrays inside still to be filled, each with the one that it copies.
    std::vector<std::pair<SAFEARRAY*, const SAFEARRAY*>> unfilled;
    for (std::pair<SAFEARRAY*, const SAFEARRAY*> next{this, &other};; next = unfilled.back(), unfilled.pop_back()) {
        auto [copy, original] = next;
        copy->m_elements.reserve(original->m_elements.size());
        for (const Variant& element : original->m_elements) {
            if (!element.AsArray()) {
                copy->m_elements.push_back(element);
                continue;
            }
            Variant inner(SAFEARRAY(element.array->m_elementType));
            inner.vt = element.vt;
            inner.array->m_bytes = element.array->m_bytes;
            unfilled.emplace_back(inner.array, element.array);
            copy->m_elements.push_back(std::move(inner));
        }
        if (unfilled.empty()) break;
    }
}

SAFEARRAY& SAFEARRAY::operator=(const SAFEARRAY& other) {
    if (this != &other) *this = SAFEARRAY(other);
    return *this;
}

bool SAFEARRAY::operator==(const SAFEARRAY& other) const {
    // The arrays inside still to be compared.
    std::vector<std::pair<const SAFEARRAY*, const SAFEARRAY*>> unmatched;
    for (std::pair<const SAFEARRAY*, const SAFEARRAY*> next{this, &other};; next = unmatched.back(), unmatched.pop_back()) {
        const auto [a, b] = next;
        if (a->m_elementType != b->m_elementType || a->m_bytes != b->m_bytes ||
            a->m_elements.size() != b->m_elements.size())
            return false;
        for (size_t i = 0; i < a->m_elements.size(); ++i) {
            const Variant& first = a->m_elements[i];
            const Variant& second = b->m_elements[i];
            if (first.AsArray() && first.vt == second.vt) {
                unmatched.emplace_back(first.array, second.array);
            } else if (!(first == second)) {
                return false;
            }
        }
        if (unmatched.empty()) return true;
    }
}

Variant SAFEARRAY::At(size_t index) const {
    if (index >= Count()) return {};
    return m_elementType == VT_UI1 ? Variant::Integer(VT_UI1, m_bytes[index]) : m_elements[index];
}

HRESULT SAFEARRAY::Append(Variant value) {
    if (m_elementType != VT_VARIANT) RETURN_IF_FAILED(value.ChangeType(m_elementType));
    if (m_elementType == VT_UI1) {
        m_bytes.push_back(static_cast<uint8_t>(value.integer));
    } else {
        m_elements.push_back(std::move(value));
    }
    return S_OK;
}
