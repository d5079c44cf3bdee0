#pragma once

#include <functional>
#include <memory>
#include <set>

#include "BrivelGraphics/GraphicsSymbols/OutputHooks.h"
#include "SVG2PraxConverterLib/FontSelector.h"
#include "SVG2PraxConverterLib/Gradients.h"
#include "SVG2PraxConverterLib/ImageData.h"
#include "SVG2PraxConverterLib/Placement.h"
#include "SVG2PraxConverterLib/StyleSheet.h"
#include "com/Stream.h"
#include "svgmodel/ConstVisitor.h"
#include "svgmodel/Finder.h"

namespace Prax {

// The SVG player: walks one document and draws it through the output hooks. What it has no visit for (masks,
// filters, gradients) draws nothing and is not walked into.
class SVGFunctions : public OutputHooks, private svgmodel::ConstVisitor {
public:
    // The path wins over the stream, which is read from its start. E_INVALIDARG without either, E_BOUNDS when
    // the document nests or expands too far, and E_FAIL when it cannot be read otherwise.
    static HRESULT Load(TextView path, IStream* stream, std::unique_ptr<svgmodel::SvgElement>& root);

    // In pixels at 96 dpi.
    static Vollat::DPoint GetSize(const svgmodel::SvgElement& root);

    // Whether the element asks to show what lies past its box (an overflow of visible or auto).
    static bool ShowsOverflow(const svgmodel::Styleable& style);
    // What is said to be left out where a pattern or an image asks that.
    static constexpr TextView kOverflowShown =
        u"overflow of a pattern or image past its box: clipped to the box";

    HRESULT SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect& output) override;

    // E_BOUNDS when references run too deep or multiply too far, or style rules are copied too often. A shape
    // that nothing can lead back to is drawn once, and released as soon as it is, so that the document
    // shrinks while the drawing grows: the tree is spent by playing it.
    HRESULT Play(svgmodel::SvgElement& root);

    // Clips to what any of the paths covers.
    virtual HRESULT impSetClippingPaths(const IPraxMultiPath& paths, olvanPraxClipCombineMode mode) = 0;

protected:
    // Of the text that is being drawn.
    DrawOperations PaintMode() const { return m_paintMode; }

private:
    using Content = std::function<void()>;

    // Closes the bracket that a hook has opened on its handle, if one has.
    class Bracket {
    public:
        explicit Bracket(OutputHooks& hooks) : m_hooks(hooks) {}
        Bracket(const Bracket&) = delete;
        ~Bracket() {
            if (IsOpen()) m_hooks.impBracketClose(handle);
        }

        bool IsOpen() const { return handle != kNoBracket; }

        int32_t handle = kNoBracket;

    private:
        OutputHooks& m_hooks;
    };

    // The bounding box of the element being drawn, in its own coordinates; asked for only when needed.
    using BoxOf = std::function<Vollat::DRect()>;

    // Applies the current element's clip-path while it lives. Without a box, a clip path in the units of the
    // box is left out.
    struct ClipPathScope : Bracket {
        explicit ClipPathScope(SVGFunctions& player, const BoxOf& box = nullptr);

        bool clipsAll = false;  // the clip path covers nothing, so nothing is to be drawn
    };

    struct ClipPath {
        IPraxMultiPath outlines;
        svgmodel::CoordinateUnits units = svgmodel::CoordinateUnits::Unknown;
    };

    // The clip path of the innermost group.
    struct GroupClip {
        String id;
        bool open = false;
    };

    // A shape of a tile, with the paint that it had where the pattern stands.
    // The clip paths of an element inside a tile and of the groups around it there, outermost first, in the
    // coordinates of the tile's content.
    using TileClips = std::vector<std::shared_ptr<const IPraxMultiPath>>;

    struct PatternItem {
        IPraxPath path;
        AffineMatrix transformation;  // within the tile's content
        DrawOperations operations;
        IPraxSimpleFillOp fill;
        IPraxStroke stroke;
        TileClips clips;
        std::optional<IPraxImage> picture;  // drawn in the rectangle of the path
        svgmodel::AspectRatio aspect;
    };

    struct Texture {
        olvanPraxTextureFilter filter;
        int32_t wrapModeX, wrapModeY;
        AffineMatrix brushTransform;
    };

    // The attributes of a pattern and of those it refers to; each is taken from the first that gives it.
    struct PatternTile {
        svgmodel::CoordinateUnits units = svgmodel::CoordinateUnits::Unknown;
        svgmodel::CoordinateUnits contentUnits = svgmodel::CoordinateUnits::Unknown;
        svgmodel::Rectangle place = {{}, {}, {}, {}};
        svgmodel::ViewBox viewBox;
        svgmodel::AspectRatio aspect;
        std::optional<svgmodel::TransformList> transforms;
    };

