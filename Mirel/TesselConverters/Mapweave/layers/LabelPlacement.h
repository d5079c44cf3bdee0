#pragma once

struct ICIMStandardPlacementProperties;
struct ICIMVardoPlacementProperties;
struct IStandardPlacementProperties;
struct IVardoPlacementProperties;

namespace mapweave {

// Both fill the target in place. They stop, and give false, at a part of the source that must not be missing;
// what was copied until then stays.
bool ConvertStandardPlacementProperties(IStandardPlacementProperties* source,
                                        ICIMStandardPlacementProperties* target);
bool ConvertVardoPlacementProperties(IVardoPlacementProperties* source, ICIMVardoPlacementProperties* target);

}  // namespace mapweave
