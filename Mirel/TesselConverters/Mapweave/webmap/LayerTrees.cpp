/*
 * Reads and changes layers through whichever interface they answer, and finds the groups above a
 * layer. While an index descends a tree, LayerHolders::Note records who holds each layer;
 * ShowAbove later follows those records upwards. The root is not recorded as a holder, so
 * ShowAbove leaves its visibility alone.
 */
#include "webmap/LayerTrees.h"

#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/maps.h"
#include "model/older/services.h"
#include "model/older/templates.h"
#include "platform/webmap/LayerSearch.h"

namespace mapweave {

void AddToMap(IMap* map, ILayer* layer) {
    if (!layer) return;
    const auto withLegends = Query<IMapSurrounds>(map);
    withLegends ? withLegends->AddLayerOnTop(layer) : map->InsertLayer(0, layer);
}

void AddToGroup(ILayer* group, ILayer* layer) {
    if (const auto composite = Query<ICompositeLayer>(group); composite && layer) composite->AddLayer(layer);
}

Ref<ILayer> FirstChildOf(ILayer* layer) {
    const auto composite = Query<ICompositeLayer>(layer);
    return composite ? composite->Layer(0) : nullptr;
}

Ref<ILayer> FirstOf(IEnumLayer* layers) {
    return layers ? layers->Item(0) : nullptr;
}

void SetLayerVisibility(ILayer* layer, bool visible) {
    std::vector<Ref<ILayer>> all;
    FindMatchingLayers(layer, all);
    for (const auto& member : all) member->SetVisible(visible);
}

void LayerHolders::Note(ILayer* holder, ILayer* layer) {
    if (holder && layer && Identity(holder) != m_root) m_holders.try_emplace(Identity(layer), holder);
}

void LayerHolders::ShowAbove(ILayer* layer) {
    // For a root over Outer over Inner over a layer, the records lead from the layer to Inner and
    // from Inner to Outer, with none for Outer. The walk shows Inner, then Outer, and ends.
    for (auto held = m_holders.find(Identity(layer)); held != m_holders.end();) {
        ILayer* const holder = held->second;
        if (!m_shown.insert(Identity(holder)).second) return;
        holder->SetVisible(true);
        held = m_holders.find(Identity(holder));
    }
}

std::optional<int32_t> SubLayerIdOf(ILayer* layer) {
    const auto described = Query<IMapServiceSublayer>(layer);
    // A sub-layer that answers the first interface but has no information is still asked for its
    // number through the second.
    if (const auto info = described ? described->Info() : nullptr) return info->SublayerID();
    if (const auto numbered = Query<IServiceSublayerID>(layer)) return numbered->SublayerID();
    return std::nullopt;
}

Ref<IWMSLayerDescription> WMSDescriptionOf(ILayer* layer) {
    if (const auto named = Query<IWMSSublayer>(layer)) return named->LayerDescription();
    const auto group = Query<IWMSConnectionSource>(layer);
    return group ? group->LayerDescription() : nullptr;
}

Ref<ISQLSyntax> SQLSyntaxOf(IFeatureClass* features) {
    const auto dataset = Query<IDataset>(features);
    return Query<ISQLSyntax>(dataset ? dataset->Workspace() : nullptr);
}

}  // namespace mapweave
