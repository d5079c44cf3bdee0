#include "SVG2PraxConverterLib/DownloadCache.h"

#include <mutex>

#include "com/Format.h"
#include "com/Limits.h"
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

// The files of the cache, whose names are 128 characters of a digest, next to anything else.
uint64_t CacheSize(TextView folder) {
    uint64_t total = 0;
    for (const String& name : ListFolder(folder)) {
        if (name.size() == 128) total += FileSize(JoinPath(folder, name)).value_or(0);
    }
    return total;
}

}  // namespace

HRESULT DownloadURLImage(TextView url, Bytes& content, bool& cached) {
    if (url.empty()) return E_INVALIDARG;
    const String path = CachePath(url);
    cached = FileExists(path);
    if (cached) {
        const HRESULT result = ReadFile(path, content);
        if (FAILED(result)) DeleteFileW(path);
        return result;
    }

    const std::lock_guard lock(g_cacheMutex);
    const net::SizeLimit limit(limits::kDownloadedPictureSize);
    return Request(url, content);
}

void SettleURLImage(TextView url, ByteView content, bool cached, bool picture) {
    const String path = CachePath(url);
    if (path.empty()) return;
    const std::lock_guard lock(g_cacheMutex);
    if (cached && !picture) DeleteFileW(path);
    // A cache that cannot be written only costs another download.
    if (!cached && picture && CacheSize(FolderOf(path)) + content.size() <= limits::kPictureCacheSize)
        ReplaceFile(path, content);
}

}  // namespace Prax
