/*
 * Reads typed values from a property set, reports the missing ones under the code given at
 * construction, and converts single symbols through the manager.
 */
#include "layers/ClassExtensions.h"

#include "model/cim/symbols.h"
#include "platform/mapping/MappingErrors.h"

namespace mapweave {

std::optional<Variant> ExtensionProperties::Find(TextView name, VARTYPE type) const {
    Variant value;
    if (FAILED(m_properties->GetProperty(name, value.Put()))) return {};
    // Objects must match exactly and are never coerced. Other types may be changed: a VT_I4 of 7
    // satisfies a request for VT_I2.
    if (value.vt != type && (type == VT_UNKNOWN || FAILED(value.ChangeType(type)))) return {};
    return value;
}

std::optional<Variant> ExtensionProperties::Require(TextView name, VARTYPE type, StringID absence) const {
    auto value = Find(name, type);
    if (!value) Report(absence);
    return value;
}

void ExtensionProperties::Report(StringID message) const {
    MappingErrorUtil::SetErrorMsg(m_reportCode, LoadText(message));
}

Ref<ICIMSymbol> ConvertSymbolThroughManager(IMapweaveImpl* manager, IUnknown* symbol) {
    constexpr int32_t kConversionCode = 3;
    const auto converted = manager && symbol ? manager->Convert(symbol, kConversionCode) : nullptr;
    const auto reference = Query<ICIMSymbolReference>(converted);
    // The manager may answer with a reference or a bare symbol; callers get the symbol either way.
    return reference ? reference->Symbol() : Query<ICIMSymbol>(converted);
}

}  // namespace mapweave
