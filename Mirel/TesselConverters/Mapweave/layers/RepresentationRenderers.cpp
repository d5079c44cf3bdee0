/*
 * Converts a representation renderer: its class name, flags and colours, and then its rules. The
 * map levels of a rule become the names of its symbol layers, and the same levels are entered in
 * the layer context, if there is one. The rules are optional: when they cannot be read, the
 * renderer is still returned without them.
 */
#include <algorithm>

#include "com/Creation.h"
#include "layers/FeatureLayerConverterBase.h"
#include "model/cim/colors.h"
#include "model/cim/renderers.h"
#include "model/older/colors.h"
#include "model/older/data.h"
#include "model/older/renderers.h"
#include "model/older/representations.h"
#include "model/older/symbols.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/SymbolLevels.h"

namespace mapweave {
namespace {

// A rule at this level leaves the levels to its layers.
constexpr int32_t kLevelsOfLayers = -1;

String RepresentationClassName(IRepresentationRenderer* renderer) {
    // The dataset's own name comes first, then the name kept with the renderer's rules, and an
    // empty string when neither is there.
    if (const auto dataset = Query<IDataset>(renderer->RepresentationClass())) return dataset->Name();
    const auto rules = Query<IRepresentationRendererRules>(renderer);
    const auto name = Query<IDatasetName>(rules ? rules->RepresentationClassName() : nullptr);
    return name ? name->Name() : String();
}

// One for each layer, the topmost first.
std::vector<int32_t> MapLevelsOf(IRepresentationRule* rule) {
    const auto own = Query<IMapLevel>(rule);
    // A rule that has no level interface counts as level 0, and its layers then take that 0
    // instead of their own levels.
    const int32_t ruleLevel = own ? own->MapLevel() : 0;
    std::vector<int32_t> levels;
    // Counts down because the topmost layer has the highest index. With layers 0 and 1 at levels 4
    // and 7, a rule level of -1 gives 7, 4, while a rule level of 2 gives 2, 2.
    for (int32_t i = rule->LayerCount() - 1; i >= 0; --i) {
        const auto layer = Query<IMapLevel>(rule->Layer(i));
        if (layer) levels.push_back(ruleLevel == kLevelsOfLayers ? layer->MapLevel() : ruleLevel);
    }
    return levels;
}

void ConvertRules(IRepresentationRenderer* renderer, ICIMRepresentationRenderer* target,
                  IConverterContextLayer* context) {
    const auto representation = renderer->RepresentationClass();
    const auto rules = representation ? representation->Rules() : nullptr;
    const auto entries = Create<CIMRepresentationRuleList>();
    const auto flagged = Create<LongArray>();
    if (!rules || !entries || !flagged) return;
    const auto settings = Query<IRepresentationRendererRules>(renderer);
    const auto flaggedIDs = settings ? settings->FlaggedRuleIDs() : std::vector<int32_t>();

    for (const auto& numbered : rules->Items()) {
        const auto rule = numbered ? numbered->Rule() : nullptr;
        const auto entry = rule ? Create<CIMRepresentationRuleEntry>() : nullptr;
        if (!entry) continue;
        // Done only once the entry exists, so that the flagged list names no rule that is absent
        // from the entries.
        if (std::ranges::count(flaggedIDs, numbered->RuleID()) > 0) flagged->Add(numbered->RuleID());
        std::vector<String> names;
        for (const int32_t level : MapLevelsOf(rule)) {
            names.push_back(Mirel::MapLevel2SymbolLayerName(level));
            if (context) context->AddMapLevel(level);
        }
        entry->SetRuleID(numbered->RuleID());
        entry->SetSymbolLayerNames(Mirel::CreateStringList(names));
        entries->Add(entry);
    }
    // Both lists are set together after the loop; the early return above leaves both unset.
    target->SetRules(entries);
    target->SetFlaggedRuleIDs(flagged);
}

}  // namespace

Ref<ICIMRenderer> CFeatureLayerConverterBase::ConvertRepresentationRenderer(
    IRepresentationRenderer* renderer) {
    const auto result = renderer ? Create<CIMRepresentationRenderer>() : nullptr;
    if (!result) return nullptr;
    result->SetRepresentationClassName(RepresentationClassName(renderer));
    result->SetFlag3(renderer->Flag3());
    result->SetFlag5(renderer->Flag5());
    result->SetColor7(ConvertColor(renderer->Color7()));
    result->SetColor9(ConvertColor(renderer->Color9()));
    ConvertRules(renderer, result, m_layerContext);
    return Query<ICIMRenderer>(result);
}

}  // namespace mapweave
