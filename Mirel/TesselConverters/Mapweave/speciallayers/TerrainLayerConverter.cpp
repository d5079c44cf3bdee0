/*
 * Turns a terrain layer into its CIM counterpart by setting the data connection, converting the
 * surface renderers and copying a table of plain settings. BuildLayerContent drives the work and
 * hands the layer's renderers to CollectRenderers of the base, with a callback that converts one
 * renderer at a time and then adds what only terrain renderers carry. The layer fails when no
 * renderer comes through, but not when its data connection can't be had.
 */
#include "speciallayers/TerrainLayerConverter.h"

#include "framework/Copies.h"
#include "model/cim/data.h"
#include "model/cim/surface_renderers.h"
#include "model/older/surface_renderers.h"

namespace mapweave {
namespace {

constexpr Copy<ITerrainLayer, ICIMTerrainLayer> kSettings[] = {
    Copied<&ITerrainLayer::get_Double50, &ICIMTerrainLayer::put_Double67>,
    Copied<&ITerrainLayer::get_Flag36, &ICIMTerrainLayer::put_Flag69>,
    Copied<&ITerrainLayer::get_Double41, &ICIMTerrainLayer::put_Double71>,
    Copied<&ITerrainLayer::get_Text30, &ICIMTerrainLayer::put_Text75>,
    Copied<&ITerrainLayer::get_Flag44, &ICIMTerrainLayer::put_Flag77>,
    Copied<&ITerrainLayer::get_Long48, &ICIMTerrainLayer::put_Long79>,
    Copied<&ITerrainLayer::get_Flag38, &ICIMTerrainLayer::put_Flag81>,
    Copied<&ITerrainLayer::get_Flag32, &ICIMTerrainLayer::put_Flag83>,
    Copied<&ITerrainLayer::get_Flag42, &ICIMTerrainLayer::put_Flag85>,
    Copied<&ITerrainLayer::get_Double39, &ICIMTerrainLayer::put_Double89>,
    Copied<&ITerrainLayer::get_Flag34, &ICIMTerrainLayer::put_Flag91>,
    Copied<&ITerrainLayer::get_Flag46, &ICIMTerrainLayer::put_Flag93>,
};

// Does nothing unless both sides offer the terrain interface, so a renderer without these extras
// keeps just what the shared conversion gave it.
void CopyTerrainExtras(ISurfaceRenderer* source, ICIMTinRenderer* renderer) {
    const auto extras = Query<ITerrainRendererExtra>(source);
    const auto cimExtras = Query<ICIMTerrainRendererExtra>(renderer);
    if (!extras || !cimExtras) return;
    cimExtras->SetTerrainText(extras->TerrainText());
    cimExtras->SetTerrainObject(extras->TerrainObject());
}

}  // namespace

HRESULT TerrainLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, {&CLSID_TerrainLayer, 1});
}

// The connection is optional, the renderers are not. CollectRenderers gives null when no visible
// renderer converts, and that null, read back from the CIM layer at the end, makes the result
// E_FAIL although the settings were copied.
HRESULT TerrainLayerConverter::BuildLayerContent(ITerrainLayer* layer, ICIMTerrainLayer* cimLayer) {
    Ref<ICIMDataConnection> connection;
    if (SUCCEEDED(GetTerrainDataConnection(layer, connection))) cimLayer->SetDataConnection(connection);
    cimLayer->SetRenderers(ConvertSurfaceRenderers(layer));
    CopyRows(kSettings, layer, cimLayer);
    return cimLayer->Renderers() ? S_OK : E_FAIL;
}

Ref<ICIMTinRendererList> TerrainLayerConverter::ConvertSurfaceRenderers(ITerrainLayer* layer) {
    return CollectRenderers(layer, layer->Renderers(), [&](ISurfaceRenderer* source) {
        const auto renderer = ConvertSurfaceRenderer(source, kTerrainSurface);
        CopyTerrainExtras(source, renderer);
        return renderer;
    });
}

}  // namespace mapweave
