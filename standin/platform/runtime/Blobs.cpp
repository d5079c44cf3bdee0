/*
 * Creates the blob, then imports the bytes; either failure gives null.
 */
#include "platform/runtime/Blobs.h"

Ref<IMemoryBlobStream> CreateBlob(ByteView content) {
    const auto blob = Create<MemoryBlobStream>();
    return blob && SUCCEEDED(blob->ImportFromMemory(content)) ? blob : nullptr;
}
