/*
 * Declares a converter that reads a whole property set in one call to Convert and keeps no
 * settings between calls.
 */
#pragma once

#include "framework/Unknown.h"
#include "model/library/class_extensions.h"
#include "model/library/classes.h"
#include "model/library/converters.h"

// Forward declarations are enough, as these types appear only in pointers and Ref.
struct ICIMDimensionStyle;
struct IDimensionStyle;

namespace mapweave {

// Converts the settings of a dimension feature class. The host calls it directly.
class DimensionExtensionPropConverter : public olvan::Implements<IDimensionExtensionPropConverter> {
public:
    static constexpr CLSID kClassID = CLSID_DimensionExtensionPropConverter;
    static constexpr TextView kClassName = u"DimensionExtensionPropConverter";

    DimensionExtensionPropConverter();

    // Returns E_POINTER if either argument is null.
    HRESULT Convert(IPropertySet* properties, IMEDimensionExtensionProps** result) override;

private:
    Ref<IMEDimensionExtensionProps> ConvertProperties(IPropertySet* properties) const;
    Ref<ICIMDimensionStyle> ConvertDimensionStyle(IDimensionStyle* style) const;

    // Made in the constructor and shared by all styles; it may be null.
    Ref<IMapweaveImpl> m_manager;
};

}  // namespace mapweave
