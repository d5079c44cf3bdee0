/*
 * Converts map service layers that are not drawn from tiles. Accepts sorts out the candidates;
 * BuildLayer then makes the CIM layer, and BuildLayerContent fills in connection, sub-layers,
 * colours and drawing settings, stopping after the connection if the layer is not valid.
 */
#include "speciallayers/DynamicServiceLayerConverter.h"

#include "model/cim/service_connections.h"
#include "model/older/time.h"
#include "speciallayers/ServiceSublayers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_DesktopMapServiceLayer};

}  // namespace

HRESULT DynamicServiceLayerConverter::Reset() {
    ReleaseColorConverter();
    return S_OK;
}

HRESULT DynamicServiceLayerConverter::Accepts(const ConversionRequest& request) {
    if (const HRESULT known = AcceptsClassOrName(request.source, kAcceptedClasses); known != S_OK)
        return known;
    const auto cache = Query<IServiceLayerCacheState>(request.source);
    // A layer is refused only if it both has a tile cache and uses it; a cache that lies idle does
    // not matter. One that cannot tell its cache state is refused as well.
    return cache && !(cache->TileCache() && cache->UsesTiles()) ? S_OK : S_FALSE;
}

HRESULT DynamicServiceLayerConverter::BuildLayer(IMapServerLayer* layer, Ref<ICIMDefinition>& definition) {
    return BuildServiceLayer(CLSID_CIMDynamicServiceLayer, Query<ILayer>(layer), definition);
}

HRESULT DynamicServiceLayerConverter::BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) {
    // Even a layer whose service is out of reach keeps its connection, so that it can be repaired.
    cimLayer->SetServiceConnection(ConnectionOf(layer));
    if (!CheckValid(layer)) return S_OK;
    RETURN_IF_FAILED(cimLayer->SetSublayers(ConvertSublayers(layer, SublayerTree::Detailed)));
    RETURN_IF_FAILED(ConvertServerColors(layer, cimLayer));

    const auto dynamic = Query<ICIMDynamicServiceLayer>(cimLayer);
    if (!dynamic) return E_FAIL;
    // The first format on offer is taken.
    if (const auto format = Query<IServiceImageFormat>(layer))
        dynamic->SetImageFormat(format->OfferedFormat(0));
    if (const auto time = Query<ITimeData>(layer)) dynamic->SetUsesTime(time->TimeEnabled());
    SetDrawingDefaults(dynamic);
    return S_OK;
}

}  // namespace mapweave
