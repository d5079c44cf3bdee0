/*
 * Adds results to the user's report about a layer's state, its time data and the reasons that
 * stand against its symbol levels. CheckLayerState looks at the source layer before the definition
 * is created, while the other two methods run after the conversion, when the finished definition
 * can be examined. They return nothing, so their caller goes on in the same way whatever they
 * find.
 */
#include <set>

#include "layers/FeatureLayerConverter.h"
#include "model/older/feature_layers.h"
#include "model/older/maps.h"
#include "model/older/time.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/OptimizedDrawing.h"

// What the user is told about a feature layer. None of it stops the conversion.
namespace mapweave {
namespace {

using Mirel::DrawingReason;

// A reason without a pair here is dropped silently, since CodeOf gives None for it and the report
// skips that code.
constexpr std::pair<DrawingReason, ResultCode> kReasonCodes[] = {
    {DrawingReason::FillEffect, ResultCode::LevelsWithFillEffect},
    {DrawingReason::TransparentColor, ResultCode::LevelsWithTransparentColor},
    {DrawingReason::PictureMarker, ResultCode::LevelsWithPictureMarker},
    {DrawingReason::CharacterMarker, ResultCode::LevelsWithCharacterMarker},
    {DrawingReason::NonSimpleFill, ResultCode::LevelsWithNonSimpleFill},
    {DrawingReason::MarkerHalo, ResultCode::LevelsWithMarkerHalo},
    {DrawingReason::TextSymbol, ResultCode::LevelsWithTextSymbol},
    {DrawingReason::TransparentGraphic, ResultCode::LevelsWithTransparentGraphic},
    {DrawingReason::BackdropEffect, ResultCode::LevelsWithBackdropEffect},
    {DrawingReason::Callout, ResultCode::LevelsWithCallout},
    {DrawingReason::SymbolParameters, ResultCode::LevelsWithSymbolParameters},
    {DrawingReason::FieldTransparency, ResultCode::LevelsWithFieldTransparency},
    {DrawingReason::FeatureMasking, ResultCode::LevelsWithFeatureMasking},
};

ResultCode CodeOf(DrawingReason reason) {
    for (const auto& [known, code] : kReasonCodes) {
        if (known == reason) return code;
    }
    return ResultCode::None;
}

}  // namespace

void FeatureLayerConverter::CheckLayerState(ILayer* layer) {
    if (!ArePrepareResultsEnabled()) return;
    // Each extension that shows hatches adds its own result, so two of them on one layer give two
    // entries.
    for (const auto& hatches : ExtensionHelper::FindExtensions<IRouteHatchExtension>(layer)) {
        if (hatches->ShowHatches()) AddPrepareResult(ResultCode::RouteHatchesNotSupported, nullptr, layer);
    }
    if (GetMapContextObject() && ResultUtil::IsLayerDataBeingEdited(layer)) {
        AddPrepareResult(ResultCode::WorkspaceBeingEdited, nullptr, layer);
    }
}

void FeatureLayerConverter::ReportTimeData(ILayer* layer) {
    const auto time = Query<ITimeData>(layer);
    if (time && time->TimeEnabled() && GetMapContextObject()) {
        AddPrepareResult(ResultCode::TimeData, nullptr, layer);
    }
}

void FeatureLayerConverter::ReportSymbolLevelReasons(ILayer* layer, ICIMDefinition* definition) {
    if (!layer || !definition || !ArePrepareResultsEnabled()) return;
    // Needs the context that BuildLayer creates. A layer that does not use symbol levels leaves
    // here, before the costlier look at its symbols.
    if (!m_layerContext || !m_layerContext->GetUseSymbolLevels()) return;

    if (GetLayerTransparency(layer, false) > 0) {
        AddPrepareResult(ResultCode::LevelsWithLayerTransparency, nullptr, layer);
    }

    std::vector<Mirel::sReasonDef> reasons;
    Mirel::CanUseOptimizedSymbolLayerDrawing(definition, m_manager, reasons);
    std::set<IUnknown*> withTransparentColor;
    for (const auto& reason : reasons) {
        const ResultCode code = CodeOf(reason.reason);
        // Only transparent color is limited to one entry per layer; two such reasons and two halo
        // reasons for the same layer give three results. The first test keeps other reasons out of
        // the set. Layers are compared by Identity because, in COM, pointers to different
        // interfaces of one object may differ.
        const bool repeated = code == ResultCode::LevelsWithTransparentColor &&
                              !withTransparentColor.insert(Identity(reason.layer)).second;
        if (code != ResultCode::None && !repeated)
            AddPrepareResult(code, reason.map, reason.layer, reason.part);
    }
}

}  // namespace mapweave
