#pragma once

#include "com/Bytes.h"
#include "com/Result.h"

namespace Prax {

// Unpacks a WOFF 1.0 font into a plain TrueType or OpenType file. E_FAIL when it is malformed.
HRESULT convertWoffToSfnt(ByteView woff, Bytes& sfnt);

}  // namespace Prax
