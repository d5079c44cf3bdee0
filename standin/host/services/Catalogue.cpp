#include "host/services/Catalogue.h"

#include <unordered_map>
#include <unordered_set>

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

using EntryIndex = std::unordered_map<String, Ref<IJSONObject>>;

// The first service of each key; of each service, the first entry of each ID among its layers and theirs, and
// the first of each name among its own.
struct Indexes {
    EntryIndex services;
    std::unordered_map<IJSONObject*, EntryIndex> layers;
    std::unordered_map<IJSONObject*, EntryIndex> named;
};

Ref<IJSONObject>& Current() {
    static Ref<IJSONObject> content;
    return content;
}

Indexes& CurrentIndexes() {
    static Indexes indexes;
    return indexes;
}

// An entry met before, also one that a host put inside itself, is not gone into again: all within it were
// indexed the first time.
EntryIndex IndexLayers(IJSONObject* service) {
    EntryIndex index;
    std::unordered_set<IUnknown*> met;
    WalkDown(Ref<IJSONObject>(service), true, LayerEntriesOf,
             [&](IJSONObject* entry, bool) -> std::optional<bool> {
                 if (!entry || !met.insert(Identity(entry)).second) return std::nullopt;
                 index.try_emplace(EntryId(entry), entry);
                 return true;
             });
    return index;
}

void Reindex() {
    Indexes indexes;
    for (const auto& service : json::ObjectsOf(json::ArrayOf(Current(), u"services"))) {
        if (!service) continue;
        if (String key = ServiceUtilities::ServiceKey(json::TextOf(service, u"url")); !key.empty())
            indexes.services.try_emplace(std::move(key), service);
        indexes.layers.try_emplace(service.Get(), IndexLayers(service));
        EntryIndex& named = indexes.named[service.Get()];
        for (const auto& layer : LayerEntriesOf(service)) {
            if (layer) named.try_emplace(json::TextOf(layer, u"name"), layer);
        }
    }
    CurrentIndexes() = std::move(indexes);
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

// The entry of the key in the service's index; null where either is not there.
Ref<IJSONObject> Find(const std::unordered_map<IJSONObject*, EntryIndex>& indexes, IJSONObject* service,
                      TextView key) {
    const auto entries = indexes.find(service);
    if (entries == indexes.end()) return nullptr;
    const auto entry = entries->second.find(String(key));
    return entry == entries->second.end() ? nullptr : entry->second;
}

}  // namespace

ServiceCatalogue::ServiceCatalogue(IJSONObject* content) : m_earlier(std::exchange(Current(), content)) {
    Reindex();
}

ServiceCatalogue::~ServiceCatalogue() {
    Current() = m_earlier;
    Reindex();
}

std::vector<Ref<IJSONObject>> LayerEntriesOf(IJSONObject* entry) {
    return json::ObjectsOf(json::ArrayOf(entry, u"layers"));
}

String EntryId(IJSONObject* entry) {
    return json::ValueOf(entry, u"id").ToText().value_or(u"");
}

Ref<IJSONObject> FindService(TextView url) {
    const auto& services = CurrentIndexes().services;
    const auto service = services.find(ServiceUtilities::ServiceKey(url));
    return service == services.end() ? nullptr : service->second;
}

Ref<IJSONObject> FindLayerEntry(IJSONObject* service, TextView id) {
    return Find(CurrentIndexes().layers, service, id);
}

Ref<IJSONObject> FindNamedLayer(IJSONObject* service, TextView name) {
    return Find(CurrentIndexes().named, service, name);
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
