/*
 * Turns a start tag into an element object with its fields filled in. createElement resolves the
 * tag's name, finds its row in kParseSteps and calls Leaf or Parent for that type, which make the
 * object and pass it to AttributeReader. ReadElement decides at compile time, from the mix-ins the
 * type derives from, which groups of attributes to read, then lets a ReadOwn overload read those
 * particular to the tag. Read hands the text of an attribute to the Parse overload for its field's
 * type. createTextSpan takes a shorter way for a tspan, which is no Element.
 */
#include "svgmodel/ElementFactory.h"

#include "svgmodel/Scanner.h"

namespace svgmodel {
namespace {

constexpr LengthValue Percent(float number) {
    return {number, LengthUnit::Percent};
}

constexpr Rectangle kZeroRectangle = {Percent(0), Percent(0), Percent(0), Percent(0)};
// A viewport without a width or height takes its size from elsewhere, while one of zero draws nothing.
constexpr Rectangle kViewportRectangle = {Percent(0), Percent(0), {}, {}};
// Reaches a tenth of the box beyond each side: it starts at -10 and is 120 wide, so it ends at
// 110.
constexpr Rectangle kFilterRectangle = {Percent(-10), Percent(-10), Percent(120), Percent(120)};

// Each in the order of its enumeration, whose first value is also what any other text gives.
constexpr TextView kSpreadMethods[] = {u"", u"pad", u"reflect", u"repeat"};
constexpr TextView kColorMatrixTypes[] = {u"matrix", u"saturate", u"hueRotate", u"luminanceToAlpha"};
constexpr TextView kBlendModes[] = {u"normal", u"multiply", u"screen", u"darken", u"lighten"};
constexpr TextView kCompositeOperators[] = {u"over", u"in", u"out", u"atop", u"xor", u"arithmetic"};

// The type of a field chooses the parser of its attribute.
void Parse(TextView text, String& field) {
    field = text;
}

// An invalid length is as if it were not given.
void Parse(TextView text, LengthValue& field) {
    // A width on a filter that cannot be parsed therefore keeps the 120% put there by
    // readRectangle.
    if (const LengthValue length = parseLength(text); length.IsGiven()) field = length;
}

void Parse(TextView text, std::vector<LengthValue>& field) {
    field = parseLengthList(text);
}

void Parse(TextView text, TransformList& field) {
    field = parseTransformList(text);
}

void Parse(TextView text, CoordinateUnits& field) {
    field = parseCoordinateUnits(text);
}

void Parse(TextView text, AspectRatio& field) {
    // Gets the field itself rather than returning a value, so what becomes of it for a malformed
    // text is up to parseAspectRatio.
    parseAspectRatio(text, field);
}

void Parse(TextView text, std::vector<PathStep>& field) {
    field = parsePathData(text);
}

void Parse(TextView text, std::vector<NumberPair>& field) {
    field = parsePoints(text);
}

void Parse(TextView text, NumberPair& field) {
    // The field's present value goes in as well, so whatever default the element was built with is
    // at hand for the parser.
    field = parseNumberOptionalNumber(text, field);
}

// Nothing when any of them is no number.
void Parse(TextView text, std::vector<float>& field) {
    Scanner in(text);
    // Collected apart and moved into the field only after the last number, so a failure halfway
    // leaves the field untouched: a rotate of "10 20 x" does not end up as 10 and 20.
    std::vector<float> numbers;
    for (in.SkipWhitespace(); !in.AtEnd(); skipWhitespaceAndComma(in)) {
        numbers.push_back(readNumber(in));
        if (in.Failed()) return;
    }
    field = std::move(numbers);
}

void Parse(TextView text, float& field) {
    Scanner in(text);
    field = readNumber(in);
}

void Parse(TextView text, ViewBox& field) {
    Scanner in(text);
    // The elements of a braced list are evaluated from left to right, which is what ties the four
    // reads to x, y, width and height. As arguments of a function call they would have no such
    // order.
    field = {readNumber(in), readNumber(in), readNumber(in), readNumber(in)};
    // Back to the initial -1 values, so IsGiven is false. With "0 0 10" the fourth read finds no
    // number and the three good ones are dropped too.
    if (in.Failed()) field = {};
}

// Fills an element from a start tag. An absent attribute leaves its field as it is.
class AttributeReader {
public:
    explicit AttributeReader(const StartTag& tag) : m_tag(tag) {}

