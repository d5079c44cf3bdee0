#pragma once

#include "com/Bytes.h"
#include "com/Text.h"
#include "model/older/pictures.h"

// Pictures as URLs of the form "data:image/png;base64,...". After a failure the URL is empty.
struct MirelURLResourceConverter {
    static HRESULT GetURLFromResource(IPicture* picture, String& url);

    // The type is believed only when the bytes have no known signature.
    static HRESULT GetURLFromResource(ByteView file, olvanIPictureType type, String& url);

    // E_FAIL when the file is not a sound picture of the format that its signature names.
    static HRESULT GetDataURLFromFile(TextView path, String& url);
};

namespace imaging {

String DataUrl(TextView mimeType, ByteView content);

// Nothing unless it is a data URL in base64.
std::optional<Bytes> DataUrlContent(TextView url);

}  // namespace imaging
