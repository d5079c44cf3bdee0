/*
 * Table-driven checks of how the text of SVG attributes and style declarations becomes values.
 * Most tests pair a text with the result expected, run the parser over each row and add the text
 * in UTF-8 to a failure. The first group covers what the Scanner and the value parsers make of
 * numbers, lengths, transforms, path data, points and aspect ratios. The second covers single
 * style values, whole declaration lists and the storing of values in a StyleMap, and ends with
 * lookups through a StyleStack. Much of the weight lies on malformed text, since parsers differ in
 * whether they keep what came before the fault or drop the whole value.
 */
#include <bit>
#include <charconv>
#include <random>

#include "support/Test.h"
#include "svgmodel/Scanner.h"
#include "svgmodel/Styles.h"
#include "svgmodel/Values.h"

namespace svgmodel {
namespace {

// A unit must follow its number directly and end the text, give or take outer blanks, and its case
// does not matter. So " 10PX " is ten pixels, but "10 PX" and "10px," are Unknown with a number of
// 0. "1e" is different: the unfinished exponent makes the number 0 and leaves no unit behind, so
// it reads as a plain Number.
TEST(ValuesTest, LengthsKeepTheirUnitsAndConvertToPixels) {
    using enum LengthUnit;
    const struct {
        TextView text;
        LengthValue length;
        float pixels;
    } cases[] = {
        {u"2em", {2, Em}, 32},        {u"2ex", {2, Ex}, 16},        {u"1 m", {0, Unknown}, 0},
        {u"1e2pxx", {0, Unknown}, 0}, {u".5%", {0.5, Percent}, .5}, {u"-2.5e-1in", {-0.25, In}, -24},
        {u"+72pt", {72, Pt}, 96},     {u"6pc", {6, Pc}, 96},        {u"2.54cm", {2.54f, Cm}, 96},
        {u"25.4mm", {25.4f, Mm}, 96}, {u"auto", {0, Unknown}, 0},   {u"10 PX", {0, Unknown}, 0},
        {u"1e", {0, Number}, 0},      {u" 10PX ", {10, Px}, 10},    {u"4MM", {4, Mm}, 4 * 96 / 25.4f},
        {u"2EX", {2, Ex}, 16},        {u"1Em", {1, Em}, 16},        {u"101.6q", {101.6f, Q}, 96},
        {u"1e1px", {10, Px}, 10},     {u"10px,", {0, Unknown}, 0},  {u"10foo", {0, Unknown}, 0},
        {u"2rem", {2, Rem}, 32},      {u"1lh", {1, Lh}, 16 * 1.2f}, {u"1RLH", {1, Rlh}, 16 * 1.2f},
    };
    for (const auto& [text, length, pixels] : cases) {
        // Compared with ==, so the expected numbers are written as floats where they are not
        // exact: 2.54f is what a float holds, 2.54 is not.
        EXPECT_EQ(parseLength(text), length) << ToUtf8(text);
        // Converts the expected length, not the parsed one, so a fault in the conversion shows
        // apart from one in the parser. The arguments are 96 pixels to the inch and a font size of
        // 16: -0.25in gives -24, 2ex gives 16 at half the font size each, and 1lh gives 16 * 1.2.
        EXPECT_FLOAT_EQ(length.toPixels(96, 16), pixels) << ToUtf8(text);
    }

    // of the viewport, of the font of the element and of the root
    const LengthBasis basis = {.fontSize = 10,
                               .rootFontSize = 20,
                               .viewportWidth = 200,
                               .viewportHeight = 100,
                               .capHeight = 0.75,
                               .zeroAdvance = 0.6,
                               .ideographAdvance = 0.9};
    // Each basis value is different enough to show which one a unit took. 2rlh is 2 * 20 * 1.2 =
    // 48 from the root's font, 2lh is 2 * 10 * 1.2 = 24 from the element's, and 2cap is 2 * 0.75 *
    // 10 = 15. vi follows the width and vb the height, while vmin and vmax take the smaller and
    // the larger of the two.
    const std::pair<TextView, float> relative[] = {
        {u"10vw", 20},   {u"10vh", 10}, {u"10vi", 20}, {u"10vb", 10}, {u"10vmin", 10},
        {u"10VMAX", 20}, {u"2rem", 40}, {u"2rlh", 48}, {u"2lh", 24},  {u"2cap", 15},
        {u"2ch", 12},    {u"2ic", 18},  {u"2em", 20},  {u"50%", 50},  {u"2mm", 7.559055f},
    };
    for (const auto& [text, pixels] : relative)
        EXPECT_FLOAT_EQ(parseLength(text).toPixels(96, basis), pixels) << ToUtf8(text);
}

// Plain decimals take a short way; every number must read, to the bit, as a full conversion reads it.
TEST(ValuesTest, NumbersReadAsAFullConversionWould) {
    // Picked for the edges: a negative zero, a point without digits on one side, leading zeros,
    // and digit counts of fifteen and sixteen, fifteen being the most that a double is sure to
    // keep. 3.4028235e38 is the largest float, and 1e-50 fits a double but becomes zero as a
    // float.
    std::vector<std::string> texts = {"-0.0",
                                      "0",
                                      ".5",
                                      "-.75",
                                      "+3.25",
                                      "5.",
                                      "1e5",
                                      "2.5E-3",
                                      "007.50",
                                      "123456789012345",
                                      "1234567890123456",
                                      "99999999999999.9",
                                      "0.000000000000001",
                                      "3.4028235e38",
                                      "1e-50"};
    // The fixed seed gives the same sequence of random numbers in every run, so a failure can be
    // repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string whole = std::to_string(random() % 100000000000ULL);
        std::string fraction = std::to_string(random());
        // Cuts the fraction to between 0 and 11 digits. A length of 0 leaves out the point as
        // well, so whole numbers are among the texts.
        fraction.resize(random() % 12);
        // Takes 1 to 12 digits of the whole part; substr stops at the end of a shorter string.
        // With the fraction, the texts run from a single digit to 22, well to both sides of
        // fifteen.
        texts.push_back((random() % 2 ? "-" : "") + whole.substr(0, random() % 12 + 1) +
                        (fraction.empty() ? "" : "." + fraction));
    }
    for (const std::string& text : texts) {
        // std::from_chars takes a minus sign but no plus, so a leading plus is cut off before the
        // reference conversion. The view points into the string held by the vector, which is not
        // changed in this loop.
        const std::string_view unsigned_ = text.starts_with('+') ? std::string_view(text).substr(1) : text;
        double expected = 0;
        // The reference is read as a double and narrowed to float only in the comparison. Reading
        // straight into a float could round differently in rare cases.
        std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), expected);
        const String wide = FromUtf8(text);
        Scanner in(wide);
        // Comparing bits tells -0 from 0, which == holds to be equal, and allows no rounding error
        // at all.
        EXPECT_EQ(std::bit_cast<uint32_t>(readNumber(in)),
                  std::bit_cast<uint32_t>(static_cast<float>(expected)))
            << text;
        // The whole text must be used up, so that a right value read from only part of it, such as
        // "5" out of "5.", does not pass.
        EXPECT_TRUE(in.AtEnd()) << text;
    }
}

