/*
 * Converts a scale bar of the older model in two steps. CreateScaleBarOfFamily picks the CIM class
 * by the symbol interface that the bar answers to and sets the symbols that belong to that family.
 * ConvertScaleBarProperties then copies what all the families share. A bar of no known family
 * gives null, and the second step is skipped.
 */
#include "layout/LayoutConverter.h"
#include "model/cim/surrounds.h"
#include "model/cim/symbols.h"
#include "model/older/surrounds.h"
#include "model/older/symbols.h"
#include "platform/mapping/NumberFormats.h"
#include "platform/mapping/Units.h"

namespace mapweave {
namespace {

// By the CIM style.
constexpr CLSID kDoubleSymbolClasses[] = {CLSID_DoubleSymbolScaleBarStyle0, CLSID_DoubleSymbolScaleBarStyle1,
                                          CLSID_DoubleSymbolScaleBarStyle2};

// The CIM's values of IScaleBar's Long45, by the old ones.
constexpr int32_t kLong13Values[] = {3, 0, 1, 2};

}  // namespace

Ref<ICIMMapSurround> LayoutConverter::ConvertScaleBar(IScaleBar* bar) {
    const auto converted = CreateScaleBarOfFamily(bar);
    if (converted) ConvertScaleBarProperties(bar, converted);
    return Query<ICIMMapSurround>(converted);
}

Ref<ICIMScaleBar> LayoutConverter::CreateScaleBarOfFamily(IScaleBar* bar) {
    // The interfaces tell the family; the class ID tells the variants within it, which are the
    // variant flag and the style of a double symbol bar.
    const CLSID classID = ClassIDOf(bar);
    // The order of the tests matters for a bar that answers to more than one of these interfaces,
    // as the first match returns.
    if (const auto source = Query<IVariantSymbolScaleBar>(bar)) {
        const auto converted = Create<CIMVariantSymbolScaleBar>();
        if (!converted) return nullptr;
        converted->SetSymbol(ConvertSymbol(source->Symbol()));
        converted->SetVariantFlag(classID == CLSID_FlaggedVariantScaleBar);
        return Query<ICIMScaleBar>(converted);
    }
    if (const auto source = Query<ISingleSymbolScaleBar>(bar)) {
        const auto converted = Create<CIMSingleSymbolScaleBar>();
        if (converted) converted->SetSymbol(ConvertSymbol(source->Symbol()));
        return Query<ICIMScaleBar>(converted);
    }

    const auto source = Query<IDoubleSymbolScaleBar>(bar);
    const auto converted = source ? Create<CIMDoubleSymbolScaleBar>() : nullptr;
    if (!converted) return nullptr;
    converted->SetFirstSymbol(ConvertSymbol(source->FirstSymbol()));
    converted->SetSecondSymbol(ConvertSymbol(source->SecondSymbol()));
    for (int32_t style = 0; style < std::ssize(kDoubleSymbolClasses); ++style) {
        // The index in the table is the style: CLSID_DoubleSymbolScaleBarStyle1 gives 1. A class
        // that is not listed leaves the style as it was created.
        if (classID == kDoubleSymbolClasses[style]) converted->SetStyle(style);
    }
    return Query<ICIMScaleBar>(converted);
}

void LayoutConverter::ConvertScaleBarProperties(IScaleBar* bar, ICIMScaleBar* converted) {
    // The numbers in the property names differ between the two models, Double43 going to Double5
    // and Double13 to Double7, so a pair cannot be checked by matching its numbers.
    converted->SetDouble5(bar->Double43());
    converted->SetDouble7(bar->Double13());
    converted->SetLong9(bar->Short15());
    converted->SetLong11(bar->Short17());
    converted->SetLong15(bar->Long31());
    converted->SetDouble17(bar->Double37());
    converted->SetLong19(bar->Long35());
    converted->SetSymbol21(ConvertSymbol(bar->Symbol39()));
    converted->SetNumberFormat(Mirel::GetCIMNumberFormat(bar->NumberFormat()));
    // The old value is an index into the table: 0 becomes 3, 1 becomes 0, 2 becomes 1 and 3
    // becomes 2. Outside that range Long13 is not set, and the check keeps the read within the
    // table.
    if (const int32_t value = bar->Long45(); value >= 0 && value < std::ssize(kLong13Values)) {
        converted->SetLong13(kLong13Values[value]);
    }
    converted->SetLong25(bar->Short19());
    converted->SetUnitLabel(bar->UnitLabel());
    converted->SetDouble29(bar->Double27());
    converted->SetLong31(bar->Long25());
    converted->SetSymbol33(ConvertSymbol(bar->Symbol29()));
    converted->SetUnits(UnitUtil::CreateUnit(bar->Units()));

    const auto extra = Query<IScaleBarExtra>(bar);
    // Both bars must have the extra properties; if either lacks them, the rest of the conversion
    // still stands.
    if (const auto convertedExtra = Query<ICIMScaleBarExtra>(converted); extra && convertedExtra) {
        convertedExtra->SetExtraDouble3(extra->ExtraDouble7());
        convertedExtra->SetExtraSymbol5(ConvertSymbol(extra->ExtraSymbol3()));
        convertedExtra->SetExtraLong7(extra->ExtraLong13());
        convertedExtra->SetExtraLong9(extra->ExtraLong11());
        convertedExtra->SetExtraDouble11(extra->ExtraDouble9());
        convertedExtra->SetExtraSymbol13(ConvertSymbol(extra->ExtraSymbol5()));
    }
    if (const auto option = Query<IScaleBarOption>(bar)) converted->SetShort37(option->Short38());
}

}  // namespace mapweave