    // The attributes that come with the element's mix-ins, then its own.
    template <class T>
    void ReadElement(T& e) const {
        // A stop's id is not read and stays empty, and CacheCreator passes over elements with an
        // empty id.
        if constexpr (!std::is_same_v<T, StopElement>) readElementAttributes(e);
        readStyleable(e);
        // A gradient is Transformable as well, so this test must come first: its transformations
        // are filled from gradientTransform, and the second branch would look for transform
        // instead.
        if constexpr (std::is_base_of_v<Gradient, T>) {
            readGradientAttributes(e);
        } else if constexpr (std::is_base_of_v<Transformable, T>) {
            readTransformable(e);
        }
        if constexpr (std::is_base_of_v<Referencing, T>) readReferencing(e);
        // The defaults are picked by overload on the static type T, so e must arrive here as its
        // concrete class and not as an Element.
        if constexpr (std::is_base_of_v<Rectangle, T>) readRectangle(e, RectangleDefaults(e));
        if constexpr (std::is_base_of_v<ViewBoxed, T>) readViewBox(e);
        if constexpr (std::is_base_of_v<AspectRatioed, T>) readAspectRatio(e);
        if constexpr (std::is_base_of_v<TextPositioning, T>) readTextPositioning(e);
        if constexpr (std::is_base_of_v<FilterPrimitive, T>) readFilterPrimitiveAttributes(e);
        if constexpr (std::is_base_of_v<Inputable, T>) readInputable(e);
        if constexpr (std::is_base_of_v<SecondInputable, T>) readSecondInputable(e);
        if constexpr (std::is_base_of_v<Shape, T>) readPathLength(e);
        // Comes last, so a tag's own attributes can overwrite what the shared groups have put in
        // the same field, as patternTransform does.
        ReadOwn(e);
    }

    // A span is not an Element, so it cannot go through ReadElement. Its begin, end and nested
    // spans are not touched here and remain for the caller to set.
    void ReadSpan(TextSpan& e) const {
        Read(u"id", e.id);
        readStyleable(e);
        readTextPositioning(e);
    }

private:
    const TextView* Find(TextView name) const { return m_tag.getAttribute(XmlNamespace::Svg, name); }

    // Takes any number of pairs of an attribute's name and its field.
    void Read(TextView name, auto& field, auto&&... others) const {
        // Peels off one pair and calls itself with the rest, so names and fields must alternate;
        // an odd argument left over does not compile.
        if (const TextView* text = Find(name)) Parse(*text, field);
        if constexpr (sizeof...(others) > 0) Read(others...);
    }

    template <class Enum>
    void ReadKeyword(TextView name, Enum& field, std::span<const TextView> keywords) const {
        // Unlike an invalid length, an unknown keyword does not keep the old value: a present
        // attribute always sets the field, if only to the first enumerator.
        if (const TextView* text = Find(name)) field = FindKeyword<Enum>(*text, keywords).value_or(Enum());
    }

    // An absent attribute gives a scanner over an empty text, so callers need no null check but
    // must expect to be at the end at once.
    Scanner Scan(TextView name) const {
        const TextView* text = Find(name);
        return Scanner(text ? *text : TextView());
    }

    // The fallback for types without an overload of their own. An exact match on the concrete
    // class is preferred to this conversion to a base, so a new kind with other defaults needs
    // just one more overload.
    static Rectangle RectangleDefaults(const Element&) { return kZeroRectangle; }
    static Rectangle RectangleDefaults(const RectElement&) { return defaultRectangle; }
    static Rectangle RectangleDefaults(const FilterElement&) { return kFilterRectangle; }
    // The four empty braces are needed: a plain Rectangle{} would bring in its member
    // initialisers, with a width and height of 100, and what the pattern leaves out could no
    // longer be told from what it gives.
    static Rectangle RectangleDefaults(const PatternElement&) { return {{}, {}, {}, {}}; }
    static Rectangle RectangleDefaults(const SvgElement&) { return kViewportRectangle; }
    static Rectangle RectangleDefaults(const UseElement&) { return kViewportRectangle; }
    static Rectangle RectangleDefaults(const SymbolElement&) { return kViewportRectangle; }
    static Rectangle RectangleDefaults(const ImageElement&) { return kViewportRectangle; }

