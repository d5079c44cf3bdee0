/*
 * Builds one object with the settings of a dimension class from its property set.
 * ConvertProperties reads version, scale, units and styles into a DimensionSettings, and a
 * property that cannot be had leaves its default and a report under kDimensionPropertyNote.
 * ConvertDimensionStyle makes each style: symbols go one by one through the manager, the remaining
 * values through the two copy tables. The settings are moved at the end into a
 * MEDimensionExtensionProps, which only hands them out.
 */
#include "layers/DimensionExtensionPropConverter.h"

#include "com/Creation.h"
#include "com/Format.h"
#include "framework/Copies.h"
#include "layers/ClassExtensions.h"
#include "model/cim/dimensions.h"
#include "model/cim/symbols.h"
#include "model/older/dimensions.h"
#include "model/older/symbols.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/mapping/Units.h"
#include "strings/class_extensions.h"

namespace mapweave {
namespace {

constexpr HRESULT kDimensionPropertyNote = MakeResult(0x00043106);

using Drawing = IDimensionStyleDrawing;
using Label = IDimensionStyleLabel;
using To = ICIMDimensionStyle;

// Each row ties a getter of the older style to the setter of the same name. The four symbols of
// the drawing part are not listed because they need the manager; ConvertDimensionStyle handles
// them separately.
constexpr Copy<Drawing, To> kDrawing[] = {
    Copied<&Drawing::get_Double33, &To::put_Double33>,
    Renumbered<&Drawing::get_Kind11, &To::put_Kind11, 2, 3>,
    Renumbered<&Drawing::get_Kind31, &To::put_Kind31, 2, 3>,
    Renumbered<&Drawing::get_Kind43, &To::put_Kind43, 2, 3>,
    Copied<&Drawing::get_Double29, &To::put_Double29>,
    Ranged<&Drawing::get_Kind39, &To::put_Kind39, 2, 0>,
    Copied<&Drawing::get_Double41, &To::put_Double41>,
    Copied<&Drawing::get_Flag19, &To::put_Flag19>,
    Copied<&Drawing::get_Double5, &To::put_Double5>,
};

// The text symbol and the units are missing here for the same reason: both have to be converted
// and not just copied.
constexpr Copy<Label, To> kLabel[] = {
    Copied<&Label::get_Flag3, &To::put_Flag3>,         Copied<&Label::get_Flag9, &To::put_Flag9>,
    Copied<&Label::get_Long15, &To::put_Long15>,       Ranged<&Label::get_Kind53, &To::put_Kind53, 3, 0>,
    Copied<&Label::get_Text23, &To::put_Text23>,       Copied<&Label::get_Text25, &To::put_Text25>,
    Copied<&Label::get_Text47, &To::put_Text47>,       Copied<&Label::get_Text49, &To::put_Text49>,
    Ranged<&Label::get_Kind51, &To::put_Kind51, 2, 0>, Copied<&Label::get_Flag27, &To::put_Flag27>,
};

// Defaults for what the property set lacks: scale 0, version 0, an empty style list and no units.
struct DimensionSettings {
    double referenceScale = 0;
    Ref<IUnit> units;
    Ref<ICIMDimensionStyleArray> styles = Create<CIMDimensionStyleArray>();
    int16_t version = 0;
};

// Created by ConvertProperties with finished settings, which it owns; nothing changes them
// afterwards.
class MEDimensionExtensionProps : public olvan::Implements<IMEDimensionExtensionProps> {
public:
    static constexpr CLSID kClassID = GUID_NULL;
    static constexpr TextView kClassName = u"MEDimensionExtensionProps";

    explicit MEDimensionExtensionProps(DimensionSettings settings) : m_settings(std::move(settings)) {}

