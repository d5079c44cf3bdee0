/*
 * Copies general label placement settings from an older labelling engine's properties to their CIM
 * counterparts. CopyGeneralPlacementProperties treats the common and the advanced settings
 * separately, so either part may be absent without holding back the other. The advanced part adds
 * dictionaries and key number groups, whose items pass through ConvertList.
 */
#include "document/PlacementProperties.h"

#include "framework/Copies.h"
#include "model/cim/labels.h"
#include "model/older/labels.h"

namespace mapweave {
namespace {

// Null for no sources.
template <class ListClass, class Source, class Convert>
Ref<typename ListClass::Interface> ConvertList(const std::vector<Ref<Source>>& sources, Convert convert) {
    const auto list = sources.empty() ? nullptr : Create<ListClass>();
    if (!list) return nullptr;
    for (const auto& source : sources) {
        // Null sources and items that could not be created are skipped, so the list may be shorter
        // than its source, or even empty.
        if (const auto item = source ? convert(source) : nullptr) list->Add(item);
    }
    return list;
}

Ref<ICIMAbbreviationEntry> ConvertEntry(IAbbreviationEntry* source) {
    const auto entry = Create<CIMAbbreviationEntry>();
    if (!entry) return nullptr;
    entry->SetFirstText(source->FirstText());
    entry->SetSecondText(source->SecondText());
    entry->SetEntryType(KnownOr(source->EntryType(), 2, 0));
    return entry;
}

Ref<ICIMAbbreviationDictionary> ConvertDictionary(IAbbreviationDictionary* source) {
    const auto dictionary = Create<CIMAbbreviationDictionary>();
    if (!dictionary) return nullptr;
    dictionary->SetName(source->Name());
    if (const auto entries = ConvertList<CIMAbbreviationEntryList>(source->Entries(), ConvertEntry)) {
        dictionary->SetEntries(entries);
    }
    return dictionary;
}

Ref<ICIMKeyNumberGroup> ConvertKeyNumberGroup(IKeyNumberGroup* source) {
    const auto group = Create<CIMKeyNumberGroup>();
    if (!group) return nullptr;
    // The numbers in the names do not line up between the models: Text3 and Text11 change places,
    // as do Long7 and Long9, while Long5 and Long13 keep theirs.
    group->SetText11(source->Text3());
    group->SetText3(source->Text11());
    group->SetLong5(KnownOr(source->Long5(), 2, 0));
    group->SetLong9(source->Long7());
    group->SetLong7(source->Long9());
    group->SetLong13(KnownOr(source->Long13(), 1, 2));
    return group;
}

// The engine mode is widened to 64 bits before 1 is taken off, so that the subtraction cannot
// overflow a 32-bit value. A mode of 1 reaches KnownOr as 0, and a mode of 3 as 2.
void CopyAdvancedProperties(IVardoGeneralProperties* engine, ICIMVardoGeneralPlacementProperties* placement) {
    // The older model counts its modes from 1.
    placement->SetEngineMode(KnownOr(int64_t{engine->EngineMode()} - 1, 2, 0));
    placement->SetFlag11(engine->Flag5());
    if (const auto list =
            ConvertList<CIMAbbreviationDictionaryList>(engine->Dictionaries(), ConvertDictionary)) {
        placement->SetDictionaries(list);
    }
    const auto source = Query<IKeyNumberGroupSource>(engine);
    // Left until last, so an engine without key number groups still has its dictionaries copied.
    if (!source) return;
    if (const auto list =
            ConvertList<CIMKeyNumberGroupList>(source->KeyNumberGroups(), ConvertKeyNumberGroup)) {
        placement->SetKeyNumberGroups(list);
    }
}

}  // namespace

void CopyGeneralPlacementProperties(IUnknown* engine, ICIMColor* color,
                                    ICIMGeneralPlacementProperties* placement) {
    if (const auto common = Query<IOverposterBaseProperties>(engine)) {
        // Here too the numbers differ: the engine's Flag7 goes to Flag3, and the placement's Flag7
        // comes from Flag14.
        placement->SetDouble5(common->Double12());
        placement->SetFlag7(common->Flag14());
        placement->SetFlag3(common->Flag7());
        placement->SetColor(color);
    }

    const auto advancedEngine = Query<IVardoGeneralProperties>(engine);
    const auto advancedPlacement = Query<ICIMVardoGeneralPlacementProperties>(placement);
    if (advancedEngine && advancedPlacement) CopyAdvancedProperties(advancedEngine, advancedPlacement);
}

}  // namespace mapweave
