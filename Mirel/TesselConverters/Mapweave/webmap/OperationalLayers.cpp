#include <algorithm>

#include "framework/ObjectConverter.h"
#include "model/core/server.h"
#include "model/older/data.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/service_access.h"
#include "model/older/services.h"
#include "platform/webmap/LayerSearch.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"

// The walk over an array of layers, whose last is the topmost.
namespace mapweave {
namespace {

// Empty for a layer that comes from no feature service.
String FeatureServiceOf(IJSONObject* json) {
    ServiceURLInfo url;
    const bool parsed = SUCCEEDED(url.ParseURLInfo(json::TextOf(json, u"url")));
    return parsed && EqualsNoCase(url.serviceType, u"FeatureServer") ? url.serviceURL : String();
}

// Read once for all the layers of the walk, where each looking up its own "id" went through the whole list.
LegendIndex IndexLegend(IJSONArray* legend) {
    LegendIndex index;
    for (const auto& entry : json::ObjectsOf(legend)) {
        if (!entry) continue;
        LegendEntry& listed = index[json::TextOf(entry, u"id")];
        if (listed.subLayerIds) continue;
        listed.subLayerIds = json::ArrayOf(entry, u"subLayerIds");
        listed.listed = listed.listed || !listed.subLayerIds;
    }
    return index;
}

ListedSubLayers ListedIn(IJSONArray* subLayerIds) {
    ListedSubLayers listed;
    for (const Variant& id : json::ElementsOf(subLayerIds)) {
        if (const auto number = id.AsLong()) {
            listed.ids.insert(*number);
        } else if (auto name = id.AsText()) {
            listed.names.insert(std::move(*name));
        }
    }
    return listed;
}

ServiceLayerIndex IndexFeatureLayers(ILayer* group) {
    ServiceLayerIndex index;
    for (const auto& child : ChildrenOf(group)) {
        const auto layer = Query<IFeatureLayer>(child);
        const auto dataset = Query<IDataset>(layer ? layer->FeatureClass() : nullptr);
        if (dataset && !dataset->Name().empty()) index[dataset->Name()] = child;
    }
    return index;
}

void AddTables(IMap* map, IArray* tables) {
    const auto collection = Query<IStandaloneTableCollection>(map);
    if (!collection || !tables) return;
    for (const auto& table : tables->Items()) collection->AddTable(Query<IStandaloneTable>(table));
}

}  // namespace

void JSONDeserializerWebMap::AddOperationalLayers(IMap* map, ILayer* group, IJSONArray* layers,
                                                  double mapScale, IJSONArray* legend) {
    if (mapScale == 0) mapScale = map->Scale();
    const LegendIndex legendEntries = IndexLegend(legend);
    auto pending = json::ObjectsOf(layers);
    // A map takes a new layer at its top, a group at its bottom.
    if (group) std::ranges::reverse(pending);

    for (auto next = pending.begin(); next != pending.end();) {
        if (const String service = IsDesktop() ? FeatureServiceOf(*next) : String(); !service.empty()) {
            const auto end = std::find_if_not(next, pending.end(), [&](const auto& json) {
                return EqualsNoCase(FeatureServiceOf(json), service);
            });
            AddFeatureServiceGroup(map, service, {next, end});
            next = end;
            continue;
        }
        const auto json = *next++;
        Ref<ILayer> layer;
        ToILayer(mapScale, json, layer);
        if (!layer) continue;
        if (!IsDesktop()) ApplyLegendOptions(layer, json::TextOf(json, u"id"), legendEntries);
        group ? AddToGroup(group, layer) : AddToMap(map, layer);
    }
}

void JSONDeserializerWebMap::ApplyLegendOptions(ILayer* layer, TextView id, const LegendIndex& legend) const {
    SetLayerLegendFlag(layer, false, true);
    const auto entry = legend.find(String(id));
    if (entry == legend.end()) return;
    if (const auto& subLayerIds = entry->second.subLayerIds) {
        SetLayerLegendFlag(layer, true, false);
        SetSubLayerLegendFlags(layer, ListedIn(subLayerIds));
    } else if (entry->second.listed) {
        SetLayerLegendFlag(layer, true, true);
    }
}

// Each layer's flags are its own, so that those within it may be set after it, in the loop that a tree of any
// depth needs.
void JSONDeserializerWebMap::SetLayerLegendFlag(ILayer* layer, bool value, bool recurse) const {
    ForEachLayer({Ref<ILayer>(layer)}, recurse, [&](ILayer* each) {
        if (value && m_legendExcludedLayers.contains(Identity(each))) return;
        if (const auto group = Query<IGroupLayer>(each)) {
            group->SetLegendFlag(value);
        } else if (const auto visibility = Query<ILegendVisibility>(each)) {
            visibility->SetLegendFlag(value);
        }
        const auto legend = Query<IRendererLegend>(each);
        if (!legend) return;
        for (const auto& group : legend->LegendGroups()) {
            if (group) group->SetLegendFlag(value);
        }
    });
}

// Each ID or name switches on the first child that it names, among the children of every layer in the tree.
// The children are gone through once, each looked up in the list, as a list can be as long as the tree.
void JSONDeserializerWebMap::SetSubLayerLegendFlags(ILayer* parent, const ListedSubLayers& listed) const {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    const auto children = ChildrenOf(parent);
    if (children.empty()) return;
    for (const auto& child : children) SetSubLayerLegendFlags(child, listed);
    ListedSubLayers met;
    for (const auto& child : children) {
        const auto id = listed.ids.empty() ? std::nullopt : SubLayerIdOf(child);
        const bool namedByID = id && listed.ids.contains(*id) && met.ids.insert(*id).second;
        const auto description =
            !listed.names.empty() && Answers<IWMSSublayer>(child) ? WMSDescriptionOf(child) : nullptr;
        const bool namedByName = description && listed.names.contains(description->Name()) &&
                                 met.names.insert(description->Name()).second;
        if (namedByID || namedByName) SetLayerLegendFlag(child, true, true);
    }
}

// The service's own group layer goes into the map, holding only the layers that the web map names.
void JSONDeserializerWebMap::AddFeatureServiceGroup(IMap* map, TextView serviceURL,
                                                    const std::vector<Ref<IJSONObject>>& layers) {
    ServiceURLInfo url;
    url.ParseURLInfo(serviceURL);
    Ref<IServiceName> name;
    CreateServerObjectName(nullptr, url, false, name);
    Ref<IArray> tables;
    Ref<IEnumLayer> content;
    if (const auto factory = Create<ServiceLayerFactory>())
        factory->GetContent(name, tables.Put(), content.Put());

    const auto all = content ? content->Items() : std::vector<Ref<ILayer>>();
    const auto group =
        std::find_if(all.rbegin(), all.rend(), [](const auto& l) { return Answers<IGroupLayer>(l); });
    if (group == all.rend()) {
        FailForUrl(strings::ServiceLayerFailed, serviceURL);
    } else {
        const ServiceLayerIndex index = IndexFeatureLayers(*group);
        Query<ICompositeLayer>(*group)->RemoveAllLayers();
        for (auto json = layers.rbegin(); json != layers.rend(); ++json) {
            url.ParseURLInfo(json::TextOf(*json, u"url"));
            Ref<ILayer> layer;
            ToServiceSubLayer(index, url, *json, layer);
            AddToGroup(*group, layer);
        }
    }
    for (const auto& layer : all) AddToMap(map, layer);
    AddTables(map, tables);
}

}  // namespace mapweave
