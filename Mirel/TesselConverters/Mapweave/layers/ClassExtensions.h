#pragma once

#include "framework/Resources.h"
#include "model/core/basics.h"
#include "model/library/converters.h"

struct ICIMSymbol;

// What the converters of annotation and dimension class extensions share. They run outside any manager, so
// they report through the error messages rather than prepare results.
namespace mapweave {

inline constexpr HRESULT kExtensionSymbolNote = MakeResult(0x00043103);

// The settings of one extension.
class ExtensionProperties {
public:
    ExtensionProperties(IPropertySet* properties, HRESULT reportCode)
        : m_properties(properties), m_reportCode(reportCode) {}

    // Nothing when the property is missing or cannot be had as that type; VT_UNKNOWN asks for an object.
    std::optional<Variant> Find(TextView name, VARTYPE type) const;

    // The same, and `absence` is reported when there is nothing.
    std::optional<Variant> Require(TextView name, VARTYPE type, StringID absence) const;

    void Report(StringID message) const;

private:
    IPropertySet* m_properties;
    HRESULT m_reportCode;
};

// Null without a manager or a symbol, and when nothing comes of it.
Ref<ICIMSymbol> ConvertSymbolThroughManager(IMapweaveImpl* manager, IUnknown* symbol);

}  // namespace mapweave
