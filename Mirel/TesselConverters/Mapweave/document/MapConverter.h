#pragma once

#include <set>

#include "framework/ObjectConverter.h"
#include "model/cim/maps.h"
#include "model/older/maps.h"

struct ICIMElevationSource;
struct ICIMElevationSurface;
struct IFillSymbol;
struct IMapBackgroundRGB;

namespace mapweave {

// Turns a map, scene or globe into a CIM map definition, and has its layers and tables converted on the way.
class MapConverter : public ObjectConverter<> {
public:
    static constexpr CLSID kClassID = CLSID_MapConverter;
    static constexpr TextView kClassName = u"MapConverter";

    MapConverter() : ObjectConverter(kClassName) {}

    void GetErrorText(IUnknown* object, HRESULT error) override;
    String GetDisplayName() const override { return u"Olvan Map Converter"; }

private:
    struct DrawingPriority {
        String uri;
        int32_t priority;
    };

    // What the walk over one map's layers has added so far. Data connections are known by their serialised
    // text.
    struct SurfaceWalk {
        ICIMElevationSurfaceList* surfaces;
        double mapExaggeration = 1;
        int32_t nextSurfaceNumber = 1;
        std::set<String> surfaceKeys;
        std::set<String> groundKeys;
    };

    // MapConverter.cpp
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    HRESULT ConvertMap(IMap* map, ICIMMapDefinition* cimMap);
    HRESULT SetUpMapContext(ICIMMapDefinition* cimMap, IMap* map);
    void CheckMapFeatures(IMap* map);

    // Hands this converter's contexts and its map context down.
    void ShareContexts(IObjectConverter* converter) const;

    // MapProperties.cpp
    void ConvertMapProperties(IMap* map, ICIMMapDefinition* cimMap);
    void ConvertBackground(IMap* map, ICIMMapDefinition* cimMap);
    Ref<ICIMColor> ConvertBackgroundColorFromRGB(IMapBackgroundRGB* source);
    Ref<ICIMColor> ConvertBackgroundColorFromSymbol(IFillSymbol* symbol);
    Ref<IUnknown> ConvertAsBackground(IUnknown* source);
    bool CheckBackgroundFill(IFillSymbol* symbol, IMap* map);
    void ConvertClipping(IMapClipOptions* clip, ICIMMapDefinition* cimMap);
    void ConvertLabelEngine(IMap* map, ICIMMapDefinition* cimMap);
    void ConvertClipExcludedLayers(IMap* map, ICIMMapDefinition* cimMap);

    // MapLayers.cpp. The first two fail only with E_ABORT.
    HRESULT ConvertLayers(IMap* map, ICIMMapDefinition* cimMap);
    HRESULT ConvertStandaloneTables(IMap* map);
    HRESULT ConvertMember(IObjectConverter* converter, IUnknown* member, Ref<IUnknown>& result) const;
    void CollectMember(IUnknown* result);
    // E_ABORT where the conversion was stopped, as for a layer.
    HRESULT ConvertGraphicsLayer(IMap* map);
    void ConvertLayerMasking(IMap* map);
    void LinkLayerReferences(IMap* map);
    void ReorderLayersByDrawingPriority(ICIMMapDefinition* cimMap, std::vector<DrawingPriority> entries,
                                        bool isGlobe);

    // ElevationSurfaces.cpp
    void ConvertElevationSurfaces(IMap* map, ICIMMapDefinition* cimMap);
    void AddLayerElevationSources(ILayer* layer, SurfaceWalk& walk);
    void AddLayerBaseSurface(ILayer* layer, SurfaceWalk& walk);
    void AddGroundSource(ILayer* layer, double factor, SurfaceWalk& walk);
    Ref<ICIMElevationSurface> AddLayerSurface(ILayer* layer, ILayer* surfaceLayer, SurfaceWalk& walk);
    static Ref<ICIMElevationSurface> AddSurface(ICIMElevationSource* source, SurfaceWalk& walk);

    Ref<IConverterContextMap> m_mapContext;  // outlives Reset, and is filled anew for each map
};

// The layers that make up the map, topmost first.
std::vector<Ref<ILayer>> ContentLayersOf(IMap* map);

// The layers at any depth that answer the interface.
std::vector<Ref<ILayer>> NestedLayersOf(IMap* map, const IID& kind);

// The graphics layer converter has no class factory and belongs to a later folder, so the module supplies it.
// `reference` is the spatial reference of the map's basic graphics layer.
Ref<IObjectConverter> CreateGraphicsLayerConverter(ISpatialReference* reference);

}  // namespace mapweave