    struct PatternRecorder {
        std::vector<PatternItem> items;
        TileClips clips;  // of the element being recorded
        PatternTile tile;
        std::optional<IPraxImage> image;
        std::optional<Texture> texture;
        bool showsOverflow = false;  // the pattern asks to show what its content puts past the tile
    };

    // What the url() of a fill or stroke leads to.
    struct PaintServer {
        std::optional<GradientPaint> gradient;
        PatternRecorder pattern;
    };

    struct Paint {
        DrawOperations operations = 0;  // those that were made current on the canvas
        PaintServer fill, stroke;
    };

    struct Viewport {
        const svgmodel::Container& content;
        const svgmodel::Styleable& style;
        svgmodel::ViewBox viewBox;
        svgmodel::AspectRatio aspect;
        svgmodel::Rectangle place;
        bool nested = false;  // the document of an image, which is always clipped to its place
        bool symbol = false;  // which display does not apply to, as it is drawn only where it is used
        const svgmodel::TransformList* transforms = nullptr;  // of an svg element
    };

    struct TextRun {
        TextView text;
        IPraxPath path;
        double along = 0;  // where the text starts on the path
        double rise = 0;   // of its baseline-shift, across the path
    };

    class GradientSetter;

    // SVGFunctions.cpp
    void defaultVisit(const svgmodel::Element&, const svgmodel::Container&) override {}
    void defaultVisit(const svgmodel::Element&) override {}
    void Draw(const svgmodel::Element& element);
    void DrawChildren(const svgmodel::Container& container);
    bool IsSpentWhenDrawn(const svgmodel::Element& element) const;
    void DrawStyled(const svgmodel::Styleable& style, const Content& content);
    svgmodel::StyleStack AncestorStyles(const svgmodel::Element& element,
                                        std::vector<StyleSheet::Rule>& rules) const;
    void RegisterStyles(const svgmodel::Element& element);
    bool RegisterStyle(const svgmodel::StyleElement& style);
    // Nothing is drawn of a hidden element, unless it is one whose children may be visible: a text, whose
    // characters then hide themselves. A shape applies its opacity itself.
    void DrawVisible(const svgmodel::Styleable& style, const svgmodel::TransformList& transforms,
                     const Content& content, bool childrenMayShow = false, bool appliesOpacity = false);
    void Follow(const svgmodel::Element& target, const Content& content);
    void Spend(size_t work);
    void SpendIfReferenced(size_t work);
    const svgmodel::Element* FindReferenced(TextView reference) const;
    bool IsDisplayed() const;
    // The kind of effect of the element that is left out, or nothing.
    TextView LostEffect() const;
    bool Blends() const;
    bool IsRecording() const { return m_clipRecorder || m_patternRecorder; }
    // The origin applies to the first `own` of them, which are the element's own; the box, of what the
    // element draws in its own coordinates, is measured only where its transform-box asks for it.
    void applyTransformations(const svgmodel::TransformList& transforms, const BoxOf& box = nullptr,
                              size_t own = SIZE_MAX);
    Vollat::DPoint TransformOrigin(const svgmodel::TransformList& transforms, const BoxOf& box, size_t own);
    Vollat::DRect TransformBox(const svgmodel::TransformList& transforms, const BoxOf& box, size_t own);
    static std::optional<std::pair<svgmodel::LengthValue, svgmodel::LengthValue>> OriginOffset(
        const svgmodel::StyleValue* given);
    double PixelsX(svgmodel::LengthValue length) const { return Pixels(length, m_viewport.X); }
    double PixelsY(svgmodel::LengthValue length) const { return Pixels(length, m_viewport.Y); }
    double Pixels(svgmodel::LengthValue length, double reference) const;
    Vollat::DPoint Pixels(svgmodel::LengthValue x, svgmodel::LengthValue y) const {
        return {PixelsX(x), PixelsY(y)};
    }

    // Containers.cpp
    void visit(const svgmodel::SvgElement& svg) override;
    void visit(const svgmodel::GElement& group) override;
    void visit(const svgmodel::UseElement& use) override;
    void visit(const svgmodel::DefsElement& defs) override { WalkDefinitions(defs, defs); }
    void visit(const svgmodel::SymbolElement& symbol) override { WalkDefinitions(symbol, symbol); }
    void visit(const svgmodel::AElement& link) override;
    void visit(const svgmodel::StyleElement& style) override;
    void visit(const svgmodel::SwitchElement& choice) override;
    void renderSvgElement(const Viewport& viewport);
    void DrawViewport(Viewport viewport);
    double ViewportSide(svgmodel::LengthValue side, double reference) const;
    Vollat::DRect DeviceEnvelope(const Vollat::DRect& rect) const;
    bool CoversFrame(const Vollat::DRect& rect) const;
    void DrawGroup(const svgmodel::Styleable& style, const svgmodel::TransformList& transforms,
                   const Content& content, size_t ownTransforms = SIZE_MAX);
    void DrawClipped(const Content& content);
    void DrawUsed(const svgmodel::Element& target, const svgmodel::UseElement& use);
    void WalkDefinitions(const svgmodel::Styleable& style, const svgmodel::Container& content);