    HRESULT GetReferenceScale(double* out) override { return HandOut(m_settings.referenceScale, out); }
    HRESULT GetReferenceScaleUnits(IUnit** out) override { return HandOut(m_settings.units, out); }
    HRESULT GetStyles(ICIMDimensionStyleArray** out) override { return HandOut(m_settings.styles, out); }
    HRESULT GetVersion(int16_t* out) override { return HandOut(m_settings.version, out); }

private:
    DimensionSettings m_settings;
};

// A symbol that does not convert is reported; one of another kind than its place takes is dropped silently.
template <class Kind>
void ConvertStyleSymbol(IMapweaveImpl* manager, ISymbol* symbol, To* style, HRESULT (To::*put)(Kind*)) {
    // A style need not have every symbol, so a null one is passed over without a report, and the
    // setter is not called.
    if (!symbol) return;
    if (const auto converted = ConvertSymbolThroughManager(manager, symbol)) {
        (style->*put)(Query<Kind>(converted));
    } else {
        MappingErrorUtil::SetErrorMsg(kExtensionSymbolNote,
                                      Format(LoadText(strings::DimensionSymbolNotConverted), style->Name()));
    }
}

}  // namespace

// A manager that could not be created does not stop the conversion: styles keep their other
// values, and every symbol they have is reported as not converted.
DimensionExtensionPropConverter::DimensionExtensionPropConverter()
    : m_manager(Create<IMapweaveImpl>(CLSID_Mapweave)) {}

HRESULT DimensionExtensionPropConverter::Convert(IPropertySet* properties,
                                                 IMEDimensionExtensionProps** result) {
    // Tested first, as the result is cleared right after; a failure during the conversion then
    // leaves it null.
    if (!properties || !result) return E_POINTER;
    *result = nullptr;
    return Guarded([&] { return HandOut(ConvertProperties(properties), result); });
}

Ref<IMEDimensionExtensionProps> DimensionExtensionPropConverter::ConvertProperties(
    IPropertySet* source) const {
    const ExtensionProperties properties(source, kDimensionPropertyNote);
    DimensionSettings settings;
    if (const auto version = properties.Require(u"Version", VT_I2, strings::DimensionNoVersion)) {
        settings.version = static_cast<int16_t>(version->integer);
    }
    // Scale and units are two separate properties here, each with its own report, so one can be
    // missing while the other is still used. A scale stored as an integer is accepted, since Find
    // changes it to a double.
    if (const auto scale = properties.Require(u"RefScale", VT_R8, strings::DimensionNoReferenceScale)) {
        settings.referenceScale = scale->real;
    }
    if (const auto units = properties.Require(u"RefScaleUnits", VT_I4, strings::DimensionNoUnits)) {
        settings.units = UnitUtil::CreateUnit(static_cast<olvanUnits>(units->integer));
    }

    // Uses Find and not Require so that a missing property and an object that is no style
    // collection end in the same single report.
    const auto value = properties.Find(u"StylesCollection", VT_UNKNOWN);
    const auto styles = Query<IDimensionStyles>(value ? value->AsObject() : nullptr);
    if (!styles) properties.Report(strings::DimensionNoStyles);
    // No count is asked for: the index rises from 0 until Style returns null. With two styles,
    // Style(2) ends the loop. Without a collection or a target list it does not start.
    for (int32_t i = 0; styles && settings.styles && styles->Style(i); ++i) {
        // A style that yields nothing is left out; the others keep their order.
        if (const auto style = ConvertDimensionStyle(styles->Style(i))) settings.styles->Add(style);
    }
    return olvan::Make<MEDimensionExtensionProps>(std::move(settings));
}

Ref<ICIMDimensionStyle> DimensionExtensionPropConverter::ConvertDimensionStyle(IDimensionStyle* style) const {
    const auto result = Create<CIMDimensionStyle>();
    if (!result) return nullptr;
    result->SetLong37(style->Long37());
    // Must come before the symbols, because ConvertStyleSymbol takes the name for its report from
    // this new style.
    result->SetName(style->Name());
    // Drawing and label parts are independent. A style that answers neither interface still comes
    // through with its number and name.
    if (const auto drawing = Query<Drawing>(style)) {
        ConvertStyleSymbol(m_manager, drawing->Line13(), result, &To::put_Line13);
        ConvertStyleSymbol(m_manager, drawing->Line35(), result, &To::put_Line35);
        ConvertStyleSymbol(m_manager, drawing->Marker7(), result, &To::put_Marker7);
        ConvertStyleSymbol(m_manager, drawing->Marker21(), result, &To::put_Marker21);
        CopyRows(kDrawing, drawing, result);
    }
    if (const auto label = Query<Label>(style)) {
        ConvertStyleSymbol(m_manager, label->TextSymbol(), result, &To::put_TextSymbol);
        // The older label holds a unit code; the new style takes a unit object made from it.
        result->SetUnits(UnitUtil::CreateUnit(label->Units()));
        CopyRows(kLabel, label, result);
    }
    return result;
}

}  // namespace mapweave
