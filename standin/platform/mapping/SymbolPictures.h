#pragma once

#include "model/older/pictures.h"

// The pictures of symbols of the older model. Null is allowed for every symbol.
namespace Mirel {

// Of a picture marker, fill or line; else null.
Ref<IPicture> GetPicture(IUnknown* symbol);

// These also look into the line of a line fill and the layers of a multi-layer line.
bool ContainsEMFPicture(IUnknown* symbol);
bool ContainsBMPPicture(IUnknown* symbol);

}  // namespace Mirel
