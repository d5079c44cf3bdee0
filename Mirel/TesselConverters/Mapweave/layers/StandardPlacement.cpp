/*
 * Copies the settings of standard label placement from the older objects to the CIM, mostly by
 * tables whose rows pair a getter with a setter. ConvertStandardPlacementProperties runs the
 * tables in a fixed order, and the source's options decide whether it gets past the first one.
 * What does not fit a row has a function of its own: ConvertDoubles for the array and
 * ConvertExtensions for the interfaces added to the source.
 */
#include "framework/Copies.h"
#include "layers/LabelPlacement.h"
#include "model/cim/label_placement.h"
#include "model/older/label_placement.h"
#include "platform/mapping/Arrays.h"

namespace mapweave {
namespace {

using From = IStandardPlacementProperties;
using To = ICIMStandardPlacementProperties;
using Extension = IStandardPlacementExtension;
using Extension2 = IStandardPlacementExtension2;
using Extension3 = IStandardPlacementExtension3;

// Run before the options are looked at, so these three reach the target even when the source has
// no options and the conversion returns false.
constexpr Copy<From, To> kBeforeOptions[] = {
    Ranged<&From::get_Kind5, &To::put_Kind5, 3, 0>,
    Renumbered<&From::get_Kind7, &To::put_Kind7, 2, 0>,
    Ranged<&From::get_Kind9, &To::put_Kind9, 3, 0>,
};

// Split from the rows above because these are copied only for a source that has options.
constexpr Copy<From, To> kAfterOptions[] = {
    Ranged<&From::get_Kind15, &To::put_Kind15, 3, 0>,
    Copied<&From::get_Double21, &To::put_Double21>,
    Copied<&From::get_Double23, &To::put_Double23>,
};

// Both halves of a row carry the same name, and nothing but the row ties them together: a slip in
// one number would send a value to another property.
constexpr Copy<IStandardOptions, ICIMStandardOptions> kOptions[] = {
    Copied<&IStandardOptions::get_Flag5, &ICIMStandardOptions::put_Flag5>,
    Copied<&IStandardOptions::get_Flag19, &ICIMStandardOptions::put_Flag19>,
    Copied<&IStandardOptions::get_Flag17, &ICIMStandardOptions::put_Flag17>,
    Copied<&IStandardOptions::get_Flag7, &ICIMStandardOptions::put_Flag7>,
    Copied<&IStandardOptions::get_Flag25, &ICIMStandardOptions::put_Flag25>,
    Copied<&IStandardOptions::get_Flag15, &ICIMStandardOptions::put_Flag15>,
    Copied<&IStandardOptions::get_Flag11, &ICIMStandardOptions::put_Flag11>,
    Copied<&IStandardOptions::get_Flag13, &ICIMStandardOptions::put_Flag13>,
    Copied<&IStandardOptions::get_Flag9, &ICIMStandardOptions::put_Flag9>,
    Copied<&IStandardOptions::get_Flag21, &ICIMStandardOptions::put_Flag21>,
    Copied<&IStandardOptions::get_Flag23, &ICIMStandardOptions::put_Flag23>,
    Copied<&IStandardOptions::get_Flag3, &ICIMStandardOptions::put_Flag3>,
    Copied<&IStandardOptions::get_Double27, &ICIMStandardOptions::put_Double27>,
};

// Copied rows name no numbers of their own, unlike the Ranged and Renumbered ones, so no limit for
// these values is stated here.
constexpr Copy<IStandardNumbers, ICIMStandardNumbers> kNumbers[] = {
    Copied<&IStandardNumbers::get_Long3, &ICIMStandardNumbers::put_Long3>,
    Copied<&IStandardNumbers::get_Long5, &ICIMStandardNumbers::put_Long5>,
    Copied<&IStandardNumbers::get_Long7, &ICIMStandardNumbers::put_Long7>,
    Copied<&IStandardNumbers::get_Long9, &ICIMStandardNumbers::put_Long9>,
    Copied<&IStandardNumbers::get_Long11, &ICIMStandardNumbers::put_Long11>,
    Copied<&IStandardNumbers::get_Long13, &ICIMStandardNumbers::put_Long13>,
    Copied<&IStandardNumbers::get_Long15, &ICIMStandardNumbers::put_Long15>,
    Copied<&IStandardNumbers::get_Long17, &ICIMStandardNumbers::put_Long17>,
    Copied<&IStandardNumbers::get_Long19, &ICIMStandardNumbers::put_Long19>,
    Copied<&IStandardNumbers::get_Long21, &ICIMStandardNumbers::put_Long21>,
    Copied<&IStandardNumbers::get_Long23, &ICIMStandardNumbers::put_Long23>,
    Copied<&IStandardNumbers::get_Long25, &ICIMStandardNumbers::put_Long25>,
    Copied<&IStandardNumbers::get_Long27, &ICIMStandardNumbers::put_Long27>,
    Copied<&IStandardNumbers::get_Long29, &ICIMStandardNumbers::put_Long29>,
    Copied<&IStandardNumbers::get_Long31, &ICIMStandardNumbers::put_Long31>,
};

// One row for each of the eight places around the point. A place without a row would keep the
// target's own priority.
constexpr Copy<IPointPriorities, ICIMPointPriorities> kPriorities[] = {
    Copied<&IPointPriorities::get_AboveLeft, &ICIMPointPriorities::put_AboveLeft>,
    Copied<&IPointPriorities::get_Above, &ICIMPointPriorities::put_Above>,
    Copied<&IPointPriorities::get_AboveRight, &ICIMPointPriorities::put_AboveRight>,
    Copied<&IPointPriorities::get_Left, &ICIMPointPriorities::put_Left>,
    Copied<&IPointPriorities::get_Right, &ICIMPointPriorities::put_Right>,
    Copied<&IPointPriorities::get_BelowLeft, &ICIMPointPriorities::put_BelowLeft>,
    Copied<&IPointPriorities::get_Below, &ICIMPointPriorities::put_Below>,
    Copied<&IPointPriorities::get_BelowRight, &ICIMPointPriorities::put_BelowRight>,
};

// Read from an interface of its own but written to the same target interface as the main tables,
// since the CIM keeps in one place what the older model spreads over several.
constexpr Copy<Extension2, To> kExtension2[] = {
    Ranged<&Extension2::get_Kind27, &To::put_Kind27, 3, 0>,
    Copied<&Extension2::get_Text29, &To::put_Text29>,
    Copied<&Extension2::get_Flag31, &To::put_Flag31>,
};

constexpr Copy<Extension3, To> kExtension3[] = {
    Ranged<&Extension3::get_Kind33, &To::put_Kind33, 2, 0>,
    Copied<&Extension3::get_Flag35, &To::put_Flag35>,
};

// Each is looked for only when the source has those that it extends.
void ConvertExtensions(From* source, To* target) {
    const auto first = Query<Extension>(source);
    // Fetched by hand and not by a table, as it is the one property taken from this interface.
    if (first) target->SetDouble25(first->Double25());
    // The query starts from the previous result and not from the source, which is what ties each
    // extension to the one before it.
    const auto second = Query<Extension2>(first);
    CopyRows(kExtension2, second, target);
    CopyRows(kExtension3, Query<Extension3>(second), target);
    // The older switch has the opposite sense: NotFlag37 true becomes Flag37 false, and false
    // becomes true. Without the interface Flag37 is not touched.
    if (const auto inverted = Query<IStandardPlacementSwitch>(second))
        target->SetFlag37(!inverted->NotFlag37());
}

Ref<IDoubleArray> ConvertDoubles(const Variant& value) {
    Ref<IDoubleArray> list;
    Mirel::SAFEARRAY2DoubleArray(value.AsArray(), list);
    // The target is given an empty list, not null, when the array yields none.
    return list ? list : Mirel::CreateDoubleArray({});
}

}  // namespace

// True means that all steps were run. On false the target is either null or has received only the
// rows of kBeforeOptions. The source must not be null, since it is asked for its options directly.
bool ConvertStandardPlacementProperties(From* source, To* target) {
    if (!target) return false;
    CopyRows(kBeforeOptions, source, target);
    // The options stand for the whole rest: without them the numbers, priorities, doubles and
    // extensions are not copied either.
    if (!source->Options()) return false;
    CopyRows(kOptions, source->Options(), target->Options());
    CopyRows(kNumbers, source->Numbers(), target->Numbers());
    CopyRows(kPriorities, source->PointPriorities(), target->PointPriorities());
    CopyRows(kAfterOptions, source, target);
    // The source holds this as a variant array, which has to become a CIM list before it can be
    // set.
    target->SetDoubles19(ConvertDoubles(source->Doubles19()));
    ConvertExtensions(source, target);
    return true;
}

}  // namespace mapweave
