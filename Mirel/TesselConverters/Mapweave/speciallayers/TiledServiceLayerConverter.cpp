/*
 * Converts layers drawn from ready-made tiles into a CIM tiled service layer. Accepts decides by
 * class and, for map services, by whether a tile cache is in use. BuildLayerContent then fills in
 * the connection, sublayers, colors and drawing values of a valid layer, and makes the layer a
 * basemap when its elevation surface is the ground surface of the map.
 */
#include "speciallayers/TiledServiceLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/layer_parts.h"
#include "model/cim/service_connections.h"
#include "model/older/services.h"
#include "speciallayers/ServiceSublayers.h"

namespace mapweave {
namespace {

constexpr CLSID kTiledClasses[] = {CLSID_TiledWebLayer, CLSID_WMTSLayer};
constexpr CLSID kMapServiceClasses[] = {CLSID_DesktopMapServiceLayer, CLSID_MapServiceLayer};

// The layer's own mode wins; the tiling of a map server layer is asked only when the layer has no
// mode interface. With neither, the mode is 0.
int32_t DrawingModeOf(ILayer* layer) {
    if (const auto mode = Query<IServiceLayerMode>(layer)) return mode->DrawingMode();
    const auto tiling = Query<IServiceLayerTiling>(Query<IMapServerLayer>(layer));
    return tiling ? tiling->DrawingMode() : 0;
}

void ApplyProviderValues(ICIMServiceLayer* cimLayer) {
    const auto provider = Query<ICIMProviderConnection>(cimLayer->ServiceConnection());
    const String name = provider ? provider->ProviderName() : u"";
    if (EqualsNoCase(name, u"Microsoft Bing") || EqualsNoCase(name, u"Microsoft Virtual Earth")) {
        cimLayer->SetLong41(1);
    } else if (EqualsNoCase(name, u"OpenStreetMap")) {
        cimLayer->SetDouble43(60.0);
    }
}

}  // namespace

HRESULT TiledServiceLayerConverter::Accepts(const ConversionRequest& request) {
    // S_FALSE means only that the class is not one of these, so the map service test follows. Any
    // other result, a failure included, is final.
    if (const HRESULT tiled = AcceptsClassOrName(request.source, kTiledClasses); tiled != S_FALSE)
        return tiled;
    if (AcceptsClassOrName(request.source, kMapServiceClasses) != S_OK) return S_FALSE;
    const auto tiling = Query<IServiceLayerTiling>(request.source);
    return tiling && tiling->TileCache() && tiling->UsesTiles() ? S_OK : S_FALSE;
}

HRESULT TiledServiceLayerConverter::BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) {
    return BuildServiceLayer(CLSID_CIMTiledServiceLayer, layer, definition);
}

HRESULT TiledServiceLayerConverter::BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) {
    // An invalid layer skips its service side but still succeeds and can still become a basemap.
    if (CheckValid(layer)) RETURN_IF_FAILED(ConvertServiceSide(layer, cimLayer));
    if (LiesOnGround(cimLayer)) cimLayer->SetRole(MapLayerRole::Basemap);
    return S_OK;
}

HRESULT TiledServiceLayerConverter::ConvertServiceSide(ILayer* layer, ICIMServiceLayer* cimLayer) {
    cimLayer->SetServiceConnection(ConnectionOf(layer));
    RETURN_IF_FAILED(cimLayer->SetSublayers(IsMapServiceLayer(layer)
                                                ? ConvertSublayers(layer, SublayerTree::Plain)
                                                : Create<CIMSublayerArray>()));
    RETURN_IF_FAILED(ConvertServerColors(layer, cimLayer));
    SetDrawingDefaults(cimLayer);
    cimLayer->SetLong41(DrawingModeOf(layer));
    // Must follow the setting of Long41, since for the Bing names it replaces the layer's own
    // drawing mode with 1.
    ApplyProviderValues(cimLayer);
    return S_OK;
}

bool TiledServiceLayerConverter::LiesOnGround(ICIMLayerDefinition* cimLayer) const {
    const auto map = MapContext();
    const auto surface = cimLayer->ElevationSurface();
    return map && surface && EqualsNoCase(map->GetGroundSurfaceId(), surface->SurfaceID());
}

}  // namespace mapweave
