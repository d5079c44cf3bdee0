/*
 * Declares the reader that turns web map JSON into documents, maps and layers of the older model.
 * The three public To methods lead into private ones grouped by the kind of source, which mostly
 * return an HRESULT and hand the layer back through a Ref parameter. They share the conversion
 * properties and the fields at the end of the class, so BeginConversion has to run before a new
 * conversion. Problems go through Fail, FailForUrl and Warn into one message list.
 */
#pragma once

#include <map>
#include <set>

#include "framework/Resources.h"
#include "model/older/layers.h"
#include "model/older/time.h"
#include "platform/webmap/Deserializer.h"
#include "platform/webmap/ServiceUrls.h"
#include "webmap/JsonAccess.h"

struct IEditableFeature;
struct IFeature;
struct IHostMapDocument;
struct IMap;
struct IServiceName;
struct ITileProperties;
struct IWorkspace;

namespace mapweave {

// Declared by name alone, which is enough for the references below and even for ReadLayoutOptions,
// which returns LayoutOptions by value. A source file that defines or calls such a method needs
// the full type.
struct FeatureCollectionContext;
struct LayoutOptions;
struct ServiceLayerRequest;

// The layers of a feature service that are open already, by the names of their feature classes.
using ServiceLayerIndex = std::map<String, Ref<ILayer>, LessNoCase>;

// What the legend list says of the layers of one "id": the "subLayerIds" of its first entry that has them,
// and whether it has an entry.
struct LegendEntry {
    // If the first entry for an "id" has no "subLayerIds" and the second has [1, 2], this is [1,
    // 2]; a third entry's list would not replace it.
    Ref<IJSONArray> subLayerIds;
    // Tells an "id" whose entries have no "subLayerIds" from one without an entry, since
    // subLayerIds is null in both cases.
    bool listed = false;
};
using LegendIndex = std::map<String, LegendEntry>;

// What a legend entry's "subLayerIds" names: sub-layers by their IDs, and WMS sub-layers by their names.
struct ListedSubLayers {
    std::set<int32_t> ids;
    std::set<String> names;
};

// Reads web maps, and single layers of them, into the older model. Each group of members below has a file of
// its own. A reader that has added a message answers what AddError does.
class JSONDeserializerWebMap : public JSONDeserializerCarto {
public:
    // JSONConverterCarto holds its reader by value, so there the URL credentials are cleared at
    // the latest when the converter itself is destroyed.
    ~JSONDeserializerWebMap() { ClearUrlCredentials(); }

    // Takes over the options that IsDesktop and others read from m_conversionProperties, and
    // forgets the excluded legend layers of the conversion before. The options may be null.
    void BeginConversion(IPropertySet* options);

    HRESULT ToIMapDocument(IJSONObject* webMap, IHostMapDocument** result);

    // Takes the reference layers out of the web map's "baseMapLayers".
    HRESULT ToIMap(IJSONObject* webMap, IMap* map);

    // S_OK with no layer for one that has nothing to show.
    HRESULT ToILayer(double mapScale, IJSONObject* json, Ref<ILayer>& layer);

private:
    // True when the "WebMapType" option says "Desktop" in upper or lower case; without options or
    // without that entry it is false.
    bool IsDesktop() const { return IsDesktopWebMap(m_conversionProperties); }
    // Puts the argument into the text of the message and passes it to AddError as an error, where
    // Warn passes it as a warning. Callers can return the result directly, as in "return
    // Fail(...)".
    HRESULT Fail(StringID message, TextView argument = {});
    // Use this instead of Fail when the argument is a URL: it goes through WithoutSecrets before
    // it enters the message. For ServiceLayerFailed the host's own reason, if there is one,
    // follows after a space; it is looked up by the full URL, not by the shortened one.
    HRESULT FailForUrl(StringID message, TextView url);
    HRESULT Warn(StringID message, TextView argument = {});

    // MapDocuments.cpp
    HRESULT FillMapDocument(IJSONObject* webMap, IHostMapDocument* document, TextView path);
    HRESULT OpenTemplateCopy(IHostMapDocument* document, TextView templatePath, TextView path);
    LayoutOptions ReadLayoutOptions(IJSONObject* webMap) const;