    void readElementAttributes(Element& e) const { Read(u"id", e.id); }
    void readPathLength(Shape& e) const {
        Scanner in = Scan(u"pathLength");
        const float length = in.AtEnd() ? 0 : readPlainNumber(in);
        in.SkipWhitespace();
        // The number must be positive and be the whole text apart from white space: "10 " counts,
        // while "10px" leaves "px" unread and "0" is not above zero. Only the fact is kept, not
        // the length.
        e.hasPathLength = !in.Failed() && in.AtEnd() && length > 0;
    }
    void readTransformable(Transformable& e) const { Read(u"transform", e.transformations); }
    void readViewBox(ViewBoxed& e) const { Read(u"viewBox", e.viewBox); }
    void readAspectRatio(AspectRatioed& e) const { Read(u"preserveAspectRatio", e.preserveAspectRatio); }
    void readFilterPrimitiveAttributes(FilterPrimitive& e) const { Read(u"result", e.result); }
    void readInputable(Inputable& e) const { Read(u"in", e.in); }
    void readSecondInputable(SecondInputable& e) const { Read(u"in2", e.in2); }

    void readReferencing(Referencing& e) const {
        Read(u"href", e.iri);
        if (const TextView* text = m_tag.getAttribute(XmlNamespace::XLink, u"href")) e.iri = *text;
    }

    // The style attribute comes last, so that it wins over the presentation attributes.
    void readStyleable(Styleable& e) const {
        // Points at the text inside the tag, and is remembered because the style attribute may
        // stand before presentation attributes that the loop has yet to store.
        const TextView* declarations = nullptr;
        for (const auto& [qualifiedName, text] : m_tag.attributes) {
            // The xml prefix is bound without a declaration.
            if (qualifiedName == u"xml:space") {
                storeStyleValue(e.styles, StyleProperty::XmlSpace,
                                parseStyleValue(StyleProperty::XmlSpace, text));
                continue;
            }
            const Namespaces::Name name = m_tag.namespaces.resolveAttributeName(qualifiedName);
            if (name.space != XmlNamespace::Svg) continue;
            if (name.local == u"style") declarations = &text;
            // The transform attribute is read as such, and the property only from declarations; transform-box
            // has no attribute.
            const StyleProperty property = propertyFromName(name.local);
            if (property != StyleProperty::Unknown && property != StyleProperty::Transform &&
                property != StyleProperty::TransformBox)
                storeStyleValue(e.styles, property, parseStyleValue(property, text));
        }
        if (!declarations) return;
        // The declarations are kept apart as well as merged. With fill="red" and
        // style="fill:blue", styles ends up with blue, and styleAttribute holds that one
        // declaration without any of the presentation attributes.
        e.styleAttribute = parseStyleDeclarations(*declarations);
        for (const auto& [property, value] : e.styleAttribute) e.styles.insert_or_assign(property, value);
    }

    void readRectangle(Rectangle& e, const Rectangle& defaults) const {
        // Replaces all four lengths before any attribute is read, so the 100 of Rectangle's own
        // initialisers does not survive. A filter that gives only a width of 50% ends with -10,
        // -10, 50 and 120.
        e = defaults;
        Read(u"x", e.x, u"y", e.y, u"width", e.width, u"height", e.height);
    }

    void readTextPositioning(TextPositioning& e) const {
        Read(u"x", e.x, u"y", e.y, u"rotate", e.rotate, u"dx", e.dx, u"dy", e.dy);
        Read(u"textLength", e.textLength);
    }

    void readPatternProperties(OlvanPatternProperties& e) const {
        Read(u"textureFilter", e.textureFilter, u"wrapModeX", e.wrapModeX, u"wrapModeY", e.wrapModeY);
        Read(u"brushTransform", e.brushTransform, u"patt2dTransform", e.patt2dTransform);
    }

    void readGradientAttributes(Gradient& e) const {
        ReadKeyword(u"spreadMethod", e.spreadMethod, kSpreadMethods);
        Read(u"gradientTransform", e.transformations, u"gradientUnits", e.units);
    }

