#include <optional>
#include <unordered_set>

#include "com/Format.h"
#include "com/Persistence.h"
#include "host/services/Catalogue.h"
#include "model/core/server.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/raster_renderers.h"
#include "model/older/rasters.stored.h"
#include "model/older/service_access.stored.h"
#include "model/older/services.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/webmap/ServiceUrls.h"

// Layers that a map, image or globe service draws as a whole.
namespace host {
namespace {

Ref<ILayer> NewSublayer(int32_t id, bool desktop) {
    if (!desktop) {
        const auto sublayer = Create<MapServiceSublayer>();
        sublayer->SetSublayerID(id);
        return Query<ILayer>(sublayer);
    }
    const auto sublayer = Create<DesktopMapServiceSublayer>();
    sublayer->Info()->SetSublayerID(id);
    return Query<ILayer>(sublayer);
}

using SublayerIDs = std::unordered_set<int32_t>;

// The whole numbers of the list, looked up once for every sub-layer.
std::optional<SublayerIDs> IDsOf(IJSONArray* list) {
    if (!list) return std::nullopt;
    SublayerIDs ids;
    for (const Variant& element : json::ElementsOf(list)) {
        if (const auto id = element.AsLong()) ids.insert(*id);
    }
    return ids;
}

// With a list of IDs, only those and the groups above them are visible: a sub-layer's visibility is set once all
// within it have theirs.
void AddSublayers(IJSONObject* service, ILayer* layer, const std::optional<SublayerIDs>& visibleIDs,
                  bool desktop) {
    struct Made {
        Ref<ILayer> sublayer;
        int32_t id;
        size_t holder;  // its place in `made`, or kNone for the service's layer
        bool holdsVisible = false;
    };
    constexpr size_t kNone = SIZE_MAX;
    std::vector<Made> made;
    WalkDown(
        Ref<IJSONObject>(service), kNone, LayerEntriesOf,
        [&](IJSONObject* entry, size_t holder) -> std::optional<size_t> {
            const auto id = json::LongOf(entry, u"id");
            if (!id) return std::nullopt;
            const auto sublayer = NewSublayer(*id, desktop);
            DescribeLayer(entry, sublayer);
            Query<ICompositeLayer>(holder == kNone ? layer : made[holder].sublayer.Get())->AddLayer(sublayer);
            made.push_back({sublayer, *id, holder});
            return made.size() - 1;
        });
    if (!visibleIDs) return;
    // Those within a sub-layer were made after it.
    for (auto each = made.rbegin(); each != made.rend(); ++each) {
        each->sublayer->SetVisible(each->holdsVisible || visibleIDs->contains(each->id));
        if (each->holder != kNone && each->sublayer->Visible()) made[each->holder].holdsVisible = true;
    }
}

void FillMapService(IJSONObject* service, ILayer* layer, IJSONArray* visibleIDs) {
    AddSublayers(service, layer, IDsOf(visibleIDs), ClassIDOf(layer) == CLSID_DesktopMapServiceLayer);
    if (json::FlagOf(service, u"tiled") != true) return;
    const auto tiling = Query<IServiceLayerTiling>(layer);
    tiling->SetTileCache(Create<TileCache>());
    tiling->SetUsesTiles(true);
}

Ref<IImageServiceInfo> ImageInfoOf(IJSONObject* service) {
    const String compressions = json::TextOf(service, u"compressions");
    const auto info =
        compressions.empty() ? Create<ImageServiceInfo>() : Create<CompressingImageServiceInfo>();
    if (const auto allowed = Query<ICompressionInfo>(info)) allowed->SetAllowedCompressions(compressions);
    info->SetBandCount(json::LongOf(service, u"bandCount").value_or(0));
    if (const auto type = json::LongOf(service, u"pixelType")) info->SetPixelType(PixelType{*type});
    const auto ranges = json::ArrayOf(service, u"bandRanges");
    for (int32_t i = 0; i < json::CountOf(ranges); ++i) {
        const auto range = json::ArrayAt(ranges, i);
        info->AddBandRange({json::DoubleAt(range, 0).value_or(0), json::DoubleAt(range, 1).value_or(0)});
    }
    return info;
}

void FillImageService(IJSONObject* service, ILayer* layer) {
    const auto info = ImageInfoOf(service);
    Query<IServiceRasterLayer>(layer)->SetServiceInfo(info);
    Query<IRasterLayer>(layer)->SetRenderer(Create<IRasterRenderer>(
        info->BandCount() >= 3 ? CLSID_RasterRGBRenderer : CLSID_RasterStretchRenderer));
}

// False for a service that is unknown or wants another token.
bool Connect(IServiceName* name, ILayer* layer, IJSONArray* visibleIDs = nullptr) {
    const auto service = ConnectToService(name);
    if (!service) return false;
    layer->SetName(name->Name());
    DescribeLayer(service, layer);
    Query<IDataLayer>(layer)->SetDataSourceName(Query<IName>(WithoutToken(name)));
    if (Answers<IServiceLayerTiling>(layer)) FillMapService(service, layer, visibleIDs);
    if (Answers<IServiceRasterLayer>(layer)) FillImageService(service, layer);
    if (const auto member = Query<IServiceLayer>(layer)) {
        member->SetServiceLayerID(0);
        member->SetServiceLayerName(layer->Name());
    }
    return true;
}

template <class Layer>
class LayersOfClass : public model::Stored<ILayerFactory> {
    HRESULT CanCreate(IUnknown* name, VARIANT_BOOL* out) override {
        return HandOut(Answers<IServiceName>(name), out);
    }

