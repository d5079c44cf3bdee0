/*
 * Carries the masking of a map or group layer over to the converted layer definitions.
 * ConvertMaskingDefinitions goes through the masked layers, and ConvertMasksOf lists for each one
 * the URIs of its masking layers, with the symbol layers that each of them masks. Masked layers
 * must already have a converted definition, or they are passed over; a masking layer that has none
 * yet is converted on demand. For a group, the URIs of all its masked layers are also gathered on
 * the group's own definition.
 */
#include "model/older/masking.h"

#include <algorithm>
#include <set>

#include "com/Creation.h"
#include "framework/ConverterBase.h"
#include "framework/Lists.h"
#include "framework/ObjectConverter.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/SymbolLevels.h"

namespace mapweave {
namespace {

// Creates the list on first use and reads it back from the layer, so the result is null when the
// list could not be created.
Ref<IStringArray> MaskingLayersOf(ICIMLayerDefinition* layer) {
    if (!layer->MaskingLayers()) layer->SetMaskingLayers(Create<CIMStringList>());
    return layer->MaskingLayers();
}

void AddIfOnLevels(TextView name, ICIMSymbolLayerIdentifierList* identifiers, TextView levels) {
    // A name that stands for no map level cannot be matched against the levels and is left out.
    const auto level = Mirel::SymbolLayerName2MapLevel(name);
    if (!level || !LayerMasking::ContainsLevel(*level, levels)) return;
    if (const auto identifier = Create<CIMSymbolLayerIdentifier>()) {
        identifier->SetSymbolLayerName(name);
        identifiers->Add(identifier);
    }
}

void AddGroupedSymbolLayerMasks(ICIMRepresentationRenderer* renderer,
                                ICIMSymbolLayerIdentifierList* identifiers, TextView levels) {
    for (const auto& rule : ItemsOf(renderer->Rules())) {
        for (const String& name : ItemsOf(rule ? rule->SymbolLayerNames() : nullptr))
            AddIfOnLevels(name, identifiers, levels);
    }
}

void AddClassSymbolLayerMasks(ICIMRendererGroups* renderer, ICIMSymbolLayerIdentifierList* identifiers,
                              TextView levels) {
    for (const auto& reference : ItemsOf(renderer->GetSymbols())) {
        const auto symbol = reference ? Query<ICIMMultiLayerSymbol>(reference->Symbol()) : nullptr;
        for (const auto& layer : ItemsOf(symbol ? symbol->SymbolLayers() : nullptr)) {
            if (layer) AddIfOnLevels(layer->Name(), identifiers, levels);
        }
    }
}

// Every masking layer gets its entry, even an empty one, so that the two lists stay in step.
void AddSymbolLayerMasks(ICIMRenderedLayer* layer, TextView levels) {
    if (!layer->SymbolLayerMasks()) layer->SetSymbolLayerMasks(Create<CIMSymbolLayerMaskList>());
    const auto masks = layer->SymbolLayerMasks();
    const auto mask = Create<CIMSymbolLayerMask>();
    const auto identifiers = Create<CIMSymbolLayerIdentifierList>();
    if (!masks || !mask || !identifiers) return;
    mask->SetSymbolLayers(identifiers);
    // The entry joins the list before the levels are looked at, so that empty levels still leave
    // an entry behind.
    masks->Add(mask);
    if (levels.empty()) return;

    // Asked first, so a renderer that answers to both interfaces is read by its rules and not by
    // its symbols.
    if (const auto grouped = Query<ICIMRepresentationRenderer>(layer->Renderer())) {
        AddGroupedSymbolLayerMasks(grouped, identifiers, levels);
    } else if (const auto classes = Query<ICIMRendererGroups>(layer->Renderer())) {
        AddClassSymbolLayerMasks(classes, identifiers, levels);
    }
}

// Groups past the depth are not converted, so nothing below them is looked at.
bool LiesBelowSymbolLevels(ILayer* layer, IUnknown* parent, bool levelsAbove) {
    // Shares the depth counter with the running conversions, so the levels already in use count
    // against the limit here too.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    const auto composite = Query<ICompositeLayer>(parent);
    if (!composite || level.TooDeep()) return false;
    const auto levels = Query<ISymbolLevels>(parent);
    // Symbol levels switched on in a group hold for everything below it. With group A on, group B
    // inside A off and the layer inside B, the call for B gets levelsAbove as true and finds the
    // layer.
    const bool levelsOn = levelsAbove || (levels && levels->UseSymbolLevels());
    return std::ranges::any_of(composite->Layers(), [&](const auto& child) {
        // Finding the layer is not enough: it counts only if a group on the way down to it has
        // symbol levels on.
        return (levelsOn && IsSameObject(child, layer)) || LiesBelowSymbolLevels(layer, child, levelsOn);
    });
}

bool IsLayerInSymbolLevelGroup(ILayer* layer, IMap* map) {
    return std::ranges::any_of(ItemsOf(map->EnumerateLayers(IGroupLayer::kIID, false)),
                               [&](const auto& group) { return LiesBelowSymbolLevels(layer, group, false); });
}

bool DrawsWithSymbolLevels(ILayer* layer, ICIMRenderedLayer* rendered, IMap* map) {
    // A definition that is no rendered layer has no symbol layer drawing of its own, so the groups
    // around it decide.
    if (!rendered) return IsLayerInSymbolLevelGroup(layer, map);
    const auto drawing = rendered->SymbolLayerDrawing();
    return drawing && drawing->InUse();
}

}  // namespace

// Returns the URIs that were listed, empty when the masked layer has no converted layer
// definition. `masking` must answer to IMapLayerMasking, which the caller has checked.
std::vector<String> CConverterBase::ConvertMasksOf(ILayer* masked, IUnknown* masking, IMap* map) {
    std::vector<String> uris;
    const auto definition = Query<ICIMLayerDefinition>(FindConvertedObject(masked));
    const auto listed = definition ? MaskingLayersOf(definition) : nullptr;
    if (!listed) return uris;
    const auto rendered = Query<ICIMRenderedLayer>(definition);
    const auto levels = Query<IMaskingLevels>(masking);

    for (const auto& layer : ItemsOf(Query<IMapLayerMasking>(masking)->GetMaskingLayers(masked))) {
        auto mask = Query<ICIMDefinition>(FindConvertedObject(layer));
        if (!mask) mask = ConvertReferencedLayer(layer);
        // The layer's other masks, and the other layers' masks, do not depend on this one.
        if (!mask) {
            AddPrepareResult(ResultCode::MaskingLayerDropped, map, layer, masked);
            continue;
        }
        uris.push_back(mask->URI());
        listed->Add(uris.back());
        // Runs once for each URI added above, so that entry n of the symbol layer masks belongs to
        // masking layer n.
        if (levels && rendered) AddSymbolLayerMasks(rendered, levels->GetMaskingLevels(masked, layer));
    }

    // Reported at most once for a masked layer, and only if at least one of its masks was kept.
    if (!uris.empty() && map && DrawsWithSymbolLevels(masked, rendered, map)) {
        AddPrepareResult(ResultCode::LevelsWithLayerMasking, map, masked);
    }
    // Comes last, when the masking layers and symbol layer masks are both filled in.
    if (const auto repository = Repository()) repository->UpdateDefinition(definition);
    return uris;
}

void CConverterBase::ConvertMaskingDefinitions(IUnknown* masking, IMap* map) {
    const auto source = Query<IMapLayerMasking>(masking);
    if (!source || !source->UseMasking() || !ManagerImpl() || !m_target) return;

    // A set, because one layer may mask several others: if M and N mask A, and M masks B too, the
    // group lists M and N once each.
    std::set<String> allUris;
    for (const auto& masked : ItemsOf(source->GetMaskedLayers())) {
        const auto uris = ConvertMasksOf(masked, masking, map);
        allUris.insert(uris.begin(), uris.end());
    }

    if (allUris.empty() || !Answers<IGroupLayer>(masking)) return;
    const auto group = Query<ICIMLayerDefinition>(FindConvertedObject(masking));
    if (const auto listed = group ? MaskingLayersOf(group) : nullptr) {
        for (const String& uri : allUris) listed->Add(uri);
    }
}

}  // namespace mapweave
