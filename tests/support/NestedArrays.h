#pragma once

#include "com/Variant.h"

namespace test {

// Arrays of variants that each hold the next, `depth` of them, the innermost holding `innermost`: a host can
// nest them to any depth.
Variant NestedArrays(int depth, Variant innermost);

}  // namespace test
