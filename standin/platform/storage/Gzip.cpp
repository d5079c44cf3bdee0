/*
 * Recognises and unpacks gzip data through zlib, whose functions are reached by way of
 * OutsideLibrary. Unpack inflates into a buffer that grows up to the caller's bound and tells a
 * whole stream from a damaged or oversized one. UnpackExactly serves callers that know the size
 * beforehand.
 */
#include "platform/storage/Gzip.h"

#include <zlib.h>

#include <algorithm>

#include "platform/runtime/OutsideLibrary.h"

namespace gzip {
namespace {

const platform::OutsideLibrary kZlib{MAPWEAVE_ZLIB_LIBRARY};
OUTSIDE_FUNCTION(kZlib, inflate);
OUTSIDE_FUNCTION(kZlib, inflateEnd);
OUTSIDE_FUNCTION(kZlib, inflateInit2_);
OUTSIDE_FUNCTION(kZlib, uncompress);

}  // namespace

bool IsPacked(ByteView bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

Unpacked Unpack(ByteView packed, size_t limit, Bytes& unpacked) {
    unpacked.clear();
    z_stream stream = {};
    // 16 asks for the gzip wrapper rather than zlib's.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Unpacked::Damaged;
    stream.next_in = const_cast<uint8_t*>(packed.data());
    stream.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
    // The first guess is four times the packed size, at least 4096 and at most limit: 10,000
    // packed bytes start with 40,000.
    unpacked.resize(std::min(std::max<size_t>(packed.size() * 4, 4096), limit));
    int status = Z_OK;
    bool more = false;
    while (status == Z_OK) {
        if (stream.total_out == unpacked.size()) {
            if (unpacked.size() == limit) {
                // One byte more tells a stream that ends at the bound from one that has more to give.
                uint8_t extra = 0;
                stream.next_out = &extra;
                stream.avail_out = 1;
                status = inflate(&stream, Z_NO_FLUSH);
                more = stream.avail_out == 0;
                break;
            }
            unpacked.resize(std::min(unpacked.size() * 2, limit));
        }
        stream.next_out = unpacked.data() + stream.total_out;
        stream.avail_out =
            static_cast<uInt>(std::min<size_t>(unpacked.size() - stream.total_out, UINT32_MAX));
        status = inflate(&stream, Z_NO_FLUSH);
    }
    // After the probe for one more byte, total_out can be limit + 1, though that byte never went
    // into the buffer.
    unpacked.resize(std::min<size_t>(stream.total_out, limit));
    inflateEnd(&stream);
    if (more) return Unpacked::TooLarge;
    // Input that stops early ends the loop with an error status, not Z_STREAM_END, and so counts
    // as Damaged.
    return status == Z_STREAM_END ? Unpacked::Whole : Unpacked::Damaged;
}

bool UnpackExactly(ByteView packed, std::span<uint8_t> target) {
    // Goes in as the room in target and comes back as the bytes written, so a shorter result fails
    // the comparison.
    uLongf length = target.size();
    return uncompress(target.data(), &length, packed.data(), packed.size()) == Z_OK &&
           length == target.size();
}

}  // namespace gzip
