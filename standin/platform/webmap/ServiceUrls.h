#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct IJSONObject;

// The parts of a service's URL, shown here for https://host/site/rest/services/Town/Roads/MapServer/3?x=1.
struct ServiceURLInfo {
    String url;                     // all of it
    String serviceURL;              // https://host/site/rest/services/Town/Roads/MapServer
    String restURL;                 // https://host/site/rest/services
    String serverURL;               // https://host/site/services
    String serviceName;             // Town/Roads
    String serviceType;             // MapServer
    String layerId;                 // 3
    std::vector<String> pathParts;  // what follows the type

    // E_INVALIDARG unless it is a web address with "services", a name, and a type that ends in "Server".
    HRESULT ParseURLInfo(TextView text);
};

namespace ServiceUtilities {

// What the server of a service says about itself, as the host knows it; E_FAIL for an unknown service.
HRESULT GetRestInfoForService(TextView serviceURL, Ref<IJSONObject>& info);

// The portal that owns the server, if the host is signed in to it; else empty.
String IsFederatedWithCurrentPortal(IJSONObject* info);

// The URL with its user information, and the values of parameters that may be access keys, blanked out.
String WithoutSecrets(TextView url);

// One text for every address of a service: a server offers it both with and without "rest" in its address,
// and in any case, and what follows "?" or "#" does not change the service.
String ServiceKey(TextView url);

// Why the host would not connect to a service, such as a token that it wants and was not given, in a sentence
// of its own. The host notes it, or forgets it when it connects after all; the message that says that a layer
// of the service failed takes it.
void NoteConnectionFault(TextView serviceURL, TextView reason);
void ForgetConnectionFault(TextView serviceURL);
// For the service of the URL, or one of its layers; empty when none is noted.
String TakeConnectionFault(TextView url);

}  // namespace ServiceUtilities
