/*
 * Converts the contents of a map: its layers, standalone tables and graphics layers, along with
 * masking and dot density references between layers. Each member gets a converter found for it,
 * shares the contexts and is run through ConvertMember; a member that cannot be converted is
 * reported or passed over, while E_ABORT ends the whole step. ConvertLayers also collects drawing
 * priorities on the way and hands them to ReorderLayersByDrawingPriority once the loop is done,
 * because the map's layer list has to be filled before it can be rearranged.
 */
#include <algorithm>

#include "document/MapConverter.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/scenes.h"
#include "model/older/spatial_references.h"
#include "platform/mapping/LayerTrees.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

// Marks a layer with neither a globe nor a scene extension, which keeps it out of the priority
// list altogether.
constexpr int32_t kNoPriority = INT32_MIN;
// A layer with this priority is dropped from the entries to be moved and so keeps its place in the
// list.
constexpr int32_t kPriorityInPlace = 1;

int32_t DrawingPriorityOf(ILayer* layer) {
    const auto extensions = CConverterBase::FindLayerExtensions(layer);
    // The globe extension is asked first, so its priority wins when a layer has both.
    if (const auto globe = Query<IGlobeLayerExtension>(extensions.globe)) return globe->DrawingPriority();
    const auto scene = Query<ISurfaceLayerExtension>(extensions.scene);
    return scene ? scene->DrawingPriority() : kNoPriority;
}

void SetSublayerKindVisitor(ICIMLayerDefinition* layer) {
    layer->SetRole(MapLayerRole::BasemapReference);
}

// Of several basemaps, one on top of everything holds the names and boundaries that lie over the other
// layers.
void MarkAsReference(ICIMLayerDefinition* layer, ICIMRepository* repository) {
    // A layer in any other role is left alone together with its sublayers.
    if (layer->Role() != MapLayerRole::Basemap) return;
    SetSublayerKindVisitor(layer);
    LayerUtil::ForEachSublayer(repository, layer, SetSublayerKindVisitor);
}

}  // namespace

HRESULT MapConverter::ConvertMember(IObjectConverter* converter, IUnknown* member,
                                    Ref<IUnknown>& result) const {
    return converter->Convert(m_manager, Identity(member), m_target, {}, m_conversionCode, result.Put());
}

void MapConverter::CollectMember(IUnknown* result) {
    ApplyDocumentContextObject(result);
    Mirel::ImportLayerOrStandaloneTableMetadata(result, Repository());
}

HRESULT MapConverter::ConvertLayers(IMap* map, ICIMMapDefinition* cimMap) {
    const auto layers = ContentLayersOf(map);
    ConvertElevationSurfaces(map, cimMap);
    const bool severalBasemaps = std::ranges::count_if(layers, Answers<IBasemapLayer, Ref<ILayer>>) > 1;

    std::vector<DrawingPriority> priorities;
    for (const auto& layer : layers) {
        if (!layer || HasLayerExtension(layer) || !CheckBasemapLayer(map, layer)) continue;
        const auto converter = FindConverterFor(layer);
        if (!converter) {
            AddPrepareResult(ResultCode::LayerTypeNotSupported, map, layer);
            continue;
        }
        Ref<IUnknown> result;
        ShareContexts(converter);
        // Taken before the conversion, so that ReportLayerLeftOut can tell entries the converter
        // added itself from earlier ones.
        const int32_t reported = CountPrepareResults();
        const HRESULT status = ConvertMember(converter, layer, result);
        if (status == E_ABORT) return E_ABORT;
        CollectMember(result);

        const auto definition = Query<ICIMLayerDefinition>(result);
        if (!definition) {
            ReportLayerLeftOut(layer, status, reported, map);
            continue;
        }
        // Compares positions, not objects, so the loop must keep iterating by reference; with a
        // copy the addresses would never match. Only the first layer in the list can be marked.
        if (severalBasemaps && &layer == &layers.front()) MarkAsReference(definition, Repository());
        const int32_t priority = DrawingPriorityOf(layer);
        if (priority != kNoPriority) priorities.push_back({definition->URI(), priority});
    }
    ReorderLayersByDrawingPriority(cimMap, std::move(priorities), Answers<IGlobeMapKind>(map));
    return ConvertGraphicsLayer(map);
}

