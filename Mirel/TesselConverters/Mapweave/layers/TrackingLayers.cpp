/*
 * Converts the symbology of a tracking layer: the renderers for events, latest observations and
 * track lines, then the display rules and the label. ConvertTrackingLayerSymbology leads, and goes
 * on to rules and label only if at least one renderer was converted. Each rule becomes a filter
 * with an effect in one flat list. The label becomes a single label class, with its placement
 * written for both label engines.
 */
#include "com/Creation.h"
#include "framework/Copies.h"
#include "layers/FeatureLayerConverter.h"
#include "model/cim/display_rules.h"
#include "model/cim/label_classes.h"
#include "model/cim/label_placement.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/older/geometry.h"
#include "model/older/label_placement.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "model/older/tracking.h"

namespace mapweave {
namespace {

// Where a label lies from its point, in the terms of each engine.
struct LabelSide {
    int32_t vardoPosition;
    // The setter for the same side in the standard engine's priorities, kept as a member pointer
    // so that one table serves both engines.
    HRESULT (ICIMPointPriorities::*setPriority)(int32_t);
};

using Priorities = ICIMPointPriorities;
// Numbered clockwise from above. The number and the setter of a pair must mean the same side, or
// the label would move with the choice of engine.
constexpr LabelSide kAbove{2, &Priorities::put_Above}, kAboveRight{3, &Priorities::put_AboveRight},
    kRight{4, &Priorities::put_Right}, kBelowRight{5, &Priorities::put_BelowRight},
    kBelow{6, &Priorities::put_Below}, kBelowLeft{7, &Priorities::put_BelowLeft},
    kLeft{8, &Priorities::put_Left}, kAboveLeft{9, &Priorities::put_AboveLeft};

// By the text's horizontal alignment; then top, centre, baseline and bottom.
constexpr LabelSide kSideOfAlignment[4][4] = {
    {kBelowRight, kRight, kRight, kAboveRight},  // left
    {kBelow, kAbove, kAbove, kAbove},            // centre
    {kBelowLeft, kLeft, kLeft, kAboveLeft},      // right
    {kBelowLeft, kLeft, kLeft, kAboveLeft},      // justified
};

// The label keeps the place that the alignment of its text gave it, whichever engine the map uses.
void PlaceTrackingLabel(ITextSymbol* symbol, ICIMLabelClass* labelClass) {
    const auto standard = labelClass->StandardPlacement();
    const auto vardo = labelClass->VardoPlacement();
    const auto priorities = standard ? standard->PointPriorities() : nullptr;
    // Either both engines are set up or neither is, so that they cannot disagree.
    if (!priorities || !vardo) return;
    standard->SetFlag37(true);
    standard->SetKind5(1);
    standard->SetKind15(0);
    standard->SetKind7(0);
    vardo->SetFlag119(true);
    vardo->SetLong67(100);
    vardo->SetDouble151(1);
    vardo->SetKind153(3);
    if (const auto common = Query<ICIMLabelPlacementProperties>(vardo))
        common->SetFeatureType(LabelFeatureType::Point);

    // The table names all eight sides, so this clears every priority and leaves the side chosen
    // below as the only one set. Sides that occur more than once are just cleared again.
    for (const auto& row : kSideOfAlignment) {
        for (const LabelSide& side : row) (*priorities.*side.setPriority)(0);
    }
    // As an unsigned number a negative alignment becomes very large, so the single upper bound
    // below catches it too.
    const auto horizontal = static_cast<uint32_t>(symbol->HorizontalAlignment());
    const auto vertical = static_cast<uint32_t>(symbol->VerticalAlignment());
    // An alignment outside the table leaves all priorities at 0 and the point position unset.
    if (horizontal >= std::size(kSideOfAlignment) || vertical >= std::size(kSideOfAlignment[0])) return;
    // Centred text aligned at its top has the indexes 1 and 0 and gets kBelow: position 6 for one
    // engine and priority 1 on Below for the other, because text that hangs from its top lies
    // under the point.
    const LabelSide& side = kSideOfAlignment[horizontal][vertical];
    vardo->SetPointPosition(side.vardoPosition);
    (*priorities.*side.setPriority)(1);
}

// The members of a bag; any other geometry by itself.
Ref<IGeometryList> ConvertGeometryList(IGeometry* geometry) {
    const auto list = geometry ? Create<GeometryList>() : nullptr;
    if (!list) return nullptr;
    if (!Answers<IGeometryBag>(geometry)) {
        list->Add(geometry);
        return list;
    }
    const auto parts = Query<IGeometryParts>(geometry);
    if (!parts) return nullptr;
    for (int32_t i = 0; i < parts->GeometryCount(); ++i) list->Add(parts->Geometry(i));
    return list;
}

// The spatial mode is looked at first: 1 gives 2 or 0 by the flag, whatever the relation is. In
// other modes the first relation gives 1 with the flag and 3 without, and the second gives 4
// regardless of the flag. Any other relation has no code.
std::optional<int32_t> RelationCodeOf(ITrackingQuery* query) {
    if (query->SpatialMode() == 1) return query->RelationFlag() ? 2 : 0;
    if (Answers<IFirstTrackingRelation>(query->Relation())) return query->RelationFlag() ? 1 : 3;
    if (Answers<ISecondTrackingRelation>(query->Relation())) return 4;
    return {};
}

Ref<ICIMDisplayFilter> ConvertFilter(ITrackingQuery* query) {
    const auto filter = Create<CIMDisplayFilter>();
    // A rule that is no query gets a filter without conditions, not a null one.
    if (!filter || !query) return filter;
    // Both counts as either kind, so such a query puts two conditions in the filter, the attribute
    // one first.
    const auto asksFor = [&](TrackingQueryKind kind) {
        return query->QueryKind() == kind || query->QueryKind() == TrackingQueryKind::Both;
    };
    if (const auto condition =
            asksFor(TrackingQueryKind::Attribute) ? Create<CIMAttributeCondition>() : nullptr) {
        condition->SetCondition(query->Condition());
        filter->Add(condition);
    }
    if (const auto condition =
            asksFor(TrackingQueryKind::Spatial) ? Create<CIMSpatialCondition>() : nullptr) {
        // With no code known the condition is still added, and its relation code is left unset.
        if (const auto code = RelationCodeOf(query)) condition->SetRelationCode(*code);
        condition->SetGeometries(ConvertGeometryList(query->Geometry()));
        filter->Add(condition);
    }
    return filter;
}

}  // namespace

void FeatureLayerConverter::ConvertTrackingLayerSymbology(IRenderedLayer* layer,
                                                          ICIMRenderedLayer* definition) {
    using Switches = ILatestObservationRenderer;
    const auto switches = Query<Switches>(layer->Renderer());
    if (!switches) return;
    // Null stands for a part that is switched off as well as for one that did not convert. A
    // missing renderer may be passed in, as ConvertFeatureRenderer then returns a null result
    // without a report.
    const auto convertIf = [&](HRESULT (Switches::*isShown)(VARIANT_BOOL*), IFeatureRenderer* renderer) {
        Ref<ICIMRenderer> converted;
        if (ReadValue(switches.Get(), isShown) == VARIANT_TRUE)
            ConvertFeatureRenderer(layer, renderer, converted);
        return converted;
    };
    const auto tracking = Query<ITrackingRenderer>(switches);
    const auto tracks = Query<ITrackLineRenderer>(switches);
    const auto events = convertIf(&Switches::get_ShowEvents, tracking ? tracking->EventRenderer() : nullptr);
    const auto latest = convertIf(&Switches::get_ShowLatest, switches->LatestRenderer());
    const auto lines =
        convertIf(&Switches::get_ShowTrackLines, tracks ? tracks->TrackLineRenderer() : nullptr);
    // With nothing to show, the definition keeps its renderer, rules and label classes as they
    // are.
    if (!events && !latest && !lines) return;
    // From here all three are written, null ones included, so a part that is switched off is
    // cleared in the definition.
    definition->SetRenderer(events);
    definition->SetLatestRenderer(latest);
    definition->SetTrackLineRenderer(lines);

    const auto rules = Query<ITrackingLayer>(layer)->DisplayRules();
    if (const auto list = rules ? Create<CIMDisplayRuleList>() : nullptr) {
        ConvertTrackingRules(rules, list);
        if (list->Count() > 0) definition->SetDisplayRules(list);
    }
    ConvertTrackingLabel(layer, definition);
}

void FeatureLayerConverter::ConvertTrackingLabel(IRenderedLayer* layer, ICIMRenderedLayer* definition) {
    const auto label = Query<ITrackingLabel>(layer);
    const auto labelClasses = definition->LabelClasses();
    if (!label || !labelClasses) return;
    // The tracking label takes the place of the existing classes. They go before the symbol is
    // tried, so a symbol that does not convert leaves the list empty.
    labelClasses->RemoveAll();
    const auto symbol = label->TrackingLabelSymbol();
    const auto reference = ConvertSymbol(symbol, false);
    const auto labelClass = reference ? Create<CIMLabelClass>() : nullptr;
    if (!labelClass) return;

    // The field name in brackets is the whole expression: a field Speed gives [Speed].
    labelClass->SetExpression(u"[" + label->TrackingLabelField() + u"]");
    labelClass->SetName(u"TrackingLayerLabelClass");
    labelClass->SetVisible(label->ShowTrackingLabel() && layer->ShowLabels());
    labelClass->SetLong7(1);
    PlaceTrackingLabel(symbol, labelClass);
    labelClass->SetTextSymbol(reference);
    labelClasses->Add(labelClass);
    // Can only switch labels on; with the tracking label hidden the definition keeps its setting.
    if (label->ShowTrackingLabel()) definition->SetShowLabels(true);
}

// Nested collections are flattened.
void FeatureLayerConverter::ConvertTrackingRules(ITrackingRules* rules, ICIMDisplayRuleList* list) {
    for (const auto& item : rules->Rules()) {
        // A collection that is disabled takes everything nested in it out of the result.
        if (!item || !item->Enabled()) continue;
        // Nested rules are added where their collection stands, which keeps the order: A, (B, C),
        // D becomes A, B, C, D.
        if (const auto nested = Query<ITrackingRules>(item)) ConvertTrackingRules(nested, list);
        const auto rule = Query<ITrackingRule>(item);
        // The effect is converted first because a rule without one is left out, whatever its
        // filter.
        const auto effect = rule ? ConvertTrackingEffect(rule) : nullptr;
        const auto result = effect ? Create<CIMDisplayRule>() : nullptr;
        if (!result) continue;
        result->SetName(rule->Name());
        result->SetFilter(ConvertFilter(Query<ITrackingQuery>(rule)));
        result->SetEffect(effect);
        list->Add(result);
    }
}

// Null for a kind of effect that the CIM does not have.
Ref<ICIMDisplayEffect> FeatureLayerConverter::ConvertTrackingEffect(ITrackingRule* rule) {
    Ref<ICIMDisplayEffectPart> part;
    if (rule->EffectKind() == TrackingEffectKind::Plain) {
        part = Create<CIMPlainEffectPart>();
    } else if (rule->EffectKind() == TrackingEffectKind::Symbol) {
        const auto withSymbol = Create<CIMSymbolEffectPart>();
        if (withSymbol) withSymbol->SetSymbol(ConvertSymbol(rule->Symbol(), false));
        part = withSymbol;
    }
    // A part is missing for any other effect kind or when it could not be created, and the caller
    // then skips the rule.
    const auto effect = part ? Create<CIMDisplayEffect>() : nullptr;
    if (effect) effect->Add(part);
    return effect;
}

}  // namespace mapweave