// Where a number stops and what it leaves to be read: a unit, a second point, an exponent cut short or a
// sign without digits.
TEST(ValuesTest, ANumberStopsWhereItsTextDoes) {
    // An "e" belongs to the number unless a letter of a unit follows: "5em" is 5 with "em" left,
    // while "5e" and "5e+" give 0 and are used up. Two signs in a row also give 0 with nothing
    // left. A second point starts a new number, so "1.5.5" leaves ".5".
    const struct {
        TextView text;
        float value;
        TextView rest;
    } cases[] = {
        {u"1.5px", 1.5f, u"px"},
        {u"12%", 12, u"%"},
        {u"5em", 5, u"em"},
        {u"5ex", 5, u"ex"},
        {u"1.5.5", 1.5f, u".5"},
        {u".5.5", 0.5f, u".5"},
        {u"-2.25,3", -2.25f, u",3"},
        {u"1.5e3 4", 1500, u" 4"},
        {u"2E-1x", 0.2f, u"x"},
        {u"5e", 0, u""},
        {u"5e+", 0, u""},
        {u"-+5", 0, u""},
        {u"+-5", 0, u""},
        {u"7.", 7, u""},
        {u"7.e1", 70, u""},
        {u"  +.5L", 0.5f, u"L"},
        {u"-0", -0.0f, u""},
        {u"0012.50z", 12.5f, u"z"},
        {u"1234567890123456789 1", 1234567890123456789.0f, u" 1"},
    };
    for (const auto& [text, value, rest] : cases) {
        Scanner in(text);
        EXPECT_EQ(std::bit_cast<uint32_t>(readNumber(in)), std::bit_cast<uint32_t>(value)) << ToUtf8(text);
        // Blanks before a number are skipped, but those after it stay: "1.5e3 4" leaves " 4". A
        // caller that allows a separator has to read it itself.
        EXPECT_EQ(in.Rest(), rest) << ToUtf8(text);
    }
}

