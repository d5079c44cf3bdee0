/*
 * Answers questions about a layer by asking which interfaces and extensions it offers. The
 * elevation value builds on the elevation unit; the other checks stand alone. The basemap check
 * also leaves a trace, as it adds a result or marks an option.
 */
#include "framework/ConverterBase.h"
#include "model/older/renderers.h"
#include "model/older/scenes.h"
#include "model/older/spatial_references.h"
#include "model/older/symbols.h"
#include "platform/mapping/Layers.h"

namespace mapweave {

using ExtensionHelper::FindExtension;

CConverterBase::LayerExtensions CConverterBase::FindLayerExtensions(IUnknown* layer) {
    return {FindExtension<ISurfaceLayerExtension>(layer), FindExtension<IGlobeLayerExtension>(layer)};
}

// The reference's own Z unit wins, and the linear unit stands in only for a projected system;
// otherwise the result is null.
Ref<IUnit> CConverterBase::GetLayerElevationUnit(IUnknown* layer) {
    const auto info = Query<ILayerSpatialInfo>(layer);
    const auto reference = info ? info->SpatialReference() : nullptr;
    if (const auto unit = reference ? reference->ZUnit() : nullptr) return unit;
    const auto projected = Query<IProjectedCoordinateSystem>(reference);
    return projected ? projected->LinearUnit() : nullptr;
}

// Without a unit, value stays as the caller set it, so it needs a default beforehand.
void CConverterBase::GetLayerElevationValue(IUnknown* layer, double& value) {
    if (const auto unit = GetLayerElevationUnit(layer)) value = unit->ConversionFactor();
}

bool CConverterBase::CheckBasemapLayer(IMap* map, ILayer* layer) {
    if (!map || !Answers<IBasemapLayer>(layer)) return true;
    // An unwrapped basemap layer is reported even when its option lets it pass; a wrapped one
    // without its option is refused with no result added.
    if (!Answers<IBasemapLayerWrapper>(layer)) {
        AddPrepareResult(ResultCode::BasemapLayerNotPublishable, map, layer);
        return HasObjectOption(layer, OptionKind::BasemapLayer);
    }
    if (!HasObjectOption(layer, OptionKind::WrappedBasemapLayer)) return false;
    MarkObjectOption(layer, OptionKind::WrappedBasemapLayer);
    return true;
}

bool CConverterBase::HasLayerExtension(IUnknown* layer) {
    constexpr int32_t kExcludingKind = 1;
    const auto extension = FindExtension<ILayerExclusionExtension>(layer);
    const auto exclusion =
        extension && extension->Kind() == kExcludingKind ? extension->Exclusion() : nullptr;
    // A missing extension, another kind or a missing exclusion all give false.
    return exclusion && exclusion->State() == 0;
}

bool CConverterBase::ResolveRendererSymbolSource(IUnknown* layer, IUnknown* symbol) {
    const auto rendered = Query<IRenderedLayer>(layer);
    const auto text = Query<IFormattedTextSymbol>(symbol);
    if (!rendered || !text || !Answers<ISequenceNumberRenderer>(rendered->Renderer())) return false;
    const auto background = Query<IMarkerTextBackground>(text->Background());
    return background && background->MarkerSymbol();
}

}  // namespace mapweave