    // Taken by tags with nothing of their own, such as g or defs. Overload resolution prefers the
    // nearest base, so polygon and polyline go to the PolylineShape overload and not here.
    void ReadOwn(Element&) const {}
    void ReadOwn(PathElement& e) const { Read(u"d", e.path); }
    void ReadOwn(PolylineShape& e) const { Read(u"points", e.points); }
    void ReadOwn(RectElement& e) const { Read(u"rx", e.rx, u"ry", e.ry); }
    void ReadOwn(CircleElement& e) const { Read(u"cx", e.cx, u"cy", e.cy, u"r", e.r); }
    void ReadOwn(EllipseElement& e) const { Read(u"cx", e.cx, u"cy", e.cy, u"rx", e.rx, u"ry", e.ry); }
    void ReadOwn(LineElement& e) const { Read(u"x1", e.x1, u"y1", e.y1, u"x2", e.x2, u"y2", e.y2); }
    void ReadOwn(LinearGradientElement& e) const { Read(u"x1", e.x1, u"y1", e.y1, u"x2", e.x2, u"y2", e.y2); }
    void ReadOwn(FeGaussianBlurElement& e) const { Read(u"stdDeviation", e.stdDeviation); }
    void ReadOwn(FeBlendElement& e) const { ReadKeyword(u"mode", e.mode, kBlendModes); }

    void ReadOwn(RadialGradientElement& e) const {
        Read(u"cx", e.cx, u"cy", e.cy, u"r", e.r, u"fx", e.fx, u"fy", e.fy);
    }

    void ReadOwn(FilterElement& e) const {
        Read(u"filterUnits", e.filterUnits, u"primitiveUnits", e.primitiveUnits);
    }

    void ReadOwn(MaskElement& e) const {
        Read(u"maskUnits", e.maskUnits, u"maskContentUnits", e.maskContentUnits);
    }

    void ReadOwn(PatternElement& e) const {
        readPatternProperties(e);
        // Writes to the same list as the transform attribute read earlier, so this one wins when
        // both are given. The flag below speaks for patternTransform alone.
        Read(u"patternTransform", e.transformations);
        e.hasTransform = Find(u"patternTransform") != nullptr;
        Read(u"patternUnits", e.patternUnits, u"patternContentUnits", e.patternContentUnits);
    }

    // A keyword that names the near side, like a length of 0 or one that cannot be read, leaves the corner.
    void ReadOwn(SymbolElement& e) const {
        // Tells whether one of the two attributes shifts the symbol; an absent one does not.
        // Keywords are compared in their exact case after trimming, and any other text is tried as
        // a length, so "center" and "12" shift it.
        const auto moves = [&](TextView name, TextView nearSide, TextView center, TextView farSide) {
            const TextView* text = Find(name);
            if (!text) return false;
            const TextView value = Trim(*text);
            if (value == center || value == farSide) return true;
            if (value == nearSide) return false;
            const LengthValue length = parseLength(value);
            return length.IsGiven() && length.number != 0;
        };
        // It is enough that one axis moves: with refX="0" and refY="bottom" the first call gives
        // false and the second true.
        e.hasReferencePoint =
            moves(u"refX", u"left", u"center", u"right") || moves(u"refY", u"top", u"center", u"bottom");
    }
    void ReadOwn(ClipPathElement& e) const { Read(u"clipPathUnits", e.clipPathUnits); }
    void ReadOwn(TextPathElement& e) const {
        Read(u"startOffset", e.startOffset);
        Read(u"textLength", e.textLength);
        // An absent attribute counts as having its usual value, so only a differing text makes the
        // result false.
        const auto is = [&](TextView name, TextView usual) {
            const TextView* text = Find(name);
            return !text || Trim(*text) == usual;
        };
        // A path attribute sets the flag by being there, whatever its text, while the others must
        // differ from the usual value, as method="stretch" does.
        e.laidOutOtherwise =
            Find(u"path") || !is(u"side", u"left") || !is(u"method", u"align") || !is(u"spacing", u"exact");
    }

    void ReadOwn(StopElement& e) const {
        Scanner in = Scan(u"offset");
        e.offset = readPlainNumber(in);
        // Brings both notations to one scale: "25%" is read as 25 and becomes 0.25, the same as a
        // plain "0.25".
        if (in.Accept(u"%")) e.offset /= 100;
    }

    void ReadOwn(FeCompositeElement& e) const {
        ReadKeyword(u"operator", e.compositeOperator, kCompositeOperators);
        // The first entry spells out std::pair so that the type of the list, and with it that of
        // the bare braces after it, can be deduced. The pointers let one loop body fill four
        // separate fields.
        for (const auto& [name, field] :
             {std::pair{u"k1", &e.k1}, {u"k2", &e.k2}, {u"k3", &e.k3}, {u"k4", &e.k4}}) {
            Scanner in = Scan(name);
            *field = readPlainNumber(in);
        }
    }

