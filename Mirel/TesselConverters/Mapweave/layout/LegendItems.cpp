/*
 * Turns one legend item of the older model into its CIM counterpart. ConvertLegendItem picks the
 * CIM class from the interfaces the item answers and copies the parts that both sides have.
 * ConvertLegendItemCommon then fills in what does not depend on the kind: name, layer link,
 * symbols and settings. It writes to the object the first step made, so it has to run second, and
 * not at all when that step gave null.
 */
#include "layout/LayoutConverter.h"
#include "model/cim/legends.h"
#include "model/cim/symbols.h"
#include "model/older/layers.h"
#include "model/older/legends.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/NumberFormats.h"

namespace mapweave {
namespace {

// The order of the tests decides: an item that answers several of these interfaces gets the class
// of the first match. An item that answers none gives null, and the legend then leaves it out.
Ref<ICIMLegendItem> CreateItemOfKind(ILegendItem* item) {
    if (Answers<INestedStyleLegendItem>(item)) return Create<CIMNestedStyleLegendItem>();
    if (Answers<IArrangedLegendItem>(item)) return Create<CIMArrangedLegendItem>();
    if (Answers<IDoubleValueLegendItem>(item)) return Create<CIMDoubleValueLegendItem>();
    return Answers<ICodedLegendItem>(item) ? Create<CIMCodedLegendItem>() : nullptr;
}

// Runs `copy` when the item has the part and its CIM item a place for it.
template <class Source, class Target, class Copy>
void CopyPart(ILegendItem* item, ICIMLegendItem* converted, const Copy& copy) {
    const auto source = Query<Source>(item);
    const auto target = Query<Target>(converted);
    if (source && target) copy(source, target);
}

void CopyItemFormat(ILegendItemFormat* format, ICIMLegendItem* converted) {
    converted->SetShort33(format->FormatShort3());
    converted->SetNumberFormat(Mirel::GetCIMNumberFormat(format->NumberFormat()));
    converted->SetText53(format->FormatText9());
    converted->SetText55(format->FormatText11());
    converted->SetShort49(format->FormatShort7());
    // The sense is turned round here: a FormatShort5 of 0 gives a true flag, and other values give
    // false.
    converted->SetFlag35(format->FormatShort5() == 0);
}

bool IsSingleUnlabelledClassLayer(ILegendItem* item) {
    // Null runs through the chain, so a missing renderer legend, two groups or two classes all end
    // in false.
    const auto legend = Query<IRendererLegend>(item->Layer());
    const auto group = legend && legend->LegendGroupCount() == 1 ? legend->LegendGroup(0) : nullptr;
    const auto only = group && group->ClassCount() == 1 ? group->Class(0) : nullptr;
    return only && only->Label().empty();
}

}  // namespace

Ref<ICIMLegendItem> LayoutConverter::ConvertLegendItem(ILegendItem* item) {
    const auto converted = CreateItemOfKind(item);
    if (!converted) return nullptr;
    // These copies are not alternatives. An item that answers two interfaces gets both parts, as
    // far as the class chosen above has a place for them.
    CopyPart<INestedStyleLegendItem, ICIMNestedStyleLegendItem>(
        item, converted, [this](auto& from, auto& to) { ConvertNestedStyleLegendItem(from, to); });
    CopyPart<IArrangedLegendItem, ICIMLegendItemArrangement>(
        item, converted, [](auto& from, auto& to) { to->SetArrangement(from->Arrangement()); });
    CopyPart<IDoubleValueLegendItem, ICIMDoubleValueLegendItem>(item, converted, [](auto& from, auto& to) {
        to->SetFirstValue(from->FirstValue());
        to->SetSecondValue(from->SecondValue());
    });
    CopyPart<ICodedLegendItem, ICIMCodedLegendItem>(item, converted,
                                                    [](auto& from, auto& to) { to->SetCode(from->Code()); });
    CopyPart<ILegendItemFormat, ICIMLegendItem>(item, converted, CopyItemFormat);
    return converted;
}

void LayoutConverter::ConvertNestedStyleLegendItem(INestedStyleLegendItem* item,
                                                   ICIMNestedStyleLegendItem* converted) {
    // Pairs cannot be matched by the numbers in the names: NestedShort10 goes to NestedShort3, and
    // NestedSymbol4 to NestedSymbol9.
    converted->SetNestedShort3(item->NestedShort10());
    converted->SetNestedShort5(item->NestedShort12());
    converted->SetNestedDouble11(item->NestedDouble8());
    converted->SetNestedSymbol7(ConvertSymbol(item->NestedSymbol6()));
    converted->SetNestedSymbol9(ConvertSymbol(item->NestedSymbol4()));
    converted->SetNestedShort13(item->NestedShort14());
    converted->SetNestedLong15(item->NestedLong15());
}

void LayoutConverter::ConvertLegendItemCommon(ILegendItem* item, IMap* map, ICIMLegendItem* converted) {
    const auto layer = item->Layer();
    // The layer's name wins whenever there is a layer, even if that name is empty.
    converted->SetName(layer ? layer->Name() : item->Name());
    converted->SetLayerURI(FindLayerURI(map, layer));

    converted->SetShort5(item->Short7());
    converted->SetShort9(1);
    converted->SetShort11(item->Short11());
    converted->SetShort43(0);
    converted->SetShort13(item->Short13());
    converted->SetSymbol7(ConvertSymbol(item->Symbol15()));
    converted->SetShort15(item->Short19());
    converted->SetSymbol17(ConvertSymbol(item->Symbol21()));
    // With Short25 and Short13 both 0, a layer whose only class has an empty label gives true;
    // with Short13 at 1 the same item gives false, and the renderer is not looked at.
    converted->SetShort19(item->Short25() != 0 ||
                          (item->Short13() == 0 && IsSingleUnlabelledClassLayer(item)));
    converted->SetShort23(item->Short27());

    // AdjustLegendItemArrangement later reads Symbol25, so it must be set by then.
    if (const auto format = item->ClassFormat()) {
        converted->SetSymbol25(ConvertSymbol(format->Symbol3()));
        converted->SetSymbol27(ConvertSymbol(format->Symbol5()));
        converted->SetDouble29(format->Double7());
        converted->SetDouble31(format->Double9());
    }
}

}  // namespace mapweave
