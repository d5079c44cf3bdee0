#pragma once

#include "model/cim/symbols.h"

// The two patterned fills that both fill symbols and representation rules become. Null when creation fails.
namespace mapweave {

inline Ref<ICIMHatchFill> CreateHatchFill() {
    return Create<CIMHatchFill>();
}

inline Ref<ICIMGradientFill> CreateGradientFill() {
    return Create<CIMGradientFill>();
}

// Shifts the lines by `offset` points at right angles to their direction, which is `rotation` degrees.
void SetHatchOffset(ICIMHatchFill* hatch, double rotation, double offset);

}  // namespace mapweave
