/*
 * Builds the name object through which a service on a server is opened, out of the parts of its
 * URL. The connection properties are filled first, with sign-in settings and a token where they
 * apply, and are then handed to the server name that the service name refers to. The token step
 * also serves the workspace route of the service layers.
 */
#include "model/core/server.h"
#include "model/older/service_access.h"
#include "webmap/JSONDeserializerWebMap.h"

namespace mapweave {
namespace {

void AskForAuthentication(const ServiceURLInfo& url, IPropertySet* properties) {
    Ref<IJSONObject> server;
    // Asks the service itself. If that fails, only the single sign-on property is left out.
    if (SUCCEEDED(ServiceUtilities::GetRestInfoForService(url.serviceURL, server)) &&
        !ServiceUtilities::IsFederatedWithCurrentPortal(server).empty()) {
        properties->SetProperty(u"UseSSOIdentityIfPortalOwned", Variant(true));
    }
    properties->SetProperty(u"checkForAuthentication", Variant(true));
}

}  // namespace

HRESULT JSONDeserializerWebMap::CreateServerObjectName(IJSONObject* json, const ServiceURLInfo& url,
                                                       bool useServerURL, Ref<IServiceName>& name) const {
    // Cleared first and set last, so a caller that ignores the result finds null after a failure.
    name = nullptr;
    const auto properties = PrepareConnectionProperties(url);
    const auto server = Create<ServerConnectionName>();
    const auto service = Create<ServerObjectName>();
    const auto text = Query<INameText>(service);
    if (!properties || !server || !text) return E_FAIL;

    const String& address = useServerURL ? url.serverURL : url.restURL;
    properties->SetProperty(u"URL", Variant(address));
    properties->SetProperty(u"RESTURL", Variant(url.restURL));
    properties->SetProperty(u"CONNECTIONTYPE", Variant(static_cast<int32_t>(ServerKind::Internet)));
    properties->SetProperty(u"HIDEUSERPROPERTY", Variant(false));
    if (IsDesktop()) AskForAuthentication(url, properties);
    // The JSON may be null here, as AddFeatureServiceGroup passes none.
    AddExternalToken(json, properties);
    server->SetConnectionProperties(properties);

    service->SetName(url.serviceName);
    service->SetType(url.serviceType);
    RETURN_IF_FAILED(text->SetNameText(address + u'/' + url.serviceName + u'/' + url.serviceType));
    RETURN_IF_FAILED(service->SetServerConnectionName(server));
    name = service;
    return S_OK;
}

void JSONDeserializerWebMap::AddExternalToken(IJSONObject* json, IPropertySet* properties) {
    const String token = json::TextOf(json, u"token");
    if (properties && !token.empty()) properties->SetProperty(u"externalToken", Variant(token));
}

}  // namespace mapweave