    // ClipPaths.cpp
    void visit(const svgmodel::ClipPathElement& clipPath) override;
    ClipPath RecordClipPath(const svgmodel::ClipPathElement& clipPath);
    bool IsClipContent(const svgmodel::Element& element) const;
    String OwnClipPathId() const;
    void CutByClipPath(IPraxMultiPath& outlines, const String& id, const BoxOf& box, bool inBox);
    void RecordCut(const String& id, const Content& content);
    const ClipPath* ClipOutlines(const String& id);
    std::optional<IPraxMultiPath> ClipArea(const String& id, const BoxOf& box);
    Vollat::DRect ContentBox(const Content& content);
    String ClipPathId() const;
    void ClipToRectangle(Bracket& bracket, Vollat::DPoint corner, Vollat::DPoint size);

    // Shapes.cpp
    void visit(const svgmodel::PathElement& element) override;
    void visit(const svgmodel::RectElement& rect) override;
    void visit(const svgmodel::CircleElement& circle) override;
    void visit(const svgmodel::EllipseElement& ellipse) override;
    void visit(const svgmodel::LineElement& line) override;
    void visit(const svgmodel::PolylineElement& polyline) override;
    void visit(const svgmodel::PolygonElement& polygon) override;
    // The geometry is built once the element's style is known; false draws nothing.
    using Geometry = std::function<bool(IPraxPath& path)>;
    void DrawShape(const svgmodel::Shape& shape, const Geometry& geometry);
    void PaintShape(const svgmodel::Shape& shape, const IPraxPath& path);
    bool HasNoDefaultFill(const svgmodel::Shape& shape) const;
    std::optional<IPraxPath> StrokeOutline(const IPraxPath& path);
    void applyFillRule(IPraxPath& path, svgmodel::StyleProperty property) const;

    // Paints.cpp
    // With plainOnly, a paint that refers to a gradient or pattern paints nothing, or its colour where it leads
    // back to the tile being recorded.
    Paint setupFillAndStroke(bool noDefaultFill, bool plainOnly = false);
    bool LeadsBackToTile(const svgmodel::StyleValue& paint);
    bool SetUpFill(const svgmodel::StyleValue& fill, PaintServer& server);
    bool SetUpStroke(const svgmodel::StyleValue& stroke, PaintServer& server);
    // The kind of paint that is left out, or nothing.
    TextView LostPaint(const svgmodel::StyleValue* paint) const;
    static std::optional<IPraxColor> SoleColorOf(PaintServer& server, const svgmodel::StyleValue* opacity);
    static void FadePaint(Pattern& pattern, double opacity);
    const svgmodel::StyleValue* OwnStyle(svgmodel::StyleProperty property) const;
    const svgmodel::StyleValue* OwnOrInheritedStyle(svgmodel::StyleProperty property) const;
    const svgmodel::StyleValue* Opacity() const;
    const svgmodel::StyleValue* FallBack(const svgmodel::StyleValue* paint,
                                         svgmodel::StyleValue& color) const;
    const svgmodel::StyleValue* ColorAfter(const svgmodel::StyleValue& paint, svgmodel::StyleValue& color) const;
    bool setupStrokeOperation(const svgmodel::StyleStack& styles, IPraxStroke& stroke);
    DashTemplate DashesOf(const svgmodel::DashArray& lengths, const svgmodel::StyleValue* offset) const;
    void SetGradientOrPattern(TextView reference, PaintServer& server);
    void ProcessGradient(const Paint& paint, const IPraxPath& path);

    // Patterns.cpp
    void visit(const svgmodel::PatternElement& pattern) override { WalkDefinitions(pattern, pattern); }
    void RecordPattern(const svgmodel::PatternElement& pattern, PatternRecorder& recorder);
    void InheritPattern(const svgmodel::PatternElement& pattern, PatternRecorder& recorder,
                        const svgmodel::PatternElement*& content);
    void RecordPatternContent(const svgmodel::PatternElement& content);
    void RecordPatternItem(const svgmodel::Shape& shape, IPraxPath path);
    void RecordClipped(const BoxOf& box, const Content& content);
    void tilePattern(const PatternRecorder& pattern, const IPraxPath& shape);
    struct TileGrid;
    void DrawTiles(const PatternRecorder& pattern, const TileGrid& grid);
    static bool ShapesMayOverlap(const std::vector<PatternItem>& items);
    void DrawTileItem(const PatternItem& item, const AffineMatrix& content, size_t clip = 0);
    void discardStrokePattern(const PatternRecorder& pattern);
    bool StrokeWithoutBox(Paint& paint, const IPraxPath& path);

