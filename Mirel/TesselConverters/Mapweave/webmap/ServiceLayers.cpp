/*
 * Opens one layer of a map or feature service and dresses it with what the web map says about it.
 * The JSON is first boiled down to a request: the layer's ID, its definition and, where there is a
 * filter or a dynamic layer, a query. The request then goes one of two ways, through a workspace
 * that yields a feature class for a new layer, or through a factory that yields a finished layer.
 * The renderer is read on either way, and the definition expression and the selection come last.
 */
#include "model/core/server.h"
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/service_access.h"
#include "model/older/symbols.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"
#include "webmap/TrackAging.h"

// One layer of a map or feature service as a feature layer.
namespace mapweave {

// What the web map asks of one layer, worked out once by ReadRequest. The URL and the JSON are
// borrowed, so a request must not outlive the call that made it.
struct ServiceLayerRequest {
    const ServiceURLInfo& url;
    IJSONObject* json;
    String layerId;
    Ref<IJSONObject> definition;
    bool dynamic = false;  // the web map describes the layer, not the service
    String query;          // empty when the ID says all
};

namespace {

constexpr TextView kRendererPath = u"drawingInfo.renderer";
constexpr int32_t kNoObjectID = -1;

// Without an ID, that of the first entry is taken.
void FindSubLayerDefinition(IJSONObject* json, String& layerId) {
    // A definition on the layer itself wins, and "layers" is then not looked at, not even for an
    // ID.
    if (json::ObjectOf(json, u"layerDefinition")) return;
    for (const auto& entry : json::ObjectsOf(json::ArrayOf(json, u"layers"))) {
        const String id = json::ValueOf(entry, u"id").ToText().value_or(u"");
        // Taken from the first entry even if that one has no definition. With entries 3 and 5 and
        // no ID in the URL, the layer is 3, and the definition of 5 is passed over.
        if (layerId.empty()) layerId = id;
        const auto definition = json::ObjectOf(entry, u"layerDefinition");
        if (!definition || !EqualsNoCase(id, layerId)) continue;
        // Written into the web map's own JSON, so that whoever reads "layerDefinition" from this
        // layer later finds it there.
        json->AddJSONObject(u"layerDefinition", definition);
        return;
    }
}

// Gives one pair, "layer=" and a JSON object with no more than the source and the drawing info of
// the definition.
String DynamicPart(IJSONObject* definition) {
    const auto layer = Create<JSONObject>();
    for (const TextView name : {u"source", u"drawingInfo"}) {
        if (const auto member = json::ObjectOf(definition, name)) layer->AddJSONObject(name, member);
    }
    // An "&" would start a pair of its own; its JSON escape reads back as the same text.
    return u"layer=" + ReplaceAll(layer->ToJSONString(), u"&", u"\\u0026");
}

// Gives the pairs joined by "&", or an empty text when the definition has no filter. ReadRequest
// takes the empty text to mean that no query is needed.
String FilterPart(IJSONObject* definition) {
    std::vector<String> pairs;
    const auto add = [&](TextView key, const String& value) {
        // An "&" in a value would start a pair of its own.
        if (!value.empty()) pairs.push_back(String(key) + u'=' + ReplaceAll(value, u"&", u"%26"));
    };
    const auto ids = json::ArrayOf(definition, u"objectIds");
    if (String text = ids ? ids->ToJSONString() : String(); !text.empty()) {
        // Blanks out the brackets of the array, so "[4,7]" becomes " 4,7 ".
        text.front() = text.back() = u' ';
        add(u"objectIds", text);
    }
    const auto shape = json::ObjectOf(definition, u"geometry");
    // The geometry may be an object or a text. Its type is sent only along with it.
    const String geometry = shape ? shape->ToJSONString() : json::TextOf(definition, u"geometry");
    add(u"geometry", geometry);
    if (!geometry.empty()) add(u"geometryType", json::TextOf(definition, u"geometryType"));
    for (const TextView key : {u"spatialRel", u"relationParam", u"gdbVersion"})
        add(key, json::TextOf(definition, key));
    return Join(pairs, u"&");
}

ServiceLayerRequest ReadRequest(const ServiceURLInfo& url, IJSONObject* json) {
    ServiceLayerRequest request{url, json, url.layerId};
    // Must come before the definition is read below, since it may be what puts the definition
    // there.
    FindSubLayerDefinition(json, request.layerId);
    // An ID out of "layers" is any text, and after a "?" it would be a query.
    request.layerId = ReplaceAll(request.layerId, u"?", u"%3F");
    request.definition = json::ObjectOf(json, u"layerDefinition");
    request.dynamic =
        json::ObjectOf(request.definition, u"source") && EqualsNoCase(request.layerId, u"dynamicLayer");

    const String filter = FilterPart(request.definition);
    // Layer 3 with the version "v1" gives "3?&gdbVersion=v1", and a dynamic one
    // "dynamicLayer?layer={...}", with any filter after it. A plain layer 3 leaves the query
    // empty, which lets ToServiceFeatureLayer choose the factory.
    if (request.dynamic || !filter.empty()) request.query = request.layerId + u'?';
    if (request.dynamic) request.query += DynamicPart(request.definition);
    if (!filter.empty()) request.query += u'&' + filter;
    return request;
}

// The service's own description of the layer, which its field name map holds. Null for a class
// that has no such map.
Ref<IJSONObject> DescriptionOf(IFeatureClass* features) {
    const auto source = Answers<IDataset>(features) ? Query<IFieldNameMapSource>(features) : nullptr;
    const auto service = Query<IFieldNameMap>(source ? source->FieldNameMap() : nullptr);
    return service ? service->LayerDescription() : nullptr;
}

// A service may give a composite for one of its layers, whose first child then has the features.
template <class I>
HRESULT FindFeaturePart(ILayer* layer, Ref<I>& part) {
    // Looks at the layer, then at its first child, and no further. The two error codes tell a
    // layer that is no composite from one whose first child lacks the interface.
    part = Query<I>(layer);
    if (part) return S_OK;
    if (!Answers<ICompositeLayer>(layer)) return E_UNEXPECTED;
    part = Query<I>(FirstChildOf(layer));
    return part ? S_OK : E_NOINTERFACE;
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToServiceSubLayer(const ServiceLayerIndex& index, const ServiceURLInfo& url,
                                                  IJSONObject* json, Ref<ILayer>& layer) {
    // Cleared first because AddFeatureServiceGroup passes the layer on without looking at the
    // result.
    layer = nullptr;
    RETURN_IF_FAILED(ToServiceFeatureLayer(index, url, json, layer));
    Ref<IFeatureLayer> features;
    RETURN_IF_FAILED(FindFeaturePart(layer, features));
    ApplySelection(json, features);
    return S_OK;
}

HRESULT JSONDeserializerWebMap::ToServiceFeatureLayer(const ServiceLayerIndex& index,
                                                      const ServiceURLInfo& url, IJSONObject* json,
                                                      Ref<ILayer>& layer) {
    if (!json) return E_FAIL;
    const ServiceLayerRequest request = ReadRequest(url, json);
    Ref<ILayer> opened;
    // The factory takes a bare layer ID, so whatever needs a query must go through the workspace,
    // as must tracking layers, which are built from a feature class. A service of any other type
    // opens nothing and fails below.
    if (url.serviceType == u"MapServer" || !request.query.empty() ||
        IsTrackingLayerDefinition(request.definition)) {
        RETURN_IF_FAILED(OpenThroughWorkspace(request, opened));
    } else if (url.serviceType == u"FeatureServer") {
        RETURN_IF_FAILED(OpenThroughFactory(index, request, opened));
    }
    if (!opened) return E_FAIL;

    // Set even when the web map has no expression, so that the layer doesn't keep a filter from
    // elsewhere. A layer that can't take a query is still handed out.
    if (Ref<ILayerDefinitionQuery> query; SUCCEEDED(FindFeaturePart(opened, query)))
        query->SetDefinitionQuery(json::TextOf(request.definition, u"definitionExpression"));
    layer = opened;
    return S_OK;
}

HRESULT JSONDeserializerWebMap::OpenThroughWorkspace(const ServiceLayerRequest& request, Ref<ILayer>& layer) {
    const auto connection = PrepareConnectionProperties(request.url);
    const auto factory = Create<ServiceWorkspaceFactory, IRemoteWorkspaceFactory>();
    if (!connection || !factory) return E_FAIL;
    connection->SetProperty(u"DATABASE", Variant(request.url.serviceURL));
    AddExternalToken(request.json, connection);
    Ref<IWorkspace> workspace;
    RETURN_IF_FAILED(factory->OpenRemote(connection, workspace.Put()));
    const auto classes = Query<IFeatureClassWorkspace>(workspace);
    if (!classes) return E_INVALIDARG;

    // The query already begins with the layer's ID, so it takes the place of the ID and is not
    // added to it.
    const auto features = classes->OpenFeatureClass(request.query.empty() ? request.layerId : request.query);
    // The service knows nothing of a dynamic layer, so the web map's definition stands in for the
    // description, also for the renderer and the scales.
    const auto description = request.dynamic ? request.definition : DescriptionOf(features);
    if (!features || !description) return FailForUrl(strings::ServiceLayerFailed, request.url.url);

    Ref<IRenderedLayer> made;
    if (!IsTrackingLayerDefinition(request.definition)) {
        RETURN_IF_FAILED(ToPlainServiceLayer(features, request.definition, description, made));
    } else if (FAILED(ToTrackingLayer(features, request.definition, description, made))) {
        return E_FAIL;
    }
    // The scale range comes from the description, while a name comes only from the web map.
    made->SetMinimumScale(json::DoubleOf(description, u"minScale").value_or(0));
    made->SetMaximumScale(json::DoubleOf(description, u"maxScale").value_or(0));
    if (const String name = json::TextOf(request.definition, u"name"); !name.empty()) made->SetName(name);
    layer = made;
    return S_OK;
}

HRESULT JSONDeserializerWebMap::ToPlainServiceLayer(IFeatureClass* features, IJSONObject* definition,
                                                    IJSONObject* description, Ref<IRenderedLayer>& layer) {
    // The web map's renderer goes before the service's. The service's must be read here too, as
    // the layer made below is new and brings none of its own from the service.
    const auto own = GetJSONObjectByPath(definition, kRendererPath);
    Ref<IFeatureRenderer> renderer;
    RETURN_IF_FAILED(
        ReadServiceRenderer(own ? own : GetJSONObjectByPath(description, kRendererPath), features, renderer));
    layer = Create<FeatureLayer, IRenderedLayer>();
    if (!layer) return E_FAIL;
    AttachFeatures(layer, features, renderer, definition, description);
    return S_OK;
}

HRESULT JSONDeserializerWebMap::OpenThroughFactory(const ServiceLayerIndex& index,
                                                   const ServiceLayerRequest& request, Ref<ILayer>& layer) {
    // When a whole feature service is added, its layers are already open and are used again.
    // Otherwise the index has no match and the layer is made by the factory.
    if (const auto open = index.find(request.layerId); open != index.end()) {
        layer = open->second;
    } else {
        Ref<IServiceName> name;
        // The result isn't looked at, as the check for a layer below is what decides.
        CreateServerObjectName(request.json, request.url, false, name);
        const auto factory = Create<ServiceLayerFactory>();
        layer = FirstOf(factory ? factory->CreateSubLayer(name, request.layerId) : nullptr);
        if (!layer) return FailForUrl(strings::ServiceLayerFailed, request.url.url);
    }
    Ref<IRenderedLayer> rendered;
    RETURN_IF_FAILED(FindFeaturePart(layer, rendered));
    Ref<IFeatureRenderer> renderer;
    // Only the web map's renderer is read, since a layer from the factory already has one. Null
    // means to leave that one in place.
    RETURN_IF_FAILED(ReadServiceRenderer(GetJSONObjectByPath(request.definition, kRendererPath),
                                         rendered->FeatureClass(), renderer));
    return renderer ? rendered->SetRenderer(renderer) : S_OK;
}

// A renderer that cannot be read costs the layer only its renderer; one with unknown fields fails.
HRESULT JSONDeserializerWebMap::ReadServiceRenderer(IJSONObject* json, IFeatureClass* features,
                                                    Ref<IFeatureRenderer>& renderer) {
    // The renderer must come in empty, as both callers see to, because it alone tells whether the
    // reading worked. The feature class gives the SQL syntax for it.
    if (json) ToIFeatureRendererEx(json, SQLSyntaxOf(features), renderer.Put());
    return renderer ? FixServiceLayerRendererFields(features, renderer) : S_OK;
}

void JSONDeserializerWebMap::ApplySelection(IJSONObject* json, IFeatureLayer* layer) {
    const auto ids = json::ArrayOf(json, u"selectionObjectIds");
    const auto selection = Query<ILayerSelection>(layer);
    // Without a list of IDs the selection symbol is ignored too. An empty list selects nothing
    // more, but the symbol is still set.
    if (!ids || !selection) return;
    if (const auto set = json::CountOf(ids) > 0 ? selection->Selection() : nullptr) {
        // Starts from what is already selected, so the IDs are added to it.
        auto selected = set->ObjectIDs();
        for (int32_t i = 0; i < json::CountOf(ids); ++i) {
            // An entry that is no number is read as -1 and skipped, so 4, "x", 7 adds 4 and 7. An
            // ID of -1 is skipped as well.
            if (const int32_t id = json::LongAt(ids, i).value_or(kNoObjectID); id != kNoObjectID)
                selected.push_back(id);
        }
        set->SetObjectIDs(selected);
    }
    Ref<ISymbol> symbol;
    ToISymbol(json::ObjectOf(json, u"selectionSymbol"), symbol.Put());
    if (!symbol) return;
    selection->SetUseSelectionSymbol(true);
    selection->SetSelectionSymbol(symbol);
}

// Joins a layer to its class and renderer. The renderer may be null when none could be read.
void JSONDeserializerWebMap::AttachFeatures(IRenderedLayer* layer, IFeatureClass* features,
                                            IFeatureRenderer* renderer, IJSONObject* definition,
                                            IJSONObject* description) {
    // A host may give the layer a renderer of its own choice along with a new class.
    layer->SetRenderer(renderer);
    layer->SetFeatureClass(features);
    layer->SetRenderer(renderer);
    // The web map's definition comes second, so its time settings are applied after the service's.
    // Either may lack "timeInfo" and is then passed over.
    for (IJSONObject* source : {description, definition}) {
        if (const auto time = json::ObjectOf(source, u"timeInfo"))
            SetupTimeInfo(Query<ITimeData>(layer), time, features);
    }
}

}  // namespace mapweave