// Entries read before the fault are kept. rotate takes one number or three, so "rotate(30 5)" ends
// the list and the well-formed scale(2) after it is lost too. One comma or none may stand between
// entries; two end the list.
TEST(ValuesTest, TransformListsEndAtTheFirstMalformedEntry) {
    using enum TransformKind;
    // The first number of a step is the angle, which translate and scale leave at 0, while a
    // matrix uses all six for its own numbers. Left-out arguments are filled in: translate(10)
    // gets a y of 0, and scale(2) becomes 2 by 2.
    const std::pair<TextView, TransformList> cases[] = {
        {u"translate(10),scale(2)rotate(30)", {{Translate, 0, 10, 0}, {Scale, 0, 2, 2}, {Rotate, 30}}},
        {u" matrix (1 2,3-4 5 6 ) skewY( 7 )", {{Matrix, 1, 2, 3, -4, 5, 6}, {SkewY, 7}}},
        {u"rotate(1 2 3) rotate(30 5) scale(2)", {{Rotate, 1, 2, 3}}},
        {u"translate(1,2),,scale(3)", {{Translate, 0, 1, 2}}},
        {u"foo(1) translate(2)", {}},
        {u"scale()", {}},
    };
    for (const auto& [text, steps] : cases) EXPECT_EQ(parseTransformList(text), steps) << ToUtf8(text);
}

// Path data has to start with a move, so "L1 2 M3 4" gives no steps, though bare numbers at the
// start count as an absolute move. A step with too few numbers is dropped whole, and the steps
// before it stay.
TEST(ValuesTest, PathDataRepeatsCommandsAndEndsAtTheFirstMalformedStep) {
    using enum PathStepKind;
    // A step holds its end point first and its control points after it: "c1 2 3 4 5 6" becomes 5,
    // 6, 1, 2, 3, 4. The smooth form leaves the first control point at 0. Pairs repeated after a
    // move become lines, relative after "m". Arc flags are single digits, so "0110 11" is the
    // flags 0 and 1 and then the point 10, 11; a flag of 2 ends the path.
    const std::pair<TextView, std::vector<PathStep>> cases[] = {
        {u"10 20 30 40", {{MoveAbsolute, 10, 20}, {LineAbsolute, 30, 40}}},
        {u"m1.5.5-3,4V7", {{MoveRelative, 1.5, .5}, {LineRelative, -3, 4}, {VerticalAbsolute, 0, 7}}},
        {u"M0 0c1 2 3 4 5 6s1 2 3 4z 5 5",
         {{MoveAbsolute},
          {CubicRelative, 5, 6, 1, 2, 3, 4},
          {SmoothCubicRelative, 3, 4, 0, 0, 1, 2},
          {Close}}},
        {u"M0 0a5 6 7 0110 11", {{MoveAbsolute}, {ArcRelative, 10, 11, 5, 6, 7, 0, false, true}}},
        {u"M0 0a5 6 7 0 2 10 11", {{MoveAbsolute}}},
        {u"L1 2 M3 4", {}},
        {u"M1 2 L 1 x", {{MoveAbsolute, 1, 2}}},
        {u"M1", {}},
        {u"M1 2 L3", {{MoveAbsolute, 1, 2}}},
        {u"M1 2 H", {{MoveAbsolute, 1, 2}}},
        {u"A1 1 0 1", {}},
    };
    for (const auto& [text, steps] : cases) EXPECT_EQ(parsePathData(text), steps) << ToUtf8(text);
}

TEST(ValuesTest, PointsKeepWhatCouldBeRead) {
    // Points come in pairs, so the 3 without a partner is dropped and the pair before it stays.
    EXPECT_EQ(parsePoints(u" 1,2 3"), (std::vector<NumberPair>{{1, 2}}));
    EXPECT_EQ(parsePoints(u"1,2 3,x"), (std::vector<NumberPair>{{1, 2}}));
}

// Unlike transforms and points, one bad entry empties the list: "1 x" does not keep the 1. Entries
// need a blank or a comma between them, which "1px2" lacks. An empty text gives the same empty
// list as a malformed one.
TEST(ValuesTest, ALengthListIsReadWholeOrNotAtAll) {
    using enum LengthUnit;
    const std::pair<TextView, std::vector<LengthValue>> cases[] = {
        {u"1 2em,3%", {{1, Number}, {2, Em}, {3, Percent}}},
        {u" -4MM ,\t5 ", {{-4, Mm}, {5, Number}}},
        {u"1 x", {}},
        {u"", {}},
        {u"1px2", {}},
    };
    for (const auto& [text, lengths] : cases) EXPECT_EQ(parseLengthList(text), lengths) << ToUtf8(text);
}

