#include "com/Persistence.h"
#include "host/services/Catalogue.h"
#include "model/core/server.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/service_access.stored.h"
#include "model/older/services.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/projection/SpatialReferences.h"

namespace host {
namespace {

constexpr TextView kBing = u"Bing";
constexpr TextView kOpenStreetMap = u"OpenStreetMap";

// Empty for tiles that a URL template gives.
TextView ProviderOf(ITileSettings* settings) {
    if (ClassIDOf(settings) == CLSID_BingTileProperties) return kBing;
    return settings->URLTemplate().empty() ? kOpenStreetMap : TextView();
}

// The catalogue has a provider under its name, in place of a URL.
String AddressOf(ITileSettings* settings) {
    const TextView provider = ProviderOf(settings);
    return provider.empty() ? settings->URLTemplate() : String(provider);
}

class KeyCheck : public model::Stored<ITileProperties> {
    HRESULT IsAuthenticated(int32_t, VARIANT_BOOL* out) override {
        ITileSettings* settings = As<ITileSettings>();
        const String address = AddressOf(settings);
        return HandOut(!FindService(address) || ConnectToService(address, settings->AccessKey()), out);
    }
};

class ProviderConnection : public model::Stored<ITiledProviderLayer> {
    HRESULT Connect(ITileProperties* properties, int32_t kind) override {
        const auto settings = Query<ITileSettings>(properties);
        if (!settings) return E_INVALIDARG;
        const TextView provider = ProviderOf(settings);
        const auto service = ConnectToService(AddressOf(settings), settings->AccessKey());
        // The one provider that needs no key is known without a catalogue.
        if (!service && provider != kOpenStreetMap) return E_FAIL;

        const auto source = Create<::TileSource>();
        source->SetProviderName(provider);
        source->SetURLTemplate(settings->URLTemplate());
        source->SetDescription(settings->Credits());
        SetTileSource(source);
        const auto given = Query<ITilingSchemeHolder>(settings);
        if (const auto scheme = given ? given->TilingScheme() : nullptr; scheme && As<ITilingSchemeHolder>())
            As<ITilingSchemeHolder>()->SetTilingScheme(scheme);
        As<ILayerSpatialInfo>()->SetSpatialReference(
            projection::MakeSpatialReference({projection::kWebMercator}));
        DescribeLayer(service, As<ILayer>());
        return SetLayerIndex(kind);
    }
};

class WmtsConnection : public model::Stored<IWMTSLayer> {
    HRESULT Connect(IName* name) override {
        const auto wmts = Query<IWMTSConnectionName>(name);
        const auto properties = wmts ? wmts->ConnectionProperties() : nullptr;
        const auto service = ConnectToService(ConnectionText(properties, u"URL"), properties);
        const String wanted = ConnectionText(properties, u"LAYERNAME");
        const auto layers = json::ArrayOf(service, u"layers");
        if (wanted.empty() && json::CountOf(layers) == 0) return E_FAIL;
        // Without a name, the service's first layer.
        const auto entry = wanted.empty() ? json::ObjectAt(layers, 0) : FindNamedLayer(service, wanted);
        if (!wanted.empty() && !entry) return E_FAIL;

        const auto source = Create<TileServiceDescription>();
        source->SetServer(Create<ServerConnection>());
        source->Server()->SetConnectionProperties(WithoutToken(properties));
        source->SetLayerName(json::TextOf(entry, u"name"));
        source->SetStyle(Style());
        source->SetTileMatrixSet(TileMatrixSet());
        source->SetImageFormat(ImageFormat());
        source->SetCustomParameters(Dimensions());
        DescribeLayer(entry, As<ILayer>());
        return As<ITiledProviderLayer>()->SetTileSource(Query<ITileSource>(source));
    }
};

const model::Behaviour<KeyCheck> kKeyCheck;
const model::Behaviour<ProviderConnection> kProviderConnection;
const model::Behaviour<WmtsConnection> kWmtsConnection;

}  // namespace
}  // namespace host
