#include "SVG2PraxConverterLib/DownloadCache.h"

#include <mutex>

#include "com/Format.h"
#include "com/Stream.h"
#include "model/core/basics.h"
#include "model/core/net.h"
#include "platform/net/Http.h"
#include "platform/runtime/Digests.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace Prax {
namespace {

std::recursive_mutex g_cacheMutex;

// Empty when there is no temporary folder.
String CachePath(TextView url) {
    const String folder = TemporaryFolder();
    if (folder.empty()) return {};

    const std::lock_guard lock(g_cacheMutex);
    const Bytes digest =
        digest::Sha512({reinterpret_cast<const uint8_t*>(url.data()), url.size() * sizeof(char16_t)});
    // Padded with spaces, not zeros: files that are already in the cache carry such names.
    String name;
    for (const uint8_t byte : digest) name += Format(u"%2x", byte);
    return JoinPath(folder, name);
}

HRESULT Request(TextView url, Bytes& content) {
    const auto request = Create<UrlRequest>();
    const auto properties = Create<PropertySet>();
    const auto connection = Create<MessageConnection>();
    if (!request || !properties || !connection) return E_FAIL;
    properties->SetProperty(u"URL", Variant(url));
    connection->SetConnectionProperties(properties);

    Ref<IStream> stream;
    const HRESULT result = request->GetContent(connection, url, stream.Put());
    if (FAILED(result) && !(result == net::kNotModified && stream)) return result;
    return stream && SUCCEEDED(ReadWholeStream(stream, content)) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT DownloadURLImage(TextView url, Bytes& content) {
    if (url.empty()) return E_INVALIDARG;
    const String path = CachePath(url);
    if (FileExists(path)) {
        const HRESULT result = ReadFile(path, content);
        if (FAILED(result)) DeleteFileW(path);
        return result;
    }

    const std::lock_guard lock(g_cacheMutex);
    RETURN_IF_FAILED(Request(url, content));
    // A cache that cannot be written only costs another download.
    if (!path.empty()) ReplaceFile(path, content);
    return S_OK;
}

}  // namespace Prax
