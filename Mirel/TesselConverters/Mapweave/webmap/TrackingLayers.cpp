/*
 * Builds a tracking layer from a feature class and a layer definition. The renderers for events,
 * track lines and latest observations are read first, then set on one tracking renderer, which
 * gets its age classes before it is attached to the layer with the features. The caller's layer is
 * assigned at the very end, so any failure leaves it as it was.
 */
#include "model/older/aging.h"
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/renderers.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"
#include "webmap/TrackAging.h"

namespace mapweave {

HRESULT JSONDeserializerWebMap::ToTrackingLayer(IFeatureClass* features, IJSONObject* definition,
                                                IJSONObject* description, Ref<IRenderedLayer>& layer) {
    if (!features || !IsTrackingLayerDefinition(definition)) return E_FAIL;
    const auto drawing = json::ObjectOf(definition, u"drawingInfo");
    Ref<IFeatureRenderer> events, lines, latest;
    // Only the event renderer is read with the SQL syntax of the features; the other two get none.
    RETURN_IF_FAILED(
        ReadTrackRenderer(json::ObjectOf(drawing, u"renderer"), SQLSyntaxOf(features), features, events));
    RETURN_IF_FAILED(
        ReadTrackRenderer(json::ObjectOf(drawing, u"trackLinesRenderer"), nullptr, features, lines));
    RETURN_IF_FAILED(
        ReadTrackRenderer(json::ObjectOf(drawing, u"latestObservationRenderer"), nullptr, features, latest));

    const auto made = Create<TrackingFeatureLayer>();
    const auto tracking = Query<ITrackingLayer>(made);
    if (!tracking) return E_FAIL;
    tracking->SetBeingFilled(true);
    // The new layer's own renderer is used if it can show tracks. One created here reaches the
    // layer only through AttachFeatures below.
    auto renderer = Query<ITrackingRenderer>(made->Renderer());
    if (!renderer) renderer = Create<TrackingRenderer>();
    const auto display = Query<ILatestObservationRenderer>(renderer);
    if (!display) return E_FAIL;

    renderer->SetEventRenderer(events);
    // Null means that the definition has no such renderer, and the switch for showing it is then
    // left alone.
    if (lines) {
        Query<ITrackLineRenderer>(renderer)->SetTrackLineRenderer(lines);
        display->SetShowTrackLines(true);
    }
    if (latest) {
        display->SetLatestRenderer(latest);
        display->SetShowLatest(true);
    }
    // Must follow SetEventRenderer, since the aging code reads the event renderer back from the
    // tracking renderer.
    ApplyObservationAger(features->ShapeType(), renderer, json::ObjectOf(drawing, u"observationAger"),
                         m_timeStepInterval, m_timeStepUnits, events);
    if (const auto shown = Query<ITrackingDisplay>(made)) shown->SetTrackingDisplayFlag(true);

    AttachFeatures(made, features, Query<IFeatureRenderer>(renderer), definition, description);
    tracking->SetBeingFilled(false);
    layer = made;
    return S_OK;
}

HRESULT JSONDeserializerWebMap::ReadTrackRenderer(IJSONObject* json, ISQLSyntax* syntax,
                                                  IFeatureClass* features, Ref<IFeatureRenderer>& renderer) {
    // A missing renderer is no error: the result stays null and the caller tests for it.
    if (!json) return S_OK;
    RETURN_IF_FAILED(ToIFeatureRendererEx(json, syntax, renderer.Put()));
    return FixServiceLayerRendererFields(features, renderer);
}

}  // namespace mapweave