// A value outside the grammar is no value, so the element keeps its default of xMidYMid meet; it is never
// read as far as it goes, which would stretch a picture for a misspelt keyword.
TEST(ValuesTest, AspectRatiosAreReadWholeOrNotAtAll) {
    // An alignment is required and its case matters, so "defer" or "slice" alone and "xminymin"
    // are refused. "meet" is the default and is left out when the value is written back.
    const struct {
        TextView text;
        const char16_t* read;  // null for a text that changes nothing
    } cases[] = {
        {u" defer xMidYMax slice", u"defer xMidYMax slice"},
        {u"xMinYMin meet", u"xMinYMin"},
        {u"none", u"none"},
        {u"xMaxYMin  slice ", u"xMaxYMin slice"},
        {u"bogus", nullptr},
        {u"bogus slice", nullptr},
        {u"xMinYMin fit", nullptr},
        {u"xMinYMin slice meet", nullptr},
        {u"xminymin", nullptr},
        {u"defer", nullptr},
        {u"slice", nullptr},
        {u"", nullptr},
    };
    for (const auto& [text, read] : cases) {
        AspectRatio ratio;
        parseAspectRatio(text, ratio);
        // The flag is the only way to tell a refused text from a real "none", because both are
        // written as "none" below.
        EXPECT_EQ(ratio.unset, !read) << ToUtf8(text);
        EXPECT_EQ(aspectRatioToString(ratio), read ? read : u"none") << ToUtf8(text);
    }
}

TEST(StylesTest, Paints) {
    using enum StyleValueKind;
    const struct {
        // Arguments are parted either by commas throughout or by blanks with a slash before the
        // alpha; a mix is refused. Only the form with blanks lets numbers stand beside
        // percentages, takes "none" for a component, or takes hsl without percent signs.
        TextView text;
        // Unsupported is for a colour that is recognised but not converted, such as a closed
        // lab(...). The same text without its closing bracket is Unspecified, like any other
        // malformed paint.
        StyleValueKind kind;
        // Red is in the lowest byte and blue in the third: #FF8800 is 0x0088FF. Short forms double
        // each digit, so #f80 is the same colour. For rgb and hwb a channel of 127.5 is expected
        // as 0x80; the hsl rows expect 0x7F for it, and 0x02 for 2.55. Refused texts must leave
        // the colour at 0.
        uint32_t color = 0;
        // Opaque unless the text says otherwise. An alpha is clamped and then rounded: 0.5 is
        // 127.5 and gives 128, 25% is 63.75 and gives 64, and 2 gives 255.
        uint8_t alpha = 255;
    } cases[] = {
        {u"#f80", Normal, 0x0088FF},
        {u"#FF8800", Normal, 0x0088FF},
        {u"#09aFA0", Normal, 0xA0AF09},
        {u"#FF88001", Unspecified},
        {u"#ff88", Normal, 0x88FFFF, 0x88},
        {u"#FF880080", Normal, 0x0088FF, 0x80},
        {u"#f80x", Unspecified},
        {u"#f80 red", Unspecified},
        {u"red blue", Unspecified},
        {u"rgb(255, 0, 0) x", Unspecified},
        {u"hsl(0, 100%, 50%) x", Unspecified},
        {u"#123456789", Unspecified},
        {u"#ggg", Unspecified},
        {u"rgb(300, 2 3 )", Unspecified},
        {u"rgb(300 2 3 )", Normal, 0x0302FF},
        // an alpha after a comma or a slash, as a number or a percentage
        {u"rgb(0 127 0 / 0.5)", Normal, 0x007F00, 128},
        {u"rgb(0,127,0,0.5)", Normal, 0x007F00, 128},
        {u"rgba( 0 , 127 , 0 , 50% )", Normal, 0x007F00, 128},
        {u"RGBA(0 127 0 / 2)", Normal, 0x007F00},
        {u"rgb(0 127 0)", Normal, 0x007F00},
        {u"rgba(0, 127, 0)", Normal, 0x007F00},
        {u"rgb(0, 127, 0 / 0.5)", Unspecified},
        {u"rgb(0 127 0, 0.5)", Unspecified},
        {u"rgb(0 127 0 /)", Unspecified},
        {u"rgb(0 0 0 / 1px)", Unspecified},
        {u"rgb(0 0 0 0)", Unspecified},
        {u"rgb(10% 20 30)", Normal, 0x1E141A},
        {u"rgb(none 255 none)", Normal, 0x00FF00},
        {u"rgb(none, 255, 0)", Unspecified},
        {u"rgb(1deg 2 3)", Unspecified},
        {u"rgb(300, -20, 128)", Normal, 0x8000FF},
        {u"rgb(100%,0%,0%)", Normal, 0x0000FF},
        {u"RGB(100%, 50%, 0%)", Normal, 0x0080FF},
        {u"rgb(255, 127.5, 0)", Normal, 0x0080FF},
        {u"rgb(120%, 40%, -10%)", Normal, 0x0066FF},
        {u"rgb(10%, 20, 30)", Unspecified},
        {u"rgb(255, 0, 0", Unspecified},
        {u"hsl(120,100%,25%)", Normal, 0x007F00},
        {u"hsl(-120, 100%, 50.5%)", Normal, 0xFF0202},
        {u"hsl(0,100,50)", Unspecified},
        {u"hsl(120 100% 25% / 0.5)", Normal, 0x007F00, 128},
        {u"HSLA(120deg, 100%, 25%, 25%)", Normal, 0x007F00, 64},
        {u"hsl(120 100 25)", Normal, 0x007F00},
        {u"hsl(0.5turn 100% 50%)", Normal, 0xFFFF00},
        {u"hsl(200grad 100% 50%)", Normal, 0xFFFF00},
        {u"hsl(1.5708rad 100% 50%)", Normal, 0x00FF7F},
        {u"hsl(10% 100% 50%)", Unspecified},
        {u"hsl(120 100% 25% 1)", Unspecified},
        {u"navy", Normal, 0x800000},
        {u"Red", Normal, 0x0000FF},
        {u"DarkOliveGreen", Normal, 0x2F6B55},
        {u"RebeccaPurple", Normal, 0x993366},
        // the colours of the system's parts, as a light theme has them
        {u"ButtonFace", Normal, 0xEFEFEF},
        {u"windowtext", Normal, 0x000000},
        {u"LinkText", Normal, 0xEE0000},
        // a hue with whiteness and blackness, apart by spaces
        {u"hwb(120 0% 50%)", Normal, 0x008000},
        {u"HWB(240 20% 0% / 0.5)", Normal, 0xFF3333, 128},
        {u"hwb(0 60% 60%)", Normal, 0x808080},
        {u"hwb(none 100% 0%)", Normal, 0xFFFFFF},
        {u"hwb(120, 0%, 50%)", Unspecified},
        {u"hwb(120 0px 50%)", Unspecified},
        {u"lab(50% 40 59.5)", StyleValueKind::Unsupported},
        {u"OKLCH(0.5 0.2 120 / 50%) ", StyleValueKind::Unsupported},
        {u"lab(50% 40 59.5", Unspecified},
        {u"notacolour", Unspecified},
        {u"transparent", Normal, 0, 0},
        {u"Transparent", Normal, 0, 0},
        {u"currentColor", CurrentColor},
        {u"None", None},
        {u"", Unspecified},
        {u"url(#a b)", Unspecified},
    };
    for (const auto& [text, kind, color, alpha] : cases) {
        EXPECT_EQ(parsePaint(text).kind, kind) << ToUtf8(text);
        EXPECT_EQ(parsePaint(text).color, color) << ToUtf8(text);
        EXPECT_EQ(parsePaint(text).alpha, alpha) << ToUtf8(text);
    }
    // The colour after a url is the fallback, and it fills the same colour and alpha fields as a
    // plain paint. The reference itself goes into the text, without the quotes and blanks around
    // it.
    EXPECT_EQ(parsePaint(u"url(#g) rgb(0 0 255 / 0.5)").alpha, 128);
    EXPECT_EQ(parsePaint(u"url( \"#g\" ) red").text, u"#g");
    EXPECT_EQ(parsePaint(u"url('#g') red").color, 0x0000FFu);
    EXPECT_TRUE(parsePaint(u"url(#g) red").hasFallback);
    // "none" after a url does not count as a fallback.
    EXPECT_FALSE(parsePaint(u"url(#g) none").hasFallback);
}

