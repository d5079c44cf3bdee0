/*
 * Builds a map in a repository from a list of live layers. It stores an empty map definition,
 * stores copies of each layer and its sublayers, and lists the URIs of the top copies in the map.
 * One LayerCopier serves the whole build, so a layer met twice yields one copy. The live map is
 * requested only after the definition has its layers, spatial reference and extent.
 */
#include "document/LayerSetMap.h"

#include <cmath>
#include <map>

#include "com/Creation.h"
#include "com/Limits.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "model/older/spatial_references.h"
#include "platform/mapping/LayerTrees.h"

namespace mapweave {
namespace {

constexpr TextView kMapName = u"Map";

// The folder takes part in making the URI. The stored entry is dropped, and callers go on with the
// definition they passed in.
HRESULT Store(ICIMRepository* repository, ICIMDefinition* definition, TextView folder) {
    Ref<IUnknown> entry;
    return repository->StoreDefinition(definition, repository->MakeURI(definition, folder), entry.Put());
}

// Through its text, so that it shares nothing with the original.
Ref<ICIMLayerDefinition> IndependentCopyOf(ICIMLayerDefinition* definition) {
    const auto serializer = Create<ObjectSerializer>();
    return serializer
               ? Query<ICIMLayerDefinition>(serializer->LoadFromString(serializer->SaveToString(definition)))
               : nullptr;
}

// Stored groups can share members and even hold each other, so each layer is copied once and the depth is
// bounded.
class LayerCopier {
public:
    explicit LayerCopier(ICIMRepository* repository) : m_repository(repository) {}

    // Children are copied before their parent, so that a group has its full list of URIs when it
    // is stored. The copy is remembered only at the end. A group that holds itself is thus not
    // found among the known ones, and the descent stops at the depth limit with E_FAIL.
    HRESULT Copy(IMELayer* layer, int depth, Ref<ICIMLayerDefinition>& copy) {
        const auto source = Query<IMELayerDefinitionSource>(layer);
        const auto definition = source ? source->GetDefinition() : nullptr;
        if (!definition || depth > limits::kObjectGraphDepth) return E_FAIL;
        // This reference survives the recursion below, since inserting into a std::map does not
        // move its other entries.
        Ref<ICIMLayerDefinition>& known = m_copies[Identity(layer)];
        // The assignment is intended: it takes over a known copy and tests it for null at once.
        if ((copy = known)) return S_OK;

        const auto uris = Create<CIMStringList>();
        if (!uris) return E_FAIL;
        if (LayerUtil::GetByReferenceSublayers(definition))
            RETURN_IF_FAILED(CopyChildren(layer, depth, uris));
        copy = IndependentCopyOf(definition);
        if (!copy) return E_FAIL;
        // The copied text came from the original, so the list of sublayers is replaced by the URIs
        // of their copies.
        if (const auto group = Query<ICIMGroupLayer>(copy)) group->SetLayers(uris);
        RETURN_IF_FAILED(Store(m_repository, copy, kMapName));
        copy->SetRole(MapLayerRole::Operational);
        known = copy;
        return S_OK;
    }

private:
    HRESULT CopyChildren(IMELayer* layer, int depth, IStringArray* uris) {
        const auto container = Query<IMELayerContainer>(layer);
        Ref<IMELayerList> children;
        if (container) RETURN_IF_FAILED(container->GetLayers(false, children.Put()));
        for (int32_t i = 0; children && i < children->Count(); ++i) {
            Ref<ICIMLayerDefinition> child;
            RETURN_IF_FAILED(Copy(children->Item(i), depth + 1, child));
            // Children of other containers are copied and stored too, but their URIs are not
            // listed.
            if (Answers<ICIMGroupLayerEntry>(layer)) uris->Add(child->URI());
        }
        return S_OK;
    }

    ICIMRepository* const m_repository;
    // Keyed by object identity, so that one layer reached through different interfaces counts
    // once. The keys hold no reference, so the layers must outlive the copier.
    std::map<IUnknown*, Ref<ICIMLayerDefinition>> m_copies;
};

// The layer's own, else the first that any layer within it has.
Ref<ISpatialReference> FindSpatialReference(IMELayer* layer) {
    Ref<ISpatialReference> found;
    const auto look = [&](IMELayer* candidate) {
        const auto info = found ? nullptr : Query<ILayerSpatialInfo>(candidate);
        if (info) found = info->SpatialReference();
    };
    look(layer);
    if (!found) LayerUtil::ForEachLayer(Query<IMELayerContainer>(layer), look);
    return found;
}

// An extent whose XMin is NaN covers nothing and is skipped. The first usable one starts the
// union: 0 to 10 and 5 to 20 give 0 to 20.
void Unite(Ref<IEnvelope>& all, IEnvelope* extent) {
    if (!extent || std::isnan(extent->XMin())) return;
    if (all) {
        all->Union(extent);
    } else {
        all = extent;
    }
}

}  // namespace

HRESULT StoreNewMap(ICIMRepository* repository, TextView name, Ref<ICIMMapDefinition>& map) {
    map = Create<CIMMap>();
    const auto content = Query<ICIMMap>(map);
    if (!content) return E_FAIL;
    map->SetName(name);
    content->SetMapType(CIMMapType::Map);
    return Store(repository, map, name);
}

HRESULT BuildLayerSetMap(ICIMRepository* repository, IArray* layers, IUnknown* area, Ref<IMEMap>& map) {
    const auto clipArea = Query<IPolygon>(area);
    // A polygon gives both the extent and the later clipping, an envelope only the extent.
    const auto givenExtent = clipArea ? clipArea->Envelope() : Query<IEnvelope>(area);
    Ref<ICIMMapDefinition> definition;
    RETURN_IF_FAILED(StoreNewMap(repository, kMapName, definition));

    LayerCopier copier(repository);
    Ref<IEnvelope> extent = givenExtent;
    Ref<ISpatialReference> reference;
    for (const auto& element : layers->Items()) {
        Ref<ICIMLayerDefinition> copy;
        Ref<IUnknown> entry;
        RETURN_IF_FAILED(copier.Copy(Query<IMELayer>(element), 0, copy));
        RETURN_IF_FAILED(repository->GetLiveObject(copy, entry.Put()));
        const auto layer = Query<IMELayer>(entry);
        if (!layer || !layer->IsValid()) return E_FAIL;
        if (!givenExtent) Unite(extent, layer->GetExtent());
        // The first layer that yields a reference decides for the whole map; later layers are not
        // asked.
        if (!reference) reference = FindSpatialReference(layer);
        Query<ICIMMap>(definition)->Layers()->Add(copy->URI());
    }
    definition->SetSpatialReference(reference);
    definition->SetFirstFinalSwitch(true);
    definition->SetExtent(extent ? extent : Create<Envelope>());

    Ref<IUnknown> entry;
    RETURN_IF_FAILED(repository->GetLiveObject(definition, entry.Put()));
    map = Query<IMEMap>(entry);
    // Clipping is applied to the live map, so it has to wait until the repository has supplied
    // one.
    if (map && clipArea) map->Clip(clipArea, CIMClippingMode::Shape);
    return S_OK;
}

}  // namespace mapweave
