#pragma once

#include "framework/ObjectConverter.h"
#include "framework/Resources.h"
#include "layout/ElementMaker.h"
#include "model/cim/symbols.h"
#include "model/library/layout.h"
#include "model/older/layout.h"
#include "model/older/maps.h"

struct ICIMDatedSurround;
struct ICIMLegend;
struct ICIMLegendItem;
struct ICIMMapSurround;
struct ICIMMarkerSurround;
struct ICIMNestedStyleLegendItem;
struct ICIMScaleBar;
struct IFeatureClass;
struct IFileLayerFrame;
struct ILayerFrame;
struct ILegend;
struct ILegendFormat;
struct ILegendItem;
struct IMapGrid;
struct IMarkerSurround;
struct IMELayer;
struct IMELayerContainer;
struct INestedStyleLegendItem;
struct IProjectedCoordinateSystem;
struct IScaleBar;
struct IStyledDatedFrame;
struct IStyledTextLineFrame;

namespace mapweave {

// The conversion of the elements of one page layout, those in its groups included.
struct LayoutElementState {
    struct Surround {
        Ref<ICIMMapSurround> converted;
        Ref<IMap> map;  // of the map frame that it belongs to; null without one
    };

    struct MapFrame {
        Ref<ICIMMapFrame> converted;
        Ref<IMap> map;
    };

    struct ScaleText {
        Ref<IMapSurroundFrame> frame;
        Ref<ICIMElement> group;  // the converted group that held it; null on the page itself
    };

    Ref<IPageLayout> layout;
    PageContext page;
    NamedElementLists names;

    // For the passes that follow the loop, in its order.
    std::vector<Surround> surrounds;
    std::vector<MapFrame> mapFrames;
    std::vector<ScaleText> scaleTexts;

    // Whose members the loop converts at present; null for the page's own elements.
    Ref<ICIMElement> group;

    // Of every map frame on the page, those in groups too, known before the loop.
    std::vector<Ref<IMap>> framedMaps;

    // Whether the conversion's work ran out, after which no element more is converted.
    bool spent = false;
};

// Converts a page layout, and also a marker surround, scale bar, legend item or map grid by itself.
// Unless it says otherwise, an operation that makes something gives null when it cannot.
class LayoutConverter : public ObjectConverter<CConverterBase, ILayoutConverter> {
public:
    static constexpr CLSID kClassID = CLSID_LayoutConverter;
    static constexpr TextView kClassName = u"LayoutConverter";

    LayoutConverter() : ObjectConverter(kClassName) {}

    HRESULT SetMapPropertySet(IPropertySet* maps) override;

    void GetErrorText(IUnknown* object, HRESULT error) override;
    String GetDisplayName() const override { return u"Olvan Layout Converter"; }

protected:
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;

private:
    Ref<IUnknown> ConvertLayoutPart(IUnknown* source);
    Ref<ICIMLayout> ConvertPageLayout(IPageLayout* layout);
    void ChooseLayoutName(IPageLayout* layout);
    void AttachLayoutContext(ICIMLayout* converted);
    void CheckPageLayout(IPageLayout* layout);
    void StoreLayoutDefinition(ICIMDefinition* definition);

    // A result about the CIM layout that is being built.
    // `names` is for a message that names what it is about.
    void ReportOnLayout(ResultCode code, const Variant& names = {});
    Ref<ICIMSymbolReference> ConvertSymbol(IUnknown* symbol) {
        return ConvertSubObject(symbol, m_symbolConverter);
    }

    // Pages.cpp
    static void ConvertPage(IPageLayout* layout, ICIMLayout* converted);
    void ConvertPageSeries(IPageLayout* layout, ICIMLayout* converted);

    // MapLookup.cpp. A URI is empty when the map or layer was not converted.
    String FindMapKey(IUnknown* map) const;
    Ref<IMELayerContainer> FindConvertedMap(IMap* map) const;
    String FindLayerURI(IMap* map, ILayer* layer) const;

    // LayoutElements.cpp
    // False where the conversion's work ran out.
    bool ConvertElements(IPageLayout* layout, ICIMLayout* converted);
    void ConvertLayoutElements(std::span<const Ref<IElement>> elements, IArrayOfCIMElement* target,
                               LayoutElementState& state);
    Ref<ICIMElement> RouteElement(IElement* element, LayoutElementState& state);
    Ref<ICIMElement> ConvertGraphicElement(IElement* element, LayoutElementState& state);
    Ref<ICIMElement> ConvertFrameElement(IElement* element, LayoutElementState& state);
    Ref<ICIMElement> ConvertGroupElement(IElement* element, LayoutElementState& state);
    void ReportDroppedElement(const CLSID& classID);

    // MapFrames.cpp
    Ref<ICIMElement> ConvertMapFrameElement(IElement* element, LayoutElementState& state);
    Ref<ICIMFrameExtentOptions> ConvertExtentOptions(IMap* map) const;
    Ref<ICIMExtentIndicator> ConvertExtentIndicator(IExtentIndicator* indicator) const;

