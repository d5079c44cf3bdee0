#pragma once

struct ICIMColor;
struct ICIMGeneralPlacementProperties;
struct IUnknown;

namespace mapweave {

// Copies a label engine's settings, with those of the advanced engine when both sides are of that kind.
// `color` is the engine's colour, converted.
void CopyGeneralPlacementProperties(IUnknown* engine, ICIMColor* color,
                                    ICIMGeneralPlacementProperties* placement);

}  // namespace mapweave
