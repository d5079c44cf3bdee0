#pragma once

#include <map>

#include "svgmodel/Values.h"

namespace svgmodel {

// The last four are no style properties in SVG, but are kept in an element's style map all the same.
enum class StyleProperty {
    Unknown,
    Font,
    FontFamily,
    FontSize,
    FontSizeAdjust,
    FontStretch,
    FontStyle,
    FontVariant,
    FontWeight,
    Direction,
    LetterSpacing,
    TextDecoration,
    TextDecorationLine,
    TextDecorationStyle,
    TextDecorationColor,
    UnicodeBidi,
    WordSpacing,
    Clip,
    Color,
    Cursor,
    Display,
    Overflow,
    Visibility,
    ClipPath,
    ClipRule,
    Mask,
    Opacity,
    EnableBackground,
    Filter,
    FloodColor,
    FloodOpacity,
    LightingColor,
    StopColor,
    StopOpacity,
    PointerEvents,
    ColorInterpolation,
    ColorInterpolationFilters,
    ColorProfile,
    ColorRendering,
    Fill,
    FillOpacity,
    FillRule,
    ImageRendering,
    Marker,
    MarkerEnd,
    MarkerMid,
    MarkerStart,
    ShapeRendering,
    Stroke,
    StrokeDasharray,
    StrokeDashoffset,
    StrokeLinecap,
    StrokeLinejoin,
    StrokeMiterlimit,
    StrokeOpacity,
    StrokeWidth,
    TextRendering,
    AlignmentBaseline,
    BaselineShift,
    DominantBaseline,
    GlyphOrientationHorizontal,
    GlyphOrientationVertical,
    Kerning,
    TextAnchor,
    WritingMode,
    PaintOrder,
    MixBlendMode,
    VectorEffect,
    Transform,
    TransformOrigin,
    TransformBox,
    WhiteSpace,
    Href,
    XlinkHref,
    Class,
    XmlSpace,
};

StyleProperty propertyFromName(TextView name);
bool isInheritedProperty(StyleProperty property);

// Unsupported is a valid paint that cannot be drawn: context-fill and context-stroke, and colours of CSS that
// are not read, whose text then says what they are.
enum class StyleValueKind { Unspecified, Normal, None, CurrentColor, Inherit, Url, Unsupported };

enum class Display { Inline = 0, None = 16 };
enum class Visibility { Visible, Hidden, Collapse };
enum class Overflow { Visible, Hidden, Scroll, Auto };
// Other stands for the variants of CSS that are not drawn, such as all-small-caps or oldstyle-nums.
enum class FontVariant { Normal, SmallCaps, Other };
// Of text-decoration, whose keyword holds the lines as flags.
// Styled stands for a style or colour of the lines other than solid in the text's own colour.
enum class TextDecoration : uint32_t { None = 0, Underline = 1, LineThrough = 2, Overline = 4, Styled = 8 };
// Of baseline-shift: a length moves the baseline up by it, a percentage by a share of the font's size.
enum class BaselineShift { Length, Sub, Super };
enum class TextAnchor { Start, Middle, End };
enum class XmlSpace { Default, Preserve };
enum class Direction { Ltr, Rtl };
enum class PaintOrder { FillFirst, StrokeFirst };
enum class VectorEffect { None, NonScalingStroke, NonScalingSize, NonRotation, FixedPosition };
// Of transform-box; an element without a layout box of CSS takes content-box as fill-box, border-box as
// stroke-box.
enum class TransformBox { ViewBox, FillBox, StrokeBox };
enum class WritingMode { LrTb, RlTb, TbRl, Lr, Rl, Tb, HorizontalTb, VerticalRl, VerticalLr };
enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class ColorInterpolation { Auto, SRgb, LinearRgb };

inline constexpr float kAutoKerning = -1;

// What a colour of a function that is not read, such as lab(), is called where it is left out.
inline constexpr TextView kUnreadColorFunction = u"colour of a function other than rgb(), hsl() or hwb()";

struct EnableBackground {
    enum class Mode { Accumulate, New };

    Mode mode = Mode::Accumulate;
    float x = 0, y = 0, width = 0, height = 0;
};

using DashArray = std::vector<LengthValue>;

// The property decides which member holds the value; the others stay zero.
struct StyleValue {
    StyleValueKind kind = StyleValueKind::Unspecified;
    uint32_t keyword = 0;
    float number = 0;
    LengthValue length;
    uint32_t color = 0;                    // 0x00BBGGRR; of a url() paint, the colour written after it
    uint8_t alpha = 255;                   // of that colour
    bool hasFallback = false;              // whether a url() paint has that colour
    bool fallsBackToCurrentColor = false;  // whether that colour is currentColor
    bool fallsBackToUnread = false;        // whether that colour is one of a function that is not read
    bool important = false;                // a declaration marked "!important"
    EnableBackground background;
    DashArray dashes;
    String text;

    template <class Enum>
    Enum As() const {
        return static_cast<Enum>(keyword);
    }
};

using StyleMap = std::map<StyleProperty, StyleValue>;

// These report nothing. A value that cannot be read is Unspecified, and a declaration of one is dropped.
StyleValue parseStyleValue(StyleProperty property, TextView text);
StyleMap parseStyleDeclarations(TextView text, StyleMap initial = {});

// Leaves the property as if it were not given when the value is invalid.
void storeStyleValue(StyleMap& styles, StyleProperty property, StyleValue value);

// The colour is 0 and its alpha 255 unless the kind is Normal, or Url with a fall-back.
StyleValue parsePaint(TextView text);
StyleValue parseUrl(TextView text);

struct Styleable {
    StyleMap styles;          // the presentation attributes, and the style attribute over them
    StyleMap styleAttribute;  // that attribute alone, which also wins over style sheets
    bool sameElement =
        false;  // on a style stack, more declarations for the element before, such as its rules

    // The element's own declaration, or null.
    const StyleValue* Find(StyleProperty property) const;
};

// The elements on the way to the current one, outermost first. It does not own them.
struct StyleStack {
    std::vector<const Styleable*> entries;

    // The value that applies to the innermost element, or null.
    const StyleValue* get(StyleProperty property) const;
};

// Keeps an element on a style stack while it lives.
class StyleScope {
public:
    StyleScope(StyleStack& stack, const Styleable& element) : m_stack(stack) {
        stack.entries.push_back(&element);
    }
    StyleScope(const StyleScope&) = delete;
    ~StyleScope() { m_stack.entries.pop_back(); }

private:
    StyleStack& m_stack;
};

}  // namespace svgmodel
