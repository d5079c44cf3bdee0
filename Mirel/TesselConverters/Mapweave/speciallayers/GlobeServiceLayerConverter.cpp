#include "speciallayers/GlobeServiceLayerConverter.h"

#include "model/cim/service_connections.h"
#include "model/older/scenes.h"
#include "model/older/services.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_ServiceMemberLayer};

// Kinds of the globe extension.
constexpr int32_t kElevationKind = 1;
constexpr int32_t kFirstGlobeServiceKind = 2;
constexpr int32_t kLastGlobeServiceKind = 5;

bool StaysGlobeService(IGlobeLayerExtension* globe) {
    return globe && !globe->ScaleSwitch() && globe->ExtensionKind() >= kFirstGlobeServiceKind &&
           globe->ExtensionKind() <= kLastGlobeServiceKind;
}

int32_t DrawingModeOf(ILayer* layer) {
    if (const auto mode = Query<IServiceLayerMode>(layer)) return mode->DrawingMode();
    const auto cache = Query<IServiceLayerCacheState>(layer);
    return cache ? cache->DrawingMode() : 0;
}

}  // namespace

HRESULT GlobeServiceLayerConverter::GetServiceDataConnection(IUnknown* layer, ICIMConnection** connection) {
    return Guarded([&] {
        RETURN_IF_FAILED(HandOut(ConnectionOf(layer), connection));
        return layer ? S_OK : E_POINTER;
    });
}

HRESULT GlobeServiceLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClassOrName(request.source, kAcceptedClasses);
}

HRESULT GlobeServiceLayerConverter::BuildLayer(ILayer* layer, Ref<ICIMDefinition>& definition) {
    const auto globe = ExtensionHelper::FindExtension<IGlobeLayerExtension>(layer);
    if (globe && globe->ExtensionKind() == kElevationKind) return S_FALSE;
    return BuildServiceLayer(
        StaysGlobeService(globe) ? CLSID_CIMGlobeServiceLayer : CLSID_CIMTiledServiceLayer, layer,
        definition);
}

HRESULT GlobeServiceLayerConverter::BuildLayerContent(ILayer* layer, ICIMServiceLayer* cimLayer) {
    if (!Answers<IServiceLayer>(layer)) return E_FAIL;
    if (!CheckValid(layer)) return S_OK;
    cimLayer->SetServiceConnection(ConnectionOf(layer));
    RETURN_IF_FAILED(ConvertServerColors(layer, cimLayer));
    return cimLayer->SetLong41(DrawingModeOf(layer));
}

}  // namespace mapweave
