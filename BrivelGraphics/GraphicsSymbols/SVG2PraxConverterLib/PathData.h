#pragma once

#include "platform/graphics/Path.h"
#include "svgmodel/Elements.h"

namespace Prax {

// Follows the element's steps, keeping track of the current point.
IPraxPath parsePathData(const svgmodel::PathElement& element);

}  // namespace Prax
