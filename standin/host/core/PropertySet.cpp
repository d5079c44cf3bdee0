/*
 * Implements a property set as a list of name and value pairs stored in the owning object. Lookups
 * search the list from the front and ignore case, and a new name goes to the end, so the order of
 * insertion is kept. Reading goes through Entries and changing through EditEntries.
 */
#include <algorithm>

#include "model/core/basics.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"

namespace host {
namespace {

// A template so that it serves both the constant and the editable list; a missing name gives the
// end iterator.
template <class Entries>
auto FindEntry(Entries& entries, TextView name) {
    return std::ranges::find_if(entries, [&](const auto& entry) { return EqualsNoCase(entry.first, name); });
}

class NamedValues : public model::Stored<IPropertySet> {
    HRESULT GetProperty(TextView name, VARIANT* value) override {
        // An unknown name thus leaves an empty value beside E_FAIL.
        RETURN_IF_FAILED(HandOut(Variant(), value));
        const auto entry = FindEntry(Entries(), name);
        return entry == Entries().end() ? E_FAIL : HandOut(entry->second, value);
    }

    HRESULT GetAllProperties(VARIANT* names, VARIANT* values) override {
        if (!names || !values) return E_POINTER;
        SAFEARRAY allNames(VT_BSTR);
        SAFEARRAY allValues(VT_VARIANT);
        for (const auto& [name, value] : Entries()) {
            allNames.Append(name);
            allValues.Append(value);
        }
        // The two arrays run in parallel: the value at an index belongs to the name at the same
        // index.
        RETURN_IF_FAILED(HandOut(std::move(allNames), names));
        return HandOut(std::move(allValues), values);
    }

    HRESULT SetProperty(TextView name, const VARIANT& value) override {
        Dictionary& entries = EditEntries();
        if (const auto entry = FindEntry(entries, name); entry != entries.end()) {
            // Only the value changes: after "Title", setting "TITLE" keeps the spelling "Title".
            entry->second = value;
        } else {
            entries.emplace_back(name, value);
        }
        return S_OK;
    }

    HRESULT RemoveProperty(TextView name) override {
        Dictionary& entries = EditEntries();
        const auto entry = FindEntry(entries, name);
        if (entry == entries.end()) return S_FALSE;
        entries.erase(entry);
        return S_OK;
    }

    const Dictionary& Entries() const {
        // Returned by reference when the owner has stored no properties yet, so it must outlive
        // the call; reading then creates nothing in the owner.
        static const Dictionary kNone;
        const model::Value* value = Owner().Find(kProperties);
        return value ? model::Get<Dictionary>(*value) : kNone;
    }

    Dictionary& EditEntries() { return model::Get<Dictionary>(Owner().Edit(kProperties)); }
};

const model::Behaviour<NamedValues> kNamedValues;

}  // namespace
}  // namespace host