TEST(StylesTest, DeclarationsSkipBlanksUnknownNamesAndThoseWithoutAColon) {
    using enum StyleProperty;
    const StyleMap styles = parseStyleDeclarations(
        u" fill:red;; foo:1;fill : blue ;font-family: A B ;stroke-dasharray:5,3 2px 1;opacity:1.5;"
        u"stroke-miterlimit:.5;fill:bleu;stroke-width:thick;stroke red;stroke-width:1;stroke;"
        u"stroke-linecap:round");
    // The seven are fill, font-family, stroke-dasharray, opacity, stroke-miterlimit, stroke-width
    // and stroke-linecap. "foo" is unknown, and both mentions of stroke lack a colon.
    EXPECT_EQ(styles.size(), 7u);
    EXPECT_FALSE(styles.contains(Stroke));
    EXPECT_EQ(styles.at(StrokeWidth).length.number, 1);
    EXPECT_EQ(styles.at(StrokeLinecap).keyword, 1u);

    // a semicolon in quotes or brackets ends no declaration
    const StyleMap quoted = parseStyleDeclarations(
        u"font-family: 'A;B', \"C;\\\"D\"; fill: url(\"#p;q\") red; foo: 'x;y'; stroke: blue");
    // A font family keeps its quotes and escapes as written, while the url below loses its quotes.
    EXPECT_EQ(quoted.at(FontFamily).text, u"'A;B', \"C;\\\"D\"");
    EXPECT_EQ(quoted.at(Fill).text, u"#p;q");
    EXPECT_EQ(quoted.at(Stroke).color, 0xFF0000u);
    // The last valid declaration wins: blue replaces red, and the later "bleu" cannot be read and
    // so replaces nothing.
    EXPECT_EQ(styles.at(Fill).text, u"blue");
    EXPECT_EQ(styles.at(FontFamily).text, u"A B");
    constexpr auto number = LengthUnit::Number;
    EXPECT_EQ(styles.at(StrokeDasharray).dashes,
              (DashArray{{5, number}, {3, number}, {2, LengthUnit::Px}, {1, number}}));
    // Values out of range are moved to the nearest limit, not refused: an opacity of 1.5 and a
    // miter limit of .5 both become 1.
    EXPECT_EQ(styles.at(Opacity).number, 1);
    EXPECT_EQ(styles.at(StrokeMiterlimit).number, 1);

    // A width of -1 marks "new" given without a rectangle. The rectangle is all four numbers or
    // none, so three make the value invalid.
    EXPECT_EQ(parseStyleValue(EnableBackground, u"new").background.width, -1);
    EXPECT_EQ(parseStyleValue(EnableBackground, u"new 1 2 3").kind, StyleValueKind::Unspecified);
}

