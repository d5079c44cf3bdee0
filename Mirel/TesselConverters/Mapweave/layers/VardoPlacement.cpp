/*
 * Copies label placement properties from the older model to the CIM, mostly through tables whose
 * rows pair a getter with the setter of the same member. ConvertVardoPlacementProperties runs the
 * tables in a fixed order and stops early at two points if a part of the source is missing. What a
 * row does not cover has a function of its own: the feature type, the list of entries and the
 * number lists of fixed length. The extension interfaces of the source come last and write to the
 * same target as its main interface.
 */
#include "com/Creation.h"
#include "framework/Copies.h"
#include "layers/LabelPlacement.h"
#include "model/cim/label_placement.h"
#include "model/older/label_placement.h"

namespace mapweave {
namespace {

using From = IVardoPlacementProperties;
using To = ICIMVardoPlacementProperties;
using Extension = IVardoPlacementExtension;
using Extension2 = IVardoPlacementExtension2;
using Extension3 = IVardoPlacementExtension3;
using TextExtension = IVardoTextSettingsExtension;

// Copied before the first early exit, so these rows are run even for a source without Numbers. In
// all the tables the Kind members, and PointPosition here, go through Ranged with two numbers of
// their own, while flags, doubles, longs and texts go through Copied.
constexpr Copy<From, To> kBeforeNumbers[] = {
    Ranged<&From::get_PointPosition, &To::put_PointPosition, 9, 0>,
    Ranged<&From::get_Kind99, &To::put_Kind99, 7, 6>,
    Ranged<&From::get_Kind137, &To::put_Kind137, 5, 2>,
    Copied<&From::get_Flag31, &To::put_Flag31>,
    Copied<&From::get_Flag139, &To::put_Flag139>,
    Copied<&From::get_Double151, &To::put_Double151>,
    Ranged<&From::get_Kind153, &To::put_Kind153, 4, 0>,
    Copied<&From::get_Double165, &To::put_Double165>,
    Ranged<&From::get_Kind49, &To::put_Kind49, 4, 0>,
    Copied<&From::get_Flag61, &To::put_Flag61>,
};

// Run between the two early exits: a source with Numbers but without EntrySettings still gets
// these rows, and one without Numbers does not.
constexpr Copy<From, To> kBeforeEntries[] = {
    Copied<&From::get_Flag159, &To::put_Flag159>, Copied<&From::get_Double113, &To::put_Double113>,
    Copied<&From::get_Flag171, &To::put_Flag171>, Copied<&From::get_Double101, &To::put_Double101>,
    Copied<&From::get_Flag41, &To::put_Flag41>,
};

// Reached only when the source has both Numbers and EntrySettings. The compiler checks the types
// in a row but not that the two names agree, so a getter paired with another member's setter of
// the same type goes unnoticed. Compare both sides when adding a row.
constexpr Copy<From, To> kAfterEntries[] = {
    Copied<&From::get_Flag39, &To::put_Flag39>,       Copied<&From::get_Flag173, &To::put_Flag173>,
    Copied<&From::get_Flag27, &To::put_Flag27>,       Copied<&From::get_Flag5, &To::put_Flag5>,
    Copied<&From::get_Flag21, &To::put_Flag21>,       Copied<&From::get_Flag43, &To::put_Flag43>,
    Copied<&From::get_Flag33, &To::put_Flag33>,       Copied<&From::get_Flag119, &To::put_Flag119>,
    Copied<&From::get_Flag37, &To::put_Flag37>,       Copied<&From::get_Flag177, &To::put_Flag177>,
    Copied<&From::get_Flag77, &To::put_Flag77>,       Copied<&From::get_Flag3, &To::put_Flag3>,
    Copied<&From::get_Flag13, &To::put_Flag13>,       Copied<&From::get_Double107, &To::put_Double107>,
    Copied<&From::get_Double149, &To::put_Double149>, Copied<&From::get_Double109, &To::put_Double109>,
    Copied<&From::get_Double103, &To::put_Double103>, Copied<&From::get_Double69, &To::put_Double69>,
    Copied<&From::get_Double71, &To::put_Double71>,   Copied<&From::get_Double73, &To::put_Double73>,
    Copied<&From::get_Double75, &To::put_Double75>,   Copied<&From::get_Double179, &To::put_Double179>,
    Copied<&From::get_Double115, &To::put_Double115>, Copied<&From::get_Long93, &To::put_Long93>,
    Copied<&From::get_Long67, &To::put_Long67>,       Copied<&From::get_Long129, &To::put_Long129>,
    Copied<&From::get_Long89, &To::put_Long89>,       Copied<&From::get_Text57, &To::put_Text57>,
};

// Works on the objects that Numbers gives on each side, not on the placement properties
// themselves. The target's object is used as found and is not created here.
constexpr Copy<IVardoNumbers, ICIMVardoNumbers> kNumbers[] = {
    Copied<&IVardoNumbers::get_Long3, &ICIMVardoNumbers::put_Long3>,
    Copied<&IVardoNumbers::get_Long5, &ICIMVardoNumbers::put_Long5>,
    Copied<&IVardoNumbers::get_Long7, &ICIMVardoNumbers::put_Long7>,
    Copied<&IVardoNumbers::get_Long9, &ICIMVardoNumbers::put_Long9>,
    Copied<&IVardoNumbers::get_Long11, &ICIMVardoNumbers::put_Long11>,
    Copied<&IVardoNumbers::get_Long13, &ICIMVardoNumbers::put_Long13>,
    Copied<&IVardoNumbers::get_Long15, &ICIMVardoNumbers::put_Long15>,
    Copied<&IVardoNumbers::get_Long17, &ICIMVardoNumbers::put_Long17>,
};

// Holds only the single members. The entries of the same object form a list, which
// ConvertEntrySettings builds.
constexpr Copy<IVardoEntrySettings, ICIMVardoEntrySettings> kEntrySettings[] = {
    Copied<&IVardoEntrySettings::get_Long5, &ICIMVardoEntrySettings::put_Long5>,
    Copied<&IVardoEntrySettings::get_Long7, &ICIMVardoEntrySettings::put_Long7>,
    Copied<&IVardoEntrySettings::get_Long9, &ICIMVardoEntrySettings::put_Long9>,
    Ranged<&IVardoEntrySettings::get_Kind3, &ICIMVardoEntrySettings::put_Kind3, 4, 0>,
};

// Applied to one entry at a time, with a newly created CIM entry as the target.
constexpr Copy<IVardoEntry, ICIMVardoEntry> kEntry[] = {
    Copied<&IVardoEntry::get_Text3, &ICIMVardoEntry::put_Text3>,
    Copied<&IVardoEntry::get_Flag5, &ICIMVardoEntry::put_Flag5>,
    Copied<&IVardoEntry::get_Flag7, &ICIMVardoEntry::put_Flag7>,
    Copied<&IVardoEntry::get_Flag9, &ICIMVardoEntry::put_Flag9>,
};

// Measures has no check that ends the conversion, unlike Numbers and EntrySettings, so a source
// without it can still give true.
constexpr Copy<IVardoMeasures, ICIMVardoMeasures> kMeasures[] = {
    Ranged<&IVardoMeasures::get_Kind3, &ICIMVardoMeasures::put_Kind3, 4, 0>,
    Ranged<&IVardoMeasures::get_Kind5, &ICIMVardoMeasures::put_Kind5, 2, 0>,
    Copied<&IVardoMeasures::get_Double7, &ICIMVardoMeasures::put_Double7>,
    Copied<&IVardoMeasures::get_Double9, &ICIMVardoMeasures::put_Double9>,
    Ranged<&IVardoMeasures::get_Kind11, &ICIMVardoMeasures::put_Kind11, 4, 0>,
    Copied<&IVardoMeasures::get_Flag13, &ICIMVardoMeasures::put_Flag13>,
};

// The first of two tables that fill the same CIM text settings. This one sets members 3 to 11 and
// kTextExtension sets 13 and 15, so neither overwrites the other.
constexpr Copy<IVardoTextSettings, ICIMVardoTextSettings> kTextSettings[] = {
    Copied<&IVardoTextSettings::get_Flag3, &ICIMVardoTextSettings::put_Flag3>,
    Ranged<&IVardoTextSettings::get_Kind5, &ICIMVardoTextSettings::put_Kind5, 3, 1>,
    Copied<&IVardoTextSettings::get_Text7, &ICIMVardoTextSettings::put_Text7>,
    Copied<&IVardoTextSettings::get_Flag9, &ICIMVardoTextSettings::put_Flag9>,
    Copied<&IVardoTextSettings::get_Flag11, &ICIMVardoTextSettings::put_Flag11>,
};

// The source is a second interface, queried from the older text settings, while the CIM has these
// members on the same interface as the rest.
constexpr Copy<TextExtension, ICIMVardoTextSettings> kTextExtension[] = {
    Ranged<&TextExtension::get_Kind13, &ICIMVardoTextSettings::put_Kind13, 2, 0>,
    Copied<&TextExtension::get_Long15, &ICIMVardoTextSettings::put_Long15>,
};

// The older model spreads these properties over its main interface and three extensions, and To
// takes them all. Three number lists of this extension are not in the table, because
// ConvertExtensions first brings each to a fixed length.
constexpr Copy<Extension, To> kExtension[] = {
    Copied<&Extension::get_Flag85, &To::put_Flag85>,
    Copied<&Extension::get_Flag65, &To::put_Flag65>,
    Copied<&Extension::get_Flag81, &To::put_Flag81>,
    Copied<&Extension::get_Flag83, &To::put_Flag83>,
    Copied<&Extension::get_Flag29, &To::put_Flag29>,
    Copied<&Extension::get_Flag35, &To::put_Flag35>,
    Copied<&Extension::get_Flag23, &To::put_Flag23>,
    Copied<&Extension::get_Flag63, &To::put_Flag63>,
    Copied<&Extension::get_Double169, &To::put_Double169>,
    Copied<&Extension::get_Double167, &To::put_Double167>,
    Copied<&Extension::get_Long55, &To::put_Long55>,
    Ranged<&Extension::get_Kind97, &To::put_Kind97, 4, 0>,
    Ranged<&Extension::get_Kind181, &To::put_Kind181, 4, 0>,
    Ranged<&Extension::get_Kind161, &To::put_Kind161, 4, 0>,
    Ranged<&Extension::get_Kind111, &To::put_Kind111, 4, 0>,
    Ranged<&Extension::get_Kind105, &To::put_Kind105, 4, 0>,
    Ranged<&Extension::get_Kind79, &To::put_Kind79, 3, 0>,
    Ranged<&Extension::get_Kind133, &To::put_Kind133, 3, 0>,
    Ranged<&Extension::get_Kind127, &To::put_Kind127, 3, 0>,
    Ranged<&Extension::get_Kind51, &To::put_Kind51, 0, 1>,
    Ranged<&Extension::get_Kind53, &To::put_Kind53, 2, 1>,
};

// No member of To is set by more than one table, so the extensions add to what the main interface
// gave and replace none of it. A new row should keep to that, or the order of the tables starts to
// matter.
constexpr Copy<Extension2, To> kExtension2[] = {
    Copied<&Extension2::get_Flag11, &To::put_Flag11>,
    Copied<&Extension2::get_Flag17, &To::put_Flag17>,
    Copied<&Extension2::get_Flag15, &To::put_Flag15>,
    Copied<&Extension2::get_Flag19, &To::put_Flag19>,
};

// Comes from a query of its own, so a source may offer this extension without the second one, or
// the reverse.
constexpr Copy<Extension3, To> kExtension3[] = {
    Copied<&Extension3::get_Flag25, &To::put_Flag25>,
    Copied<&Extension3::get_Flag189, &To::put_Flag189>,
    Copied<&Extension3::get_Flag145, &To::put_Flag145>,
    Copied<&Extension3::get_Flag141, &To::put_Flag141>,
    Copied<&Extension3::get_Flag59, &To::put_Flag59>,
    Copied<&Extension3::get_Flag91, &To::put_Flag91>,
    Copied<&Extension3::get_Flag7, &To::put_Flag7>,
    Copied<&Extension3::get_Flag157, &To::put_Flag157>,
    Copied<&Extension3::get_Flag155, &To::put_Flag155>,
    Copied<&Extension3::get_Double147, &To::put_Double147>,
    Copied<&Extension3::get_Double143, &To::put_Double143>,
    Copied<&Extension3::get_Long185, &To::put_Long185>,
    Copied<&Extension3::get_Text87, &To::put_Text87>,
    Copied<&Extension3::get_Text183, &To::put_Text183>,
    Copied<&Extension3::get_Text187, &To::put_Text187>,
    Ranged<&Extension3::get_Kind47, &To::put_Kind47, 0, 1>,
    Ranged<&Extension3::get_Kind117, &To::put_Kind117, 1, 2>,
};

void ConvertFeatureType(From* source, To* target) {
    // The feature type is set through another interface of the target than To, so it cannot be a
    // row in a table of Copy<From, To>.
    const auto common = Query<ICIMLabelPlacementProperties>(target);
    const LabelFeatureType type = source->FeatureType();
    // Point and Line pass unchanged. Every other value becomes Area, even one that the enumeration
    // does not name.
    const bool known = type == LabelFeatureType::Point || type == LabelFeatureType::Line;
    if (common) common->SetFeatureType(known ? type : LabelFeatureType::Area);
}

// The source must not be null, which the caller checks. Null entries are skipped, so A, null, B
// gives a list of A and B in that order. A source without entries sets an empty list; if the list
// cannot be created, SetEntries is not called.
void ConvertEntrySettings(IVardoEntrySettings* source, ICIMVardoEntrySettings* target) {
    CopyRows(kEntrySettings, source, target);
    const auto entries = target ? Create<CIMVardoEntryList>() : nullptr;
    if (!entries) return;
    for (const auto& entry : source->Entries()) {
        const auto copy = entry ? Create<CIMVardoEntry>() : nullptr;
        CopyRows(kEntry, entry, copy);
        if (copy) entries->Add(copy);
    }
    target->SetEntries(entries);
}

// Changes its own copy and leaves the caller's list alone. With a count of 5, the list 4, 7
// becomes 4, 7, 0, 0, 0, and a list of six numbers loses its last.
std::vector<int32_t> Resized(std::vector<int32_t> values, size_t count) {
    values.resize(count);
    return values;
}

void ConvertExtensions(From* source, To* target) {
    // The check is needed because the number lists are read directly through this interface.
    // Without the extension, the target's three lists are not touched.
    if (const auto first = Query<Extension>(source)) {
        CopyRows(kExtension, first, target);
        target->SetLongs135(Resized(first->Longs135(), 9));
        target->SetLongs131(Resized(first->Longs131(), 8));
        target->SetLongs175(Resized(first->Longs175(), 5));
    }
    CopyRows(kExtension2, Query<Extension2>(source), target);
    CopyRows(kExtension3, Query<Extension3>(source), target);
}

}  // namespace

// The source must not be null, since its feature type is read without a check. False can leave a
// partly filled target: without Numbers, the feature type and kBeforeNumbers have been handled,
// and without EntrySettings, the numbers and kBeforeEntries as well. True says only that these two
// parts were present, not that the source had the extensions.
bool ConvertVardoPlacementProperties(From* source, To* target) {
    if (!target) return false;
    ConvertFeatureType(source, target);
    CopyRows(kBeforeNumbers, source, target);
    if (!source->Numbers()) return false;
    CopyRows(kNumbers, source->Numbers(), target->Numbers());
    CopyRows(kBeforeEntries, source, target);
    if (!source->EntrySettings()) return false;
    ConvertEntrySettings(source->EntrySettings(), target->EntrySettings());
    CopyRows(kAfterEntries, source, target);
    CopyRows(kMeasures, source->Measures(), target->Measures());
    CopyRows(kTextSettings, source->TextSettings(), target->TextSettings());
    CopyRows(kTextExtension, Query<TextExtension>(source->TextSettings()), target->TextSettings());
    ConvertExtensions(source, target);
    return true;
}

}  // namespace mapweave
