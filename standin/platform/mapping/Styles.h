#pragma once

#include "model/cim/colors.h"

// The one style that the stand-in has, which holds colour ramps. Names are matched without regard to case.
namespace StyleHelper {

inline constexpr TextView kColorStyle = u"Velmora Colors";
inline constexpr TextView kGreyRamp = u"Black to White";

// A new ramp, or null when there is none of the name. It is looked for in the two styles that are named, or
// in all when neither is. The ramps are RGB ramps, in the RGB profile if one is given.
Ref<ICIMColorRamp> FindColorRamp(TextView name, TextView style, TextView secondStyle, TextView rgbProfile,
                                 TextView cmykProfile);

}  // namespace StyleHelper
