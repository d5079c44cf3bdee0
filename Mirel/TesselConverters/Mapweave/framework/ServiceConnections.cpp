/*
 * Turns a service layer into the CIM connection that says where its data comes from. ConnectionOf
 * picks a builder by the interfaces that the layer answers; the builder copies the layer's values
 * and, except for provider tiles, nests a server connection inside. Most server connections are
 * filled from a property set through Properties, which skips what is missing. A builder that lacks
 * something essential returns null, and GetServiceDataConnection hands that null on with S_OK, so
 * its callers must test the connection as well as the result.
 */
#include "com/Creation.h"
#include "com/Format.h"
#include "framework/ConverterBase.h"
#include "model/cim/service_connections.h"
#include "model/core/basics.h"
#include "model/core/server.h"
#include "model/older/layers.h"
#include "model/older/services.h"
#include "platform/mapping/DataConnections.h"

namespace mapweave {
namespace {

// A server's connection properties. One that is missing, or has another type, leaves its target untouched.
// Of the credentials only the user name is ever read.
class Properties {
public:
    explicit Properties(IPropertySet* set) : m_set(set) {}

    // A null set reads as empty Variants, so the server builders also work without properties and
    // then set nothing.
    Variant Get(TextView name) const { return m_set ? m_set->GetProperty(name) : Variant(); }

    // The member pointer decides how the property is read: a setter that takes text selects this
    // overload, one that takes a FlagValue selects the next.
    template <class Target, class I>
    void Copy(TextView name, const Target& target, HRESULT (I::*set)(TextView)) const {
        if (const auto text = Get(name).AsText()) (target.Get()->*set)(*text);
    }

