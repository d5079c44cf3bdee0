#include "host/services/Catalogue.h"

#include "com/Persistence.h"
#include "model/core/server.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/service_access.stored.h"
#include "model/older/spatial_references.h"
#include "model/older/web_content.h"
#include "model/runtime/Behaviour.h"
#include "platform/webmap/Deserializer.h"
#include "platform/webmap/ServiceUrls.h"

namespace host {
namespace {

constexpr TextView kToken = u"externalToken";

Ref<IJSONObject>& Current() {
    static Ref<IJSONObject> content;
    return content;
}

class CatalogueAsDirectory : public model::Stored<IServiceDirectory> {
    HRESULT get_CurrentPortal(BSTR* out) override { return HandOut(json::TextOf(Current(), u"portal"), out); }

    HRESULT GetServerInfo(TextView serviceURL, IJSONObject** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IJSONObject>(), out));
        const auto service = FindService(serviceURL);
        if (!service) return E_FAIL;
        const auto info = Create<JSONObject>();
        info->AddString(u"portal", json::TextOf(service, u"portal"));
        return HandOut(info, out);
    }
};

const model::Behaviour<CatalogueAsDirectory> kCatalogueAsDirectory;

}  // namespace

ServiceCatalogue::ServiceCatalogue(IJSONObject* content) : m_earlier(std::exchange(Current(), content)) {}

ServiceCatalogue::~ServiceCatalogue() {
    Current() = m_earlier;
}

Ref<IJSONObject> FindService(TextView url) {
    const String key = ServiceUtilities::ServiceKey(url);
    for (const auto& service : json::ObjectsOf(json::ArrayOf(Current(), u"services"))) {
        if (!key.empty() && ServiceUtilities::ServiceKey(json::TextOf(service, u"url")) == key)
            return service;
    }
    return nullptr;
}

Ref<IJSONObject> ConnectToService(TextView url, TextView token) {
    const auto service = FindService(url);
    if (!service) return nullptr;
    const String address = json::TextOf(service, u"url");
    const String wanted = json::TextOf(service, u"token");
    if (wanted.empty() || wanted == token) {
        ServiceUtilities::ForgetConnectionFault(address);
        return service;
    }
    ServiceUtilities::NoteConnectionFault(
        address, token.empty() ? u"The service needs a token, which the layer does not give."
                               : u"The service does not take the layer's token.");
    return nullptr;
}

Ref<IJSONObject> ConnectToService(TextView url, IPropertySet* connection) {
    return ConnectToService(url, ConnectionText(connection, kToken));
}

Ref<IJSONObject> ConnectToService(IServiceName* name) {
    const auto server = name ? name->ServerConnectionName() : nullptr;
    return server ? ConnectToService(name->URL(), server->ConnectionProperties()) : nullptr;
}

String ConnectionText(IPropertySet* connection, TextView name) {
    return connection ? connection->GetProperty(name).AsText().value_or(u"") : String();
}

Ref<IPropertySet> WithoutToken(IPropertySet* connection) {
    const auto copy = CloneOf(connection);
    if (copy) copy->RemoveProperty(kToken);
    return copy;
}

Ref<IServiceName> WithoutToken(IServiceName* name) {
    const auto copy = CloneOf(name);
    if (const auto server = copy ? copy->ServerConnectionName() : nullptr)
        server->SetConnectionProperties(WithoutToken(server->ConnectionProperties()));
    return copy;
}

void DescribeLayer(IJSONObject* entry, ILayer* layer) {
    if (const String name = json::TextOf(entry, u"name"); !name.empty()) layer->SetName(name);
    JSONDeserializerCarto::InitCommonLayerProperties(entry, layer);
    const auto place = Query<ILayerSpatialInfo>(layer);
    const auto reference =
        Create<JSONGeometryConverter>()->ReadSpatialReference(json::ObjectOf(entry, u"spatialReference"));
    if (place && reference) place->SetSpatialReference(reference);
}

HRESULT HandOutLayer(ILayer* layer, IEnumLayer** out) {
    const auto layers = layer ? Create<LayerSequence>() : nullptr;
    if (layers) layers->Add(layer);
    RETURN_IF_FAILED(HandOut(layers, out));
    return layers ? S_OK : E_FAIL;
}

}  // namespace host