TEST(StylesTest, OpacitiesAreNumbersOrPercentages) {
    using enum StyleProperty;
    // Percentages are divided by 100 and the result is held between 0 and 1, so 150% gives 1 and
    // -1 gives 0.
    const std::tuple<StyleProperty, TextView, float> cases[] = {
        {FillOpacity, u"50%", 0.5f}, {StrokeOpacity, u" .25 ", 0.25f}, {Opacity, u"150%", 1},
        {StopOpacity, u"-1", 0},     {FillOpacity, u"1e-1", 0.1f},
    };
    for (const auto& [property, text, number] : cases)
        EXPECT_FLOAT_EQ(parseStyleValue(property, text).number, number) << ToUtf8(text);
    EXPECT_EQ(parseStyleValue(Fill, u"INHERIT").kind, StyleValueKind::Inherit);
}

TEST(StylesTest, WhiteSpaceAroundAnAttributesValueIsNoPartOfIt) {
    using enum StyleProperty;
    const struct {
        StyleProperty property;
        TextView text;
        StyleValueKind kind;
        uint32_t color = 0;
    } cases[] = {
        {Fill, u" #080 ", StyleValueKind::Normal, 0x008800},
        {Stroke, u"\tnone\n", StyleValueKind::None},
        {Fill, u" rgb(0, 128, 0) ", StyleValueKind::Normal, 0x008000},
        {Fill, u" url(#p) ", StyleValueKind::Url},
        {StrokeLinejoin, u" round ", StyleValueKind::Normal, 0},
        {Fill, u" inherit", StyleValueKind::Inherit},
    };
    for (const auto& [property, text, kind, color] : cases) {
        EXPECT_EQ(parseStyleValue(property, text).kind, kind) << ToUtf8(text);
        EXPECT_EQ(parseStyleValue(property, text).color, color) << ToUtf8(text);
    }
    // The table compares only kind and colour, so the keyword is checked here: 1 for round shows
    // that the blanks did not leave it at 0.
    EXPECT_EQ(parseStyleValue(StrokeLinejoin, u" round ").keyword, 1u);
}

TEST(StylesTest, KeywordsOfPropertiesAreMatchedWhateverTheirCase) {
    using enum StyleProperty;
    // The last column is the number stored for the keyword, so a change to the numbering shows up
    // here.
    const std::tuple<StyleProperty, TextView, uint32_t> cases[] = {
        {StrokeLinejoin, u"Round", 1}, {StrokeLinecap, u"SQUARE", 2}, {FillRule, u"EvenOdd", 1},
        {Display, u"NONE", 16},        {Visibility, u"Hidden", 1},    {TextAnchor, u"Middle", 1},
        {FontWeight, u"BOLD", 1},      {FontStretch, u"Normal", 0},   {ClipRule, u"evenOdd", 1},
    };
    for (const auto& [property, text, keyword] : cases) {
        EXPECT_EQ(parseStyleValue(property, text).kind, StyleValueKind::Normal) << ToUtf8(text);
        EXPECT_EQ(parseStyleValue(property, text).keyword, keyword) << ToUtf8(text);
    }
    // Size keywords are stored as lengths, not as keyword numbers, so the two spellings are
    // compared by their lengths.
    EXPECT_EQ(parseStyleValue(FontSize, u"X-Large").length, parseStyleValue(FontSize, u"x-large").length);
    EXPECT_EQ(parseStyleValue(FontSize, u"LARGER").length, parseStyleValue(FontSize, u"larger").length);
    // xml:space is an attribute of XML, not of CSS
    EXPECT_EQ(parseStyleValue(XmlSpace, u"Preserve").kind, StyleValueKind::Unspecified);
}

