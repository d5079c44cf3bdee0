/*
 * Holds the steps that the layer converters share around their own build. CreateNamedLayer starts
 * a definition, and FinishLayer stores it, fills in the common properties and registers the
 * result. The map comes from the map context, the position in the tree from the layer context.
 * ConvertSymbolWith lends both kinds of context to a symbol converter for the length of one call.
 */
#include "layers/LayerConverterBase.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Format.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/renderers.h"
#include "model/older/scenes.h"
#include "platform/mapping/Styles.h"

namespace mapweave {
namespace {

// A draped feature layer that does not take its heights from the ground goes above all others.
bool GoesFirst(ILayer* layer, ICIMLayerDefinition* definition) {
    const auto features = Query<ICIMFeatureLayerDefinition>(definition);
    if (!features || !features->Draped()) return false;
    const auto globe = Query<IGlobeLayerExtension>(CConverterBase::FindLayerExtensions(layer).globe);
    const auto heights = globe ? globe->ElevationProperties() : nullptr;
    // Without a globe extension or elevation properties the answer is false, and the layer takes
    // its normal place at the end.
    return heights && heights->ElevationKind() != ElevationKind::Ground;
}

}  // namespace

HRESULT CLayerConverterBase::Reset() {
    m_layerContext = nullptr;
    return CConverterBase::Reset();
}

HRESULT CLayerConverterBase::GetCIMMapFromContext(Ref<ICIMMap>& map) const {
    const auto context = MapContext();
    map = context ? context->GetCIMMap() : nullptr;
    // Three outcomes: S_FALSE without a map context, E_FAIL for a context without a map, S_OK with
    // a map. S_FALSE passes a FAILED test, so callers must look at the map itself.
    if (!context) return S_FALSE;
    return map ? S_OK : E_FAIL;
}

Ref<IMap> CLayerConverterBase::GetSourceMapFromContext() const {
    const auto context = MapContext();
    return context ? context->GetSourceMap() : nullptr;
}

ColorProfiles CLayerConverterBase::GetColorProfiles() const {
    Ref<ICIMMap> map;
    GetCIMMapFromContext(map);
    const auto definition = Query<ICIMMapDefinition>(map);
    // Without a map definition both profiles are empty, and FindColorRamp searches with those.
    if (!definition) return {};
    return {definition->RGBColorProfile(), definition->CMYKColorProfile()};
}

Ref<ICIMColorRamp> CLayerConverterBase::FindColorRamp(TextView name) const {
    const ColorProfiles profiles = GetColorProfiles();
    return StyleHelper::FindColorRamp(name, {}, {}, profiles.rgb, profiles.cmyk);
}

Ref<ICIMDefinition> CLayerConverterBase::CreateNamedLayer(const CLSID& classID, IUnknown* layer) {
    const auto definition = Create<ICIMDefinition>(classID);
    if (!definition) return nullptr;
    // A name already in m_text wins; the layer's own name only fills the gap.
    if (const auto named = Query<ILayer>(layer); named && m_text.empty()) m_text = named->Name();
    definition->SetName(m_text);
    if (m_manager) m_manager->CheckObject(definition);
    return definition;
}

HRESULT CLayerConverterBase::FinishLayer(IUnknown* source, ICIMDefinition* definition, Ref<IUnknown>& result,
                                         HRESULT built) {
    const auto layer = Query<ILayer>(source);
    StoreConvertedObject(definition);
    // A failed build skips the common properties, but the definition is still stored and, if there
    // is one, registered and returned.
    const HRESULT common = FAILED(built) ? built : ConvertCommonLayerProperties(layer, definition);
    // An abort leaves before `result` is set, so the caller gets no layer. After any other failure
    // it gets both the layer and the error code.
    if (common == E_ABORT) return common;

    result = Query<IUnknown>(definition);
    if (result) RegisterConvertedObject(source, result, nullptr, layer);
    // Returns nothing: it is called for its effect of setting the error text.
    if (FAILED(common)) GetErrorText(source, common);
    return common;
}

HRESULT CLayerConverterBase::ConvertCommonLayerProperties(ILayer* layer, ICIMDefinition* definition) {
    const auto cimLayer = Query<ICIMLayerDefinition>(definition);
    if (!layer || !cimLayer) return E_INVALIDARG;
    Ref<ICIMMap> map;
    // Without a map context this gives S_FALSE and sets none of the properties below; FinishLayer
    // does not count that as a failure.
    if (const HRESULT found = GetCIMMapFromContext(map); !map) return found;

    const bool handedDown = HasObjectOption(layer, OptionKind::GroupTransparency);
    // A layer with this option passes its transparency to the layers below through
    // CreateLayerContext, so it is itself written with 0.
    cimLayer->SetTransparency(handedDown ? 0 : GetLayerTransparency(layer, true));
    cimLayer->SetLegendFlag(GetCombinedLayerFlag(layer));
    cimLayer->SetVisible(layer->Visible());
    AddLayerURIToMap(layer, cimLayer, map);
    cimLayer->SetMinimumScale(layer->MinimumScale());
    cimLayer->SetMaximumScale(layer->MaximumScale());
    return ShouldContinueConversion(*this) ? S_OK : E_ABORT;
}

bool CLayerConverterBase::GetCombinedLayerFlag(IUnknown* layer) {
    if (const auto legend = Query<IRendererLegend>(layer)) {
        // One group with its flag off turns the whole layer off. Null groups are passed over, and
        // a legend without groups gives true.
        return std::ranges::all_of(legend->LegendGroups(),
                                   [](const auto& group) { return !group || group->LegendFlag(); });
    }
    if (const auto group = Query<IGroupLayer>(layer)) return group->LegendFlag();
    const auto visibility = Query<ILegendVisibility>(layer);
    // A layer that answers none of the three interfaces counts as shown.
    return !visibility || visibility->LegendFlag();
}

HRESULT CLayerConverterBase::AddLayerURIToMap(ILayer* layer, ICIMLayerDefinition* definition,
                                              ICIMMap* map) const {
    const String uri = definition->URI();
    // The URI must have been set on the definition by now, since the map lists its layers by URI
    // alone.
    if (uri.empty()) return E_INVALIDARG;
    if (LayerContext()) return S_OK;  // its parent lists it

    // The list is made on first use, then read back from the map so that the URI goes into the
    // map's own list.
    if (!map->Layers()) map->SetLayers(Create<CIMStringList>());
    const auto layers = map->Layers();
    if (!layers) return E_FAIL;
    // Each layer that goes first is put before the earlier ones: if A and then B qualify, the map
    // lists B, A.
    return GoesFirst(layer, definition) ? layers->Insert(0, uri) : layers->Add(uri);
}

HRESULT CLayerConverterBase::ConvertSymbolWith(IObjectConverter* converter, IUnknown* source, TextView name,
                                               Ref<IUnknown>& result) const {
    // The order matters: Reset clears what an earlier use left behind, and only then are this
    // layer's contexts added, or they would be at risk of being cleared with the rest.
    converter->Reset();
    converter->AddContexts(m_contexts, m_layerContext);
    const HRESULT answer =
        converter->Convert(m_manager, source, m_target, name, m_conversionCode, result.Put());

    // Graphics and layouts use the same converter, and must not inherit this layer's transparency.
    converter->Reset();
    return answer;
}

void CLayerConverterBase::SetLayerErrorText(TextView format, IUnknown* object, HRESULT error) {
    // An object that is no layer leaves the earlier error text unchanged. The format must take the
    // name first and the code second.
    if (const auto layer = Query<ILayer>(object)) m_errorText = Format(format, layer->Name(), error);
}

}  // namespace mapweave