    void ReadOwn(FeColorMatrixElement& e) const {
        using Type = FeColorMatrixElement::Type;
        // Must be read before the values, since the type says how many of them to expect.
        ReadKeyword(u"type", e.type, kColorMatrixTypes);
        if (e.type == Type::LuminanceToAlpha) return;

        Scanner in = Scan(u"values");
        // Works on a copy that is stored only when the last expected number has been read. A
        // matrix needs all 20, so one with 19 changes nothing; the other types that get here need
        // one, so a hueRotate of "90" fills the first and leaves the other 19. Numbers beyond
        // those are not looked at.
        auto values = e.values;
        for (float& value : std::span(values).first(e.type == Type::Matrix ? values.size() : 1)) {
            value = readNumber(in);
            if (in.Failed()) return;  // the values stay as if they were not given
            skipWhitespaceAndComma(in);
        }
        e.values = values;
    }

    // Held by reference, so the tag must outlive the reader. The functions below keep to this by
    // using the reader as a temporary within one statement.
    const StartTag& m_tag;
};

// Leaves the container null, which tells the caller to skip the element's content.
template <class T>
NewElement Leaf(const StartTag& tag) {
    auto element = std::make_unique<T>();
    AttributeReader(tag).ReadElement(*element);
    return {std::move(element)};
}

// For tags whose content is read; T must derive from both Element and Container.
template <class T>
NewElement Parent(const StartTag& tag) {
    NewElement created = Leaf<T>(tag);
    // Element and Container are separate bases, so the way from one to the other leads through T.
    // The downcast holds because Leaf<T> has just made exactly a T. The pointer does not own
    // anything: it looks into the object that element owns and is good for as long as that lives.
    created.container = static_cast<T*>(created.element.get());
    return created;
}

// The choice between Leaf and Parent decides whether a tag's content is read, whatever its class
// derives from: TextPathElement is a Container, yet Leaf makes it and its container stays null. A
// new tag needs a row here, and Parent compiles only for a Container.
constexpr std::pair<TextView, NewElement (*)(const StartTag&)> kParseSteps[] = {
    {u"svg", Parent<SvgElement>},
    {u"symbol", Parent<SymbolElement>},
    {u"g", Parent<GElement>},
    {u"defs", Parent<DefsElement>},
    {u"use", Leaf<UseElement>},
    {u"path", Leaf<PathElement>},
    {u"linearGradient", Parent<LinearGradientElement>},
    {u"radialGradient", Parent<RadialGradientElement>},
    {u"stop", Leaf<StopElement>},
    {u"rect", Leaf<RectElement>},
    {u"circle", Leaf<CircleElement>},
    {u"ellipse", Leaf<EllipseElement>},
    {u"line", Leaf<LineElement>},
    {u"polyline", Leaf<PolylineElement>},
    {u"polygon", Leaf<PolygonElement>},
    {u"filter", Parent<FilterElement>},
    {u"feGaussianBlur", Leaf<FeGaussianBlurElement>},
    {u"feColorMatrix", Leaf<FeColorMatrixElement>},
    {u"feBlend", Leaf<FeBlendElement>},
    {u"feComposite", Leaf<FeCompositeElement>},
    {u"image", Leaf<ImageElement>},
    {u"mask", Parent<MaskElement>},
    {u"text", Parent<TextElement>},
    {u"clipPath", Parent<ClipPathElement>},
    {u"style", Leaf<StyleElement>},
    {u"textPath", Leaf<TextPathElement>},
    {u"pattern", Parent<PatternElement>},
    {u"a", Parent<AElement>},
    {u"switch", Leaf<SwitchElement>},
};

}  // namespace

TextSpan createTextSpan(const StartTag& tag) {
    TextSpan span;
    AttributeReader(tag).ReadSpan(span);
    return span;
}

NewElement createElement(TextView name, const StartTag& tag) {
    // The prefix is resolved with the declarations in force at this tag, so the name compared
    // below is the local one: a "rect" behind a prefix bound to the SVG namespace is found like a
    // bare one.
    const auto [space, local] = tag.namespaces.resolveName(name);
    // An element of another namespace gets the same empty result as an unknown SVG tag, even if
    // its local name is in the table.
    if (space != XmlNamespace::Svg) return {};
    for (const auto& [supported, parse] : kParseSteps) {
        if (supported == local) return parse(tag);
    }
    return {};
}

}  // namespace svgmodel
