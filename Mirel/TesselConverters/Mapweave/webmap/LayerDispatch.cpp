/*
 * Turns the JSON of one web map layer into an ILayer by testing the signs of its kind in turn: the
 * type text, tile properties, an embedded feature collection, and last the service type in its
 * URL. ToILayer wraps DispatchLayer with the name of the layer and the reset after a failure. What
 * the earlier tests leave over goes to ToServiceLayer, which either asks a layer factory or loads
 * a service layer from the JSON. Several paths end in FinishLayer, which applies sub-layer
 * visibility and the common properties. The order of the tests matters, since one layer can pass
 * more than one.
 */
#include <algorithm>

#include "framework/ObjectConverter.h"
#include "model/core/server.h"
#include "model/older/maps.h"
#include "model/older/service_access.h"
#include "model/older/services.h"
#include "platform/webmap/LayerSearch.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"

// Finds the kind of one layer of a web map, and hands it to the reader of that kind.
namespace mapweave {
namespace {

constexpr int32_t kDesktopDrawingMode = 0;
constexpr int32_t kWebDrawingMode = 2;

// A MapServer layer with such an entry is kept from the map service factory in ToServiceLayer and
// loaded from its JSON instead.
bool HasSubLayerDefinitions(IJSONObject* json) {
    return std::ranges::any_of(json::ObjectsOf(json::ArrayOf(json, u"layers")), [](const auto& entry) {
        return json::ObjectOf(entry, u"layerDefinition") != nullptr;
    });
}

bool NamesFeatures(const ServiceURLInfo& url) {
    if (EqualsNoCase(url.serviceType, u"FeatureServer")) return true;
    // The number of path parts tells a single sub-layer from a whole map service: {"3"} and
    // {"jobs", "a1", "3"} pass, while an empty list or {"jobs", "a1"} does not.
    const auto& parts = url.pathParts;
    return EqualsNoCase(url.serviceType, u"MapServer") &&
           (parts.size() == 1 || (parts.size() == 3 && EqualsNoCase(parts.front(), u"jobs")));
}

// Hides each sub-layer that has an ID on the way.
// Sub-layers past the depth are not converted, nor indexed.
void IndexSubLayers(ILayer* parent, std::map<int32_t, Ref<ILayer>>& index, LayerHolders& holders) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    for (const auto& child : ChildrenOf(parent)) {
        holders.Note(parent, child);
        // Goes down before looking at the ID, so that layers below a child without one are still
        // indexed. It also means that a group replaces a descendant indexed under the same ID.
        IndexSubLayers(child, index, holders);
        const auto id = SubLayerIdOf(child);
        if (!id) continue;
        child->SetVisible(false);
        index[*id] = child;
    }
}

void ApplyVisibleLayers(IJSONArray* ids, ILayer* layer) {
    // No list leaves the visibility as it is, whereas an empty list hides each sub-layer that gets
    // indexed.
    if (!ids) return;
    std::map<int32_t, Ref<ILayer>> index;
    LayerHolders holders(layer);
    IndexSubLayers(layer, index, holders);
    // With [2] for a group 0 that holds 1 and 2, the walk above has hidden all three. This loop
    // shows 2 and then, through ShowAbove, group 0, while 1 stays hidden. IDs that are not in the
    // index are passed over.
    for (int32_t i = 0; i < json::CountOf(ids); ++i) {
        const auto id = json::LongAt(ids, i);
        const auto found = id ? index.find(*id) : index.end();
        if (found == index.end()) continue;
        found->second->SetVisible(true);
        holders.ShowAbove(found->second);
    }
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToILayer(double mapScale, IJSONObject* json, Ref<ILayer>& layer) {
    layer = nullptr;
    if (!json) return E_FAIL;
    const String title = json::TextOf(json, u"title");
    PushLayerName(title.empty() ? json::TextOf(json, u"id") : title);
    const HRESULT result = Guarded([&] { return DispatchLayer(mapScale, json, layer); });
    // Reached after a failed dispatch too, so that the name pushed above does not stay behind for
    // the next layer.
    PopLayerName(result);
    // A reader may have filled the layer before a later step failed, as when FinishLayer fails
    // after a factory has made it.
    if (FAILED(result)) layer = nullptr;
    return result;
}

HRESULT JSONDeserializerWebMap::DispatchLayer(double mapScale, IJSONObject* json, Ref<ILayer>& layer) {
    const String type = json::TextOf(json, u"type");
    if (EqualsNoCase(type, u"wms")) return ToWMSLayer(json, layer);
    if (EqualsNoCase(type, u"wmts")) {
        RETURN_IF_FAILED(ToWMTSLayer(json, layer));
        SetDrawingMode(layer);
        return S_OK;
    }
    // The WMTS reader is given the inner object in place of the layer, so the members are copied
    // first. A WebTiledLayer without wmtsInfo goes on to the tile test below.
    if (const auto wmts = json::ObjectOf(json, u"wmtsInfo"); wmts && EqualsNoCase(type, u"WebTiledLayer")) {
        json::CopyMembers(json, wmts);
        return ToWMTSLayer(wmts, layer);
    }
    if (EqualsNoCase(type, u"image")) return ToImageLayer(json, layer);
    if (EqualsNoCase(type, u"kml")) return ToKMLLayer(json, layer);
    if (EqualsNoCase(type, u"csv")) return ToCSVLayer(json, layer);

    Ref<ITileProperties> tiles;
    int32_t kind = 0;
    RETURN_IF_FAILED(ToTiledLayerProperties(json, type, tiles, kind));
    // Success without tiles means that the layer is not a tiled one, and the search goes on.
    if (tiles) {
        RETURN_IF_FAILED(ConnectTiledLayer(json, tiles, kind, layer));
        return FinishLayer(json, layer);
    }
    if (const auto collection = json::ObjectOf(json, u"featureCollection")) {
        RETURN_IF_FAILED(ToFeatureCollectionGroup(collection, mapScale, layer));
        // S_OK with a null layer is a possible result here, so callers of ToILayer have to test
        // the layer as well as the code.
        return layer ? FinishLayer(json, layer) : S_OK;
    }
    return ToServiceLayer(json, layer);
}

HRESULT JSONDeserializerWebMap::ToServiceLayer(IJSONObject* json, Ref<ILayer>& layer) {
    ServiceURLInfo url;
    if (FAILED(url.ParseURLInfo(json::TextOf(json, u"url")))) return E_FAIL;

    // Has to come before the MapServer branch, which would otherwise take the URL of a single
    // sub-layer for the whole service.
    if (NamesFeatures(url)) {
        RETURN_IF_FAILED(ToServiceSubLayer({}, url, json, layer));
    } else if (EqualsNoCase(url.serviceType, u"ImageServer") && IsDesktop()) {
        RETURN_IF_FAILED(CreateLayerByFactory(Create<ImageServiceLayerFactory>(), json, url, layer));
        SetImageServiceParameters(json, layer);
    } else if (EqualsNoCase(url.serviceType, u"ImageServer")) {
        RETURN_IF_FAILED(LoadServiceLayer(CLSID_WebImageServiceLayer, json, url, layer));
    } else if (EqualsNoCase(url.serviceType, u"GlobeServer")) {
        RETURN_IF_FAILED(
            CreateLayerByFactory(Create<GlobeServiceLayerFactory, IGlobeLayerFactory>(), json, url, layer));
    } else if (IsDesktop() && EqualsNoCase(url.serviceType, u"MapServer") && !HasSubLayerDefinitions(json) &&
               SUCCEEDED(CreateLayerByFactory(Create<MapServiceLayerFactory>(), json, url, layer))) {
        // The factory ran inside the condition, so its failure is not returned: the layer then
        // goes to the last branch, which also takes each service type not named above.
        SetDrawingMode(layer);
    } else {
        // This kind of layer reads "visibleLayers" itself.
        RETURN_IF_FAILED(LoadServiceLayer(CLSID_MapServiceLayer, json, url, layer));
        SetDrawingMode(layer);
        return InitCommonLayerProperties(json, layer);
    }
    return FinishLayer(json, layer);
}

HRESULT JSONDeserializerWebMap::CreateLayerByFactory(IUnknown* factory, IJSONObject* json,
                                                     const ServiceURLInfo& url, Ref<ILayer>& layer) const {
    const auto layers = Query<ILayerFactory>(factory);
    Ref<IServiceName> name;
    if (!layers || FAILED(CreateServerObjectName(json, url, true, name))) return E_FAIL;
    // Uses the first layer that the factory yields; none at all counts as a failure.
    layer = FirstOf(layers->CreateLayers(name));
    return layer ? S_OK : E_FAIL;
}

HRESULT JSONDeserializerWebMap::LoadServiceLayer(const CLSID& classID, IJSONObject* json,
                                                 const ServiceURLInfo& url, Ref<ILayer>& layer) {
    const auto service = Create<IConnectableServiceLayer>(classID);
    if (!service) return E_FAIL;
    const auto connection = PrepareConnectionProperties(url);
    AddExternalToken(json, connection);
    // Set ahead of Load, which is not passed the connection or its token.
    service->PutConnectionProperties(connection);

    BString errorText;
    const HRESULT result = service->Load(json, errorText.Put());
    if (FAILED(result)) {
        AddError(errorText, false);
        return result;
    }
    layer = Query<ILayer>(service);
    return S_OK;
}

HRESULT JSONDeserializerWebMap::FinishLayer(IJSONObject* json, ILayer* layer) const {
    ApplyVisibleLayers(json::ArrayOf(json, u"visibleLayers"), layer);
    RETURN_IF_FAILED(InitCommonLayerProperties(json, layer));
    return S_OK;
}

void JSONDeserializerWebMap::SetDrawingMode(ILayer* layer) const {
    const int32_t mode = IsDesktop() ? kDesktopDrawingMode : kWebDrawingMode;
    // The two interfaces are asked independently: a layer that answers both is given the mode
    // through each, and one that answers neither is left alone.
    if (const auto tiled = Query<IServiceLayerMode>(layer)) tiled->SetDrawingMode(mode);
    if (const auto service = Query<IServiceLayerTiling>(layer)) service->SetDrawingMode(mode);
}

}  // namespace mapweave
