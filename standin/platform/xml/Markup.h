#pragma once

#include "com/Bytes.h"

namespace xml {

// Whether the bytes start as markup does: with "<" after any byte-order mark and white space, in UTF-8 or
// UTF-16. No picture format begins so.
bool StartsAsMarkup(ByteView bytes);

}  // namespace xml
