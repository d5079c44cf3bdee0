/*
 * Holds a JSON object whose members are found by name and listed in the order they were first
 * added. The map owns the names and values, and m_order holds iterators into it, so the two have
 * to change together in SetMember and RemoveMember. The getters look a member up with Find and
 * leave the conversion to ReadAs.
 */
#include <algorithm>
#include <map>

#include "com/ClassRegistry.h"
#include "host/json/Values.h"

namespace host {
namespace {

constexpr double kMillisecondsInDay = 86'400'000;
// The automation date of the start of 1970, counted in days.
constexpr double kDateOf1970 = 25'569;

class JsonObject final : public ComObject<IJSONObject, IJSONReader> {
    HRESULT GetMemberCount(int32_t* count) override { return HandOut(int32_t(m_order.size()), count); }

    HRESULT GetMemberAt(int32_t index, BSTR* name, VARIANT* value) override {
        if (!name || !value) return E_POINTER;
        if (index < 0 || size_t(index) >= m_order.size()) return E_INVALIDARG;
        RETURN_IF_FAILED(HandOut(m_order[index]->first, name));
        return HandOut(m_order[index]->second, value);
    }

    HRESULT HasMember(TextView name, VARIANT_BOOL* present) override {
        // True for a member that holds null as well, while IsNull is false for a missing one, so
        // the two together tell the cases apart.
        return HandOut(Find(name) != nullptr, present);
    }

    HRESULT IsNull(TextView name, VARIANT_BOOL* null) override {
        const Variant* value = Find(name);
        return HandOut(value && value->vt == VT_NULL, null);
    }

    HRESULT GetValue(TextView name, VARIANT* value) override { return ReadAs(Find(name), value); }
    HRESULT GetString(TextView name, BSTR* value) override { return ReadAs(Find(name), value); }
    HRESULT GetLong(TextView name, int32_t* value) override { return ReadAs(Find(name), value); }
    HRESULT GetDouble(TextView name, double* value) override { return ReadAs(Find(name), value); }
    HRESULT GetBoolean(TextView name, VARIANT_BOOL* value) override { return ReadAs(Find(name), value); }
    HRESULT GetObject(TextView name, IJSONObject** value) override { return ReadAs(Find(name), value); }
    HRESULT GetArray(TextView name, IJSONArray** value) override { return ReadAs(Find(name), value); }

    HRESULT GetDate(TextView name, double* value) override {
        const HRESULT result = GetDouble(name, value);
        // Turns milliseconds since 1970 into days: 129,600,000 is 1.5 days and gives 25,570.5,
        // noon on the second day. Any result but S_OK leaves the value as GetDouble left it.
        if (result == S_OK) *value = kDateOf1970 + *value / kMillisecondsInDay;
        return result;
    }

    HRESULT SetMember(TextView name, const VARIANT& value) override {
        const auto [member, added] = m_members.insert_or_assign(String(name), JsonValueOf(value));
        // A name set again keeps its place: a, b, then a once more still lists a before b.
        if (added) m_order.push_back(member);
        return S_OK;
    }

    HRESULT AddString(TextView name, TextView value) override { return SetMember(name, Variant(value)); }
    HRESULT AddLong(TextView name, int32_t value) override { return SetMember(name, Variant(value)); }
    HRESULT AddJSONObject(TextView name, IJSONObject* value) override {
        return SetMember(name, Variant(value));
    }
    HRESULT AddJSONArray(TextView name, IJSONArray* value) override {
        return SetMember(name, Variant(value));
    }

    HRESULT AddDouble(TextView name, double value, int32_t precision) override {
        return SetMember(name, Variant(RoundToDecimals(value, precision)));
    }

    HRESULT RemoveMember(TextView name) override {
        const auto member = m_members.find(name);
        if (member == m_members.end()) return S_FALSE;
        // The order list goes first, since an iterator to an erased member may no longer be
        // compared.
        std::erase(m_order, member);
        m_members.erase(member);
        return S_OK;
    }

    HRESULT ToJSONString(BSTR* json) override { return PrintValue(AsUnknown(), json); }

    HRESULT ToJSON(IPropertySet*, IJSONWriter* writer) override {
        return writer ? writer->WriteValue(Variant(AsUnknown())) : E_POINTER;
    }

    HRESULT ReadMember(IPropertySet*, TextView name, IUnknown** value) override {
        // Cleared first, so a missing member gives S_FALSE together with null.
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), value));
        const Variant* member = Find(name);
        return member ? ReadModelObject(*member, {}, value) : S_FALSE;
    }

    // The map's std::less<> compares views directly, so a lookup builds no String.
    const Variant* Find(std::u16string_view name) const {
        const auto member = m_members.find(name);
        return member == m_members.end() ? nullptr : &member->second;
    }

    using Members = std::map<String, Variant, std::less<>>;
    Members m_members;
    // Iterators of a map survive the adding and removing of other members, which is what lets them
    // be kept here.
    std::vector<Members::iterator> m_order;
};

const ClassRegistration<JsonObject, JSONObject> kRegistration;

}  // namespace
}  // namespace host
