#include "SVG2PraxConverterLib/ImageData.h"

#include <zlib.h>

#include "SVG2PraxConverterLib/DownloadCache.h"
#include "com/Limits.h"
#include "com/Numbers.h"
#include "platform/imaging/Codecs.h"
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

// A packed document, as an svgz file holds it, or the bytes unchanged. Nothing beyond the bound is unpacked.
std::optional<Bytes> Unpacked(Bytes bytes) {
    if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes;
    z_stream stream = {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = bytes.data();
    stream.avail_in = static_cast<uInt>(bytes.size());
    Bytes unpacked(std::min(bytes.size() * 4, limits::kUnpackedPictureSize));
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == unpacked.size()) {
            if (unpacked.size() == limits::kUnpackedPictureSize) break;
            unpacked.resize(std::min(unpacked.size() * 2, limits::kUnpackedPictureSize));
        }
        stream.next_out = unpacked.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(unpacked.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return unpacked;
}

// Markup, after any byte-order mark and white space; no picture format begins so.
bool IsMarkup(ByteView bytes) {
    constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    if (bytes.size() >= 3 && std::equal(std::begin(kUtf8Mark), std::end(kUtf8Mark), bytes.begin())) {
        bytes = bytes.subspan(3);
    }
    const bool wide = bytes.size() >= 2 &&
                      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
    const size_t step = wide ? 2 : 1;
    const size_t low = wide && bytes[0] == 0xFE ? 1 : 0;
    for (size_t at = wide ? 2 : 0; at + step <= bytes.size(); at += step) {
        const uint8_t unit = bytes[at + low];
        if (wide && bytes[at + 1 - low] != 0) return false;
        if (unit == '<') return true;
        if (unit != ' ' && unit != '\t' && unit != '\n' && unit != '\r') return false;
    }
    return false;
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
    if (document || (resource.type.empty() && IsMarkup(resource.content))) {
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
