/*
 * Copies an item's texts into a metadata property set and splits delimited text into a list.
 */
#include "platform/mapping/ItemInfo.h"

#include "model/core/basics.h"
#include "model/core/metadata.h"

void Mirel::UpdateMetadataByItemInfo(IPropertySet* metadata, IItemInfo* item) {
    const auto update = [&](TextView name, const String& text) {
        if (!text.empty()) metadata->SetProperty(name, Variant(text));
    };
    update(ItemInfoConstants::c_iteminfo_title, item->Title());
    update(ItemInfoConstants::c_iteminfo_desc, item->Description());
    // Credits come from a separate interface, which an item need not have.
    if (const auto credits = Query<IItemCredits>(item))
        update(ItemInfoConstants::c_iteminfo_credits, credits->Credits());
}

std::vector<String> DataCoreUtil::StringToStringArray(TextView text, TextView separator) {
    std::vector<String> pieces;
    for (const String& piece : Split(text, separator)) {
        // With ";" as separator, " a; ;b " gives "a" and "b".
        if (!Trim(piece).empty()) pieces.emplace_back(Trim(piece));
    }
    return pieces;
}
