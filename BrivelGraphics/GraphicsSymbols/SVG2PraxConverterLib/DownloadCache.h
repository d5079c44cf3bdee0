#pragma once

#include "com/Bytes.h"
#include "com/Text.h"

namespace Prax {

// The content of an http or https URL. It is fetched through the host once, and from then on read from a file
// in the temporary folder, which is never removed.
HRESULT DownloadURLImage(TextView url, Bytes& content);

}  // namespace Prax
