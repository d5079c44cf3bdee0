#pragma once

#include "model/library/codes.h"
#include "model/library/results.h"

struct IArray;

namespace mapweave {

// Gives the result the message and the detail of its code; `objects` are what it concerns.
void FillResultText(IPrepareResult* result, IArray* objects);

}  // namespace mapweave
