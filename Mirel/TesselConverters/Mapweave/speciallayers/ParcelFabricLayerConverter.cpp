/*
 * Converts a parcel fabric layer: it stores the URIs of five indexed sub-layers in properties of
 * their own and, when the layer holds more than five, adds a list of URIs for the children that
 * yield one. SubLayer records travel from the first step to the second, so a sub-layer settled
 * there is not converted again.
 */
#include "speciallayers/ParcelFabricLayerConverter.h"

#include <algorithm>

#include "com/Creation.h"
#include "model/cim/data.h"
#include "model/core/basics.h"
#include "model/older/layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_ParcelFabricLayer};

// Position i takes the URI of IndexedLayer(i), so the order must match the index.
constexpr HRESULT (ICIMParcelFabricLayer::*kIndexedSetters[])(TextView) = {
    &ICIMParcelFabricLayer::SetIndexedLayer0, &ICIMParcelFabricLayer::SetIndexedLayer1,
    &ICIMParcelFabricLayer::SetIndexedLayer2, &ICIMParcelFabricLayer::SetIndexedLayer3,
    &ICIMParcelFabricLayer::SetIndexedLayer4};
constexpr int32_t kIndexedCount = std::size(kIndexedSetters);

}  // namespace

HRESULT ParcelFabricLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT ParcelFabricLayerConverter::BuildLayerContent(IParcelFabricLayer* layer,
                                                      ICIMParcelFabricLayer* cimLayer) {
    cimLayer->SetDataConnection(ConnectToDatasetOrName(layer->Fabric(), layer, GetOptionObjectSet()));

    SubLayer indexed[kIndexedCount];
    for (int32_t i = 0; i < kIndexedCount; ++i) {
        indexed[i].source = layer->IndexedLayer(i);
        // E_ABORT is the one answer that stops the loop; after any other failure the setter below
        // receives the empty URI.
        if (ConvertFabricSubLayer(indexed[i]) == E_ABORT) return E_ABORT;
        const auto setURI = kIndexedSetters[i];  // indexed inside the call, GCC's bounds check misfires
        (cimLayer->*setURI)(indexed[i].uri);
    }
    const auto composite = Query<ICompositeLayer>(layer);
    return composite && composite->LayerCount() > kIndexedCount ? ListAllLayers(composite, indexed, cimLayer)
                                                                : S_OK;
}

HRESULT ParcelFabricLayerConverter::ListAllLayers(ICompositeLayer* layer, std::span<const SubLayer> indexed,
                                                  ICIMParcelFabricLayer* cimLayer) {
    const auto uris = Create<CIMStringList>();
    if (!uris) return E_FAIL;
    for (const auto& child : layer->Layers()) {
        // Matched by object identity, and only if settled: an indexed layer that failed earlier
        // gets a second attempt here.
        const auto known = std::ranges::find_if(indexed, [&](const SubLayer& candidate) {
            return candidate.settled && IsSameObject(candidate.source, child);
        });
        SubLayer subLayer = known != indexed.end() ? *known : SubLayer{child, {}};
        if (!subLayer.settled && ConvertFabricSubLayer(subLayer) == E_ABORT) return E_ABORT;
        // Children without a URI are left out, so positions in the list need not match those in
        // the layer.
        if (!subLayer.uri.empty()) uris->Add(subLayer.uri);
    }
    return cimLayer->SetLayers(uris);
}

HRESULT ParcelFabricLayerConverter::ConvertFabricSubLayer(SubLayer& subLayer) {
    Ref<IUnknown> converted;
    const HRESULT answer = subLayer.source ? ConvertSubLayer(subLayer.source, converted) : S_FALSE;
    if (answer == E_ABORT) return answer;
    const auto definition = Query<ICIMLayerDefinition>(converted);
    // A missing or declined sub-layer counts as settled without a URI, so it is not tried twice.
    subLayer.settled = answer == S_FALSE;
    if (!definition) return E_FAIL;
    // Must come before the URI is read: a definition that still has none after this stays
    // unsettled.
    if (definition->URI().empty()) StoreIn(Repository(), definition);
    ApplyDocumentContextObject(definition);
    subLayer.uri = definition->URI();
    subLayer.settled = !subLayer.uri.empty();
    return S_OK;
}

}  // namespace mapweave