TEST(StylesTest, AValueThatCannotBeReadIsAsIfItWereNotGiven) {
    using enum StyleProperty;
    const std::pair<StyleProperty, TextView> invalid[] = {
        {Fill, u"bleu"},
        {Stroke, u"#12"},
        {StrokeWidth, u"thick"},
        {Opacity, u"half"},
        {FillRule, u"odd"},
        {Display, u"hide"},
        {TextAnchor, u"centre"},
        {FontSize, u"big"},
        {StrokeLinecap, u"x"},
        {ClipPath, u"#c"},
        {EnableBackground, u"new 10 10"},
        {Fill, u""},
        {StrokeWidth, u"1px 2px"},
        {FillOpacity, u"0.5px"},
        {StrokeOpacity, u"50 %"},
        {StrokeMiterlimit, u"4px"},
        {StrokeMiterlimit, u"high"},
        {FontSize, u"10pxx"},
        {FontSize, u"-20"},
        {TextDecoration, u"underline sideways"},
        {BaselineShift, u"high"},
        {FontVariant, u"small caps"},
        {FontVariant, u"oblique"},
        {FontVariant, u"normal small-caps"},
    };
    for (const auto& [property, text] : invalid) {
        StyleMap styles;
        // Storing is what drops an unreadable value. The map stays without an entry, so a lookup
        // goes on as if the property had never been written.
        storeStyleValue(styles, property, parseStyleValue(property, text));
        EXPECT_TRUE(styles.empty()) << ToUtf8(text);
    }
    // One bad dash spoils the whole list, be it a word, a negative length or a doubled percent
    // sign.
    for (const TextView text : {u"5 x", u"5,-1", u"5 5%%"}) {
        StyleMap styles;
        storeStyleValue(styles, StrokeDasharray, parseStyleValue(StrokeDasharray, text));
        EXPECT_TRUE(styles.empty()) << ToUtf8(text);
    }
    // The counterpart to the loops above: a valid list is stored, so the empty maps there come
    // from the values and not from a store that never keeps anything.
    StyleMap dashes;
    storeStyleValue(dashes, StrokeDasharray, parseStyleValue(StrokeDasharray, u"5 5"));
    EXPECT_EQ(dashes.at(StrokeDasharray).dashes,
              (DashArray{{5, LengthUnit::Number}, {5, LengthUnit::Number}}));
}

TEST(StylesTest, FontSizesByKeywordGoUpInSteps) {
    using enum LengthUnit;
    // Neighbouring sizes differ by a factor of 1.2 around a medium of 12pt: large is 12 * 1.2 =
    // 14.4, and xx-small is three steps down, 12 / 1.728. larger and smaller stay relative, as
    // 1.2em and 1 / 1.2em.
    const std::pair<TextView, LengthValue> cases[] = {
        {u"medium", {12, Pt}},   {u"large", {14.4f, Pt}},      {u"xx-small", {12 / 1.728f, Pt}},
        {u"larger", {1.2f, Em}}, {u"smaller", {1 / 1.2f, Em}}, {u"150%", {150, Percent}},
    };
    for (const auto& [text, length] : cases) {
        const LengthValue parsed = parseStyleValue(StyleProperty::FontSize, text).length;
        EXPECT_EQ(parsed.unit, length.unit) << ToUtf8(text);
        EXPECT_FLOAT_EQ(parsed.number, length.number) << ToUtf8(text);
    }
}

// Only small-caps draws small capitals; any other word is no value, as for every keyword.
TEST(StylesTest, AFontVariantIsOneOfItsKeywords) {
    using enum FontVariant;
    // the other words of the shorthand are told apart, as they are not drawn
    for (const auto& [text, variant] : {std::pair{u"normal", Normal},
                                        {u" small-caps ", SmallCaps},
                                        {u"all-small-caps", Other},
                                        {u"small-caps Oldstyle-Nums", Other},
                                        {u"none", Other}}) {
        const StyleValue parsed = parseStyleValue(StyleProperty::FontVariant, text);
        // Other is a value like the rest, with kind Normal, so it is stored and replaces an
        // earlier one. Words outside the grammar, such as "oblique", are refused instead.
        EXPECT_EQ(parsed.kind, StyleValueKind::Normal) << ToUtf8(text);
        EXPECT_EQ(parsed.As<FontVariant>(), variant) << ToUtf8(text);
    }
}

