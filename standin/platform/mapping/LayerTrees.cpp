/*
 * Walks the layers of maps and groups through their containers, and splits top-level groups that
 * mix draped and in-space feature layers. SplitMixedGroupLayers goes through the map's list of
 * URIs, while SplitGroup sorts a group's members, stores the copy and swaps the lists.
 */
#include "platform/mapping/LayerTrees.h"

#include <algorithm>

#include "com/Persistence.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"

namespace LayerUtil {
namespace {

// The URI of the new group; empty when the group is not mixed or cannot be split.
String SplitGroup(ICIMGroupLayer* group, TextView folder, ICIMRepository* repository) {
    // Members keep their order within both lists. One that is no feature layer goes to the others
    // but does not count as draped, so a group of in-space layers and a nested group stays whole.
    const auto inSpace = Create<CIMStringList>();
    const auto others = Create<CIMStringList>();
    // A network analysis layer holds layers too, but is no group to be split.
    if (!Answers<ICIMGroupLayerEntry>(group) || !group->Layers() || !inSpace || !others) return {};
    bool anyDraped = false;
    for (const String& uri : group->Layers()->Items()) {
        const auto features = Query<ICIMFeatureLayerDefinition>(repository->GetDefinition(uri));
        anyDraped = anyDraped || (features && features->Draped());
        (features && !features->Draped() ? inSpace : others)->Add(uri);
    }
    const auto copy = anyDraped && inSpace->Count() > 0 ? CloneOf(group) : nullptr;
    const String uri = copy ? repository->MakeURI(copy, folder) : String();
    // The group is changed after the copy has been stored, so a failure up to here leaves it with
    // its full list.
    if (uri.empty() || !repository->StoreDefinition(copy, uri)) return {};
    group->SetLayers(inSpace);
    copy->SetLayers(others);
    return uri;
}

}  // namespace

void ForEachLayer(IMELayerContainer* container, const std::function<void(IMELayer*)>& visit) {
    if (const auto layers = container ? container->GetLayers(true) : nullptr)
        std::ranges::for_each(layers->Items(), visit);
}

void ForEachSublayer(ICIMRepository* repository, ICIMLayerDefinition* group,
                     const std::function<void(ICIMLayerDefinition*)>& visit) {
    if (!repository || !group) return;
    ForEachLayer(Query<IMELayerContainer>(repository->GetLiveObject(group)), [&](IMELayer* layer) {
        if (const auto definition = Query<ICIMLayerDefinition>(layer)) visit(definition);
    });
}

Ref<IStringArray> GetByReferenceSublayers(ICIMLayerDefinition* layer) {
    const auto group = Query<ICIMGroupLayer>(layer);
    return group ? group->Layers() : nullptr;
}

void SplitMixedGroupLayers(IMEMap* map, ICIMRepository* repository) {
    const auto content = Query<ICIMMap>(map);
    const auto uris = content && repository ? content->Layers() : nullptr;
    for (int32_t i = 0; uris && i < uris->Count(); ++i) {
        const auto group = Query<ICIMGroupLayer>(repository->GetDefinition(uris->Item(i)));
        const String added = SplitGroup(group, Query<ICIMDefinition>(map)->Name(), repository);
        // Splitting the group at 0 of [A, B] puts the copy at 1; i moves onto it, and the loop
        // goes on with B at 2.
        if (!added.empty()) uris->Insert(++i, added);
    }
}

}  // namespace LayerUtil

// A repository that does not answer IRepositoryIdentity also gives 0.
int32_t RepositorySync::GetRepositoryID(ICIMRepository* repository) {
    const auto identity = Query<IRepositoryIdentity>(repository);
    return identity ? identity->RepositoryID() : 0;
}