    // Maps.cpp
    void ReadTimeStep(IUnknown* timeValue);
    Ref<ILayer> CreateMapGroup(StringID name) const;
    Ref<ISpatialReference> AddBasemap(IJSONObject* baseMap, IMap* map, IJSONArray* referenceLayers);
    void ApplyMapOptions(IJSONObject* webMap, IJSONObject* options, IMap* map);
    void AddBookmarks(IJSONArray* bookmarks, IMap* map) const;
    void AddReferenceLayers(IJSONArray* layers, IMap* map, double scale);

    // OperationalLayers.cpp. Without a group the layers go into the map.
    void AddOperationalLayers(IMap* map, ILayer* group, IJSONArray* layers, double mapScale,
                              IJSONArray* legend);
    void ApplyLegendOptions(ILayer* layer, TextView id, const LegendIndex& legend) const;
    void SetLayerLegendFlag(ILayer* layer, bool value, bool recurse) const;
    void SetSubLayerLegendFlags(ILayer* parent, const ListedSubLayers& listed) const;
    void AddFeatureServiceGroup(IMap* map, TextView serviceURL, const std::vector<Ref<IJSONObject>>& layers);

    // LayerDispatch.cpp
    HRESULT DispatchLayer(double mapScale, IJSONObject* json, Ref<ILayer>& layer);
    HRESULT ToServiceLayer(IJSONObject* json, Ref<ILayer>& layer);
    // Being const, this cannot call Fail, FailForUrl or Warn, which are not. A failure leaves as
    // an HRESULT, and a message about it is up to a caller that is not const. The same goes for
    // the other const methods here.
    HRESULT CreateLayerByFactory(IUnknown* factory, IJSONObject* json, const ServiceURLInfo& url,
                                 Ref<ILayer>& layer) const;
    HRESULT LoadServiceLayer(const CLSID& classID, IJSONObject* json, const ServiceURLInfo& url,
                             Ref<ILayer>& layer);
    HRESULT FinishLayer(IJSONObject* json, ILayer* layer) const;
    void SetDrawingMode(ILayer* layer) const;

    // OgcLayers.cpp
    HRESULT ToWMSLayer(IJSONObject* json, Ref<ILayer>& layer);
    HRESULT ToWMTSLayer(IJSONObject* json, Ref<ILayer>& layer);

    // FileLayers.cpp
    HRESULT ToImageLayer(IJSONObject* json, Ref<ILayer>& layer);
    HRESULT ToKMLLayer(IJSONObject* json, Ref<ILayer>& layer);
    HRESULT ToCSVLayer(IJSONObject* json, Ref<ILayer>& layer);
    HRESULT Fetch(TextView url, Bytes& content) const;
    String DownloadFolder() const;
    HRESULT DownloadLayerFile(IJSONObject* json, TextView folder, bool kml, String& path);

    // TiledLayers.cpp. S_FALSE for a type that names no tiles.
    HRESULT ToTiledLayerProperties(IJSONObject* json, TextView type, Ref<ITileProperties>& properties,
                                   int32_t& kind);
    Ref<ITileProperties> CreateBingProperties(IJSONObject* json) const;
    HRESULT CreateTemplateProperties(IJSONObject* json, Ref<ITileProperties>& properties);
    HRESULT ConnectTiledLayer(IJSONObject* json, ITileProperties* properties, int32_t kind,
                              Ref<ILayer>& layer);

    // ServiceConnections.cpp
    HRESULT CreateServerObjectName(IJSONObject* json, const ServiceURLInfo& url, bool useServerURL,
                                   Ref<IServiceName>& name) const;
    // Static, so it works on the JSON and the property set it is given and has no reader at hand
    // to add a message to.
    static void AddExternalToken(IJSONObject* json, IPropertySet* properties);

    // ServiceLayers.cpp
    HRESULT ToServiceSubLayer(const ServiceLayerIndex& index, const ServiceURLInfo& url, IJSONObject* json,
                              Ref<ILayer>& layer);
    HRESULT ToServiceFeatureLayer(const ServiceLayerIndex& index, const ServiceURLInfo& url,
                                  IJSONObject* json, Ref<ILayer>& layer);
    HRESULT OpenThroughWorkspace(const ServiceLayerRequest& request, Ref<ILayer>& layer);
    // Of the two ways to open a layer, this one is given the index of layers that are open
    // already; OpenThroughWorkspace has just the request.
    HRESULT OpenThroughFactory(const ServiceLayerIndex& index, const ServiceLayerRequest& request,
                               Ref<ILayer>& layer);
    HRESULT ToPlainServiceLayer(IFeatureClass* features, IJSONObject* definition, IJSONObject* description,
                                Ref<IRenderedLayer>& layer);
    HRESULT ReadServiceRenderer(IJSONObject* json, IFeatureClass* features, Ref<IFeatureRenderer>& renderer);
    void ApplySelection(IJSONObject* json, IFeatureLayer* layer);
    static void AttachFeatures(IRenderedLayer* layer, IFeatureClass* features, IFeatureRenderer* renderer,
                               IJSONObject* definition, IJSONObject* description);

