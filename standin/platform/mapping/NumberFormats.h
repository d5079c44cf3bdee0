#pragma once

#include "model/cim/number_formats.h"
#include "model/older/number_formats.h"

namespace Mirel {

// Null for no format, and for one that is not numeric.
Ref<ICIMNumberFormat> GetCIMNumberFormat(INumberFormat* format);

}  // namespace Mirel
