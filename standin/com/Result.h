/*
 * Defines the result codes and the small tools that carry them between calls. A code is a signed
 * 32-bit number whose sign alone tells success from failure. RETURN_IF_FAILED passes a failure up
 * to the caller, Guarded turns exceptions into codes, and HandOut ends a getter with one. The flag
 * helpers translate between bool and the 16-bit VARIANT_BOOL.
 */
#pragma once

#include <cstdint>
#include <new>

using HRESULT = int32_t;

// The codes are written as unsigned hexadecimal; the cast makes those with the top bit set
// negative, so 0x80004005 becomes -2147467259.
constexpr HRESULT MakeResult(uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

inline constexpr HRESULT S_OK = 0;
// A success code: SUCCEEDED accepts it and RETURN_IF_FAILED carries on past it, so it has to be
// compared for explicitly.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005);
inline constexpr HRESULT E_BOUNDS = MakeResult(0x8000000B);  // an input goes past a limit of com/Limits.h
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000A);
inline constexpr HRESULT STG_E_FILENOTFOUND = MakeResult(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = MakeResult(0x80030003);
inline constexpr HRESULT STG_E_MEDIUMFULL = MakeResult(0x80030070);
inline constexpr HRESULT STG_E_WRITEFAULT = MakeResult(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = MakeResult(0x8003001E);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154);
inline constexpr HRESULT SELFREG_E_CLASS = MakeResult(0x80040201);

// Evaluates `call` once. The do-while makes it a single statement that can follow an unbraced `if`
// or `for`.
#define RETURN_IF_FAILED(call)                                                  \
    do {                                                                        \
        if (const HRESULT failure_ = (call); FAILED(failure_)) return failure_; \
    } while (false)

// The exception barrier: an interface operation that does real work runs it through here.
template <class Operation>
HRESULT Guarded(Operation&& operation) noexcept {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        // Must precede the catch-all, which would otherwise report E_FAIL for lack of memory. An
        // exception that got past both would end the program, as the function is noexcept.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

using VARIANT_BOOL = int16_t;
// Has all bits set. Test a flag against zero, since a value such as 1 is also true but does not
// equal VARIANT_TRUE.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARIANT_BOOL ToFlag(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The whole body of a getter. Overloads for objects, texts and variants stand beside those types.
template <class T>
HRESULT HandOut(const T& value, T* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// Needed because the template cannot deduce one T from a bool and a VARIANT_BOOL pointer. The
// converted value then matches the template exactly, so this does not call itself.
inline HRESULT HandOut(bool value, VARIANT_BOOL* out) {
    return HandOut(ToFlag(value), out);
}

// A flag argument. `true` arrives as VARIANT_TRUE, and a VARIANT_BOOL arrives as it is.
class FlagValue {
public:
    // Both constructors are implicit, and a plain int fits neither better, so passing one does not
    // compile.
    constexpr FlagValue(bool value) : m_value(ToFlag(value)) {}
    constexpr FlagValue(VARIANT_BOOL value) : m_value(value) {}
    constexpr operator VARIANT_BOOL() const { return m_value; }

private:
    VARIANT_BOOL m_value;
};
