#pragma once

#include <map>

#include "framework/ObjectConverter.h"
#include "model/cim/symbols.h"
#include "model/library/symbology.h"
#include "model/older/symbols.h"

struct ICIM3DMarker;
struct ICIMChartMarker;
struct ICIMObjectMarker3D;
struct IFontDescription;
struct IFontInfoResolver;
struct IFrameDecoration;

namespace mapweave {

enum class SymbolKind { Point, Line, Polygon, Text };

// Turns a symbol, frame decoration or text background into a CIM symbol reference or callout.
//
// A builder, Convert...Symbol(source, reference), appends its layers to the symbol that the reference holds
// and makes that symbol when there is none. That is how a fill's outline and the layers of a multi-layer
// symbol end up in one CIM symbol. A source seen as IUnknown may be of several kinds.
class SymbolConverter : public ObjectConverter<CConverterBase, I3DMarkerSymbolLayerConverter> {
public:
    static constexpr CLSID kClassID = CLSID_SymbolConverter;
    static constexpr TextView kClassName = u"SymbolConverter";

    SymbolConverter();
    ~SymbolConverter() override;

    HRESULT Reset() override;
    void GetErrorText(IUnknown* object, HRESULT error) override;
    String GetDisplayName() const override { return u"Olvan Symbol Converter"; }

    HRESULT GetDefaultMarker3DPictureUrl(BSTR* url) override;

private:
    // What the symbol being converted hands on to its layers.
    struct SymbolState {
        int32_t mapLevel = -1;
        double markerAngle = 0;
        double haloSize = 0;
        Ref<IMask> haloMask;
        Ref<IUnknown> textBackgroundObject;  // the source, while the marker behind its text is converted
    };

    enum class LineMarks { Template, Decoration };

    // What every new symbol layer starts with.
    struct LayerFlags {
        bool visible = true;
        bool locked = false;
    };

    // What the layer asks of the top-level symbol.
    struct LayerDemands {
        bool useSymbolLevels = false;
        bool collectMapLevels = false;
        bool rendererAxisFlag1 = false;
        bool rendererAxisFlag2 = false;
    };

    // SymbolConverter.cpp
    HRESULT Accepts(const ConversionRequest& request) override;
    HRESULT Run(const ConversionRequest& request, Ref<IUnknown>& result) override;
    HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) override;
    static bool IsAcceptedClass(IUnknown* object);
    void ForgetLastSymbol();