// A map without a table collection gives S_FALSE. A table without a converter is reported and the
// rest still follow.
HRESULT MapConverter::ConvertStandaloneTables(IMap* map) {
    const auto collection = Query<IStandaloneTableCollection>(map);
    if (!collection) return S_FALSE;
    for (const auto& table : collection->Tables()) {
        const auto converter = table ? FindConverterFor(table) : nullptr;
        if (!converter) {
            if (table) AddPrepareResult(ResultCode::TableTypeNotSupported, map, table);
            continue;
        }
        Ref<IUnknown> result;
        ShareContexts(converter);
        if (ConvertMember(converter, table, result) == E_ABORT) return E_ABORT;
        CollectMember(result);
    }
    return S_OK;
}

HRESULT MapConverter::ConvertGraphicsLayer(IMap* map) {
    const auto basic = map->BasicGraphicsLayer();
    if (!Answers<IBasicGraphicsLayer>(basic)) return S_OK;
    const auto spatialInfo = Query<ILayerSpatialInfo>(basic);
    // One converter, made for the spatial reference of the basic graphics layer, serves that layer
    // and its sublayers. Without a spatial reference it is created with null.
    const auto converter =
        CreateGraphicsLayerConverter(spatialInfo ? spatialInfo->SpatialReference() : nullptr);
    if (!converter) return S_OK;
    ShareContexts(converter);

    std::vector<Ref<ILayer>> layers;
    if (const auto composite = Query<ICompositeLayer>(basic)) layers = composite->Layers();
    // The basic layer itself goes ahead of its sublayers, so it is converted first. If it is no
    // composite, it is the only entry.
    layers.insert(layers.begin(), basic);
    for (const auto& layer : layers) {
        Ref<IUnknown> result;
        const HRESULT status = ConvertMember(converter, layer, result);
        if (status == E_ABORT) return E_ABORT;
        if (status == S_OK) ApplyDocumentContextObject(result);
    }
    return S_OK;
}

void MapConverter::ConvertLayerMasking(IMap* map) {
    // The map's own masking comes first, then that of each nested group, always with the map as
    // the second argument.
    ConvertMaskingDefinitions(map, map);
    for (const auto& group : NestedLayersOf(map, IGroupLayer::kIID)) ConvertMaskingDefinitions(group, map);
}

void MapConverter::LinkLayerReferences(IMap* map) {
    const auto layers = NestedLayersOf(map, IFeatureLayer::kIID);
    ResolveDotDensityReferences(layers, layers);
}

// Moves layers with a priority of their own within the map's list. On a globe, priorities 5, -3
// and 10 are sorted by size to 10, 5, -3; the positive two go to the front and -3 to the end,
// giving 10, 5, the unmoved layers, -3. Elsewhere, priorities 3, 1 and 2 leave the layer with 1 in
// place and append 2, then 3.
void MapConverter::ReorderLayersByDrawingPriority(ICIMMapDefinition* cimMap,
                                                  std::vector<DrawingPriority> entries, bool isGlobe) {
    std::erase_if(entries, [](const DrawingPriority& entry) { return entry.priority == kPriorityInPlace; });
    const auto content = Query<ICIMMap>(cimMap);
    const auto list = content ? content->Layers() : nullptr;
    if (entries.empty() || !list) return;

    // The sort is stable, so layers of equal rank keep the order in which they were collected.
    std::ranges::stable_sort(entries, [&](const DrawingPriority& a, const DrawingPriority& b) {
        return isGlobe ? std::abs(a.priority) > std::abs(b.priority) : a.priority < b.priority;
    });
    std::set<String> moved;
    for (const DrawingPriority& entry : entries) moved.insert(entry.uri);
    // Runs backwards, because removing an entry shifts those after it, which have been visited
    // already.
    for (int32_t i = list->Count() - 1; i >= 0; --i) {
        if (moved.contains(list->Item(i))) list->Remove(i);
    }

    int32_t frontCount = 0;
    for (const auto& [uri, priority] : entries) {
        list->Insert(isGlobe && priority > kPriorityInPlace ? frontCount++ : list->Count(), uri);
    }
    AddPrepareResult(ResultCode::LayersReordered, nullptr, cimMap);
}

}  // namespace mapweave
