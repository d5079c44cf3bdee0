#pragma once

#include "com/Bytes.h"

// Digests of bytes, through libcrypto, which few commands need and so is opened at the first.
namespace digest {

Bytes Sha256(ByteView bytes);
Bytes Sha512(ByteView bytes);
Bytes Md5(ByteView bytes);

}  // namespace digest
