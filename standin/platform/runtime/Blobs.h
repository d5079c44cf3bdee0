#pragma once

#include "model/core/xml.h"

// A memory blob with a copy of the bytes; null when it cannot be made.
Ref<IMemoryBlobStream> CreateBlob(ByteView content);