    // Images.cpp
    void visit(const svgmodel::ImageElement& element) override;
    HRESULT ReadPicture(const String& iri, ImageData& data);
    void ReportUnreadPicture(const String& iri);
    void InDocument(const svgmodel::SvgElement& root, const Content& content);
    const ImageData& PictureOf(const svgmodel::ImageElement& element);
    Vollat::DRect PlaceOf(const svgmodel::ImageElement& element, const ImageData& data);
    void DrawRaster(const svgmodel::ImageElement& element, const IPraxImage& source,
                    const Vollat::DRect& place);
    void DrawPicture(const IPraxImage& source, const Vollat::DRect& place,
                     const svgmodel::AspectRatio& aspect);
    void RecordPatternPicture(const svgmodel::ImageElement& element, const IPraxImage& picture,
                              const Vollat::DRect& place);
    void RecordPlace(const svgmodel::ImageElement& element);

    // Texts.cpp
    void visit(const svgmodel::TextElement& element) override;
    void visit(const svgmodel::TextPathElement& element) override;
    struct TextLayout;
    // Calls `visit` for each tspan in document order with its styles on the stack, and its index and that of
    // its parent; a tspan that is not displayed is visited without its own tspans.
    using SpanVisit =
        std::function<void(const svgmodel::TextSpan& span, int index, int parent, bool displayed)>;
    void VisitSpans(const std::vector<svgmodel::TextSpan>& spans, int parent, int& count,
                    const SpanVisit& visit);
    Paint TextPaint();
    void DrawTextElement(const svgmodel::TextElement& element, const std::vector<TextRun>& runs);
    void DrawPlacedText(const svgmodel::TextElement& element, const svgmodel::StyleValue* space);
    void DrawDecorations(Vollat::DPoint start, const Text& text, const Paint& paint);
    void drawTextRun(Vollat::DPoint start, const Text& text, const TextRun* run, const Paint& paint,
                     double anchorShare);

    // What is known of the document so far.
    svgmodel::Finder m_finder;
    StyleSheet m_styleSheet;
    FontSelector m_fonts;
    std::set<const svgmodel::StyleElement*> m_registeredStyles;
    std::map<String, ClipPath> m_clipCache;
    std::map<const svgmodel::ImageElement*, ImageData> m_images;
    std::map<const svgmodel::SvgElement*, StyleSheet> m_documentSheets;  // of the embedded documents
    std::map<String, IPraxImage> m_rasters;                              // by their reference
    std::set<String> m_namedLinks;  // the links of another scheme that a message names

    // Where the walk stands.
    svgmodel::StyleStack m_styles;
    Vollat::DPoint m_viewport = {100, 100};
    svgmodel::LengthBasis m_lengthBasis;  // of the outermost element
    GroupClip m_groupClip;
    Vollat::DRect m_frame = kEmptyEnvelope;  // the clip of the outermost element, on the canvas
    bool m_outermostDrawn = false;
    bool m_inDefinitions = false;
    TextView m_hyperlink;
    std::vector<TextRun> m_textRuns;
    DrawOperations m_paintMode = kFill | kStroke;

    // While one of these is set, shapes go into it instead of being drawn.
    IPraxMultiPath* m_clipRecorder = nullptr;
    bool m_measuringBox = false;  // the clip recorder takes in what a bounding box does
    bool m_strokeBox = false;     // and that box takes in the strokes
    // Of the element whose reference box for its transform-origin is measured: how many styles stand on the
    // stack as it is drawn, and whether its box is left out.
    size_t m_ownBoxDepth = SIZE_MAX;
    bool m_ownBoxLeftOut = false;
    // The boxes measured for transform-box, by whether they take in strokes, the view box's size and the
    // styles that lead to the element; nothing where its box is left out.
    using TransformBoxKey = std::tuple<bool, double, double, std::vector<const svgmodel::Styleable*>>;
    std::map<TransformBoxKey, std::optional<Vollat::DRect>> m_transformBoxes;
    bool m_keepsBox = false;  // the element whose transforms are applied next is a container
    PatternRecorder* m_patternRecorder = nullptr;

    // Against documents that would never end.
    std::vector<const svgmodel::Element*> m_followed;
    bool m_underId =
        false;  // an element with an id holds the one being drawn, so a reference may draw it again
    size_t m_depth = 0;
    size_t m_work = 0;
};

}  // namespace Prax
