#pragma once

#include "model/cim/colors.h"
#include "model/older/colors.h"

namespace mapweave {

// A ramp of the class, colour space and options that the algorithm calls for, still without its two colours.
Ref<ICIMContinuousColorRamp> CreateContinuousRamp(RampAlgorithm algorithm);

}  // namespace mapweave
