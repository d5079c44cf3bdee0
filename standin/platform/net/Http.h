#pragma once

#include "com/Bytes.h"
#include "com/Text.h"

namespace net {

// A status outside 200 to 299 as a failure code.
constexpr HRESULT StatusResult(int status) {
    return MakeResult(0x80190000 + status);
}

inline constexpr HRESULT kNotModified = StatusResult(304);

// Fetches an http or https URL, following redirects to those two schemes only. Any other URL is E_INVALIDARG;
// no answer, or one that is too slow or too large, is E_FAIL.
HRESULT Get(TextView url, Bytes& body);

}  // namespace net
