/*
 * Holds the build steps shared by the service layer converters. BuildServiceLayer creates the CIM
 * layer, names it, fills the general properties and then calls the derived converter's
 * BuildLayerContent. The remaining methods are helpers for that content step.
 */
#include "speciallayers/ServiceLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/colors.h"
#include "model/cim/service_connections.h"
#include "model/older/colors.h"
#include "model/older/services.h"

namespace mapweave {
namespace {

String ServiceNameOf(ILayer* layer) {
    const auto member = Query<IServiceLayer>(layer);
    return member ? member->ServiceLayerName() : layer->Name();
}

}  // namespace

// The colour converter is released before the base class resets its own state.
HRESULT ServiceLayerConverterBase::Reset() {
    ReleaseColorConverter();
    return CLayerConverterBase::Reset();
}

// Only a null layer or a failed creation is an error. The results of the context and content steps
// are not looked at, so a service whose content fails still yields a named layer.
HRESULT ServiceLayerConverterBase::BuildServiceLayer(const CLSID& classID, ILayer* layer,
                                                     Ref<ICIMDefinition>& definition) {
    if (!layer) return E_POINTER;
    const auto cimLayer = Create<ICIMServiceLayer>(classID);
    if (!cimLayer) return E_FAIL;
    CreateLayerContext(layer);
    SetServiceLayerName(layer, cimLayer);
    FillServiceLayerDefinition(layer, cimLayer);
    BuildLayerContent(layer, cimLayer);
    definition = cimLayer;
    return S_OK;
}

void ServiceLayerConverterBase::SetServiceLayerName(ILayer* layer, ICIMDefinition* definition) {
    if (m_text.empty()) m_text = ServiceNameOf(layer);
    definition->SetName(m_text);
    // CheckObject gets the definition only once it has its name.
    if (m_manager) m_manager->CheckObject(definition);
}

void ServiceLayerConverterBase::FillServiceLayerDefinition(ILayer* layer, ICIMLayerDefinition* definition) {
    definition->SetDescription(DescriptionOf(layer));
    definition->SetName(ServiceNameOf(layer));
    definition->SetMaximumScale(layer->MaximumScale());
    definition->SetMinimumScale(layer->MinimumScale());
    Convert3DProperties(layer, definition);
    definition->SetServiceLayerID(ServiceLayerIDOf(layer));
}

// A false answer has already been reported, so callers need not add a result of their own.
bool ServiceLayerConverterBase::CheckValid(ILayer* layer) {
    if (layer->Valid()) return true;
    AddPrepareResult(ResultCode::DataSourceInaccessible, nullptr, layer);
    return false;
}

Ref<ICIMConnection> ServiceLayerConverterBase::ConnectionOf(IUnknown* layer) {
    Ref<IUnknown> connection;
    GetServiceDataConnection(layer, connection);
    return Query<ICIMConnection>(connection);
}

HRESULT ServiceLayerConverterBase::ConvertServerColors(ILayer* layer, ICIMServiceLayer* cimLayer) {
    const auto server = Query<IMapServerLayer>(layer);
    if (!server) return S_FALSE;
    Ref<ICIMColor> transparent, background;
    // A missing colour gives S_FALSE, which passes this check, and null is then set. Only a real
    // conversion failure stops before the background colour.
    RETURN_IF_FAILED(ConvertOptionalColor(server->TransparentColor(), transparent));
    cimLayer->SetTransparentColor(transparent);
    RETURN_IF_FAILED(ConvertOptionalColor(server->BackgroundColor(), background));
    return cimLayer->SetBackgroundColor(background);
}

HRESULT ServiceLayerConverterBase::ConvertOptionalColor(IUnknown* color, Ref<ICIMColor>& result) {
    return color ? ConvertColor(color, result) : S_FALSE;
}

}  // namespace mapweave
