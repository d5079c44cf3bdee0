#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct IArray;
struct ICIMMapDefinition;
struct ICIMRepository;
struct IMEMap;

// Maps that exist only to be drawn.
namespace mapweave {

// An empty, two-dimensional one.
HRESULT StoreNewMap(ICIMRepository* repository, TextView name, Ref<ICIMMapDefinition>& map);

// A map of copies of the live layers. It shows `area`, an envelope or a polygon that it is clipped to; else
// all that the layers cover. E_FAIL when an element is no valid layer.
HRESULT BuildLayerSetMap(ICIMRepository* repository, IArray* layers, IUnknown* area, Ref<IMEMap>& map);

}  // namespace mapweave
