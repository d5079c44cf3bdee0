#pragma once

#include "framework/Unknown.h"
#include "model/library/class_extensions.h"
#include "model/library/classes.h"
#include "model/library/converters.h"

struct ICIMSymbol;
struct ILabelClassCollection;
struct IOverposterProperties;

namespace mapweave {

// Converts the settings of an annotation feature class. The host calls it directly.
class AnnoExtensionPropConverter : public olvan::Implements<IAnnoExtensionPropConverter> {
public:
    static constexpr CLSID kClassID = CLSID_AnnoExtensionPropConverter;
    static constexpr TextView kClassName = u"AnnoExtensionPropConverter";

    AnnoExtensionPropConverter();

    HRESULT Convert(IPropertySet* properties, IMEAnnotationExtensionProps** result) override;

private:
    Ref<IMEAnnotationExtensionProps> ConvertProperties(IPropertySet* properties);
    Ref<ICIMLabelClassArray> ConvertLabelClasses(ILabelClassCollection* source) const;
    Ref<ICIMGeneralPlacementProperties> ConvertGeneralPlacementProperties(IOverposterProperties* source);

    // A symbol that does not convert is reported.
    Ref<ICIMSymbol> ConvertSymbol(IUnknown* symbol, int32_t symbolID) const;

    Ref<IMapweaveImpl> m_manager;
    Ref<IObjectConverter> m_colorConverter;  // made on first use
};

}  // namespace mapweave
