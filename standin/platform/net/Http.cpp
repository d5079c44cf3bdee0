#include "platform/net/Http.h"

#include <curl/curl.h>

#include <memory>

#include "com/Limits.h"

namespace net {
namespace {

constexpr const char* kSchemes = "http,https";

// Anything but the count that came in makes libcurl give up.
size_t Receive(char* data, size_t, size_t count, void* target) {
    Bytes& body = *static_cast<Bytes*>(target);
    if (count > limits::kDownloadSize - body.size()) return 0;
    const HRESULT result = Guarded([&] {
        AppendBytes(body, AsBytes({data, count}));
        return S_OK;
    });
    return SUCCEEDED(result) ? count : 0;
}

}  // namespace

HRESULT Get(TextView url, Bytes& body) {
    // Without a scheme libcurl would guess one, and it would stop reading at a zero.
    if (!StartsWithNoCase(url, u"http://") && !StartsWithNoCase(url, u"https://")) return E_INVALIDARG;
    if (url.find(u'\0') != TextView::npos) return E_INVALIDARG;

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> request(curl_easy_init(), curl_easy_cleanup);
    if (!request) return E_FAIL;
    const auto set = [&](CURLoption option, auto value) {
        return curl_easy_setopt(request.get(), option, value) == CURLE_OK;
    };

    Bytes received;
    const bool ready = set(CURLOPT_URL, ToUtf8(ReplaceAll(url, u" ", u"%20")).c_str()) &&
                       set(CURLOPT_PROTOCOLS_STR, kSchemes) && set(CURLOPT_REDIR_PROTOCOLS_STR, kSchemes) &&
                       set(CURLOPT_FOLLOWLOCATION, 1L) &&
                       set(CURLOPT_MAXREDIRS, limits::kDownloadRedirects) &&
                       set(CURLOPT_CONNECTTIMEOUT, limits::kConnectSeconds) &&
                       set(CURLOPT_TIMEOUT, limits::kDownloadSeconds) && set(CURLOPT_NOSIGNAL, 1L) &&
                       set(CURLOPT_USERAGENT, "Mapweave") && set(CURLOPT_ACCEPT_ENCODING, "") &&
                       set(CURLOPT_WRITEFUNCTION, Receive) && set(CURLOPT_WRITEDATA, &received);
    if (!ready || curl_easy_perform(request.get()) != CURLE_OK) return E_FAIL;

    long status = 0;
    curl_easy_getinfo(request.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return StatusResult(static_cast<int>(status));
    body = std::move(received);
    return S_OK;
}

}  // namespace net
