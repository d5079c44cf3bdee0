/*
 * Turns pictures into base64 data URLs and back. The converters for a picture object and for a
 * file both end in the overload that takes bytes, which settles the MIME type and lets DataUrl
 * build the string. Each converter clears the URL first, so that a failure leaves it empty.
 */
#include "platform/imaging/DataUrls.h"

#include "platform/imaging/Codecs.h"
#include "platform/runtime/Files.h"

namespace {

constexpr TextView kScheme = u"data:";
constexpr TextView kBase64Marker = u";base64,";

}  // namespace

HRESULT MirelURLResourceConverter::GetURLFromResource(IPicture* picture, String& url) {
    url.clear();
    if (!picture) return E_INVALIDARG;
    // With no type claimed, the signature alone decides, and unknown bytes give E_FAIL.
    return GetURLFromResource(picture->Content(), olvanIPictureType::Unknown, url);
}

HRESULT MirelURLResourceConverter::GetURLFromResource(ByteView file, olvanIPictureType type, String& url) {
    using imaging::Format;
    url.clear();
    Format format = imaging::DetectFormat(file);
    if (file.empty() || (format == Format::Unknown && type == olvanIPictureType::Unknown)) return E_FAIL;
    // Any other claimed type leaves the format Unknown, and MimeType then gives
    // application/octet-stream.
    if (format == Format::Unknown && type == olvanIPictureType::Png) format = Format::Png;
    if (format == Format::Unknown && type == olvanIPictureType::Jpeg) format = Format::Jpeg;
    url = imaging::DataUrl(imaging::MimeType(format), file);
    return S_OK;
}

// A document can name any file, and a signature is only a few bytes: what is not a picture stays out of the
// output.
HRESULT MirelURLResourceConverter::GetDataURLFromFile(TextView path, String& url) {
    url.clear();
    Bytes file;
    RETURN_IF_FAILED(ReadFile(path, file));
    if (!imaging::IsSoundPicture(file)) return E_FAIL;
    return GetURLFromResource(file, olvanIPictureType::Unknown, url);
}

namespace imaging {

String DataUrl(TextView mimeType, ByteView content) {
    return String(kScheme).append(mimeType).append(kBase64Marker) + FromUtf8(EncodeBase64(content));
}

std::optional<Bytes> DataUrlContent(TextView url) {
    // The content starts behind the first marker: "data:image/png;base64,AAAA" yields the bytes of
    // "AAAA".
    const size_t marker = url.find(kBase64Marker);
    if (!StartsWithNoCase(url, kScheme) || marker == TextView::npos) return std::nullopt;
    return DecodeBase64(ToUtf8(url.substr(marker + kBase64Marker.size())));
}

}  // namespace imaging
