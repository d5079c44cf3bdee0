/*
 * Converts a WMS map layer into a CIM dynamic service layer. Accepts filters the request,
 * BuildLayer names the class to create, and BuildLayerContent fills it: first the service side,
 * which is the connection, sublayers, background and options, then the drawing defaults. A layer
 * that fails CheckValid skips the service side and gets the defaults alone.
 */
#include "speciallayers/WMSServiceLayerConverter.h"

#include "model/cim/colors.h"
#include "model/cim/service_connections.h"
#include "model/core/basics.h"
#include "model/core/server.h"
#include "model/older/colors.h"
#include "model/older/services.h"
#include "model/older/time.h"
#include "speciallayers/ServiceSublayers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_WMSMapLayer};

// Each link from layer to server properties is tested before the next is used, so a layer without
// a WMS connection gives null instead of an error.
Ref<IPropertySet> CapabilitiesParametersOf(ILayer* layer) {
    const auto source = Query<IWMSConnectionSource>(layer);
    const auto server = source ? Query<IServerConnection>(source->Connection()) : nullptr;
    const auto properties = server ? server->ConnectionProperties() : nullptr;
    if (!properties) return nullptr;
    return Query<IPropertySet>(properties->GetProperty(u"CAPABILITIES_PARAMETERS").AsObject());
}

// Both additions are optional: a missing source leaves the member unset, and a connection that
// isn't a WMS one is left alone.
void CompleteConnection(ILayer* layer, ICIMWMSServiceConnection* connection) {
    if (!connection) return;
    if (const auto parameters = CapabilitiesParametersOf(layer))
        connection->SetCapabilitiesParameters(parameters);
    if (const auto info = Query<IWMSLayerInfoSource>(layer)) connection->SetLayerInfo(info->LayerInfo());
}

}  // namespace

HRESULT WMSServiceLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClassOrName(request.source, kAcceptedClasses);
}

HRESULT WMSServiceLayerConverter::BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) {
    return BuildServiceLayer(CLSID_CIMDynamicServiceLayer, layer, definition);
}

HRESULT WMSServiceLayerConverter::BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) {
    // A failure here returns before the drawing defaults are set.
    if (CheckValid(layer)) RETURN_IF_FAILED(ConvertServiceSide(layer, cimLayer));
    SetDrawingDefaults(cimLayer);
    return S_OK;
}

HRESULT WMSServiceLayerConverter::ConvertServiceSide(ILayer* layer, ICIMServiceLayer* cimLayer) {
    const auto service = Query<IWMSServiceLayer>(layer);
    if (!service) return E_FAIL;
    const auto connection = ConnectionOf(layer);
    cimLayer->SetServiceConnection(connection);
    RETURN_IF_FAILED(cimLayer->SetSublayers(ConvertSublayers(layer, SublayerTree::Wms)));
    RETURN_IF_FAILED(ConvertBackground(service, cimLayer));

    const auto dynamic = Query<ICIMDynamicServiceLayer>(cimLayer);
    if (!dynamic) return E_FAIL;
    if (const auto format = Query<IServiceImageFormat>(layer)) dynamic->SetImageFormat(format->ImageFormat());
    if (const auto time = Query<ITimeData>(layer)) dynamic->SetUsesTime(time->TimeEnabled());
    // Runs last on the connection attached above, so a failed earlier step leaves it without
    // parameters and layer info.
    CompleteConnection(layer, Query<ICIMWMSServiceConnection>(connection));
    return S_OK;
}

HRESULT WMSServiceLayerConverter::ConvertBackground(IWMSServiceLayer* service, ICIMServiceLayer* cimLayer) {
    Ref<ICIMColor> background;
    RETURN_IF_FAILED(ConvertOptionalColor(service->BackgroundColor(), background));
    cimLayer->SetBackgroundColor(background);

    VARIANT_BOOL transparent = VARIANT_FALSE;
    RETURN_IF_FAILED(service->get_TransparentBackground(&transparent));
    // The background doubles as the transparent colour. With the flag off the background stays and
    // the transparent colour is null.
    return cimLayer->SetTransparentColor(transparent == VARIANT_TRUE ? background : nullptr);
}

}  // namespace mapweave
