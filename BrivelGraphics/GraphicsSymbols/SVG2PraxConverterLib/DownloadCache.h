#pragma once

#include "com/Bytes.h"
#include "com/Text.h"

namespace Prax {

// The content of an http or https URL: from a file in the temporary folder when an earlier run kept one, else
// fetched through the host, at most limits::kDownloadedPictureSize of it. `cached` tells which.
HRESULT DownloadURLImage(TextView url, Bytes& content, bool& cached);

// Once the content is known: a picture or document that was fetched is kept for later runs while all that the
// cache holds stays within limits::kPictureCacheSize, and a cached file that is neither is removed.
void SettleURLImage(TextView url, ByteView content, bool cached, bool picture);

}  // namespace Prax
