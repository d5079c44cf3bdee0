#pragma once

#include <memory>

#include "svgmodel/Styles.h"

namespace svgbase {

class Unique {
public:
    Unique() = default;
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    virtual ~Unique() = default;
};

}  // namespace svgbase

// One class for each supported tag, built from mix-ins that each carry one group of attributes. A tree is
// read-only once the parser has built it.
namespace svgmodel {

class ConstVisitor;
struct Container;
struct Shape;

struct Element : svgbase::Unique {
    String id;
    String textContent;   // all character data, that of CDATA sections included
    String cdataContent;  // that of CDATA sections alone
    bool failsConditions = false;  // it is not drawn, nor is what it holds, even through a use

    virtual void accept(ConstVisitor& visitor) const = 0;

    // The element as one of these, or null: what a cast across its classes finds, at the cost of a call.
    virtual const Container* AsContainer() const = 0;
    virtual const Shape* AsShape() const = 0;
};

// Makes `Self` a concrete element, which visitors see as its own class.
template <class Self, class Base = Element>
struct Visitable : Base {
    void accept(ConstVisitor& visitor) const override;
    const Container* AsContainer() const override;
    const Shape* AsShape() const override;
};

struct Container {
    std::vector<std::unique_ptr<Element>> children;
};

struct Transformable {
    TransformList transformations;
};

struct Rectangle {
    LengthValue x, y, width{100}, height{100};
};

inline constexpr Rectangle defaultRectangle = {{0, LengthUnit::Number}, {0, LengthUnit::Number}, {0}, {0}};

struct ViewBox {
    float x = -1, y = -1, width = -1, height = -1;

    bool IsGiven() const { return width >= 0; }
};

struct ViewBoxed {
    ViewBox viewBox;
};

struct AspectRatioed {
    AspectRatio preserveAspectRatio;
};

struct Referencing {
    String iri;
};

struct Inputable {
    String in;
};

struct SecondInputable {
    String in2;
};

// A value for each character in turn, from the first; the characters past the end of a list take none.
struct TextPositioning {
    std::vector<LengthValue> x, y, dx, dy;
    std::vector<float> rotate;  // in degrees clockwise; the last also turns the characters past the end
    LengthValue textLength;
};

// A tspan: the characters of the text element's content from begin to end, with their own styles and
// positions.
struct TextSpan : Styleable, TextPositioning {
    String id;
    size_t begin = 0, end = 0;
    std::vector<TextSpan> spans;
};

// Attributes that the host's own SVG export writes on a pattern.
struct OlvanPatternProperties {
    float wrapModeX = -1, wrapModeY = -1, textureFilter = -1;
    TransformList brushTransform, patt2dTransform;
};

struct AElement : Visitable<AElement>, Container, Transformable, Referencing, Styleable {};
struct StyleElement : Visitable<StyleElement>, Styleable {};
struct ClipPathElement : Visitable<ClipPathElement>, Container, Transformable, Styleable, Referencing {
    CoordinateUnits clipPathUnits = CoordinateUnits::Unknown;
};
struct TextPathElement : Visitable<TextPathElement>, Container, Referencing, Styleable, Transformable {
    LengthValue startOffset;        // a percentage of the path's length
    LengthValue textLength;         // not read, but said to be left out
    bool laidOutOtherwise = false;  // by a path, side, method or spacing of its own, which are not read
};
struct TextElement : Visitable<TextElement>, Container, Styleable, Transformable, TextPositioning {
    std::vector<TextSpan> spans;
};
struct ImageElement : Visitable<ImageElement>,
                      Styleable,
                      Transformable,
                      Rectangle,
                      Referencing,
                      AspectRatioed {};
struct DefsElement : Visitable<DefsElement>, Container, Transformable, Styleable {};
struct UseElement : Visitable<UseElement>, Transformable, Referencing, Rectangle, Styleable {};
struct SymbolElement : Visitable<SymbolElement>, Container, Rectangle, ViewBoxed, AspectRatioed, Styleable {
    bool hasReferencePoint = false;  // a refX or refY that would move it away from its corner
};
struct SvgElement : Visitable<SvgElement>,
                    Container,
                    Transformable,
                    Rectangle,
                    ViewBoxed,
                    AspectRatioed,
                    Styleable {
    std::vector<String> passedOver;  // of the outermost: the drawn elements of the document that are not read
};
struct GElement : Visitable<GElement>, Container, Transformable, Styleable {};
// Its content is not read, so that it stands only for what is left out.
struct SwitchElement : Visitable<SwitchElement>, Transformable, Styleable {};

// What it does not give, it takes from the pattern it refers to; nothing of its rectangle is given by
// default.
struct PatternElement : Visitable<PatternElement>,
                        Container,
                        Referencing,
                        Rectangle,
                        ViewBoxed,
                        AspectRatioed,
                        Transformable,
                        Styleable,
                        OlvanPatternProperties {
    CoordinateUnits patternUnits = CoordinateUnits::Unknown;
    CoordinateUnits patternContentUnits = CoordinateUnits::Unknown;
    bool hasTransform = false;  // patternTransform was given, perhaps empty
};

struct MaskElement : Visitable<MaskElement>, Container, Rectangle, Styleable {
    CoordinateUnits maskUnits = CoordinateUnits::Unknown;
    CoordinateUnits maskContentUnits = CoordinateUnits::Unknown;
};

struct Shape : Element, Transformable, Styleable {
    bool hasPathLength = false;  // a positive pathLength, that says how long the shape is for its dashes
};

struct PolylineShape : Shape {
    std::vector<NumberPair> points;
};

struct PolygonElement : Visitable<PolygonElement, PolylineShape> {};
struct PolylineElement : Visitable<PolylineElement, PolylineShape> {};

struct LineElement : Visitable<LineElement, Shape> {
    LengthValue x1, y1, x2, y2;
};

struct EllipseElement : Visitable<EllipseElement, Shape> {
    LengthValue cx, cy, rx, ry;
};

struct CircleElement : Visitable<CircleElement, Shape> {
    LengthValue cx, cy, r;
};

struct RectElement : Visitable<RectElement, Shape>, Rectangle {
    LengthValue rx, ry;
};

struct PathElement : Visitable<PathElement, Shape> {
    std::vector<PathStep> path;
};

struct StopElement : Visitable<StopElement>, Styleable {
    float offset = 0;
};

// Its transformations are its gradientTransform, and its children its stops.
struct Gradient : Element, Container, Referencing, Transformable, Styleable {
    using StopElement = svgmodel::StopElement;
    enum class SpreadMethod { Default, Pad, Reflect, Repeat };

