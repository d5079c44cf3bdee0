#include "SVG2PraxConverterLib/ImageData.h"

#include <charconv>

#include "SVG2PraxConverterLib/DownloadCache.h"
#include "com/Limits.h"
#include "com/Numbers.h"
#include "platform/imaging/Codecs.h"
#include "platform/storage/Gzip.h"
#include "platform/xml/Markup.h"
#include "svgmodel/Parser.h"

namespace Prax {
namespace {

constexpr TextView kDataScheme = u"data:";
constexpr TextView kBase64 = u"base64";
constexpr size_t kLongestMimeType = 14;

// Entities can repeat an embedded document any number of times, so its own may expand only in proportion to
// it.
constexpr double kEntityBytesPerByte = 4;

struct Resource {
    String type;  // in lower case
    Bytes content;
};

// Each "%" and two hexadecimal digits is the byte they give; any other character stays as it is.
Bytes PercentDecoded(std::string_view text) {
    Bytes bytes;
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        unsigned byte = static_cast<uint8_t>(text[at]);
        if (text[at] == '%' && at + 2 < text.size()) {
            const char* digits = text.data() + at + 1;
            const auto [end, error] = std::from_chars(digits, digits + 2, byte, 16);
            if (error == std::errc() && end == digits + 2)
                at += 2;
            else
                byte = '%';
        }
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

// The type and its parameters up to the comma, the last of them "base64" when the data is so encoded, in any
// case; the data itself is percent-encoded.
HRESULT ReadDataUrl(TextView url, Resource& resource) {
    const size_t comma = url.find(u',');
    if (comma == TextView::npos) return E_FAIL;
    const TextView header = url.substr(0, comma);
    const size_t semicolon = header.find(u';');
    if (std::min(semicolon, header.size()) > kLongestMimeType) return E_FAIL;
    resource.type = ToLower(header.substr(0, semicolon));

    const bool base64 =
        semicolon != TextView::npos && EqualsNoCase(header.substr(header.rfind(u';') + 1), kBase64);
    Bytes payload = PercentDecoded(ToUtf8(url.substr(comma + 1)));
    if (!base64) {
        resource.content = std::move(payload);
        return S_OK;
    }
    std::optional<Bytes> decoded = DecodeBase64(AsChars(payload));
    if (!decoded) return E_FAIL;
    resource.content = std::move(*decoded);
    return S_OK;
}

// A packed document, as an svgz file holds it, or the bytes unchanged. Nothing beyond the bound is unpacked.
std::optional<Bytes> Unpacked(Bytes bytes) {
    if (!gzip::IsPacked(bytes)) return bytes;
    Bytes unpacked;
    if (gzip::Unpack(bytes, limits::kUnpackedPictureSize, unpacked) != gzip::Unpacked::Whole)
        return std::nullopt;
    return unpacked;
}

// Without a type, as after every download, the content tells a document, packed or not, from a picture,
// which the loader knows by its signature. Anything else is not decoded at all.
HRESULT ReadResource(Resource resource, ImageData& data) {
    const bool document = resource.type == u"svg" || resource.type == u"image/svg+xml";
    if (document || resource.type.empty()) {
        std::optional<Bytes> unpacked = Unpacked(std::move(resource.content));
        if (!unpacked) return E_FAIL;
        resource.content = std::move(*unpacked);
    }
    if (document || (resource.type.empty() && xml::StartsAsMarkup(resource.content))) {
        data.parsedBytes = resource.content.size();
        data.document = svgmodel::loadSvgDocument({}, CreateMemoryStream(std::move(resource.content)),
                                                  Truncate(data.parsedBytes * kEntityBytesPerByte));
        return data.document ? S_OK : E_FAIL;
    }
    if (resource.type.empty() && imaging::DetectFormat(resource.content) == imaging::Format::Unknown)
        return E_FAIL;
    IPraxImage raster;
    RETURN_IF_FAILED(raster.Load(resource.type, resource.content));
    data.raster = std::move(raster);
    return S_OK;
}

}  // namespace

HRESULT parseImageData(TextView href, ImageData& data) {
    Resource resource;
    if (href.starts_with(kDataScheme)) {
        RETURN_IF_FAILED(ReadDataUrl(href.substr(kDataScheme.size()), resource));
        return ReadResource(std::move(resource), data);
    }
    if (!href.starts_with(u"http")) return E_FAIL;
    bool cached = false;
    RETURN_IF_FAILED(DownloadURLImage(href, resource.content, cached));
    const Bytes content = resource.content;
    const HRESULT result = ReadResource(std::move(resource), data);
    // A cached picture that the budget of a command leaves out is still one.
    const bool picture =
        SUCCEEDED(result) || (cached && imaging::DetectFormat(content) != imaging::Format::Unknown);
    SettleURLImage(href, content, cached, picture);
    return result;
}

}  // namespace Prax
