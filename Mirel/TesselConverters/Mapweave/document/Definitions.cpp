/*
 * Finishes definitions that a conversion has already produced. The two profile functions share one
 * walk over a handed-out list and differ only in whether a name that is present gets overwritten.
 * The renderer function works on a single layer, the upgrade on a whole repository. Input that
 * does not fit ends in a quiet return; a null out pointer is the one thing reported as a failure.
 */
#include "document/Definitions.h"

#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/layout.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/cim/renderers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "platform/mapping/DefaultRenderers.h"
#include "platform/mapping/Upgrades.h"

namespace mapweave {
namespace {

// The visitor is called with two unrelated types, so it has to be a generic callable such as the
// lambdas below. An out value that is no definition list counts as nothing to do and gives S_OK.
template <class Visitor>
HRESULT ForEachMapAndLayout(IUnknown** definitions, Visitor visit) {
    if (!definitions) return E_POINTER;
    const auto list = Query<IDefinitionList>(*definitions);
    if (!list) return S_OK;
    for (const auto& definition : list->Items()) {
        if (const auto map = Query<ICIMMapDefinition>(definition)) visit(map);
        if (const auto layout = Query<ICIMLayout>(definition)) visit(layout);
    }
    return S_OK;
}

}  // namespace

HRESULT ApplyDefaultColorProfiles(IUnknown** definitions) {
    return ForEachMapAndLayout(definitions, [](const auto& definition) {
        definition->SetColorSetting(0);
        definition->SetRGBColorProfile(kDefaultRGBProfile);
        definition->SetCMYKColorProfile(kDefaultCMYKProfile);
    });
}

HRESULT FillMissingColorProfiles(IUnknown** definitions) {
    return ForEachMapAndLayout(definitions, [](const auto& definition) {
        if (definition->RGBColorProfile().empty()) definition->SetRGBColorProfile(kDefaultRGBProfile);
        if (definition->CMYKColorProfile().empty()) definition->SetCMYKColorProfile(kDefaultCMYKProfile);
    });
}

void EnsureFeatureRenderer(IMELayer* layer, ICIMMap* map, ICIMRepository* repository) {
    const auto features = Query<IMEFeatureLayer>(layer);
    const auto source = Query<IMELayerDefinitionSource>(layer);
    // The layer must both be a feature layer and give out its definition, and that definition must
    // be of a kind that can hold a renderer. One that is already set is kept.
    const auto definition = features && source ? Query<ICIMRenderedLayer>(source->GetDefinition()) : nullptr;
    if (!definition || definition->Renderer()) return;
    const auto featureClass = features->GetFeatureClass();
    const auto properties = featureClass ? Create<PropertySet>() : nullptr;
    if (!properties) return;
    properties->SetProperty(u"type", Variant(FeatureLayerUtil::kSimpleRendererType));
    const auto renderer = FeatureLayerUtil::CreateFeatureRenderer(
        featureClass, properties, LayerUtil::GetBasemapInfo(repository, map), map->MapType(),
        LayerUtil::GetSceneLayerType(layer));
    // The factory was asked for a simple renderer; an answer of any other kind leaves the
    // definition as it was.
    if (Answers<ICIMSimpleRenderer>(renderer)) definition->SetRenderer(renderer);
}

void ApplyVersionUpgrade(ICIMRepository* target, TextView version, int32_t build) {
    // An empty version says nothing about what to upgrade from, so the definitions stay untouched.
    const auto definitions = target && !version.empty() ? target->GetDefinitions() : nullptr;
    if (!definitions) return;
    const auto written = RepositoryUtil::DocumentVersionInfo::Create(version, build);
    for (const auto& definition : definitions->Items()) CIMOverriders::Run(definition, written);
}

}  // namespace mapweave
