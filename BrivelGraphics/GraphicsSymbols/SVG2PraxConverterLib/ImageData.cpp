#include "SVG2PraxConverterLib/ImageData.h"

#include "SVG2PraxConverterLib/DownloadCache.h"
#include "com/Numbers.h"
#include "svgmodel/Parser.h"

namespace Prax {
namespace {

constexpr TextView kDataScheme = u"data:";
constexpr TextView kBase64 = u";base64";
constexpr size_t kLongestMimeType = 14;

// Entities can repeat an embedded document any number of times, so its own may expand only in proportion to
// it.
constexpr double kEntityBytesPerByte = 4;

struct Resource {
    TextView type;
    Bytes content;
};

// Percent escapes are not decoded, and a parameter before ";base64" hides it.
HRESULT ReadDataUrl(TextView url, Resource& resource) {
    const size_t semicolon = url.find(u';');
    const size_t delimiter = semicolon != TextView::npos ? semicolon : url.find(u',');
    if (delimiter > kLongestMimeType) return E_FAIL;
    resource.type = url.substr(0, delimiter);

    const bool base64 = url.substr(delimiter).starts_with(kBase64);
    const TextView payload = url.substr(std::min(delimiter + (base64 ? kBase64.size() : 0) + 1, url.size()));
    if (!base64) {
        // Without the byte-order mark the XML reader would not take it for UTF-16.
        for (const char16_t unit : u'\uFEFF' + String(payload)) AppendValue(resource.content, unit);
        return S_OK;
    }
    std::optional<Bytes> decoded = DecodeBase64(ToUtf8(payload));
    if (!decoded) return E_FAIL;
    resource.content = std::move(*decoded);
    return S_OK;
}

}  // namespace

HRESULT parseImageData(TextView href, ImageData& data) {
    Resource resource;
    if (href.starts_with(kDataScheme)) {
        RETURN_IF_FAILED(ReadDataUrl(href.substr(kDataScheme.size()), resource));
    } else {
        RETURN_IF_FAILED(href.starts_with(u"http") ? DownloadURLImage(href, resource.content) : E_FAIL);
    }

    // Without a type, as after every download, it can only be a raster, which the loader knows by its
    // signature.
    if (resource.type == u"svg" || resource.type == u"image/svg+xml") {
        data.parsedBytes = resource.content.size();
        data.document = svgmodel::loadSvgDocument({}, CreateMemoryStream(std::move(resource.content)),
                                                  Truncate(data.parsedBytes * kEntityBytesPerByte));
        return data.document ? S_OK : E_FAIL;
    }
    IPraxImage raster;
    RETURN_IF_FAILED(raster.Load(resource.type, resource.content));
    data.raster = std::move(raster);
    return S_OK;
}

}  // namespace Prax