    // MapGrids.cpp and OverlayGrids.cpp. Each of the five kinds takes a grid of that kind; the map, the
    // coordinate system and the unit may be null. `place` counts the grids of a frame from 1.
    Ref<ICIMMapGrid> ConvertLoneGrid(IMapGrid* grid);
    void ConvertMapGrids(IMapFrame* frame, ILinearUnit* pageUnit, ICIMMapFrame* converted);
    Ref<ICIMMapGrid> ConvertFramedGrid(IMapGrid* grid, int32_t place, IMap* map, ILinearUnit* pageUnit,
                                       ICIMMapFrame* frame);
    Ref<ICIMMapGrid> ConvertMapGridBase(IMapGrid* grid, const CLSID& cimClass);
    Ref<ICIMMapGrid> ConvertGraticule(IMapGrid* grid, ISpatialReference* reference, ILinearUnit* pageUnit);
    Ref<ICIMMapGrid> ConvertMeasuredGrid(IMapGrid* grid, IProjectedCoordinateSystem* system,
                                         ILinearUnit* pageUnit, IMap* map);
    Ref<ICIMMapGrid> ConvertIndexGrid(IMapGrid* grid, ILinearUnit* pageUnit);
    Ref<ICIMMapGrid> ConvertReferenceGrid(IMapGrid* grid, ISpatialReference* reference, ILinearUnit* pageUnit,
                                          IMap* map);
    Ref<ICIMMapGrid> ConvertOverlayGrid(IMapGrid* grid, int32_t place, ILinearUnit* pageUnit,
                                        ICIMMapFrame* frame);
    Ref<IMELayer> AddGridLinesLayer(IMapGrid* grid, int32_t place, IFeatureClass* featureClass,
                                    IMELayerContainer* map, ICIMMapFrame* frame);
    void ReportGridLoss(ResultCode code, StringID message);

    // Surrounds.cpp
    Ref<ICIMElement> ConvertMapSurroundFrame(IElement* element, LayoutElementState& state);
    Ref<ICIMMapSurround> CreateSurround(IMapSurroundFrame* frame);
    void ConvertMarkerSurround(IPageLayout* layout, IMarkerSurround* surround, ICIMMarkerSurround* converted);

    // ScaleBars.cpp
    Ref<ICIMMapSurround> ConvertScaleBar(IScaleBar* bar);
    Ref<ICIMScaleBar> CreateScaleBarOfFamily(IScaleBar* bar);
    void ConvertScaleBarProperties(IScaleBar* bar, ICIMScaleBar* converted);

    // Legends.cpp and LegendItems.cpp
    Ref<ICIMMapSurround> ConvertLegend(ILegend* legend);
    void ConvertLegendFormat(ILegendFormat* format, ICIMLegend* converted);
    void ConvertLegendItems(ILegend* legend, ICIMLegend* converted);
    Ref<ICIMLegendItem> ConvertLegendItem(ILegendItem* item);
    void ConvertNestedStyleLegendItem(INestedStyleLegendItem* item, ICIMNestedStyleLegendItem* converted);
    void ConvertLegendItemCommon(ILegendItem* item, IMap* map, ICIMLegendItem* converted);

    // OtherSurrounds.cpp
    Ref<ICIMMapSurround> ConvertOtherSurround(IMapSurroundFrame* frame);
    Ref<ICIMMapSurround> ConvertDatedSurround(IExtendedSurroundFrame* frame);
    void ConvertDatedStyle(IStyledDatedFrame* frame, ICIMDatedSurround* converted);
    Ref<ICIMMapSurround> ConvertTextLineSurround(IStyledTextLineFrame* frame);
    Ref<ICIMMapSurround> ConvertFileLayerSurround(IFileLayerFrame* frame, IMap* map) const;
    Ref<ICIMMapSurround> ConvertLayerSurround(ILayerFrame* frame, IMap* map) const;

    // SurroundLinks.cpp
    void ResolveMapFrameReferences(const LayoutElementState& state, IArrayOfCIMElement* target);
    Ref<ICIMElement> FindMapFrameOf(IMap* map, const LayoutElementState& state) const;
    bool WillFindMapFrameOf(IMapSurroundFrame* scaleText, const LayoutElementState& state) const;
    Ref<ICIMElement> ConvertScaleText(IMapSurroundFrame* frame, const LayoutElementState& state) const;
    void SetLegendExcludedLayers(const LayoutElementState& state) const;

    // All of these outlast a Reset.
    Ref<IConverterContextLayout> m_layoutContext;  // holds the CIM layout
    Ref<IPropertySet> m_maps;
    Ref<IObjectConverter> m_symbolConverter;
    ElementMaker m_maker{*this};
    bool m_workSpent = false;  // by the page layout that is being converted
};

// The map of the map frame that a surround belongs to; null without one.
Ref<IMap> MapOfSurroundFrame(IMapSurroundFrame* frame);

// The map that the surround itself names; null without one.
Ref<IMap> MapOfSurround(IUnknown* surround);

}  // namespace mapweave
