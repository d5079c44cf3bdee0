#pragma once

#include "layers/FeatureLayerConverterBase.h"
#include "layers/LayerConverter.h"
#include "model/older/layers.h"

struct IAnnotationDrawGeometry;
struct IAnnotationSubstitution;
struct ICIMAnnotationLayer;
struct ICIMDisplayEffect;
struct ICIMDisplayRuleList;
struct ICIMFeatureLayerDefinition;
struct ICIMRenderedLayer;
struct ITrackingRule;
struct ITrackingRules;
struct IWorkspace;

namespace mapweave {

// Converts plain, tracking and image-service feature layers, annotation layers and dimension layers; also
// the placement properties of a label class that come by themselves.
class FeatureLayerConverter : public LayerConverter<IFeatureLayer, CFeatureLayerConverterBase> {
public:
    static constexpr CLSID kClassID = CLSID_FeatureLayerConverter;
    static constexpr TextView kClassName = u"FeatureLayerConverter";

    FeatureLayerConverter() : LayerConverter(kClassName, {.withoutKind = S_OK}) {}

    String GetDisplayName() const override { return u"Olvan Feature Layer Converter"; }

private:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    HRESULT BuildLayer(IFeatureLayer* layer, Ref<ICIMDefinition>& definition) override;
    bool IsReusable() const override { return true; }

    void ConvertContentOfKind(IFeatureLayer* layer, ICIMDefinition* definition);

    // Copies features that would be lost with their document into the target's workspace, and points the
    // source layer to the copy.
    HRESULT MaterializeDataSource(IFeatureLayer* layer) const;

    // FeatureLayerNotices.cpp
    void CheckLayerState(ILayer* layer);
    void ReportTimeData(ILayer* layer);
    void ReportSymbolLevelReasons(ILayer* layer, ICIMDefinition* definition);

    // FeatureLayerData.cpp
    void ConvertLayerBasics(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition);
    void ConvertFeatureTable(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition);
    HRESULT ConvertFeatureTemplates(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition) const;
    void RegisterLocationReferencing(IFeatureClass* features) const;

    // FeatureLayerSymbology.cpp
    void ConvertFeatureLayerSymbology(IRenderedLayer* layer, ICIMRenderedLayer* definition);
    void ConvertSelectionProperties(IRenderedLayer* layer, ICIMRenderedLayer* definition);
    void ConvertRelatedData(IFeatureRenderer* renderer, ICIMRenderedLayer* definition) const;

    // TrackingLayers.cpp
    void ConvertTrackingLayerSymbology(IRenderedLayer* layer, ICIMRenderedLayer* definition);
    void ConvertTrackingLabel(IRenderedLayer* layer, ICIMRenderedLayer* definition);
    void ConvertTrackingRules(ITrackingRules* rules, ICIMDisplayRuleList* list);
    Ref<ICIMDisplayEffect> ConvertTrackingEffect(ITrackingRule* rule);

    // AnnotationLayers.cpp
    void ConvertAnnotationLayerProperties(IFeatureLayer* layer, ICIMAnnotationLayer* definition);
    void ConvertDrawGeometry(IAnnotationDrawGeometry* source, ICIMAnnotationLayer* definition);
    void ConvertSubstitution(IAnnotationSubstitution* source, ICIMAnnotationLayer* definition);

    // FeatureServiceFields.cpp. It rewrites what the other steps wrote, so it comes after them.
    static void ConvertFeatureServiceConnection(IFeatureLayer* layer, ICIMFeatureLayerDefinition* definition);
};

}  // namespace mapweave
