#pragma once

#include "symbology/RuleAttributes.h"

namespace mapweave {

// Gives the marker the CIM counterpart of any placement but the one on a point, which has none. After a
// failure the marker is as it was.
HRESULT ConvertMarkerPlacement(IUnknown* placement, const RuleWalk& walk, ICIMMarker* marker);

}  // namespace mapweave
