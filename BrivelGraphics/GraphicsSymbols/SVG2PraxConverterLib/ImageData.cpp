#include "SVG2PraxConverterLib/ImageData.h"

#include <zlib.h>

#include <charconv>

#include "SVG2PraxConverterLib/DownloadCache.h"
#include "com/Limits.h"
#include "com/Numbers.h"
#include "platform/imaging/Codecs.h"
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
