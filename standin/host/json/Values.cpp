/*
 * Converts between the variants that JSON objects and arrays hold and the types callers ask for,
 * and builds model objects from JSON. The ReadAs overloads share one convention: S_OK for a value,
 * S_FALSE when it is absent or of another kind, and a failure code for a bad out pointer.
 * ReadFromJSON goes through ReadModelObject and then moves the result into its owner.
 */
#include "host/json/Values.h"

#include <cmath>

#include "model/core/json.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/JsonForm.h"
#include "model/runtime/Object.h"
#include "platform/json/JsonValues.h"

namespace host {
namespace {

bool IsNumber(const Variant* value) {
    // VT_BOOL is ruled out by name, so a boolean is not read as a number.
    return value && value->vt != VT_BOOL && (value->HoldsInteger() || value->HoldsReal());
}

template <class T, class Out>
HRESULT ReadIfPresent(const std::optional<T>& value, Out* out) {
    if (!out) return E_POINTER;
    // On S_FALSE nothing is written, so a caller's preset number or boolean stays in place.
    return value ? HandOut(*value, out) : S_FALSE;
}

class ReadFromJsonForm : public model::Stored<IJSONReadable> {
    HRESULT ReadFromJSON(IPropertySet*, IJSONReader* reader) override {
        if (!reader) return E_POINTER;
        Ref<IUnknown> read;
        RETURN_IF_FAILED(ReadModelObject(reader, Owner().Class().Name(), read.Put()));
        model::Object* source = model::Object::From(read);
        // The classes must be identical, not merely related, because the values are moved across
        // from one object to the other.
        if (!source || &source->Class() != &Owner().Class()) return E_FAIL;
        Owner().MoveValuesFrom(*source);
        return S_OK;
    }
};

const model::Behaviour<ReadFromJsonForm> kReadFromJsonForm;

}  // namespace

HRESULT ReadAs(const Variant* value, VARIANT* out) {
    RETURN_IF_FAILED(HandOut(value ? *value : Variant(), out));
    return value ? S_OK : S_FALSE;
}

HRESULT ReadAs(const Variant* value, BSTR* out) {
    // Hands out empty text first, so unlike the numeric overloads this one leaves a defined result
    // with S_FALSE.
    RETURN_IF_FAILED(HandOut(TextView(), out));
    return ReadIfPresent(value ? value->AsText() : std::nullopt, out);
}

HRESULT ReadAs(const Variant* value, int32_t* out) {
    return ReadIfPresent(IsNumber(value) ? value->ToLong() : std::nullopt, out);
}

HRESULT ReadAs(const Variant* value, double* out) {
    return ReadIfPresent(IsNumber(value) ? value->ToDouble() : std::nullopt, out);
}

HRESULT ReadAs(const Variant* value, VARIANT_BOOL* out) {
    return ReadIfPresent(value ? value->AsBool() : std::nullopt, out);
}

Variant JsonValueOf(const VARIANT& value) {
    return value.IsEmpty() || (value.HoldsObject() && !value.object) ? Variant::Null() : Variant(value);
}

double RoundToDecimals(double value, int32_t decimals) {
    const double scale = std::pow(10.0, decimals);
    // Beyond this a double has no fraction left to round away.
    constexpr double kWholeNumbers = 0x1p52;
    // The negated comparison also catches NaN and infinity, which come back unchanged, as does a
    // value given with negative decimals. For 1.236 and 2 decimals the scale is 100, 123.6 rounds
    // to 124 and the result is 1.24.
    if (decimals < 0 || !(std::abs(value * scale) < kWholeNumbers)) return value;
    return std::round(value * scale) / scale;
}

HRESULT PrintValue(IUnknown* value, BSTR* out) {
    return Guarded(
        [&] { return HandOut(FromUtf8(json::Print(Variant(value), model::JsonLayout::Compact)), out); });
}

HRESULT ReadModelObject(const Variant& value, std::string_view className, IUnknown** out) {
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), out));
    if (!Answers<IJSONObject>(value.AsObject())) return E_FAIL;
    return Guarded([&] {
        model::JsonNode tree = json::ToTree(value);
        // A "$class" in the JSON wins over className, so the object read can be of another class
        // than the caller named; ReadFromJSON checks for that afterwards.
        if (!tree.Find("$class")) tree.Add("$class", model::JsonNode::Text(std::string(className)));
        return HandOut(model::ReadJson(tree, "JSON"), out);
    });
}

}  // namespace host
