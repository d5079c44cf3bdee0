/*
 * Turns the text of style properties into StyleValue records and finds the value in force for an
 * element. parseStyleDeclarations splits a style text into names and values, and each value goes
 * through readStyleValue to parseStyleValue, which picks a reader by property; the text of a
 * single attribute can enter at parseStyleValue directly. storeStyleValue leaves out a value that
 * is unspecified, so an earlier one stands. StyleStack::get then walks the entries from the
 * innermost outwards, resolving "inherit" and applying the rule of isInheritedProperty.
 */
#include "svgmodel/Styles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <limits>
#include <unordered_map>

#include "svgmodel/Scanner.h"

namespace svgmodel {
namespace {

using enum StyleProperty;

// parseDashArray stops reading at this many dashes and returns those it has, so a longer list is
// cut short, not refused.
constexpr size_t kMaxDashes = 255;

// Each of these lists stands in the order of its enumeration.
constexpr TextView styleProperties[] = {u"",
                                        u"font",
                                        u"font-family",
                                        u"font-size",
                                        u"font-size-adjust",
                                        u"font-stretch",
                                        u"font-style",
                                        u"font-variant",
                                        u"font-weight",
                                        u"direction",
                                        u"letter-spacing",
                                        u"text-decoration",
                                        u"text-decoration-line",
                                        u"text-decoration-style",
                                        u"text-decoration-color",
                                        u"unicode-bidi",
                                        u"word-spacing",
                                        u"clip",
                                        u"color",
                                        u"cursor",
                                        u"display",
                                        u"overflow",
                                        u"visibility",
                                        u"clip-path",
                                        u"clip-rule",
                                        u"mask",
                                        u"opacity",
                                        u"enable-background",
                                        u"filter",
                                        u"flood-color",
                                        u"flood-opacity",
                                        u"lighting-color",
                                        u"stop-color",
                                        u"stop-opacity",
                                        u"pointer-events",
                                        u"color-interpolation",
                                        u"color-interpolation-filters",
                                        u"color-profile",
                                        u"color-rendering",
                                        u"fill",
                                        u"fill-opacity",
                                        u"fill-rule",
                                        u"image-rendering",
                                        u"marker",
                                        u"marker-end",
                                        u"marker-mid",
                                        u"marker-start",
                                        u"shape-rendering",
                                        u"stroke",
                                        u"stroke-dasharray",
                                        u"stroke-dashoffset",
                                        u"stroke-linecap",
                                        u"stroke-linejoin",
                                        u"stroke-miterlimit",
                                        u"stroke-opacity",
                                        u"stroke-width",
                                        u"text-rendering",
                                        u"alignment-baseline",
                                        u"baseline-shift",
                                        u"dominant-baseline",
                                        u"glyph-orientation-horizontal",
                                        u"glyph-orientation-vertical",
                                        u"kerning",
                                        u"text-anchor",
                                        u"writing-mode",
                                        u"paint-order",
                                        u"mix-blend-mode",
                                        u"vector-effect",
                                        u"transform",
                                        u"transform-origin",
                                        u"transform-box",
                                        u"white-space",
                                        u"href",
                                        u"xlink:href",
                                        u"class",
                                        u"xml:space"};
// This catches an entry that is missing or extra, but not two that are swapped. propertyFromName
// casts the position straight to the enumeration, so a new property must go into the same place in
// both.
static_assert(std::size(styleProperties) == static_cast<size_t>(StyleProperty::XmlSpace) + 1);

// Keyword hands the position in such a list on as the value's keyword, so inserting a word in the
// middle or reordering the list changes the meaning of the words after it.
constexpr TextView displayValues[] = {u"inline",
                                      u"block",
                                      u"list-item",
                                      u"run-in",
                                      u"compact",
                                      u"marker",
                                      u"table",
                                      u"inline-table",
                                      u"table-row-group",
                                      u"table-header-group",
                                      u"table-footer-group",
                                      u"table-row",
                                      u"table-column-group",
                                      u"table-column",
                                      u"table-cell",
                                      u"table-caption",
                                      u"none"};
constexpr TextView visibilityValues[] = {u"visible", u"hidden", u"collapse"};
constexpr TextView kOverflows[] = {u"visible", u"hidden", u"scroll", u"auto"};
constexpr TextView kAnchors[] = {u"start", u"middle", u"end"};
// In the order of FontVariant.
constexpr TextView kFontVariants[] = {u"normal", u"small-caps"};
// The words of the shorthand besides small-caps, which may stand together.
constexpr TextView kOtherFontVariants[] = {u"all-small-caps",
                                           u"petite-caps",
                                           u"all-petite-caps",
                                           u"unicase",
                                           u"titling-caps",
                                           u"common-ligatures",
                                           u"no-common-ligatures",
                                           u"discretionary-ligatures",
                                           u"no-discretionary-ligatures",
                                           u"historical-ligatures",
                                           u"no-historical-ligatures",
                                           u"contextual",
                                           u"no-contextual",
                                           u"lining-nums",
                                           u"oldstyle-nums",
                                           u"proportional-nums",
                                           u"tabular-nums",
                                           u"diagonal-fractions",
                                           u"stacked-fractions",
                                           u"ordinal",
                                           u"slashed-zero",
                                           u"jis78",
                                           u"jis83",
                                           u"jis90",
                                           u"jis04",
                                           u"simplified",
                                           u"traditional",
                                           u"full-width",
                                           u"proportional-width",
                                           u"ruby",
                                           u"sub",
                                           u"super"};
constexpr TextView kWritingModes[] = {u"lr-tb", u"rl-tb",         u"tb-rl",       u"lr",         u"rl",
                                      u"tb",    u"horizontal-tb", u"vertical-rl", u"vertical-lr"};
constexpr TextView kSpaces[] = {u"default", u"preserve"};
constexpr TextView kDirections[] = {u"ltr", u"rtl"};
// PaintOrderOf relies on these positions: fill is 0 and stroke is 1.
constexpr TextView kPaintLayers[] = {u"fill", u"stroke", u"markers"};
// Those that keep spaces as they are, and those that take them together.
// Of transform-box, in the order of its enumeration, with the boxes of CSS layout that stand for them.
constexpr TextView kTransformBoxes[] = {u"view-box", u"fill-box", u"stroke-box", u"content-box",
                                        u"border-box"};
constexpr TextView kWhiteSpaces[] = {u"normal", u"pre", u"nowrap", u"pre-wrap", u"break-spaces", u"pre-line"};

// The keywords of CSS are matched whatever their case.
template <class Enum>
std::optional<Enum> FindKeywordNoCase(TextView word, std::span<const TextView> keywords) {
    // The position that is found becomes the enumerator, so "HIDDEN" among the visibility words
    // gives 1, just as "hidden" does.
    const auto found =
        std::ranges::find_if(keywords, [&](TextView keyword) { return EqualsNoCase(keyword, word); });
    return found == keywords.end() ? std::nullopt
                                   : std::optional(static_cast<Enum>(found - keywords.begin()));
}

// What may stand in place of a url of a clip path: a basic shape, or the box of the element, or both.
constexpr TextView kClipShapes[] = {u"inset", u"circle", u"ellipse", u"polygon",
                                    u"path",  u"rect",   u"xywh",    u"shape"};
constexpr TextView kClipBoxes[] = {u"border-box", u"padding-box", u"content-box", u"margin-box",
                                   u"fill-box",   u"stroke-box",  u"view-box"};
// and of a filter, a list of functions
constexpr TextView kFilterFunctions[] = {u"blur",      u"brightness", u"contrast", u"drop-shadow",
                                         u"grayscale", u"hue-rotate", u"invert",   u"opacity",
                                         u"saturate",  u"sepia"};

// Whether the text is made of words and functions of those names alone, such as "inset(1px) fill-box".
bool IsMadeOf(TextView text, std::span<const TextView> functions, std::span<const TextView> words) {
    Scanner in(text);
    size_t count = 0;
    for (in.SkipWhitespace(); !in.AtEnd(); in.SkipWhitespace(), ++count) {
        // Where no bracket or white space is left, the search gives npos and Take returns all that
        // remains.
        const TextView name = in.Take(in.Rest().find_first_of(u"( \t\r\n\f"));
        if (in.Accept(u"(")) {
            // The closing bracket is looked for first, because TakeUntil runs to the end when
            // there is none and an unclosed function would then pass. What stands between the
            // brackets is not checked.
            if (!FindKeywordNoCase<size_t>(name, functions) || in.Rest().find(u')') == TextView::npos)
                return false;
            in.TakeUntil(u')');
            in.Take(1);
        } else if (!FindKeywordNoCase<size_t>(name, words)) {
            // A name without a bracket must be one of the words. For a filter that list is empty,
            // so a bare "blur" is refused while "blur(2)" passes.
            return false;
        }
    }
    // A text with nothing in it is no list, so the caller does not take it for a valid shape or
    // filter.
    return count > 0;
}

// Whether the glyphs of a horizontal text stand upright (0) or are turned (1).
StyleValue GlyphOrientationOf(TextView text) {
    // The three characters of "deg" are cut off before the length is read, so "90deg" and "90" are
    // the same angle and both give 1.
    const LengthValue angle =
        parseLength(EndsWithNoCase(text, u"deg") ? text.substr(0, text.size() - 3) : text);
    // A number that still carries a unit after that, such as "90px", is no angle and gives no
    // value.
    if (!angle.IsGiven() || angle.unit != LengthUnit::Number) return {};
    return {StyleValueKind::Normal, angle.number == 0 ? 0u : 1u};
}

// In the order of VectorEffect.
constexpr TextView kVectorEffects[] = {u"none", u"non-scaling-stroke", u"non-scaling-size", u"non-rotation",
                                       u"fixed-position"};

constexpr TextView kBlendModes[] = {
    u"normal",      u"multiply",   u"screen",     u"overlay",    u"darken",      u"lighten",
    u"color-dodge", u"color-burn", u"hard-light", u"soft-light", u"difference",  u"exclusion",
    u"hue",         u"saturation", u"color",      u"luminosity", u"plus-darker", u"plus-lighter"};
constexpr TextView kFillRules[] = {u"nonzero", u"evenodd"};
constexpr TextView kLineCaps[] = {u"butt", u"round", u"square"};
constexpr TextView kLineJoins[] = {u"miter", u"round", u"bevel"};
constexpr TextView kColorInterpolations[] = {u"auto", u"sRGB", u"linearRGB"};

// An element that is not displayed hides its content by not drawing it: a clip path or pattern under it,
// which is drawn where it is used, still shows.
constexpr StyleProperty nonInheritedProperties[] = {
    StyleProperty::Display, UnicodeBidi, MixBlendMode, StyleProperty::VectorEffect, StyleProperty::Transform,
    StyleProperty::TransformOrigin, StyleProperty::TransformBox,
    Clip, Overflow, Mask, StyleProperty::EnableBackground, Filter, FloodColor, FloodOpacity, LightingColor,
    StopColor, StopOpacity, AlignmentBaseline, StyleProperty::BaselineShift, DominantBaseline,
    // that of a text reaches its tspans alone
    TextDecoration, TextDecorationLine, TextDecorationStyle, TextDecorationColor};

// The common reader for properties that hold a single word. The position in the list becomes the
// keyword, and a word outside the list gives no value.
StyleValue Keyword(TextView text, std::span<const TextView> keywords) {
    const auto keyword = FindKeywordNoCase<uint32_t>(text, keywords);
    return keyword ? StyleValue{StyleValueKind::Normal, *keyword} : StyleValue{};
}

// normal, small-caps, or a list of other words of the shorthand, with small-caps among them or not, or none.
StyleValue FontVariantOf(TextView text) {
    // A text that is exactly one of the enumeration's own words is settled here, so what follows
    // deals only with other words and with lists.
    if (const StyleValue keyword = Keyword(text, kFontVariants); keyword.kind == StyleValueKind::Normal)
        return keyword;
    if (EqualsNoCase(text, u"none")) return {StyleValueKind::Normal, uint32_t(svgmodel::FontVariant::Other)};
    const std::vector<String> words = Split(text, u" ");
    size_t others = 0;
    for (const String& word : words) {
        // Two spaces in a row leave an empty word, which counts for nothing. small-caps is allowed
        // in a list but does not make it one of the other variants by itself.
        if (word.empty() || EqualsNoCase(word, u"small-caps")) continue;
        // One unknown word refuses the whole list, however many good ones came before it.
        if (!FindKeywordNoCase<size_t>(word, kOtherFontVariants)) return {};
        ++others;
    }
    // Without any other word there is nothing to report: "small-caps small-caps" is neither a
    // keyword nor a list with something else in it, and gives no value.
    return others > 0 ? StyleValue{StyleValueKind::Normal, uint32_t(svgmodel::FontVariant::Other)}
                      : StyleValue();
}

// What is no number, or has more after it, gives no value.
StyleValue Number(TextView text, float least, float most, bool percentage = false) {
    Scanner in(text);
    float number = readNumber(in);
    // The division comes before the clamp, so with a range of 0 to 1 "150%" is first 1.5 and then
    // 1. Where percentages are not taken, the sign stays unread and the test for the end below
    // refuses the text.
    if (percentage && in.Accept(u"%")) number /= 100;
    in.SkipWhitespace();
    // Both tests are needed. A failed scanner shows nothing left to read, so AtEnd alone would let
    // a text such as "abc" through as a number.
    if (in.Failed() || !in.AtEnd()) return {};
    return {.kind = StyleValueKind::Normal, .number = std::clamp(number, least, most)};
}

StyleValue Length(LengthValue length) {
    // A length that could not be read turns into no value here, so callers can pass on the result
    // of parseLength without testing it.
    if (!length.IsGiven()) return {};
    return {.kind = StyleValueKind::Normal, .length = length};
}

// The absolute sizes go up from the smallest by a factor of 1.2, medium being the default of 12 points;
// the relative ones are a step from the size around them.
// A list of lines, or none; a word that is no line gives no value.
StyleValue DecorationOf(TextView text) {
    constexpr std::pair<TextView, svgmodel::TextDecoration> kLines[] = {
        {u"underline", svgmodel::TextDecoration::Underline},
        {u"line-through", svgmodel::TextDecoration::LineThrough},
        {u"overline", svgmodel::TextDecoration::Overline}};
    constexpr TextView kStyles[] = {u"solid", u"double", u"dotted", u"dashed", u"wavy"};
    // The words are gathered as bits, in any order: "wavy underline" gives Underline together with
    // Styled. "none" alone leaves 0, which is still a value and not a missing one.
    uint32_t lines = 0;
    bool styled = false;
    for (const String& word : Split(text, u" ")) {
        // a blinking text stands still
        if (word.empty() || EqualsNoCase(word, u"none") || EqualsNoCase(word, u"blink")) continue;
        const auto line =
            std::ranges::find_if(kLines, [&](const auto& pair) { return EqualsNoCase(pair.first, word); });
        if (line != std::end(kLines)) {
            lines |= static_cast<uint32_t>(line->second);
        } else if (const auto style = FindKeywordNoCase<size_t>(word, kStyles)) {
            // solid, at position 0, is how a line is drawn anyway, so it does not count as styled.
            // A later solid does not undo an earlier wavy either.
            styled = styled || *style != 0;
        } else if (const StyleValue color = parsePaint(word); color.kind == StyleValueKind::Normal) {
            styled = true;
        } else if (color.kind != StyleValueKind::CurrentColor) {
            // The colour is tried last, so a word that gets here is no line, no style and no
            // colour, and the whole decoration is dropped. currentcolor passes without a mark, as
            // it asks for nothing special.
            return {};
        }
    }
    // Which style or colour was given is not kept, only that there was one.
    if (styled) lines |= static_cast<uint32_t>(svgmodel::TextDecoration::Styled);
    return {StyleValueKind::Normal, lines};
}

// Whether a text keeps its alphabetic baseline (0) or takes another one (1); nothing for a word that is none.
StyleValue BaselineOf(TextView text) {
    constexpr TextView kAlphabetic[] = {u"auto", u"baseline", u"alphabetic"};
    constexpr TextView kOthers[] = {
        u"before-edge", u"text-before-edge", u"after-edge",   u"text-after-edge", u"middle",      u"central",
        u"ideographic", u"hanging",          u"mathematical", u"text-top",        u"text-bottom", u"top",
        u"bottom",      u"center",           u"use-script",   u"no-change",       u"reset-size"};
    // Only the group of a word is kept, not the word itself, so "middle" and "hanging" both give 1
    // and cannot be told apart later.
    if (Keyword(text, kAlphabetic).kind == StyleValueKind::Normal) return {StyleValueKind::Normal, 0};
    if (Keyword(text, kOthers).kind == StyleValueKind::Normal) return {StyleValueKind::Normal, 1};
    return {};
}

// The result takes one of two forms: a keyword for sub and super, or a length for the rest.
// "baseline" is put as a length of 0, so that it needs no keyword of its own.
StyleValue BaselineShiftOf(TextView text) {
    if (EqualsNoCase(text, u"baseline"))
        return {.kind = StyleValueKind::Normal, .length = {0, LengthUnit::Number}};
    if (EqualsNoCase(text, u"sub")) return {StyleValueKind::Normal, uint32_t(svgmodel::BaselineShift::Sub)};
    if (EqualsNoCase(text, u"super"))
        return {StyleValueKind::Normal, uint32_t(svgmodel::BaselineShift::Super)};
    return Length(parseLength(text));
}

StyleValue FontSizeOf(TextView text) {
    constexpr TextView kAbsolute[] = {u"xx-small", u"x-small", u"small",   u"medium",
                                      u"large",    u"x-large", u"xx-large"};
    constexpr int kMedium = 3;
    constexpr float kStep = 1.2f;
    // The distance from medium is the power of the step: "medium" is 12 points, "x-large" is two
    // steps up, 12 * 1.2 * 1.2 = 17.28, and "small" is one step down, 12 / 1.2 = 10.
    if (const auto size = FindKeywordNoCase<int>(text, kAbsolute)) {
        return Length({12 * std::pow(kStep, static_cast<float>(*size - kMedium)), LengthUnit::Pt});
    }
    // An em is the font size around the element, so these two come out as 1.2 and about 0.83 times
    // that size once the unit is resolved.
    if (EqualsNoCase(text, u"larger")) return Length({kStep, LengthUnit::Em});
    if (EqualsNoCase(text, u"smaller")) return Length({1 / kStep, LengthUnit::Em});
    // A negative size is no size.
    const LengthValue length = parseLength(text);
    // Zero passes this test. A text that is no length at all is left to Length, which refuses it.
    return length.number < 0 ? StyleValue() : Length(length);
}

StyleValue parseColorInterpolation(TextView text) {
    return Keyword(text, kColorInterpolations);
}

// A list with a value that is no length, or a negative one, is no list at all.
StyleValue parseDashArray(TextView text) {
    // None is a value in its own right. It is stored and ends the search in StyleStack::get, so an
    // element can switch off the dashes of its parent, which a missing value would not do.
    if (text.empty() || EqualsNoCase(text, u"none")) return {StyleValueKind::None};
    StyleValue value{StyleValueKind::Normal};
    Scanner in(text);
    for (in.SkipWhitespace(); !in.AtEnd() && value.dashes.size() < kMaxDashes; skipWhitespaceAndComma(in)) {
        // The word ends at white space or at a comma, and the loop then passes the separators, so
        // "5 3,2" gives the dashes 5, 3 and 2.
        const TextView word = readWord(in, u',');
        Scanner number(word);
        // The number is read only to see whether it fails. The unit behind it may stay unread,
        // since parseLength goes over the whole word again.
        readNumber(number);
        const LengthValue dash = parseLength(word);
        // One bad entry also drops the dashes that were read before it, so "5,-1" gives no value
        // and not a list with one dash.
        if (number.Failed() || !dash.IsGiven() || dash.number < 0) return {};
        value.dashes.push_back(dash);
    }
    return value;
}

// "new" alone, or with all four numbers.
std::optional<svgmodel::EnableBackground> parseEnableBackgroundNew(TextView text) {
    // The -1 of the last two stays when "new" stands alone, which sets it apart from a region that
    // was given with its own width and height.
    svgmodel::EnableBackground background{EnableBackground::Mode::New, 0, 0, -1, -1};
    Scanner in(text);
    in.TakeUntil(u' ');
    in.SkipWhitespace();
    if (in.AtEnd()) return background;
    for (float* number : {&background.x, &background.y, &background.width, &background.height}) {
        // This has to be asked before reading, because readNumber gives 0 at the end without
        // failing. Otherwise "new 0 0 100" would be taken with a height of 0, where it must be
        // refused.
        const bool missing = in.AtEnd();
        *number = readNumber(in);
        if (missing || in.Failed()) return std::nullopt;
    }
    return background;
}

StyleValue parseEnableBackground(TextView text) {
    StyleValue value{StyleValueKind::Normal};
    // A text that does not begin with "new" is still a value and leaves the background as
    // StyleValue sets it up. Only a "new" with incomplete or unreadable numbers gives none.
    if (!text.starts_with(u"new")) return value;
    const auto background = parseEnableBackgroundNew(text);
    if (!background) return {};
    value.background = *background;
    return value;
}

// Whether the weight is that of a bold face, or bolder than the weight around it.
StyleValue WeightOf(TextView text) {
    // The weight is reduced to two faces, so even the relative words are settled here, without
    // looking at the weight around the element.
    if (EqualsNoCase(text, u"normal") || EqualsNoCase(text, u"lighter")) return {StyleValueKind::Normal, 0};
    if (EqualsNoCase(text, u"bold") || EqualsNoCase(text, u"bolder")) return {StyleValueKind::Normal, 1};
    const StyleValue weight = Number(text, 1, 1000);
    if (weight.kind != StyleValueKind::Normal) return {};
    // Bold starts at 600: "500" gives 0, while "600" and "700" give 1.
    return {StyleValueKind::Normal, weight.number >= 600 ? 1u : 0u};
}

// Layers that are not named follow those that are, in the order fill, stroke, markers.
StyleValue PaintOrderOf(TextView text) {
    if (EqualsNoCase(text, u"normal")) return {StyleValueKind::Normal};
    std::vector<uint32_t> order;
    Scanner in(text);
    for (in.SkipWhitespace(); !in.AtEnd(); in.SkipWhitespace()) {
        const auto layer = FindKeywordNoCase<uint32_t>(readWord(in), kPaintLayers);
        // A word that is no layer, or a layer named twice, refuses the whole list. The order
        // therefore never holds a layer more than once.
        if (!layer || std::ranges::count(order, *layer) > 0) return {};
        order.push_back(*layer);
    }
    if (order.empty()) return {};
    // After this loop each of the three layers stands in the order exactly once, so both searches
    // below are sure to find theirs. "stroke" becomes 1, 0, 2 and "markers" becomes 2, 0, 1.
    for (uint32_t layer = 0; layer < std::size(kPaintLayers); ++layer) {
        if (std::ranges::count(order, layer) == 0) order.push_back(layer);
    }
    // Only the order of fill and stroke goes into the result. "stroke" gives StrokeFirst, while
    // "markers" gives FillFirst, the same as a list that begins with fill; the place of the
    // markers is not passed on.
    const bool strokeFirst = std::ranges::find(order, 1u) < std::ranges::find(order, 0u);
    return {StyleValueKind::Normal,
            static_cast<uint32_t>(strokeFirst ? PaintOrder::StrokeFirst : PaintOrder::FillFirst)};
}

// Up to the semicolon that ends a declaration, which may not stand in quotes or brackets.
TextView TakeDeclaration(Scanner& in) {
    // The text is searched through a view and the scanner moves once, at the end. In url("a;b");
    // the first semicolon is inside quotes and brackets, so the declaration ends at the second.
    const TextView rest = in.Rest();
    char16_t quote = 0;
    size_t depth = 0;
    size_t at = 0;
    for (; at < rest.size(); ++at) {
        const char16_t c = rest[at];
        if (quote) {
            // Inside quotes a backslash also passes the character after it, so an escaped quote
            // does not close the string. If the backslash is the last character, the position ends
            // up beyond the text, which does no harm because Take gives at most what is there.
            if (c == u'\\')
                ++at;
            else if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            // A closing bracket without an opening one is ignored. Counting it would wrap the
            // unsigned depth around, and no later semicolon would end the declaration.
            --depth;
        } else if (c == u';' && depth == 0) {
            break;
        }
    }
    // The semicolon itself is left for SkipEmptyDeclarations. A quote or bracket that is never
    // closed takes the rest of the text with it.
    return in.Take(at);
}

// A declaration marked "!important" wins over those that are not, wherever they stand.
StyleValue readStyleValue(StyleProperty property, Scanner& in) {
    in.SkipWhitespace();
    TextView text = trimTrailingWhitespace(TakeDeclaration(in));
    // 9 is the length of "important", and the subtraction is reached only when the text ends in
    // that word, so it cannot go below zero. White space may stand between the mark and the word:
    // "red ! important" counts, but "red important" does not.
    const bool important = EndsWithNoCase(text, u"important") &&
                           trimTrailingWhitespace(text.substr(0, text.size() - 9)).ends_with(u'!');
    // The mark has to go before the value is parsed, since the readers of keywords and numbers
    // refuse a text with anything left over. "red !important" goes on as "red".
    if (important) text = trimTrailingWhitespace(text.substr(0, text.rfind(u'!')));
    StyleValue value = parseStyleValue(property, text);
    value.important = important;
    return value;
}

// This also passes the semicolon that TakeDeclaration leaves behind, so the loop over the
// declarations resumes at a name or at the end. White space is skipped again after each semicolon,
// as "; ; fill:red" needs.
void SkipEmptyDeclarations(Scanner& in) {
    do {
        in.SkipWhitespace();
    } while (in.Accept(u";"));
}

}  // namespace

// The name of every attribute is looked up, and most name no property.
StyleProperty propertyFromName(TextView name) {
    // The table is built once, at the first call. Its keys are views of string literals, which
    // last as long as the program, so no name has to be copied.
    static const auto kByName = [] {
        std::unordered_map<std::u16string_view, StyleProperty> byName;
        for (size_t i = 0; i < std::size(styleProperties); ++i)
            byName.emplace(styleProperties[i], static_cast<StyleProperty>(i));
        return byName;
    }();
    const auto found = kByName.find(name);
    return found == kByName.end() ? Unknown : found->second;
}

bool isInheritedProperty(StyleProperty property) {
    // The table is worked out at compile time and starts with each property inherited. A new
    // property is therefore inherited unless it is also added to nonInheritedProperties.
    static constexpr auto kInherited = [] {
        std::array<bool, std::size(styleProperties)> inherited{};
        inherited.fill(true);
        for (const StyleProperty each : nonInheritedProperties) inherited[static_cast<size_t>(each)] = false;
        return inherited;
    }();
    const auto index = static_cast<size_t>(property);
    // A value outside the table counts as inherited. The size is tested first so that the array is
    // not read past its end.
    return index >= kInherited.size() || kInherited[index];
}

// White space around a value, as an attribute may hold it, is no part of it.
StyleValue parseStyleValue(StyleProperty property, TextView text) {
    text = Trim(text, u" \t\r\n\f");
    // This is settled ahead of the switch because it holds for each property, even one that has no
    // reader below. The parent is not known here, so the word is only recorded, and
    // StyleStack::get follows it later.
    if (EqualsNoCase(text, u"inherit")) return {StyleValueKind::Inherit};
    switch (property) {
        // These values are kept as text without being checked, so whoever uses them has to
        // interpret the words.
        case FontFamily:
        case FontStyle:
        case Class:
            return {.kind = StyleValueKind::Normal, .text = String(text)};
        case StyleProperty::FontSize:
            return FontSizeOf(text);
        case LetterSpacing:
        case WordSpacing:
            // "normal" means no extra space, so it becomes a length of 0 and users of the value
            // need no separate test for the word.
            if (EqualsNoCase(text, u"normal")) return Length({0, LengthUnit::Number});
            return Length(parseLength(text));
        case StrokeDashoffset:
        case StrokeWidth:
            return Length(parseLength(text));
        case StyleProperty::FontVariant:
            return FontVariantOf(text);
        case StyleProperty::TextDecoration:
            return DecorationOf(Trim(text));
        // The longhands are not drawn: a value other than the first one is told apart from it.
        case TextDecorationLine:
            return {StyleValueKind::Normal, EqualsNoCase(Trim(text), u"none") ? 0u : 1u};
        case TextDecorationStyle:
            return {StyleValueKind::Normal, EqualsNoCase(Trim(text), u"solid") ? 0u : 1u};
        case TextDecorationColor:
            return {StyleValueKind::Normal, EqualsNoCase(Trim(text), u"currentcolor") ? 0u : 1u};
        case StyleProperty::BaselineShift:
            return BaselineShiftOf(Trim(text));
        case DominantBaseline:
        case AlignmentBaseline:
            return BaselineOf(Trim(text));
        case FontSizeAdjust:
            // none, or a number that scales the font by its x-height
            if (EqualsNoCase(Trim(text), u"none")) return {StyleValueKind::Normal, 0};
            // The number is checked and then dropped. What remains is whether the font is to be
            // adjusted: 0 for "none" and 1 for a number, while a negative number is raised to 0
            // and still counts as one.
            return Number(text, 0, std::numeric_limits<float>::infinity()).kind == StyleValueKind::Normal
                       ? StyleValue{StyleValueKind::Normal, 1}
                       : StyleValue();
        case StyleProperty::Display:
            return Keyword(text, displayValues);
        case StyleProperty::Visibility:
            return Keyword(text, visibilityValues);
        case StyleProperty::TextAnchor:
            return Keyword(text, kAnchors);
        case StyleProperty::WritingMode:
            return Keyword(text, kWritingModes);
        case StyleProperty::Direction:
            return Keyword(text, kDirections);
        case FontWeight:
            return WeightOf(text);
        case FontStretch:
            return {StyleValueKind::Normal, EqualsNoCase(text, u"normal") ? 0u : 1u};
        case StyleProperty::XmlSpace: {
            // an attribute of XML, whose values are matched exactly
            const auto space = FindKeyword<uint32_t>(text, kSpaces);
            return space ? StyleValue{StyleValueKind::Normal, *space} : StyleValue();
        }
        case StyleProperty::PaintOrder:
            return PaintOrderOf(text);
        case MixBlendMode:
            return Keyword(text, kBlendModes);
        case StyleProperty::VectorEffect:
            return Keyword(text, kVectorEffects);
        case Font:
            return {.kind = StyleValueKind::Normal, .text = String(text)};
        case StyleProperty::Overflow:
            return Keyword(text, kOverflows);
        case Opacity:
        case StopOpacity:
        case FillOpacity:
        case StrokeOpacity:
            // The last argument admits percentages, so "50%" gives 0.5. A value outside 0 to 1 is
            // moved to the nearer end and not refused.
            return Number(text, 0, 1, true);
        case StrokeMiterlimit:
            // A limit below 1 is raised to 1, so "0.5" gives 1. There is no upper bound.
            return Number(text, 1, std::numeric_limits<float>::infinity());
        // "auto" is told by a special number in place of a keyword, so users of the value must
        // compare with kAutoKerning before they treat the number as a distance.
        case Kerning: {
            // a length, whose unit is not read
            if (EqualsNoCase(text, u"auto")) return {.kind = StyleValueKind::Normal, .number = kAutoKerning};
            const LengthValue length = parseLength(text);
            if (!length.IsGiven()) return {};
            return {.kind = StyleValueKind::Normal, .number = length.number};
        }
        case StyleProperty::FillRule:
        case ClipRule:
            return Keyword(text, kFillRules);
        case StrokeLinecap:
            return Keyword(text, kLineCaps);
        case StrokeLinejoin:
            return Keyword(text, kLineJoins);
        case ColorInterpolationFilters:
            return parseColorInterpolation(text);
        case Fill:
        case Stroke:
        case StopColor:
            return parsePaint(text);
        case StyleProperty::Color:
            // Only a plain colour is taken. currentcolor refers to this very property and would
            // lead back to itself, so it gives no value, like the other kinds that parsePaint
            // tells apart.
            if (StyleValue color = parsePaint(text); color.kind == StyleValueKind::Normal) return color;
            return {};
        // A shape or a function in place of a reference is valid, but cannot be drawn.
        case ClipPath:
        case Filter: {
            if (EqualsNoCase(text, u"none")) return {StyleValueKind::None};
            if (StyleValue url = parseUrl(text); url.kind == StyleValueKind::Url) return url;
            const bool other = property == ClipPath ? IsMadeOf(text, kClipShapes, kClipBoxes)
                                                    : IsMadeOf(text, kFilterFunctions, {});
            // Unsupported differs from no value: it is stored and replaces an earlier declaration,
            // as a valid value does. A text that is neither a reference nor made of the known
            // names leaves the earlier one in place.
            return other ? StyleValue{StyleValueKind::Unsupported} : StyleValue();
        }
        case StyleProperty::Transform:
            // The functions are not parsed or checked here; the text is carried along for later.
            // Only "none" is told apart by its kind.
            return {.kind = EqualsNoCase(text, u"none") ? StyleValueKind::None : StyleValueKind::Normal,
                    .text = String(text)};
        case StyleProperty::TransformOrigin:
            // read where the box that its percentages refer to is known
            return {.kind = StyleValueKind::Normal, .text = String(Trim(text))};
        case StyleProperty::TransformBox: {
            StyleValue box = Keyword(text, kTransformBoxes);
            // The two layout boxes are mapped onto the boxes they stand for: content-box goes from
            // 3 to 1, fill-box, and border-box from 4 to 2, stroke-box. A word added to the list
            // would have to respect this step of 2.
            if (box.keyword >= 3) box.keyword -= 2;
            return box;
        }
        case StyleProperty::WhiteSpace:
            return Keyword(text, kWhiteSpaces);
        case GlyphOrientationHorizontal:
            return GlyphOrientationOf(text);
        case Mask:
        case Marker:
        case MarkerStart:
        case MarkerMid:
        case MarkerEnd:
            return EqualsNoCase(text, u"none") ? StyleValue{StyleValueKind::None} : parseUrl(text);
        case StyleProperty::EnableBackground:
            return parseEnableBackground(text);
        case StrokeDasharray:
            return parseDashArray(text);
        // A property that has a name but no case above, such as "cursor", gives no value whatever
        // its text. A new property needs an entry in the list of names and a case here.
        default:
            return {};
    }
}

// The declarations are laid over the map that is passed in, so a property that the text does not
// mention keeps the value it had there.
StyleMap parseStyleDeclarations(TextView text, StyleMap initial) {
    Scanner in(text);
    for (SkipEmptyDeclarations(in); !in.AtEnd(); SkipEmptyDeclarations(in)) {
        // a name ends at white space, its colon, or the semicolon of a declaration without one
        const StyleProperty property = propertyFromName(in.Take(in.Rest().find_first_of(u": \t\r\n\f;")));
        // The rest is passed with TakeDeclaration and not simply up to the next semicolon, because
        // an unknown property may also hold one in quotes. In "x:'a;b';fill:red" the reading
        // resumes at fill.
        if (property == Unknown) {
            TakeDeclaration(in);
            continue;
        }
        in.SkipWhitespace();
        // A declaration without its colon is dropped alone, as one of an unknown property is.
        if (!in.Accept(u":")) {
            TakeDeclaration(in);
            continue;
        }
        storeStyleValue(initial, property, readStyleValue(property, in));
    }
    return initial;
}

void storeStyleValue(StyleMap& styles, StyleProperty property, StyleValue value) {
    // A value that could not be read must not displace a good one: after
    // "fill-rule:evenodd;fill-rule:x" the map still holds evenodd.
    if (value.kind == StyleValueKind::Unspecified) return;
    // Among values that can be read, the last one stored for a property stands.
    styles.insert_or_assign(property, std::move(value));
}

// The pointer leads into the styles of this object, so it must not be kept after they change or
// the object is gone. Null means that the property is not set here, which differs from a stored
// "inherit".
const StyleValue* Styleable::Find(StyleProperty property) const {
    const auto found = styles.find(property);
    return found == styles.end() ? nullptr : &found->second;
}

// "inherit" takes the parent's value, so the element's other declarations, which it won over, are passed.
const StyleValue* StyleStack::get(StyleProperty property) const {
    // The last entry is the innermost, and an element may have several in a row. sameElement on an
    // entry says that the next one outwards still belongs to the same element.
    bool inheriting = isInheritedProperty(property);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const StyleValue* value = (*entry)->Find(property);
        if (value && value->kind != StyleValueKind::Inherit) return value;
        // An entry without the property settles nothing while its element has more entries.
        // Without this line, a "display" set in a further entry of the same element would be
        // missed, as the next test would end the search.
        if (!value && (*entry)->sameElement) continue;
        // By now all entries of the element have been asked. A property that is not inherited does
        // not look at the parents, so the search ends with null.
        if (!value && !inheriting) break;
        // Either the property is inherited and unset here, or the value is "inherit", which sends
        // any property on to the parent. In the second case the element's other entries are
        // stepped over: with "fill:inherit" in the inner entry, blue in the outer one of the same
        // element and red on the parent, the result is red and blue is never looked at.
        inheriting = true;
        while (value && (*entry)->sameElement && std::next(entry) != entries.rend()) ++entry;
    }
    // Null means that no entry gave a value that applies, so the choice of an initial value is
    // left to the caller.
    return nullptr;
}

}  // namespace svgmodel