TEST(StylesTest, TextDecorationsAddUpAndBaselineShiftsAreKeywordsOrLengths) {
    using enum TextDecoration;
    // Each line is a flag of its own in the keyword, so several combine with a bitwise or. "blink"
    // is accepted but sets no flag.
    const std::pair<TextView, uint32_t> lines[] = {
        {u"none", 0},
        {u"underline", uint32_t(Underline)},
        {u" Overline  line-through", uint32_t(Overline) | uint32_t(LineThrough)},
        {u"blink underline", uint32_t(Underline)},
        // the shorthand's style and colour, which are not drawn, are told apart from solid lines of the
        // text's own colour
        {u"underline solid currentColor", uint32_t(Underline)},
        {u"Underline Wavy", uint32_t(Underline) | uint32_t(Styled)},
        {u"line-through red", uint32_t(LineThrough) | uint32_t(Styled)},
    };
    for (const auto& [text, flags] : lines)
        EXPECT_EQ(parseStyleValue(StyleProperty::TextDecoration, text).keyword, flags) << ToUtf8(text);

    const StyleValue super = parseStyleValue(StyleProperty::BaselineShift, u"super");
    EXPECT_EQ(super.As<BaselineShift>(), BaselineShift::Super);
    EXPECT_EQ(parseStyleValue(StyleProperty::BaselineShift, u"sub").As<BaselineShift>(), BaselineShift::Sub);
    // A shift given as a length has Length as its keyword and the amount in the length field, so a
    // reader has to look at the keyword first.
    const StyleValue length = parseStyleValue(StyleProperty::BaselineShift, u"-2mm");
    EXPECT_EQ(length.As<BaselineShift>(), BaselineShift::Length);
    EXPECT_EQ(length.length, (LengthValue{-2, LengthUnit::Mm}));
    EXPECT_EQ(parseStyleValue(StyleProperty::BaselineShift, u"baseline").kind, StyleValueKind::Normal);

    // A text's decoration reaches its tspans, not a group's its texts; nor does a shift.
    const Styleable group{parseStyleDeclarations(u"text-decoration:underline;baseline-shift:10")};
    const Styleable text;
    // A stack runs from the outermost element to the one being asked about, and holds pointers, so
    // the Styleables must outlive it.
    const StyleStack stack{{&group, &text}};
    EXPECT_EQ(stack.get(StyleProperty::TextDecoration), nullptr);
    EXPECT_EQ(stack.get(StyleProperty::BaselineShift), nullptr);
}

TEST(StylesTest, OnlyInheritedPropertiesComeFromAncestorsUnasked) {
    using enum StyleProperty;
    const Styleable root{parseStyleDeclarations(u"opacity:.5;stop-color:red;stop-opacity:.25")};
    const Styleable middle;
    const Styleable leaf{parseStyleDeclarations(u"stop-opacity:inherit")};
    const StyleStack stack{{&root, &middle, &leaf}};
    // Compares addresses: get returns a pointer to the value inside the Styleable that supplied
    // it. Opacity is found on the root without being asked for, whereas stop-color below is not.
    EXPECT_EQ(stack.get(Opacity), root.Find(Opacity));
    // The leaf's explicit "inherit" starts the search, which passes over the middle element, where
    // nothing is set, and reaches the root.
    EXPECT_EQ(stack.get(StopOpacity), root.Find(StopOpacity));
    EXPECT_EQ(stack.get(StopColor), nullptr);

    // The rules of an element's classes are part of that element.
    const Styleable own{parseStyleDeclarations(u"mask:url(#m)")};
    // The third member marks a Styleable as a rule that belongs to the element before it in the
    // stack.
    const Styleable rule{{}, {}, true};
    EXPECT_EQ((StyleStack{{&root, &own, &rule}}).get(Mask), own.Find(Mask));
    // Here the rule belongs to middle, which makes own an ancestor, and a mask does not come down
    // from an ancestor.
    EXPECT_EQ((StyleStack{{&own, &middle, &rule}}).get(Mask), nullptr);

    // "inherit" in a rule passes over the element's own declarations, which it wins over.
    const Styleable parent{parseStyleDeclarations(u"fill:green;display:none")};
    const Styleable child{parseStyleDeclarations(u"fill:red;opacity:0")};
    const Styleable inheriting{parseStyleDeclarations(u"fill:inherit;opacity:inherit"), {}, true};
    const StyleStack ruled{{&root, &parent, &child, &inheriting}};
    EXPECT_EQ(ruled.get(Fill), parent.Find(Fill));
    // The child's opacity of 0 is passed over, the parent sets none, and so the root's .5 is
    // found.
    EXPECT_EQ(ruled.get(Opacity), root.Find(Opacity));
    // With no element above the child there is nothing to inherit, and the child's own red must
    // not be returned in its place.
    EXPECT_EQ((StyleStack{{&child, &inheriting}}).get(Fill), nullptr);
    // an element that is not displayed hides its content by not drawing it
    EXPECT_EQ(ruled.get(Display), nullptr);
}

}  // namespace
}  // namespace svgmodel