    // SymbolDispatch.cpp. A top-level symbol brings its own map level; any other keeps that of its owner.
    HRESULT ConvertSymbol(ISymbol* symbol, ICIMSymbolReference* reference);
    HRESULT ConvertByFamily(ISymbol* symbol, ICIMSymbolReference* reference);
    HRESULT ConvertMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference, bool topLevel);
    HRESULT ConvertLineSymbol(ILineSymbol* line, ICIMSymbolReference* reference, bool topLevel);
    HRESULT ConvertFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference, bool topLevel);
    HRESULT EnterFamily(IUnknown* symbol, ICIMSymbolReference* reference, bool topLevel);
    void BeginSymbol(ISymbol* symbol, ICIMSymbolReference* reference);
    bool IsLayerMarkedForSnapping() const;
    void ReadLayerDemands();
    void ReadRendererAxisFlags(ILayer* layer);
    void HandOverMapLevels(ICIMSymbolReference* reference);

    // Through the whole dispatch, with a state of its own; null when nothing comes of it.
    Ref<ICIMSymbol> ConvertNestedSymbol(IUnknown* symbol);
    Ref<ICIMSymbolReference> ConvertNestedReference(IUnknown* symbol);

    // Through the family's entry alone, as a part of the current symbol; null when nothing comes of it.
    Ref<ICIMPointSymbol> ConvertMarkerPart(IMarkerSymbol* marker, bool topLevel);
    Ref<ICIMLineSymbol> ConvertLinePart(ILineSymbol* line);
    Ref<ICIMPolygonSymbol> ConvertFillPart(IFillSymbol* fill);

    // SymbolAssembly.cpp. The reference and the source may be null.
    Ref<ICIMSymbol> GetOrCreateCIMSymbol(ICIMSymbolReference* reference, IUnknown* source, SymbolKind kind);
    void InitSymbolLayer(ICIMSymbolLayer* layer) const;
    void NameSymbolLayer(ICIMSymbolLayer* layer);

    // Names the layer and appends it; E_FAIL without a layer, or without a symbol that has layers.
    HRESULT AppendLayer(ICIMSymbol* symbol, ICIMSymbolLayer* layer);

    Ref<ICIMColor> ConvertColorWithTransparency(IColor* color);
    void PrepareSymbolState(IUnknown* symbol);
    Ref<ILayer> GetContextLayer() const;
    Ref<IFontDescription> DescribeFont(IFont* font);

    // Gives a layer of a multi-layer symbol its visibility and lock.
    LayerFlags FlagsOfLayer(IUnknown* symbol, int32_t index) const;

    // SymbolReports.cpp. A missing map or layer is taken from the contexts.
    void AddSymbolPrepareResult(ResultCode code, IUnknown* object1, IUnknown* object2 = nullptr,
                                IUnknown* object3 = nullptr, IMap* map = nullptr, ILayer* layer = nullptr);
    void ReportSymbolResult(IUnknown* symbol, ResultCode code);
    void ReportUnconvertedSymbol(IUnknown* symbol);
    HRESULT ReportUnknownKind(IUnknown* symbol);
    HRESULT RefuseTooDeep(IUnknown* symbol);
    void ReportMarkerRotationOption(IMarkerSymbol* marker);
    bool IsAnnotationContext(Ref<IUnknown>* annotation = nullptr) const;
    SymbolUse CurrentUse() const;

    // LineSymbols.cpp
    HRESULT ConvertSimpleLineSymbol(ISimpleLineSymbol* line, ICIMSymbolReference* reference);
    HRESULT ConvertSimpleLine3DSymbol(ILineSymbol* line, ICIMSymbolReference* reference);
    HRESULT ConvertCartographicLineSymbol(ICartographicLineSymbol* line, ICIMSymbolReference* reference);
    HRESULT ConvertHashLineSymbol(IHashLineSymbol* line, ICIMSymbolReference* reference);
    HRESULT ConvertMarkerLineSymbol(IMarkerLineSymbol* line, ICIMSymbolReference* reference);

    // Strokes.cpp. The symbol is a line or a simple marker; width and colour are its own unless given.
    Ref<ICIMSolidStroke> CreateStrokeFromLineSymbol(IUnknown* symbol, std::optional<double> width = {},
                                                    ICIMColor* color = nullptr);
    void ApplyLineSymbolToStroke(IUnknown* symbol, ICIMStroke* stroke,
                                 std::optional<double> width = {}) const;
    void ApplySimpleLineStyleEffect(IUnknown* symbol, ICIMSymbolLayer* layer) const;
    double DrawnWidth(double width) const;  // on whole pixels while m_snapToPixels is set

    // MultiLayerLines.cpp
    HRESULT ConvertMultiLayerLineSymbol(IMultiLayerLineSymbol* line, ICIMSymbolReference* reference,
                                        bool topLevel);

    // LineMarkers.cpp. Each is null when the line has no such markers.
    Ref<ICIMMarker> ConvertLineMarkerLayer(ILineSymbol* line, LineMarks marks);
    Ref<ICIMMarker> BuildTemplateMarker(ILineSymbol* line);
    Ref<ICIMMarker> BuildDecorationMarker(ILineSymbol* line);
    Ref<ICIMMarker> ConvertMarkerForLine(IUnknown* carrier);
    void AddLineMarkerLayers(IUnknown* carrier, ICIMSymbol* symbol);
    Ref<ICIMMarkerPlacement> CreateDecorationPlacement(ILineSymbol* line,
                                                       ISimpleLineDecorationElement* element) const;

    // FillSymbols.cpp
    HRESULT ConvertSimpleFillSymbol(ISimpleFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertGradientFillSymbol(IGradientFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertLineFillSymbol(ILineFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertColorSymbol(IFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertMultiLayerFillSymbol(IMultiLayerFillSymbol* fill, ICIMSymbolReference* reference,
                                        bool topLevel);
    HRESULT ConvertDotDensityFillSymbol(IDotDensityFillSymbol* fill, ICIMSymbolReference* reference);
    void ConvertFillOutline(IFillSymbol* fill, ICIMSymbolReference* reference);

    // Initialises, names and appends the layer. A layer that could not be made is no failure.
    HRESULT AppendFillLayer(ICIMSymbol* symbol, ICIMSymbolLayer* layer);

    // In the colour of a fill or marker; in the background colour of a picture fill.
    Ref<ICIMSolidFill> CreateSolidFillLayer(IUnknown* symbol);

    // MarkerSymbols.cpp
    HRESULT ConvertSimpleMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference);
    HRESULT ConvertCharacterMarkerSymbol(ICharacterMarkerSymbol* marker, ICIMSymbolReference* reference);
    HRESULT ConvertMultiLayerMarkerSymbol(IMultiLayerMarkerSymbol* marker, ICIMSymbolReference* reference,
                                          bool topLevel);
    Ref<ICIMCharacterMarker> CreateCharacterMarker(IMarkerSymbol* marker, IFont* font,
                                                   int32_t characterIndex);
    void ApplyPointSymbolSettings(IMarkerSymbol* marker, ICIMPointSymbol* symbol);
    bool LayerVariesSize() const;

    // MarkerProperties.cpp
    void ApplyMarkerProperties(IUnknown* symbol, ICIMMarker* marker);
    double GetMarkerSize(IUnknown* symbol);
    double GetMarkerAngle(IUnknown* symbol) const;

    // VectorMarkers.cpp
    Ref<ICIMVectorMarker> CreateVectorMarker(IUnknown* symbol);
    void FillVectorMarker(IUnknown* symbol, ICIMVectorMarker* marker);
    void BuildMarkerGraphic(IUnknown* symbol, ICIMMarkerGraphic* graphic);
    Ref<IGeometry> CreateGraphicGeometry(IUnknown* symbol);
    Ref<ICIMSymbol> CreateGraphicSymbol(IUnknown* symbol);
    Ref<ICIMSymbol> CreateSimpleMarkerGraphicSymbol(ISimpleMarkerSymbol* marker);

    // PictureMarkers.cpp. The symbol is a picture marker, fill or line.
    HRESULT ConvertPictureMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference);
    Ref<ICIMMarker> ConvertPictureToMarker(IUnknown* symbol);
    Ref<ICIMVectorMarker> ConvertEmfToVectorMarker(IUnknown* symbol, int32_t metafile);
    Ref<ICIMPictureMarker> CreatePictureMarker(IUnknown* symbol);
    void ApplyPictureColorSubstitutions(IUnknown* symbol, ICIMSymbolLayer* layer);
    bool PictureNeedsBackgroundLayer(IUnknown* symbol);
    Ref<ICIMSymbolLayer> CreatePictureBackgroundLayer(IUnknown* symbol);

    // PictureFills.cpp: fills that repeat a marker, a picture or a texture.
    HRESULT ConvertMarkerFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertPictureFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference);
    HRESULT ConvertTextureFillSymbol(IFillSymbol* fill, ICIMSymbolReference* reference);
    Ref<ICIMSymbolLayer> CreatePictureFillLayer(IUnknown* symbol);
    Ref<ICIMMarker> CreateMarkerPatternLayer(IUnknown* symbol);
    Ref<ICIMPointSymbol> CreatePicturePointSymbol(IUnknown* symbol);
    Ref<ICIMPictureFill> CreatePictureFill(IUnknown* symbol);
    HRESULT FillPictureFillFromPicture(IUnknown* symbol, ICIMPictureFill* fill);
    HRESULT FillPictureFillFromTexture(IUnknown* symbol, ICIMPictureFill* fill);
    void CheckPictureReferenceScale(IUnknown* symbol);

    // PictureLines.cpp
    HRESULT ConvertPictureLineSymbol(IPictureLineSymbol* line, ICIMSymbolReference* reference);
    HRESULT ConvertTextureLineSymbol(ILineSymbol* line, ICIMSymbolReference* reference);
    Ref<ICIMSolidStroke> CreatePictureLineBackgroundStroke(IPictureLineSymbol* line);
    void FillPictureStroke(IUnknown* symbol, ICIMPictureStroke* stroke);

    // Markers3D.cpp
    HRESULT Convert3DMarkerSymbol(IMarkerSymbol* marker, ICIMSymbolReference* reference);
    HRESULT ConvertCharacterMarker3DSymbol(ICharacterMarker3DSymbol* marker, ICIMSymbolReference* reference);
    HRESULT Append3DMarker(ICIMSymbol* symbol, ICIMMarker* marker);
    void Apply3DMarkerTilt(ICIMPointSymbol* symbol, ICIMMarker* marker) const;
    Ref<ICIMCharacterMarker> CreateCharacterMarker3D(ICharacterMarker3DSymbol* symbol);
    Ref<ICIMObjectMarker3D> Create3DObjectMarker(IMarkerSymbol* symbol);
    HRESULT Fill3DMarker(IMarkerSymbol* symbol, ICIM3DMarker* marker);
    HRESULT ConvertMarkerModel(IMarkerSymbol* symbol, IUnknown* model, ICIM3DMarker* marker) const;
    Ref<ICIMPictureMarker> CreatePictureMarkerFromModel(IMarkerSymbol* symbol);
    void FillPictureMarkerFromModelTexture(IMarker3DShape* shape, ICIMPictureMarker* marker);

    // ChartSymbols.cpp
    HRESULT ConvertChartSymbol(IMarkerSymbol* chart, ICIMSymbolReference* reference);
    Ref<ICIMChartMarker> CreateChartMarker(IMarkerSymbol* chart);
    Ref<ICIMChartMarker> CreateBarChartMarker(IBarChartSymbol* chart);
    Ref<ICIMChartMarker> CreatePieChartMarker(IPieChartSymbol* chart);
    Ref<ICIMChartMarker> CreateStackedChartMarker(IStackedChartSymbol* chart);
    Ref<ICIMLineSymbol> ConvertChartOutline(ILineSymbol* line);
    void AddChartMarkerParts(IUnknown* chart, ICIMChartMarker* marker);

    // TextSymbols.cpp
    HRESULT ConvertTextSymbol(ITextSymbol* text, ICIMSymbolReference* reference, bool topLevel);
    HRESULT ConvertNumberedMarkerText(IFormattedTextSymbol* text, ICIMSymbolReference* reference);
    void ConvertTextSymbolProperties(ITextSymbol* text, ICIMTextSymbol* symbol);
    Ref<ICIMPolygonSymbol> ConvertGlyphFill(ITextSymbol* text);
    void ConvertTextFormat(IFormattedTextSymbol* text, ICIMTextSymbol* symbol);
    void ConvertTextHalo(ITextSymbol* text, ICIMTextSymbol* symbol);

    // TextBackgrounds.cpp
    HRESULT ConvertFrameDecoration(IFrameDecoration* decoration, ICIMSymbolReference* reference);
    HRESULT ConvertTextBackground(ITextBackground* background, Ref<ICIMCallout>& callout);
    Ref<ICIMCallout> ConvertMarkerBackground(IMarkerTextBackground* background);
    Ref<ICIMCallout> ConvertSimpleLineCallout(ISimpleLineCallout* background);
    Ref<ICIMCallout> ConvertLineCallout(ILineCallout* background);
    Ref<ICIMCallout> ConvertBalloonCallout(IBalloonCallout* background);

    // The user's settings.
    const int32_t m_pictureDpi;
    const bool m_parseEmf;
    const bool m_parseEmfFallback;
    const bool m_rotateWithTransform;

    Ref<IFontInfoResolver> m_fontInfoResolver;

    // The rest lasts for one call of Convert.
    SymbolState m_state;
    LayerFlags m_layerFlags;
    LayerDemands m_demands;
    std::map<Ref<IUnknown>, int32_t> m_layerLevels;  // by the identity of a CIM symbol layer
    int32_t m_nestingDepth = 0;
    bool m_nullColorAsTransparent = false;
    bool m_snapContext = false;  // the map or layer asks for widths on whole pixels
    bool m_snapToPixels = false;
};

}  // namespace mapweave
