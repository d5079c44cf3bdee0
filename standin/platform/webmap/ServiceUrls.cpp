/*
 * Splits service addresses into parts, reduces them to keys that can be compared, blanks out what
 * may be secret in them, and remembers why connections failed. The remembered faults are in one
 * table for the whole process, guarded by a mutex. Noting, forgetting and taking a fault all go
 * through ServiceKey, so that different spellings of an address reach the same entry. Questions
 * about servers and portals go to a directory object that is created for each call.
 */
#include "platform/webmap/ServiceUrls.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "model/older/service_access.h"
#include "platform/json/Members.h"

namespace {

constexpr TextView kBlank = u"***";
constexpr TextView kSecretWords[] = {u"token", u"key", u"pass", u"pwd", u"auth", u"secret", u"sig"};

// Before the path stand the scheme, the gap between its slashes, and the host.
constexpr ptrdiff_t kFirstPathPart = 3;

// The words are sought anywhere in the name and in any case, so `apiKey` counts as secret, and so
// does `keyboard`.
bool IsSecret(TextView name) {
    return std::ranges::any_of(kSecretWords,
                               [&](TextView word) { return FindNoCase(name, word) != String::npos; });
}

String WithoutUser(TextView address) {
    const size_t slashes = address.find(u"//");
    const size_t host = slashes == address.npos ? 0 : slashes + 2;
    const size_t at = address.substr(0, address.find(u'/', host)).rfind(u'@');
    String shown(address);
    return at == address.npos || at < host ? shown : shown.replace(host, at - host, kBlank);
}

// A parameter may hold a whole address, as a proxy's does, and that may be percent-encoded.
String WithoutSecretValue(String parameter) {
    if (Contains(parameter, u"//")) parameter = WithoutUser(parameter);
    size_t name = 0;
    // Tests the text between one equals sign and the next as a name, which also finds names inside
    // a wrapped address. `url=//h/x?token=5` tests `url`, then `//h/x?token`, and ends as
    // `url=//h/x?token=***`.
    for (size_t i = 0; i < parameter.size(); ++i) {
        const TextView sign = parameter[i] == u'=' ? u"=" : u"%3D";
        if (!StartsWithNoCase(TextView(parameter).substr(i), sign)) continue;
        if (IsSecret(TextView(parameter).substr(name, i - name)))
            return parameter.replace(i + sign.size(), String::npos, kBlank);
        name = i + sign.size();
    }
    return parameter;
}

}  // namespace

// `url` is set before the checks, so after a failure it holds the text while the other members are
// empty. The text must not be a view of this object's own strings, as it is still read after they
// are replaced.
HRESULT ServiceURLInfo::ParseURLInfo(TextView text) {
    *this = {.url = String(text)};
    if (!StartsWithNoCase(text, u"http://") && !StartsWithNoCase(text, u"https://")) return E_INVALIDARG;
    // Trimming keeps a trailing slash from adding an empty part, which would end up in pathParts.
    const auto parts = Split(Trim(text.substr(0, text.find_first_of(u"?#")), u"/ "), u"/");
    if (std::ssize(parts) < kFirstPathPart) return E_INVALIDARG;

    const auto services = std::find_if(parts.begin() + kFirstPathPart, parts.end(),
                                       [](const String& part) { return EqualsNoCase(part, u"services"); });
    // At least three parts are needed from here: "services", a name and a type.
    if (parts.end() - services < 3) return E_INVALIDARG;
    // The search starts behind the first part of the name, so in `services/MyServer/MapServer` the
    // name is MyServer and the type MapServer.
    const auto type = std::find_if(services + 2, parts.end(),
                                   [](const String& part) { return EndsWithNoCase(part, u"Server"); });
    if (type == parts.end()) return E_INVALIDARG;

    const auto join = [](auto first, auto last) { return Join({first, last}, u"/"); };
    serviceURL = join(parts.begin(), type + 1);
    restURL = join(parts.begin(), services + 1);
    // The comparison counts as 0 or 1 and so leaves out a "rest" that stands right before
    // "services". The index -1 is valid, since at least the host comes before.
    serverURL = join(parts.begin(), services - EqualsNoCase(services[-1], u"rest")) + u'/' + *services;
    serviceName = join(services + 1, type);
    serviceType = *type;
    pathParts.assign(type + 1, parts.end());
    if (!pathParts.empty()) layerId = pathParts.back();
    return S_OK;
}

HRESULT ServiceUtilities::GetRestInfoForService(TextView serviceURL, Ref<IJSONObject>& info) {
    const auto directory = Create<ServiceDirectory>();
    return directory ? directory->GetServerInfo(serviceURL, info.Put()) : E_FAIL;
}

String ServiceUtilities::IsFederatedWithCurrentPortal(IJSONObject* info) {
    const auto directory = Create<ServiceDirectory>();
    const String portal = json::TextOf(info, u"portal");
    return directory && EqualsNoCase(portal, directory->CurrentPortal()) ? portal : String();
}

String ServiceUtilities::ServiceKey(TextView url) {
    // Lower case comes before the replacement, so that any spelling of the "rest" part is found:
    // `Host/REST/Services/Roads/` becomes `host/services/roads`.
    return ReplaceAll(ToLower(Trim(url.substr(0, url.find_first_of(u"?#")), u"/")), u"/rest/services/",
                      u"/services/");
}

namespace {

std::mutex g_faultsMutex;
// Callers must hold g_faultsMutex for as long as they use the map.
std::map<String, String>& Faults() {
    static std::map<String, String> faults;  // by the service's key
    return faults;
}

}  // namespace

void ServiceUtilities::NoteConnectionFault(TextView serviceURL, TextView reason) {
    const std::lock_guard lock(g_faultsMutex);
    Faults()[ServiceKey(serviceURL)] = String(reason);
}

void ServiceUtilities::ForgetConnectionFault(TextView serviceURL) {
    const std::lock_guard lock(g_faultsMutex);
    Faults().erase(ServiceKey(serviceURL));
}

String ServiceUtilities::TakeConnectionFault(TextView url) {
    const std::lock_guard lock(g_faultsMutex);
    const String key = ServiceKey(url);
    if (key.empty()) return {};
    for (auto fault = Faults().begin(); fault != Faults().end(); ++fault) {
        // A layer's key goes on after the service's key. The added slash makes `mapserver/3` match
        // a fault of `mapserver`, but not `mapserver2`.
        if (key == fault->first || key.starts_with(fault->first + u'/')) {
            // The reason is moved out before its entry is erased, so a fault is handed over once
            // and a second call finds nothing.
            String reason = std::move(fault->second);
            Faults().erase(fault);
            return reason;
        }
    }
    return {};
}

String ServiceUtilities::WithoutSecrets(TextView url) {
    const size_t query = url.find_first_of(u"?#");
    const String address = WithoutUser(url.substr(0, query));
    if (query == url.npos) return address;
    auto parameters = Split(url.substr(query + 1), u"&");
    for (String& parameter : parameters) parameter = WithoutSecretValue(parameter);
    // Puts back whichever of `?` and `#` came first; what follows a `#` is split and blanked like
    // a query.
    return address + url[query] + Join(parameters, u"&");
}