    template <class Target, class I>
    void Copy(TextView name, const Target& target, HRESULT (I::*set)(FlagValue)) const {
        if (const auto flag = Get(name).AsBool()) (target.Get()->*set)(*flag);
    }

private:
    Ref<IPropertySet> m_set;
};

Properties PropertiesOf(IUnknown* server) {
    const auto connection = Query<IServerConnection>(server);
    return Properties(connection ? connection->ConnectionProperties() : nullptr);
}

Ref<ICIMServerConnectionBase> InternetServer(const Properties& properties) {
    const auto server = Create<CIMServerConnection>();
    if (!server) return nullptr;
    properties.Copy(u"USER", server, &ICIMServerConnection::SetUser);
    properties.Copy(u"URL", server, &ICIMServerConnection::SetURL);
    properties.Copy(u"HIDEUSERPROPERTY", server, &ICIMServerConnection::SetHideUserProperty);
    properties.Copy(u"ANONYMOUS", server, &ICIMServerConnection::SetAnonymous);
    return server;
}

Ref<ICIMServerConnectionBase> LocalServer(const Properties& properties) {
    const auto server = Create<CIMLocalServerConnection>();
    if (server) properties.Copy(u"MACHINE", server, &ICIMLocalServerConnection::SetMachine);
    return server;
}

Ref<ICIMServerConnectionBase> ManagedServer(const Properties& properties) {
    const auto server = Create<CIMManagedServerConnection>();
    if (!server) return nullptr;
    properties.Copy(u"MACHINE", server, &ICIMManagedServerConnection::SetMachine);
    properties.Copy(u"MANAGERURL", server, &ICIMManagedServerConnection::SetManagerURL);
    properties.Copy(u"USER", server, &ICIMManagedServerConnection::SetUser);
    properties.Copy(u"DOMAIN", server, &ICIMManagedServerConnection::SetDomain);
    properties.Copy(u"HIDEUSERPROPERTY", server, &ICIMManagedServerConnection::SetHideUserProperty);
    return server;
}

// The kind is tested first, then the properties. A local server keeps only its machine; another
// one with a MACHINE text becomes a managed server; the rest, a null name included, become
// internet servers. A non-local name that has both MACHINE and URL therefore gives a managed
// connection, and its URL property is not copied.
Ref<ICIMServerConnectionBase> NamedServer(IServerConnectionName* name) {
    const Properties properties(name ? name->ConnectionProperties() : nullptr);
    if (name && name->ServerKind() == ServerKind::Local) return LocalServer(properties);
    return properties.Get(u"MACHINE").AsText() ? ManagedServer(properties) : InternetServer(properties);
}

// A connection is of no use without its server.
template <class Connection>
Ref<IUnknown> WithServer(const Ref<Connection>& connection, ICIMServerConnectionBase* server) {
    // A null server and a refused one both drop the connection, so callers get either a connection
    // with its server or null. They check the connection itself beforehand, since it is
    // dereferenced here.
    return server && SUCCEEDED(connection->SetServerConnection(server)) ? connection : nullptr;
}

// The description is optional: a layer without ILayerGeneralInfo still gets its connection, and
// null means only that the creation failed.
template <class Class>
Ref<typename Class::Interface> NewConnectionFor(IUnknown* layer) {
    const auto connection = Create<Class>();
    const auto info = Query<ILayerGeneralInfo>(layer);
    if (connection && info) connection->SetDescription(info->Description());
    return connection;
}

Ref<IUnknown> TiledServiceConnection(ITileServiceDescription* description) {
    const auto connection = Create<CIMTiledServiceConnection>();
    if (!connection) return nullptr;
    connection->SetLayerName(description->LayerName());
    connection->SetStyle(description->Style());
    connection->SetTileMatrixSet(description->TileMatrixSet());
    connection->SetImageFormat(description->ImageFormat());
    connection->SetCustomParameters(description->CustomParameters());

    // One property set feeds two objects: the version and the capabilities parameters go to the
    // service connection, while InternetServer below takes the URL and the user from the same set.
    const Properties properties = PropertiesOf(description->Server());
    properties.Copy(u"VERSION", connection, &ICIMTiledServiceConnection::SetVersion);
    if (const auto parameters = Query<IPropertySet>(properties.Get(u"CAPABILITIES_PARAMETERS").AsObject())) {
        connection->SetCapabilitiesParameters(parameters);
    }
    return WithServer(connection, InternetServer(properties));
}

// A source that answers ITileServiceDescription becomes a tiled service with a server of its own.
// Any other source becomes a provider connection, which has no server, and a missing source gives
// null.
Ref<IUnknown> TileConnection(ITiledProviderLayer* layer) {
    const auto source = layer->TileSource();
    if (const auto description = Query<ITileServiceDescription>(source))
        return TiledServiceConnection(description);

    const auto connection = source ? Create<CIMProviderConnection>() : nullptr;
    if (!connection) return nullptr;
    connection->SetDescription(source->Description());
    connection->SetProviderName(source->ProviderName());
    connection->SetLayerIndex(Format(u"%d", layer->LayerIndex()));
    // The URL template is written only for a source without a provider name; a named provider is
    // recorded by name and layer index alone.
    if (source->ProviderName().empty()) connection->SetURLTemplate(source->URLTemplate());
    return connection;
}

Ref<IUnknown> ImageServiceConnection(IImageServiceLayer* layer) {
    const auto connection = NewConnectionFor<CIMImageServiceConnection>(layer);
    // The layer itself names its server, so only the URL is set here and no property set is
    // consulted.
    const auto server = Create<CIMServerConnection>();
    if (!connection || !server) return nullptr;
    connection->SetCoverageName(layer->CoverageName());
    connection->SetVersion(layer->ServiceVersion());
    server->SetURL(layer->ServerURL());
    return WithServer(connection, server);
}

// Serves WMS map layers and their sublayers alike: the description comes from the layer, while the
// name, version and server come from the server object passed in.
Ref<IUnknown> WmsServiceConnection(IUnknown* layer, IUnknown* serverObject) {
    const auto source = Query<IWMSServerObject>(serverObject);
    const auto connection = source ? NewConnectionFor<CIMWMSServiceConnection>(layer) : nullptr;
    if (!connection) return nullptr;
    connection->SetLayerName(source->LayerName());
    connection->SetVersion(source->Version());
    return WithServer(connection, InternetServer(PropertiesOf(source)));
}

// Nothing for a layer inside a service that cannot be addressed.
std::optional<String> ServiceUrl(IUnknown* layer, const String& serverUrl) {
    if (const auto member = Query<IServiceLayer>(layer)) {
        // For a server URL S, ID 3 and the name Roads the result is S/3/Roads. ID 0 is valid; a
        // negative ID or an empty URL gives no result, and then no connection is built.
        if (member->ServiceLayerID() < 0 || serverUrl.empty()) return std::nullopt;
        return Format(u"%s/%d/%s", serverUrl, member->ServiceLayerID(), member->ServiceLayerName());
    }
    const String suggestion =
        CConverterBase::IsMapServiceLayer(layer) ? Mirel::SuggestRESTConnectionURL(serverUrl) : String();
    // Without a suggestion the server URL is used as it stands. Even an empty one counts as a
    // result here, unlike for the member layers above.
    return suggestion.empty() ? serverUrl : suggestion;
}

Ref<IUnknown> MapServiceConnection(IUnknown* layer) {
    const auto data = Query<IDataLayer>(layer);
    const auto name = data ? Query<IServiceName>(data->DataSourceName()) : nullptr;
    // Each step depends on the one before, so the single test of the connection below covers them
    // all, and name and url can be dereferenced after it.
    const auto url = name ? ServiceUrl(layer, name->URL()) : std::nullopt;
    const auto connection = url ? NewConnectionFor<CIMServiceConnection>(layer) : nullptr;
    if (!connection) return nullptr;

    connection->SetObjectName(name->Name());
    connection->SetObjectType(name->Type().empty() ? u"MapServer" : name->Type());
    connection->SetURL(*url);
    if (const auto extra = Query<IServiceNameExtra>(name)) connection->SetCapabilities(extra->Capabilities());
    return WithServer(connection, NamedServer(name->ServerConnectionName()));
}

Ref<IUnknown> ConnectionOf(IUnknown* layer) {
    // The order decides for a layer that answers several of these interfaces: the first match
    // wins. When its builder returns null, the later ones are not tried.
    if (const auto tiled = Query<ITiledProviderLayer>(layer)) return TileConnection(tiled);
    if (CConverterBase::IsMapServiceLayer(layer) || Answers<IServiceLayer>(layer) ||
        Answers<IServiceRasterLayer>(layer)) {
        return MapServiceConnection(layer);
    }
    if (const auto image = Query<IImageServiceLayer>(layer)) return ImageServiceConnection(image);
    if (const auto wms = Query<IWMSMapLayer>(layer)) return WmsServiceConnection(layer, wms->ServerObject());
    if (const auto wms = Query<IWMSSublayer>(layer)) return WmsServiceConnection(layer, wms->ServerObject());
    return nullptr;
}

}  // namespace

// Used twice on the way to a connection: ConnectionOf chooses the map service builder by it, and
// ServiceUrl asks for a suggested REST address only when it is true.
bool CConverterBase::IsMapServiceLayer(IUnknown* layer) {
    return Answers<IMapServerLayer>(layer) || Answers<IMapServiceLayerEx>(layer);
}

HRESULT CConverterBase::GetServiceDataConnection(IUnknown* layer, Ref<IUnknown>& connection) {
    // The reference is overwritten before the layer is tested, so a connection left from an
    // earlier call does not survive, whatever the result.
    connection = ConnectionOf(layer);
    return layer ? S_OK : E_POINTER;
}

}  // namespace mapweave
