#pragma once

#include <optional>
#include <span>
#include <vector>

#include "com/Bytes.h"
#include "com/Text.h"
#include "com/Unknown.h"

using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

class SAFEARRAY;

// A value of any automation type as it crosses an interface. Code holds one as a Variant.
struct VARIANT {
    VARTYPE vt;
    union {
        int64_t integer;   // every integer type, VT_BOOL, VT_ERROR, and VT_CY in ten-thousandths
        double real;       // VT_R4, VT_R8, VT_DECIMAL, and VT_DATE in days since 30 December 1899
        BSTR text;         // VT_BSTR
        IUnknown* object;  // VT_UNKNOWN, VT_DISPATCH
        SAFEARRAY* array;  // any type with VT_ARRAY
    };

    bool IsEmpty() const { return vt == VT_EMPTY; }
    bool HoldsInteger() const;
    bool HoldsReal() const;
    bool HoldsObject() const { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

    // The value when it has just that type; else nothing.
    std::optional<bool> AsBool() const;
    std::optional<int32_t> AsLong() const;
    std::optional<double> AsDouble() const;
    std::optional<String> AsText() const;
    IUnknown* AsObject() const { return HoldsObject() ? object : nullptr; }
    const SAFEARRAY* AsArray() const { return vt & VT_ARRAY ? array : nullptr; }

    // The value coerced as Variant::ChangeType does it; nothing when it cannot be.
    std::optional<bool> ToBool() const;
    std::optional<int32_t> ToLong() const;
    std::optional<double> ToDouble() const;
    std::optional<String> ToText() const;
};

// The same type and value; objects must be the same object.
bool operator==(const VARIANT& a, const VARIANT& b);

void VariantInit(VARIANT* value);
void VariantClear(VARIANT* value);

// Clears `target`, which must be initialised, and makes it an independent copy of `source`.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// Owns what its VARIANT points to.
class Variant : public VARIANT {
public:
    Variant() : VARIANT{VT_EMPTY, {0}} {}
    Variant(bool value) : VARIANT{VT_BOOL, {ToFlag(value)}} {}
    Variant(int16_t value) : VARIANT{VT_I2, {value}} {}
    Variant(int32_t value) : VARIANT{VT_I4, {value}} {}
    Variant(double value) : VARIANT{VT_R8, {.real = value}} {}
    Variant(TextView value) : VARIANT{VT_BSTR, {.text = SysAllocString(value)}} {}
    Variant(const char16_t* value) : Variant(TextView(value)) {}
    Variant(const String& value) : Variant(TextView(value)) {}
    Variant(const char*) = delete;
    Variant(IUnknown* value) : VARIANT{VT_UNKNOWN, {.object = Ref(value).Detach()}} {}
    template <class I>
    Variant(const Ref<I>& value) : Variant(static_cast<IUnknown*>(value.Get())) {}
    Variant(SAFEARRAY value);
    Variant(const VARIANT& other);
    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
    ~Variant() { VariantClear(this); }

    Variant& operator=(Variant other) noexcept;

    // For the types without a constructor. The value must fit the type.
    static Variant Null() { return Integer(VT_NULL, 0); }
    static Variant Integer(VARTYPE type, int64_t value);
    static Variant Real(VARTYPE type, double value);

    // Coerces between numbers, flags and texts, rounding halves to even. A failure changes nothing.
    HRESULT ChangeType(VARTYPE type);

    // Clears the value, and gives the place that an out parameter fills.
    VARIANT* Put();

    // Gives the value to the caller, who must clear it.
    VARIANT Detach();

    // The stream form: the type, then the value; objects go through SaveObject.
    HRESULT Write(struct IStream* stream) const;
    HRESULT Read(struct IStream* stream);
};

HRESULT HandOut(const Variant& value, VARIANT* out);

// A one-dimensional array of one element type, counted from 0. It copies like a value.
class SAFEARRAY {
public:
    explicit SAFEARRAY(VARTYPE elementType) : m_elementType(elementType) {}
    explicit SAFEARRAY(Bytes bytes) : m_elementType(VT_UI1), m_bytes(std::move(bytes)) {}
    // Arrays inside the array are copied, compared and released in a loop, each after the one that holds it:
    // a host can nest them to any depth.
    SAFEARRAY(const SAFEARRAY& other);
    SAFEARRAY(SAFEARRAY&&) noexcept = default;
    SAFEARRAY& operator=(const SAFEARRAY& other);
    SAFEARRAY& operator=(SAFEARRAY&&) noexcept = default;

    template <class Values>
    static SAFEARRAY Of(VARTYPE elementType, const Values& values) {
        SAFEARRAY array(elementType);
        for (const auto& value : values) array.Append(value);
        return array;
    }

    VARTYPE ElementType() const { return m_elementType; }
    size_t Count() const { return m_elementType == VT_UI1 ? m_bytes.size() : m_elements.size(); }

    // Empty beyond the end.
    Variant At(size_t index) const;

    // The elements as they are kept, for walks that would otherwise copy each array inside the array whole;
    // none for VT_UI1, whose elements are Data().
    std::span<const Variant> Elements() const { return m_elements; }

    // The value is coerced to the element type, unless that is VT_VARIANT.
    HRESULT Append(Variant value);

    // The content of a VT_UI1 array; empty for any other.
    const Bytes& Data() const { return m_bytes; }

    bool operator==(const SAFEARRAY& other) const;

private:
    VARTYPE m_elementType;
    Bytes m_bytes;
    std::vector<Variant> m_elements;
};
