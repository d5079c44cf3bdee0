/*
 * Finds what a source map or layer was converted to, and gives its key or URI. FindLayerURI first
 * locates the converted map through its key, then asks for the layer's registered object, and only
 * as a last resort compares the source and converted layer trees by position. A lookup that finds
 * nothing gives an empty text or null, so a caller can carry on without the link.
 */
#include <algorithm>

#include "layout/LayoutConverter.h"
#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/older/layers.h"
#include "model/older/surrounds.h"

namespace mapweave {
namespace {

using Entries = std::vector<Ref<IMELayer>>;

// Takes a group entry or a whole converted map, so the search can use it at the top and at the
// levels below. An entry that is neither has no children.
Entries ChildEntries(IUnknown* entry) {
    Ref<IMELayerList> children;
    if (const auto group = Query<ICIMGroupLayerEntry>(entry)) {
        children = group->GetChildren();
    } else if (const auto container = Query<IMELayerContainer>(entry)) {
        children = container->GetLayers(false);
    }
    return children ? children->Items() : Entries();
}

// Pairs the layers with the converted entries by position, which is right only if all were converted.
// Groups past the depth are not converted, so nothing below them is found.
String FindLayerURIInGroup(std::span<const Ref<ILayer>> layers, const Entries& entries, ILayer* wanted) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return {};
    for (size_t i = 0; i < std::min(layers.size(), entries.size()); ++i) {
        if (IsSameObject(layers[i], wanted)) return entries[i]->URI();
        const auto group = Query<ICompositeLayer>(layers[i]);
        if (!group) continue;

        auto children = group->Layers();
        for (auto& child : children) {
            // Wrappers are swapped for the layers they hold, because the wanted layer is compared
            // by identity and a wrapper is a different object.
            if (const auto wrapper = Query<IWrappedLayer>(child)) child = wrapper->WrappedLayer();
        }
        // An empty result only means that this group does not hold the layer; the loop goes on to
        // the next one.
        if (String uri = FindLayerURIInGroup(children, ChildEntries(entries[i]), wanted); !uri.empty())
            return uri;
    }
    return {};
}

}  // namespace

String LayoutConverter::FindMapKey(IUnknown* map) const {
    Variant names, values;
    if (!map || !m_maps || FAILED(m_maps->GetAllProperties(names.Put(), values.Put()))) return {};
    const SAFEARRAY *keys = names.AsArray(), *maps = values.AsArray();
    // Names and values are parallel arrays: the key at a position belongs to the map at the same
    // position.
    for (size_t i = 0; keys && maps && i < maps->Count(); ++i) {
        if (IsSameObject(Query<IMap>(maps->At(i).AsObject()), map))
            return keys->At(i).AsText().value_or(String());
    }
    return {};
}

Ref<IMELayerContainer> LayoutConverter::FindConvertedMap(IMap* map) const {
    const String key = FindMapKey(map);
    const auto target = Repository();
    return target && !key.empty() ? Query<IMELayerContainer>(target->GetObjectByURI(key)) : nullptr;
}

String LayoutConverter::FindLayerURI(IMap* map, ILayer* layer) const {
    const auto convertedMap = layer ? FindConvertedMap(map) : nullptr;
    if (!convertedMap) return {};
    if (const auto converted = Query<ICIMDefinition>(FindConvertedObject(layer))) return converted->URI();

    // Position is all there is to go by when another manager converted the map.
    const auto layers = map->Layers();
    const auto isRegistered = [&](IUnknown* source) { return FindConvertedObject(source) != nullptr; };
    // If the map or one of its top layers is registered, the registry can be relied on, and a
    // layer missing from it was not converted. Pairing by position could then return a neighbour's
    // URI.
    if (isRegistered(map) || std::ranges::any_of(layers, isRegistered)) return {};
    Entries entries = ChildEntries(convertedMap);
    // Graphics layers would shift the pairing: with graphics, A, B on the converted side and A, B
    // in the source, A would be paired with the graphics.
    std::erase_if(entries, [](const auto& entry) { return Answers<ICIMGraphicsLayer>(entry); });
    return FindLayerURIInGroup(layers, entries, layer);
}

Ref<IMap> MapOfSurroundFrame(IMapSurroundFrame* frame) {
    const auto mapFrame = frame->MapFrame();
    return mapFrame ? mapFrame->Map() : nullptr;
}

Ref<IMap> MapOfSurround(IUnknown* surround) {
    const auto link = Query<ILegendMapLink>(surround);
    return link ? link->Map() : nullptr;
}

}  // namespace mapweave
