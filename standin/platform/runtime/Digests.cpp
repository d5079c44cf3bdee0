/*
 * Computes each digest in one call to OpenSSL's libcrypto. The buffer gets its full length first,
 * 32, 64 or 16 bytes, because OpenSSL writes through a bare pointer.
 */
#include "platform/runtime/Digests.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "platform/runtime/OutsideLibrary.h"

namespace digest {
namespace {

const platform::OutsideLibrary kCrypto{MAPWEAVE_CRYPTO_LIBRARY};
OUTSIDE_FUNCTION(kCrypto, SHA256);
OUTSIDE_FUNCTION(kCrypto, SHA512);
OUTSIDE_FUNCTION(kCrypto, EVP_Digest);
OUTSIDE_FUNCTION(kCrypto, EVP_md5);

}  // namespace

Bytes Sha256(ByteView bytes) {
    Bytes digest(SHA256_DIGEST_LENGTH);
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest;
}

Bytes Sha512(ByteView bytes) {
    Bytes digest(SHA512_DIGEST_LENGTH);
    SHA512(bytes.data(), bytes.size(), digest.data());
    return digest;
}

Bytes Md5(ByteView bytes) {
    Bytes digest(MD5_DIGEST_LENGTH);
    // OpenSSL can be set up to refuse MD5; without this check the zeros of the new buffer would
    // pass for a digest.
    if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_md5(), nullptr))
        throw std::runtime_error("MD5 is not available");
    return digest;
}

}  // namespace digest