    HRESULT CreateLayers(IUnknown* name, IEnumLayer** out) override {
        const auto layer = Create<Layer, ILayer>();
        return HandOutLayer(Connect(Query<IServiceName>(name), layer) ? layer : nullptr, out);
    }
};

class LoadingByUrl : public model::Stored<IConnectableServiceLayer> {
    HRESULT PutConnectionProperties(IPropertySet* connection) override {
        m_connection = connection;
        return S_OK;
    }

    HRESULT Load(IJSONObject* webLayer, BSTR* errorText) override {
        const String url = ConnectionText(m_connection, u"URL");
        if (Connect(NameOf(url), As<ILayer>(), json::ArrayOf(webLayer, u"visibleLayers")))
            return HandOut(TextView(), errorText);
        String text =
            Format(u"Failed to create layer from service at %s.", ServiceUtilities::WithoutSecrets(url));
        if (const String why = ServiceUtilities::TakeConnectionFault(url); !why.empty()) text += u" " + why;
        RETURN_IF_FAILED(HandOut(text, errorText));
        return E_FAIL;
    }

    Ref<IServiceName> NameOf(TextView url) const {
        ServiceURLInfo parts;
        if (FAILED(parts.ParseURLInfo(url))) return nullptr;
        const auto connection = CloneOf(m_connection);
        connection->SetProperty(u"URL", Variant(parts.restURL));
        const auto name = Create<ServerObjectName>();
        name->SetName(parts.serviceName);
        name->SetType(parts.serviceType);
        name->SetURL(parts.serviceURL);
        name->SetServerConnectionName(Create<ServerConnectionName>());
        name->ServerConnectionName()->SetConnectionProperties(connection);
        return name;
    }

    Ref<IPropertySet> m_connection;
};

class RulesAsText : public model::Stored<IImageRuleConverter> {
    HRESULT ReadMosaicRule(IJSONObject* json, IUnknown** out) override {
        return ReadRenderingRule(json, out);
    }

    HRESULT ReadRenderingRule(IJSONObject* json, IUnknown** out) override {
        if (!json) return E_INVALIDARG;
        const auto rule = Create<ImageRule>();
        rule->SetDefinition(json->ToJSONString());
        return HandOut(rule, out);
    }
};

class BandChoice : public model::Stored<IRasterNoDataSettings> {
    HRESULT SetBands(int32_t red, int32_t green, int32_t blue) override {
        IRasterRGBRenderer* renderer = As<IRasterRGBRenderer>();
        if (!renderer) return E_UNEXPECTED;
        renderer->SetLong5(red);
        renderer->SetLong7(green);
        return renderer->SetLong9(blue);
    }
};

const model::Behaviour<LayersOfClass<DesktopMapServiceLayer>, MapServiceLayerFactory> kMapServiceLayers;
const model::Behaviour<LayersOfClass<ImageServiceLayer>, ImageServiceLayerFactory> kImageServiceLayers;
const model::Behaviour<LayersOfClass<ServiceMemberLayer>, GlobeServiceLayerFactory> kGlobeServiceLayers;
const model::Behaviour<LoadingByUrl> kLoadingByUrl;
const model::Behaviour<RulesAsText> kRulesAsText;
const model::Behaviour<BandChoice> kBandChoice;

}  // namespace
}  // namespace host
