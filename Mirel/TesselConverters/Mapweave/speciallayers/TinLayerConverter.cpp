/*
 * Converts a TIN layer by setting its data connection, its renderers and two plain settings. The
 * renderers go through CollectRenderers, with each one converted as a TIN surface renderer. A
 * missing connection is tolerated, while a layer left without renderers gives E_FAIL after the
 * settings are copied.
 */
#include "speciallayers/TinLayerConverter.h"

#include "model/cim/data.h"
#include "model/cim/surface_renderers.h"
#include "model/older/surface_renderers.h"

namespace mapweave {

HRESULT TinLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, {&CLSID_TinLayer, 1});
}

HRESULT TinLayerConverter::BuildLayerContent(ITinLayer* layer, ICIMTinLayer* cimLayer) {
    Ref<ICIMDataConnection> connection;
    if (SUCCEEDED(GetTinDataConnection(layer, connection))) cimLayer->SetDataConnection(connection);
    cimLayer->SetRenderers(ConvertSurfaceRenderers(layer));
    cimLayer->SetText5(layer->Text29());
    cimLayer->SetFlag9(layer->Flag31());
    return cimLayer->Renderers() ? S_OK : E_FAIL;
}

Ref<ICIMTinRendererList> TinLayerConverter::ConvertSurfaceRenderers(ITinLayer* layer) {
    return CollectRenderers(layer, layer->Renderers(), [&](ISurfaceRenderer* renderer) {
        return ConvertSurfaceRenderer(renderer, kTinSurface);
    });
}

}  // namespace mapweave
