/*
 * Lists a map's layers, filtered by an interface if one is given, and answers a layer source's
 * request with the same walk limited to the top level.
 */
#include "model/older/layers.h"
#include "model/older/maps.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/webmap/LayerSearch.h"

namespace host {
namespace {

class LayerWalk : public model::Stored<IMap> {
    HRESULT EnumerateLayers(const GUID& kind, FlagValue recursive, IEnumLayer** layers) override {
        const auto found = Create<LayerSequence>();
        if (!found) return E_OUTOFMEMORY;
        ForEachLayer(Layers(), recursive, [&](ILayer* layer) {
            Ref<IUnknown> answer;
            // GUID_NULL lets every layer through. Otherwise the query is only a test: its answer
            // is dropped and the layer itself is added.
            if (kind == GUID_NULL || SUCCEEDED(layer->QueryInterface(kind, answer.PutVoid())))
                found->Add(layer);
        });
        return HandOut(found, layers);
    }
};

class TopLevelLayers : public model::Stored<ILayerSource> {
    HRESULT GetLayers(IEnumLayer** layers) override {
        return As<IMap>()->EnumerateLayers(GUID_NULL, false, layers);
    }
};

const model::Behaviour<LayerWalk> kLayerWalk;
const model::Behaviour<TopLevelLayers> kTopLevelLayers;

}  // namespace
}  // namespace host
