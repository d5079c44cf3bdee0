#pragma once

#include "com/Bytes.h"

// The gzip format, in which an svgz file packs its document.
namespace gzip {

// By the two bytes that every member of the format starts with.
bool IsPacked(ByteView bytes);

enum class Unpacked { Whole, Damaged, TooLarge };

// At most `limit` bytes are unpacked: a few KB can stand for any amount.
Unpacked Unpack(ByteView packed, size_t limit, Bytes& unpacked);

// The zlib format that the gzip format wraps, in which a WOFF font packs each table: whether it unpacks to
// exactly the size of target.
bool UnpackExactly(ByteView packed, std::span<uint8_t> target);

}  // namespace gzip
