#include <atomic>
#include <unordered_set>

#include "com/Creation.h"
#include "model/cim/data.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.stored.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/Maps.h"

namespace host {
namespace {

Ref<IStringArray> ChildUris(IUnknown* container) {
    if (const auto map = Query<ICIMMap>(container)) return map->Layers();
    const auto group = Query<ICIMGroupLayer>(container);
    return group ? group->Layers() : nullptr;
}

std::vector<Ref<IMELayer>> ChildrenOf(IUnknown* container) {
    const auto uris = ChildUris(container);
    const auto definition = Query<ICIMDefinition>(container);
    const auto repository = uris && definition ? definition->Repository() : nullptr;
    std::vector<Ref<IMELayer>> children;
    for (int32_t i = 0; repository && i < uris->Count(); ++i) {
        if (auto child = Query<IMELayer>(repository->GetObjectByURI(uris->Item(i))))
            children.push_back(child);
    }
    return children;
}

// Imported definitions can name each other in a circle, so each layer is visited once.
void CollectDescendants(IUnknown* container, IMELayerList* layers) {
    std::unordered_set<IUnknown*> seen = {Identity(container)};
    const auto top = ChildrenOf(container);
    std::vector<Ref<IMELayer>> pending(top.rbegin(), top.rend());
    while (!pending.empty()) {
        const Ref<IMELayer> layer = std::move(pending.back());
        pending.pop_back();
        if (!seen.insert(Identity(layer)).second) continue;
        layers->Add(layer);
        const auto children = ChildrenOf(layer);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

class Container : public model::Stored<IMELayerContainer> {
    HRESULT GetLayers(FlagValue recursive, IMELayerList** layers) override {
        const auto list = Create<MELayerList>();
        if (!list) return E_FAIL;
        if (recursive) {
            CollectDescendants(Self(), list);
        } else {
            for (const auto& child : ChildrenOf(Self())) list->Add(child);
        }
        return HandOut(list, layers);
    }

    HRESULT InsertLayer(int32_t position, IMELayer* layer) override {
        if (!layer || layer->URI().empty()) return E_INVALIDARG;
        if (auto* group = As<ICIMGroupLayer>(); group && !group->Layers())
            group->SetLayers(Create<CIMStringList>());
        const auto uris = ChildUris(Self());
        return uris ? uris->Insert(position, layer->URI()) : E_FAIL;
    }
};

class GroupEntry : public model::Stored<ICIMGroupLayerEntry> {
    HRESULT GetChildren(IMELayerList** layers) override {
        return As<IMELayerContainer>()->GetLayers(false, layers);
    }
};

class OwnDefinition : public model::Stored<IMELayerDefinitionSource> {
    HRESULT GetDefinition(ICIMLayerDefinition** definition) override {
        return HandOut(Ref(As<ICIMLayerDefinition>()), definition);
    }
};

class LiveFeatureLayer : public model::Stored<IMEFeatureLayer> {
    HRESULT GetFeatureClass(IFeatureClass** featureClass) override {
        const auto table = As<ICIMFeatureLayerDefinition>()->FeatureTable();
        const auto connection = table ? table->DataConnection() : nullptr;
        RETURN_IF_FAILED(
            HandOut(Query<IFeatureClass>(connection ? connection->Source() : nullptr), featureClass));
        return *featureClass ? S_OK : S_FALSE;
    }
};

int32_t NewID() {
    static std::atomic<int32_t> last = 0;
    return ++last;
}

class LiveMap : public model::Stored<IMEMap> {
    HRESULT get_ItemID(int32_t* out) override { return HandOut(m_id, out); }

    HRESULT Clip(IGeometry* area, CIMClippingMode mode) override {
        ICIMMapDefinition* map = As<ICIMMapDefinition>();
        const String uri = MapAndSceneUtil::CreateBinaryReferenceForClipShape(area, map->Repository());
        if (uri.empty()) return E_FAIL;
        map->SetClipShapeURI(uri);
        return map->SetClippingMode(mode);
    }

    const int32_t m_id = NewID();
};

class RepositoryIdentity : public model::Stored<IRepositoryIdentity> {
    HRESULT get_RepositoryID(int32_t* out) override { return HandOut(m_id, out); }

    const int32_t m_id = NewID();
};

const model::Behaviour<LiveMap> kLiveMap;
const model::Behaviour<RepositoryIdentity> kRepositoryIdentity;
const model::Behaviour<Container> kContainer;
const model::Behaviour<GroupEntry> kGroupEntry;
const model::Behaviour<OwnDefinition> kOwnDefinition;
const model::Behaviour<LiveFeatureLayer> kLiveFeatureLayer;

}  // namespace
}  // namespace host
