/*
 * Converts a legend in three steps: its own settings, the optional format, then its items. Later
 * steps read what earlier ones wrote to the converted legend: the format step reads the title, and
 * the item loop reads the direction flag. An item gets its kind, its common properties, the layout
 * override and its arrangement before it joins the list, and the patch shape update for its layer
 * comes last.
 */
#include "model/cim/legends.h"

#include "layout/LayoutConverter.h"
#include "layout/PatchShapes.h"
#include "model/cim/definitions.h"
#include "model/cim/surrounds.h"
#include "model/older/legends.h"
#include "model/older/symbols.h"
#include "platform/mapping/Symbols.h"

namespace mapweave {
namespace {

constexpr double kDefaultSpacing = 6;

// For each order of an item's three parts, the opposite one.
constexpr int32_t kReversedArrangements[] = {5, 3, 4, 1, 2, 0};

CIMFittingMode FittingModeOf(ILegendLayoutOptions* options) {
    if (options->FirstFitting())
        return options->SecondFitting() ? CIMFittingMode::Both : CIMFittingMode::First;
    return options->SecondFitting() ? CIMFittingMode::Second : CIMFittingMode::Neither;
}

// Does one of two things, never both: without the flag it left-aligns the item's text, with the
// flag it reverses the order of the parts, if the item's kind has one.
void AdjustLegendItemArrangement(ICIMLegendItem* item, bool directionFlag) {
    if (!directionFlag) {
        const auto text = Query<ICIMTextSymbol>(Mirel::UnwrapSymbol(item->Symbol25()));
        if (text) text->SetHorizontalAlignment(CIMHorizontalAlignment::Left);
    } else if (const auto arranged = Query<ICIMLegendItemArrangement>(item)) {
        const int32_t order = arranged->Arrangement();
        // Order 1 becomes 3 and 3 becomes 1, so reversing twice restores the start. A value
        // outside 0 to 5 has no table entry and is kept.
        if (order >= 0 && order < std::ssize(kReversedArrangements)) {
            arranged->SetArrangement(kReversedArrangements[order]);
        }
    }
}

}  // namespace

Ref<ICIMMapSurround> LayoutConverter::ConvertLegend(ILegend* legend) {
    ReportOnLayout(ResultCode::LegendsMayDiffer);
    const auto converted = Create<CIMLegend>();
    if (!converted) return nullptr;

    converted->SetTitle(legend->Title());
    converted->SetShort3(legend->Short17());
    converted->SetShort7(0);
    converted->SetShort9(legend->Short21());
    // A Direction of 0 becomes a true flag.
    converted->SetDirectionFlag(legend->Direction() == 0);
    if (const auto option = Query<ILegendOption>(legend)) converted->SetShort33(option->Short32());
    if (const auto options = Query<ILegendLayoutOptions>(legend)) {
        converted->SetFittingMode(FittingModeOf(options));
        // A spacing of 0 is replaced by the default of 6; other values are kept.
        converted->SetSpacing(options->Spacing() == 0 ? kDefaultSpacing : options->Spacing());
    }
    if (const auto format = legend->Format()) ConvertLegendFormat(format, converted);
    ConvertLegendItems(legend, converted);
    return Query<ICIMMapSurround>(converted);
}

void LayoutConverter::ConvertLegendFormat(ILegendFormat* format, ICIMLegend* converted) {
    // An empty title forces the setting to 0, whatever the format says.
    converted->SetTitleSetting(converted->Title().empty() ? 0 : format->TitleSetting());
    converted->SetTitleSymbol(ConvertSymbol(format->TitleSymbol()));
    converted->SetDouble41(format->Double9());
    converted->SetDouble45(format->Double11());
    converted->SetDouble21(format->Double13());
    converted->SetDouble49(format->Double15());
    converted->SetDouble17(format->Double17());
    converted->SetDouble19(format->Double19());
    converted->SetDouble37(format->Double21());
    converted->SetDouble47(format->Double23());
    converted->SetDouble23(format->Double25());
    converted->SetDouble13(format->Double27());
    converted->SetDouble11(format->Double29());
    if (const auto extra = Query<ILegendFormatExtra>(format)) {
        converted->SetDouble27(extra->Double36());
        converted->SetDouble15(extra->Double38());
    }
}

void LayoutConverter::ConvertLegendItems(ILegend* legend, ICIMLegend* converted) {
    const auto items = converted->Items();
    const auto options = Query<ILegendLayoutOptions>(legend);
    const auto target = Repository();
    for (const auto& source : legend->Items()) {
        // Null entries and unsupported kinds are skipped, and with no list to add to nothing is
        // converted.
        const auto item = source && items ? ConvertLegendItem(source) : nullptr;
        if (!item) continue;
        ConvertLegendItemCommon(source, MapOfSurround(legend), item);
        // Overrides the Short5 that ConvertLegendItemCommon has just copied, so it must come after
        // that call.
        if (options && options->SecondFitting()) item->SetShort5(0);
        AdjustLegendItemArrangement(item, converted->DirectionFlag());
        items->Add(item);
        // Relies on the layer URI set by ConvertLegendItemCommon. Without a repository this step
        // is skipped.
        if (target) UpdatePatchShapes(source, legend->Format(), target->GetObjectByURI(item->LayerURI()));
    }
}

}  // namespace mapweave
