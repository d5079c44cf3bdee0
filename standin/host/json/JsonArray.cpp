/*
 * Holds a JSON array as a list of variants and reads its elements as plain values or as model
 * objects. Values pass through JsonValueOf when they are added, and the typed getters share At for
 * the bounds check and ReadAs for the conversion.
 */
#include "com/ClassRegistry.h"
#include "host/json/Values.h"
#include "model/runtime/Description.h"

namespace host {
namespace {

class JsonArray final : public ComObject<IJSONArray> {
    HRESULT GetCount(int32_t* count) override { return HandOut(int32_t(m_values.size()), count); }
    HRESULT GetValue(int32_t index, VARIANT* value) override { return ReadAs(At(index), value); }
    HRESULT GetString(int32_t index, BSTR* value) override { return ReadAs(At(index), value); }
    HRESULT GetLong(int32_t index, int32_t* value) override { return ReadAs(At(index), value); }
    HRESULT GetDouble(int32_t index, double* value) override { return ReadAs(At(index), value); }
    HRESULT GetObject(int32_t index, IJSONObject** value) override { return ReadAs(At(index), value); }
    HRESULT GetArray(int32_t index, IJSONArray** value) override { return ReadAs(At(index), value); }

    HRESULT Add(const VARIANT& value) override {
        m_values.push_back(JsonValueOf(value));
        return S_OK;
    }

    HRESULT AddDouble(double value, int32_t precision) override {
        // Rounded before it is stored, so later reads and the printed text agree.
        return Add(Variant(RoundToDecimals(value, precision)));
    }

    HRESULT AddJSONObject(IJSONObject* value) override { return Add(Variant(value)); }

    HRESULT RemoveAt(int32_t index) override {
        if (!At(index)) return E_INVALIDARG;
        // Later elements move down by one, so their indexes change.
        m_values.erase(m_values.begin() + index);
        return S_OK;
    }

    HRESULT ToJSONString(BSTR* json) override { return PrintValue(AsUnknown(), json); }

    HRESULT ReadObject(IPropertySet* context, int32_t index, IUnknown** value) override {
        return ReadObjectOf(context, index, {}, value);
    }

    HRESULT ReadObjectOf(IPropertySet*, int32_t index, TextView interfaceName, IUnknown** value) override {
        // Takes the class name from the interface name by dropping a leading I: IPoint becomes
        // Point. The empty name from ReadObject stays empty.
        const std::string className = ToUtf8(interfaceName.substr(interfaceName.starts_with(u'I') ? 1 : 0));
        // The qualified call reaches the base's overload that returns the value, which the
        // override in this class hides.
        return ReadModelObject(IJSONArray::GetValue(index), className, value);
    }

    HRESULT ReadArrayOf(IPropertySet* context, int32_t index, TextView interfaceName,
                        IUnknown** value) override {
        // Cleared first, so that each failure below leaves the caller with null.
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), value));
        const auto nested = IJSONArray::GetArray(index);
        // The name is used whole here, so IPoint asks for the class ArrayOfIPoint.
        const model::ClassInfo* info = model::FindClass("ArrayOf" + ToUtf8(interfaceName));
        const auto array = nested && info ? Create<IJSONArraySerialize>(info->classID) : nullptr;
        if (!array) return E_FAIL;
        RETURN_IF_FAILED(array->FromJSON(context, nested));
        return HandOut(array, value);
    }

    // Gives null for an index out of range. The pointer ends with the next Add or RemoveAt, as the
    // vector may move its elements.
    const Variant* At(int32_t index) const {
        return index >= 0 && size_t(index) < m_values.size() ? &m_values[index] : nullptr;
    }

    std::vector<Variant> m_values;
};

const ClassRegistration<JsonArray, JSONArray> kRegistration;

}  // namespace
}  // namespace host