    // TrackingLayers.cpp. The service's description may be null.
    HRESULT ToTrackingLayer(IFeatureClass* features, IJSONObject* definition, IJSONObject* description,
                            Ref<IRenderedLayer>& layer);
    HRESULT ReadTrackRenderer(IJSONObject* json, ISQLSyntax* syntax, IFeatureClass* features,
                              Ref<IFeatureRenderer>& renderer);

    // ImageServices.cpp
    static HRESULT SetImageServiceParameters(IJSONObject* json, ILayer* layer);

    // FeatureCollections.cpp
    HRESULT ToFeatureCollectionGroup(IJSONObject* collection, double mapScale, Ref<ILayer>& layer);
    HRESULT ToFeatureCollectionMember(IJSONObject* json, size_t index, double mapScale, Ref<ILayer>& layer);
    // The workspace is passed as a reference that can be changed, so one opened for the first
    // layer can be kept by the caller and serve the layers after it.
    HRESULT ToFeatureCollectionLayer(IJSONObject* json, Ref<IWorkspace>& workspace, double mapScale,
                                     Ref<ILayer>& layer);
    HRESULT OpenFeatureCollectionWorkspace(Ref<IWorkspace>& workspace) const;
    HRESULT SplitOffOwnSymbols(IJSONObject* json, IFeatureClass* features, FeatureCollectionContext& context,
                               Ref<ILayer>& layer);

    // CollectionClasses.cpp. Null when the class cannot be made.
    static Ref<IFeatureClass> CreateFeatureCollectionClass(IJSONObject* json,
                                                           FeatureCollectionContext& context,
                                                           IWorkspace* workspace, double mapScale);
    // Static like CreateFeatureCollectionClass, so null is the sign of failure and the caller has
    // to report it. The context is const here: it can be read but not changed, unlike in the other
    // method.
    static Ref<IFeatureClass> CreateAnnotationFeatureClass(TextView name, IJSONObject* json,
                                                           const FeatureCollectionContext& context,
                                                           IWorkspace* workspace, double referenceScale);

    // CollectionLayers.cpp. Null without a class.
    HRESULT CreateFeatureCollectionRenderer(IJSONObject* json, ISQLSyntax* syntax, olvanGeometryType type,
                                            Ref<IFeatureRenderer>& renderer);
    Ref<ILayer> CreateFeatureCollectionLayer(IJSONObject* json, IFeatureClass* features,
                                             FeatureCollectionContext& context);
    Ref<ILayer> CreatePolygonLayerPair(IJSONObject* json, IFeatureClass* features,
                                       FeatureCollectionContext& context);

    // CollectionFeatures.cpp
    HRESULT WriteFeatureCollectionFeatures(IJSONObject* json, IFeatureClass* features,
                                           FeatureCollectionContext& context);
    HRESULT WriteFeature(IJSONObject* json, olvanGeometryType type, FeatureCollectionContext& context,
                         IFeature* feature);
    HRESULT WriteSymbolValue(IJSONObject* json, FeatureCollectionContext& context, IEditableFeature* feature);
    HRESULT WriteTextFeature(IJSONObject* json, FeatureCollectionContext& context, IFeature* feature);
    HRESULT SetFeatureValueByName(IEditableFeature* feature, TextView name, const VARIANT& value);

    // In COM an object answers a query for IUnknown with the same pointer each time, while its
    // other interfaces may differ, so a layer has to be looked up by its IUnknown. The set holds
    // references and keeps the layers alive until BeginConversion clears it or the reader is
    // destroyed.
    std::set<Ref<IUnknown>> m_legendExcludedLayers;
    double m_outputDpi = 96;
    // Means something just together with m_timeStepUnits: 2 may be two hours or two days. The
    // start values, 0 and Unknown, say that no step is known.
    double m_timeStepInterval = 0;
    olvanTimeUnits m_timeStepUnits = olvanTimeUnits::Unknown;
};

}  // namespace mapweave
