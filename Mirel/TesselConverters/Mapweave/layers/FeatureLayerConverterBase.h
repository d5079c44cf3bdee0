#pragma once

#include "layers/LayerConverterBase.h"

struct ICIMClassBreakList;
struct ICIMFeatureLayerDefinition;
struct ICIMHTMLPopupInfo;
struct ICIMIntegerList;
struct ICIMLabelClassArray;
struct ICIMRenderer;
struct ICIMUniqueValueClass;
struct ICIMUniqueValueGroupList;
struct ILabelClass;
struct IChartRenderer;
struct IClassBreaksRenderer;
struct IDotDensityRenderer;
struct IFeatureRenderer;
struct IHTMLPopupInfo;
struct ILabelClassCollection;
struct ILongArray;
struct IProportionalSymbolRenderer;
struct IRendererLegendClass;
struct IRepresentationRenderer;
struct ISimpleRenderer;
struct ISymbol;
struct IUniqueValueRenderer;
enum class olvanGeometryType : int32_t;

namespace mapweave {

// What the converters of anything with a feature renderer share. The base is virtual, so that a converter can
// be a raster layer converter as well and still have one state.
class CFeatureLayerConverterBase : public virtual CLayerConverterBase {
public:
    HRESULT Reset() override;

    // Null without a source.
    static Ref<ICIMHTMLPopupInfo> ConvertHTMLPopupInfo(IHTMLPopupInfo* popup);
    static Ref<ICIMIntegerList> CreateCIMIntegerList(ILongArray* integers);

    static HRESULT ConvertPopup(IUnknown* layer, ICIMFeatureLayerDefinition* definition);
    static void ConvertLinkField(IUnknown* layer, ICIMFeatureLayerDefinition* definition);
    static HRESULT ConvertTimeDefinitions(IUnknown* layer, IUnknown* definition);
    static void ConvertPageDefinition(IUnknown* layer, IUnknown* definition);

    // Null when nothing comes of it. With `collectLevels` the symbol's map levels go into the layer context.
    Ref<ICIMSymbolReference> ConvertSymbol(IUnknown* symbol, bool collectLevels);

    // Appends to `target`. E_POINTER when a list is missing.
    HRESULT ConvertLabelClasses(ILabelClassCollection* source, ICIMLabelClassArray* target,
                                olvanGeometryType shape);

    // Says of each class of `source` that it was dropped, since a layer without a renderer keeps no labels.
    void ReportLabelClassesWithoutRenderer(ILabelClassCollection* source);

    // RendererDispatch.cpp

    // E_INVALIDARG for a missing or refused renderer, E_FAIL when nothing comes of it. `layer` may be null.
    HRESULT ConvertFeatureRenderer(IFeatureLayer* layer, IFeatureRenderer* renderer,
                                   Ref<ICIMRenderer>& result);

private:
    // Named as a class without a symbol is: by its name in quotes, else by its place (from 0).
    void ReportDroppedLabelClass(ResultCode code, ILabelClass* labelClass, int32_t place);

    // By the symbol converter, within this layer's contexts.
    Ref<IUnknown> ConvertInLayer(IUnknown* source, bool collectLevels);

    Ref<ICIMRenderer> ConvertByKind(IFeatureLayer* layer, IFeatureRenderer* renderer);
    void SetSymbolUnderTest(IFeatureLayer* layer, ISymbol* symbol);
    bool SymbolMatchesGeometry(IFeatureLayer* layer) const;

    // The builders give null for no renderer and for one that they cannot convert.

    // UniqueValueRenderers.cpp
    using ClassesByLegendIndex = std::vector<std::vector<Ref<ICIMUniqueValueClass>>>;
    Ref<ICIMRenderer> ConvertSimpleRenderer(IFeatureLayer* layer, ISimpleRenderer* renderer);
    Ref<ICIMRenderer> ConvertUniqueValueRenderer(IFeatureLayer* layer, IUniqueValueRenderer* renderer);
    ClassesByLegendIndex ConvertUniqueValueGroups(IUniqueValueRenderer* renderer,
                                                  ICIMUniqueValueGroupList* groups, bool useDefault,
                                                  std::vector<ClassWithoutSymbol>& bare);
    // Without a symbol when that does not convert.
    Ref<ICIMUniqueValueClass> ConvertUniqueValueClass(IRendererLegendClass* legendClass);
    static void ConvertUniqueValues(IFeatureLayer* layer, IUniqueValueRenderer* renderer,
                                    const ClassesByLegendIndex& classes);

    // QuantityRenderers.cpp
    Ref<ICIMRenderer> ConvertClassBreaksRenderer(IFeatureLayer* layer, IClassBreaksRenderer* renderer);
    bool ConvertClassBreaks(IClassBreaksRenderer* renderer, ICIMClassBreakList* breaks,
                            std::vector<ClassWithoutSymbol>& bare);
    Ref<ICIMRenderer> ConvertProportionalSymbolRenderer(IFeatureLayer* layer,
                                                        IProportionalSymbolRenderer* renderer);
    void CheckProportionalUnits(IFeatureLayer* layer, IProportionalSymbolRenderer* renderer);

    // Both do nothing unless the renderers on both sides have such settings.
    static void ConvertNormalization(IUnknown* renderer, IUnknown* cimRenderer, IFeatureLayer* layer);
    void ConvertDataExclusion(IUnknown* renderer, IUnknown* cimRenderer);

    // RepresentationRenderers.cpp
    Ref<ICIMRenderer> ConvertRepresentationRenderer(IRepresentationRenderer* renderer);

    // ChartRenderers.cpp
    Ref<ICIMRenderer> ConvertDotDensityRenderer(IDotDensityRenderer* renderer);
    Ref<ICIMRenderer> ConvertChartRenderer(IFeatureLayer* layer, IChartRenderer* renderer);

    Ref<IObjectConverter> m_symbolConverter;

    // Of the renderer being converted; it has to suit the layer's shapes.
    Ref<IUnknown> m_symbolUnderTest;
};

}  // namespace mapweave