    SpreadMethod spreadMethod = SpreadMethod::Default;
    CoordinateUnits units = CoordinateUnits::Unknown;
};

struct RadialGradientElement : Visitable<RadialGradientElement, Gradient> {
    LengthValue cx{50}, cy{50}, r{50}, fx{50}, fy{50};
};

struct LinearGradientElement : Visitable<LinearGradientElement, Gradient> {
    LengthValue x1, y1, x2{100}, y2;
};

struct FilterElement : Visitable<FilterElement>, Styleable, Rectangle, Referencing, Container {
    CoordinateUnits filterUnits = CoordinateUnits::ObjectBoundingBox;
    CoordinateUnits primitiveUnits = CoordinateUnits::UserSpaceOnUse;
};

struct FilterPrimitive : Element, Rectangle, Styleable {
    String result;
};

struct FeCompositeElement : Visitable<FeCompositeElement, FilterPrimitive>, Inputable, SecondInputable {
    enum class Operator { Over, In, Out, Atop, Xor, Arithmetic };

    Operator compositeOperator = Operator::Over;
    float k1 = 0, k2 = 0, k3 = 0, k4 = 0;
};

struct FeBlendElement : Visitable<FeBlendElement, FilterPrimitive>, Inputable, SecondInputable {
    enum class Mode { Normal, Multiply, Screen, Darken, Lighten };

    Mode mode = Mode::Normal;
};

struct FeColorMatrixElement : Visitable<FeColorMatrixElement, FilterPrimitive>, Inputable {
    enum class Type { Matrix, Saturate, HueRotate, LuminanceToAlpha };

    Type type = Type::Matrix;
    std::array<float, 20> values = {};
};

struct FeGaussianBlurElement : Visitable<FeGaussianBlurElement, FilterPrimitive>, Inputable {
    NumberPair stdDeviation = {-1, -1};
};

}  // namespace svgmodel
