#include <cmath>
#include <numbers>
#include <regex>

#include "SvgConversion.h"
#include "com/Persistence.h"
#include "model/cim/effects.h"
#include "platform/geometry/Objects.h"
#include "support/MarkerSvg.h"

namespace test {
namespace {

// Of the outermost clip inside the marker, whose figures are read by the even-odd rule.
size_t ClipFigures(const SvgConversion& conversion) {
    Ref<ICIMVectorMarker> marker = conversion.marker;
    while (marker && marker->MarkerGraphics()->Count() > 0) {
        const auto layers = Query<ICIMMultiLayerSymbol>(marker->MarkerGraphics()->Item(0)->Symbol());
        marker = layers ? Query<ICIMVectorMarker>(layers->SymbolLayers()->Item(0)) : nullptr;
        if (marker && marker->ClippingPath())
            return geometry::PathOf(marker->ClippingPath()->Path()).Figures().size();
    }
    ADD_FAILURE() << "no clip in " << conversion.Outline();
    return 0;
}

// A regular star of `points` that joins every `step`th one, whose edges cross points * (step - 1) times. Its
// outline has no holes, so that finding it takes little time.
std::string Star(int points, int step, const std::string& fill) {
    std::string d;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * (i * step % points) / points;
        d += (i ? " L" : "M") + std::to_string(50 + 40 * std::cos(angle)) + "," +
             std::to_string(50 + 40 * std::sin(angle));
    }
    return "<path d='" + d + "z' fill='" + fill + "'/>";
}

TEST(SvgDrawingTest, PathsWhoseCrossingsWouldTakeTooLongAreLeftOut) {
    // 32,096 crossings are past the limit of one path, 30,090 are not.
    const SvgConversion past(Svg(Star(1003, 33, "red"))), within(Svg(Star(1003, 31, "red")));
    EXPECT_EQ(past.marker->MarkerGraphics()->Count(), 0);
    EXPECT_TRUE(past.unsupported);
    EXPECT_EQ(within.marker->MarkerGraphics()->Count(), 1);
    EXPECT_FALSE(within.unsupported);

    // Two paths of 26,026 crossings fit in the drawing's budget, a third does not.
    const SvgConversion drawing(Svg(Star(1001, 27, "red") + Star(1001, 27, "lime") + Star(1001, 27, "blue")));
    EXPECT_EQ(drawing.Outline(), "(10 10 90 90) fill #00ff00 fill #ff0000");
    EXPECT_TRUE(drawing.unsupported);
}

std::string Repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

// Bars of one colour laid across each other, each way: every crossing of two bars bounds a hole of the union.
std::string Grid(int bars) {
    std::string grid = "<g fill='green'>";
    for (int i = 0; i < bars; ++i) {
        const std::string at = std::to_string(2 * i), side = std::to_string(2 * bars);
        grid += "<rect y='" + at + "' width='" + side + "' height='1'/><rect x='" + at +
                "' width='1' height='" + side + "'/>";
    }
    return grid + "</g>";
}

TEST(SvgDrawingTest, ShapesOfOneColourWhoseUnionWouldTakeTooLongAreLeftApart) {
    // 40,000 crossings cost 1.6 x 10^9 to unite beside the rest; 160,000 are past the drawing's budget.
    const SvgConversion within(Svg(Grid(100), "width='400' height='400'"));
    EXPECT_EQ(within.marker->MarkerGraphics()->Count(), 1);
    EXPECT_EQ(within.leftOut, "");
    const SvgConversion past(Svg(Grid(200), "width='400' height='400'"));
    EXPECT_EQ(past.leftOut, "1 union of shapes of one colour beyond the budget of work");
    EXPECT_TRUE(past.unsupported);
    // Each bar is kept as it was drawn, with a symbol of its own.
    ASSERT_EQ(past.marker->MarkerGraphics()->Count(), 400);
    EXPECT_EQ(geometry::BoundsOf(past.Graphic(0)->Geometry()), (WKSEnvelope{0, 399, 400, 400}));
    EXPECT_EQ(geometry::BoundsOf(past.Graphic(399)->Geometry()), (WKSEnvelope{398, 0, 399, 400}));
    EXPECT_NE(past.Graphic(0)->Symbol(), past.Graphic(1)->Symbol());
    EXPECT_TRUE(AreEqualObjects(past.Graphic(0)->Symbol(), past.Graphic(1)->Symbol()));
}

TEST(SvgDrawingTest, WhatPassesThePointsOfOneMarkerIsLeftOut) {
    // 2^20 points and half a point for each of the document's 47 KB: a line of 10,001 points used 110 times
    // passes them once it has been drawn 107 times.
    std::string zigzag = "M0,0";
    for (int i = 0; i < 5'000; ++i) zigzag += "l1,1l1,-1";
    const SvgConversion lines(Svg("<defs><path id='z' fill='none' stroke='red' d='" + zigzag + "'/></defs>" +
                                  Repeated("<use href='#z'/>", 110)));
    EXPECT_EQ(lines.leftOut, "3 shape beyond the points that one marker may hold");
    EXPECT_EQ(geometry::PathOf(lines.Graphic(0)->Geometry()).Points().size(), 107u * 10'001);

    // Nor is a text outlined where its characters would have less room than a few points each.
    const SvgConversion text(Svg("<text y='50' stroke='red'>" + std::string(400'000, 'x') +
                                 "</text><text y='90' "
                                 "stroke='red'>xx</text>"));
    EXPECT_EQ(text.leftOut, "1 text beyond the points that one marker may hold");
    EXPECT_EQ(text.marker->MarkerGraphics()->Count(), 2) << "the fill and the stroke of the short text";
}

TEST(SvgDrawingTest, AnInnerViewportFitsItsViewBoxAndHidesWhatLiesOutside) {
    ExpectConversions({
        {"<svg x='10' y='10' width='40' height='20' viewBox='0 0 10 10'><circle cx='5' cy='5' r='8'/></svg>",
         "clip (10 70 50 90) {(14 64 46 96) fill #000000}"},
        {"<svg x='10' width='40' height='20' viewBox='0 0 10 10' preserveAspectRatio='xMaxYMid slice' "
         "overflow='visible'><rect width='10' height='10'/></svg>",
         "(10 70 50 110) fill #000000"},
        {"<svg width='100%' height='100%'><circle r='5'/></svg>", "(-5 95 5 105) fill #000000"},
        // its transform and its clip path are in the coordinates around it, where its place is
        {"<svg x='10' width='20' height='20' transform='translate(5 5)'><rect width='30' height='30'/></svg>",
         "clip (15 75 35 95) {(15 65 45 95) fill #000000}"},
        {"<clipPath id='c'><rect width='30' height='30'/></clipPath><svg x='20' y='20' width='40' "
         "height='40' "
         "clip-path='url(#c)'><rect width='40' height='40'/></svg>",
         "clip (0 70 30 100) {clip (20 40 60 80) {(20 40 60 80) fill #000000}}"},
    });
    // the outermost one fills the frame wherever its x and y put it, and its transform moves its content
    const SvgConversion corner(
        Svg("<rect width='100' height='100'/>", "x='40' y='-20' width='100' height='100'"));
    EXPECT_EQ(geometry::BoundsOf(corner.marker->ClippingPath()->Path()), (WKSEnvelope{0, 0, 100, 100}));
    // and its clip path is in the frame's coordinates, around its view box
    EXPECT_EQ(SvgConversion(Svg("<clipPath id='c'><rect width='50' height='50'/></clipPath><rect width='50' "
                                "height='50'/>",
                                "width='100' height='100' viewBox='0 0 50 50' clip-path='url(#c)'"))
                  .Outline(),
              "clip (0 50 50 100) {(0 0 100 100) fill #000000}");
    EXPECT_EQ(SvgConversion(
                  Svg("<rect width='10' height='10'/>", "width='100' height='100' transform='translate(20)'"))
                  .Outline(),
              "(20 90 30 100) fill #000000");
}

// Percentages inside a viewport are of its view box, or of its own size; a side not given or negative is that
// of the viewport around it, and one of zero draws nothing.
TEST(SvgDrawingTest, ViewportsTakeTheirSizeFromTheirParentAndGiveItToTheirContent) {
    const std::string blackSquare = "<rect width='100%' height='100%'/>";
    ExpectConversions({
        {"<svg viewBox='0 0 50 50'><svg x='20%' y='10%' width='50%' height='20%'>" + blackSquare +
             "</svg></svg>",
         "clip (20 70 70 90) {(20 70 70 90) fill #000000}"},
        {"<svg width='50' height='50' viewBox='0 0 10 20' preserveAspectRatio='none'><rect x='10%' y='50%' "
         "width='50%' height='25%'/></svg>",
         "clip (0 50 50 100) {(5 62.5 30 75) fill #000000}"},
        {"<svg x='10' width='-5' height='0'>" + blackSquare + "</svg>", ""},
        {"<svg x='10' width='-5' height='50'>" + blackSquare + "</svg>",
         "clip (10 50 110 100) {(10 50 110 100) fill #000000}"},
        {"<svg viewBox='0 0 0 10'>" + blackSquare + "</svg>", ""},
    });
}

// The width and height of a use replace those of an svg that it refers to, whose own x and y still place
// it; a symbol has only the use's size.
TEST(SvgDrawingTest, AUseSizesTheViewportOfWhatItRefersTo) {
    const std::string svg =
        "<defs><svg id='v' x='5' y='5' width='40' height='20' viewBox='0 0 10 10' preserveAspectRatio='none'>"
        "<rect width='10' height='10'/></svg><symbol id='s' viewBox='0 0 10 10'><rect width='10' "
        "height='10'/></symbol></defs>";
    ExpectConversions({
        {svg + "<use href='#v' x='10'/>", "clip (15 75 55 95) {(15 75 55 95) fill #000000}"},
        {svg + "<use href='#v' x='10' width='60'/>", "clip (15 75 75 95) {(15 75 75 95) fill #000000}"},
        {svg + "<use href='#v' height='60'/>", "clip (5 35 45 95) {(5 35 45 95) fill #000000}"},
        {svg + "<use href='#v' width='0'/>", ""},
        {svg + "<use href='#s' x='10' y='10' width='40' height='20'/>",
         "clip (10 70 50 90) {(20 70 40 90) fill #000000}"},
        {svg + "<use href='#s' width='40' height='0'/>", ""},
        // a symbol's clip path is in the coordinates of the use
        {"<clipPath id='c'><rect width='20' height='100'/></clipPath><symbol id='u' viewBox='0 0 10 10' "
         "clip-path='url(#c)'><rect width='10' height='10'/></symbol><use href='#u' x='10' width='40' "
         "height='40'/>",
         "clip (10 0 30 100) {clip (10 60 50 100) {(10 60 50 100) fill #000000}}"},
        {"<symbol id='t' x='10' y='20' width='30' height='10' viewBox='0 0 10 10'><rect width='10' "
         "height='10'/></symbol><use href='#t' x='5' height='30'/>",
         "clip (15 50 45 80) {(15 50 45 80) fill #000000}"},
    });
}

// Conditions decide what is drawn where it stands, not what can be referenced; a use of what fails them draws
// nothing either.
TEST(SvgDrawingTest, WhatFailsItsConditionsIsNotDrawnButWhatItDefinesCanBeReferenced) {
    ExpectConversions({
        {"<g requiredExtensions='http://example.org/x'><linearGradient id='g'><stop stop-color='red'/>"
         "</linearGradient><rect width='50' height='50'/></g><rect width='9' height='9' fill='url(#g)'/>",
         "(0 91 9 100) fill #ff0000"},
        {"<g systemLanguage=''><rect id='r' width='9' height='9'/></g><rect id='s' width='5' height='5' "
         "requiredExtensions='x'/><use href='#r' x='10'/><use href='#s'/>",
         "(10 91 19 100) fill #000000"},
        // elements of other namespaces are not drawn, nor what they hold, which a use can still draw
        {"<o:wrapper xmlns:o='http://example.org/o'><rect id='r' width='9' height='9'/></o:wrapper><use "
         "href='#r' x='10'/><text x='20' y='9'>A<a xmlns='http://example.org/o'>B<tspan>C</tspan></a></text>",
         "(10 91 19 100) fill #000000; text A"},
        // what is drawn only through a reference fails its conditions as anything else does: in definitions,
        // in a clip path, in a pattern's tile, and inside what fails its own
        {"<defs><rect id='r' width='9' height='9' requiredExtensions='x'/><g id='a'><rect x='20' width='9' "
         "height='9' systemLanguage=''/><rect x='40' width='9' height='9'/></g></defs><g "
         "requiredExtensions='x'><g id='b'><rect x='60' width='9' height='9' systemLanguage=''/></g></g><use "
         "href='#r'/><use href='#a'/><use href='#b'/>",
         "(40 91 49 100) fill #000000"},
        {"<clipPath id='c'><rect width='40' height='40' requiredExtensions='x'/><rect x='50' width='40' "
         "height='40'/></clipPath><rect width='100' height='100' clip-path='url(#c)'/>",
         "clip (50 60 90 100) {(0 0 100 100) fill #000000}"},
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='red' requiredExtensions='x'/>"
         "<rect width='9' height='5' fill='blue'/></pattern><rect width='9' height='9' fill='url(#p)'/>",
         "clip (0 91 9 100) {(0 95 9 100) fill #0000ff}"},
    });
}

// An element's transform turns about its transform-origin, given as an attribute or a property, by keywords,
// lengths or percentages of the view box; it is 0 0 without one, and the x and y of a use come after it.
TEST(SvgDrawingTest, ATransformTurnsAboutItsOrigin) {
    const std::string square = "<rect x='10' y='10' width='20' height='20' transform='rotate(90)' ";
    ExpectConversions({
        {square + "transform-origin='20 20'/>", "(10 70 30 90) fill #000000"},
        {square + "style='transform-origin: 20px 2e1px 5px'/>", "(10 70 30 90) fill #000000"},
        {square + "/>", "(-30 70 -10 90) fill #000000"},
        {square + "transform-origin='20'/>", "(40 40 60 60) fill #000000"},
        {square + "transform-origin='left 20% bottom'/>", "(-30 70 -10 90) fill #000000"},
        {"<rect width='100' height='100' transform='scale(.5)' transform-origin='center'/>",
         "(25 25 75 75) fill #000000"},
        {"<rect width='100' height='100' transform='scale(.5)' transform-origin='bottom right'/>",
         "(50 0 100 50) fill #000000"},
        {"<rect width='100' height='100' transform='scale(.5)' transform-origin='top'/>",
         "(25 50 75 100) fill #000000"},
        {"<g transform='scale(.5)' transform-origin='50% 50%'><rect width='100' height='100'/></g>",
         "(25 25 75 75) fill #000000"},
        {"<a href='#x' transform='scale(.5)' transform-origin='50% 50%'><rect width='100' height='100'/></a>",
         "(25 25 75 75) fill #000000"},
        {"<g transform-origin='50 50'><rect width='10' height='10' transform-origin='0 0'/></g>",
         "(0 90 10 100) fill #000000"},
        {"<defs><rect id='r' width='20' height='20'/></defs><use href='#r' x='10' transform='scale(.5)' "
         "transform-origin='50 50'/>",
         "(30 65 40 75) fill #000000"},
        {"<svg viewBox='0 0 50 50'><rect width='50' height='50' transform='scale(.5)' "
         "transform-origin='100% 100%'/></svg>",
         "(50 0 100 50) fill #000000"},
        // the view box lies at the origin of its coordinates, whatever its own x and y
        {"<svg viewBox='-50 -50 100 100'><rect x='-40' y='-40' width='80' height='80' transform='scale(.5)' "
         "transform-origin='50% 50%'/></svg>",
         "(55 5 95 45) fill #000000"},
    });
}

// transform-box sets what the origin refers to: the view box, or the box of what the element draws, with its
// strokes or without, in the coordinates its own transform acts on; in a layout box's terms, content-box is
// the fill box and border-box the stroke box. It is a property with no attribute.
TEST(SvgDrawingTest, TheOriginOfATransformLiesInItsBox) {
    const std::string turned = "<rect x='20' y='20' width='40' height='20' transform='rotate(90)' ";
    const std::string doubled = "<rect x='20' y='20' width='20' height='20' transform='scale(2)' ";
    const auto stroked = [](const std::string& box) {
        return "<g transform='scale(.5)' style='transform-box: " + box +
               "'><rect x='30' y='30' width='30' height='30'/><rect x='30' y='30' width='30' height='30' "
               "fill='none' stroke='#000' stroke-opacity='0' stroke-width='20'/></g>";
    };
    ExpectConversions({
        {turned + "style='transform-box: fill-box; transform-origin: center'/>",
         "(30 50 50 90) fill #000000"},
        {turned + "style='transform-box: content-box; transform-origin: 50% 50%'/>",
         "(30 50 50 90) fill #000000"},
        {turned + "style='transform-box: view-box; transform-origin: center'/>",
         "(60 40 80 80) fill #000000"},
        {doubled + "style='transform-box: fill-box'/>", "(20 40 60 80) fill #000000"},
        {doubled + "style='transform-box: fill-box; transform-origin: 10px 100%'/>",
         "(10 60 50 100) fill #000000"},
        {doubled + "transform-box='fill-box'/>", "(40 20 80 60) fill #000000"},
        {doubled + "style='transform-box: none'/>", "(40 20 80 60) fill #000000"},
        // neither is inherited, but either may be taken from the parent by `inherit`
        {"<g style='transform-box: fill-box'>" + doubled + "/></g>", "(40 20 80 60) fill #000000"},
        {"<g style='transform-box: fill-box'>" + doubled + "style='transform-box: inherit'/></g>",
         "(20 40 60 80) fill #000000"},
        {"<g style='transform-origin: 10px 100%'>" + doubled +
             "style='transform-box: fill-box; transform-origin: inherit'/></g>",
         "(10 60 50 100) fill #000000"},
        {stroked("stroke-box"), "(25 60 40 75) fill #000000"},
        {stroked("border-box"), "(25 60 40 75) fill #000000"},
        {stroked("fill-box"), "(30 55 45 70) fill #000000"},
        {"<a transform='rotate(90)' style='transform-box: fill-box; transform-origin: center'><rect x='20' "
         "y='20' width='40' height='20'/></a>",
         "(30 50 50 90) fill #000000"},
        {"<defs><rect id='r' width='40' height='20'/></defs><use href='#r' x='20' y='20' "
         "transform='rotate(90)' "
         "style='transform-box: fill-box; transform-origin: center'/>",
         "(30 50 50 90) fill #000000"},
        {"<g transform='rotate(180)' style='transform-box: fill-box; transform-origin: center'><rect x='10' "
         "y='10' width='10' height='10'/><rect x='30' y='30' width='10' height='10' fill='red'/></g>",
         "(30 60 40 70) fill #000000; (10 80 20 90) fill #ff0000"},
        {"<g transform='scale(2)' style='transform-box: fill-box'/><rect width='10' height='10' "
         "transform='rotate(90)' style='transform-box: fill-box; transform-origin: right bottom'/>",
         "(10 90 20 100) fill #000000"},
    });
}

// The box of each group of a nest is measured once for the styles that lead to it, so that forty levels
// turned about their boxes are drawn, not refused as work that doubles with each level.
TEST(SvgDrawingTest, ANestOfGroupsTurnedAboutTheirBoxesIsDrawn) {
    std::string nest = "<rect x='10' y='20' width='20' height='10'/>";
    for (int level = 0; level < 40; ++level)
        nest = "<g transform='rotate(90)' style='transform-box: fill-box; transform-origin: center'>" + nest +
               "</g>";
    ExpectConversions({{nest, "(10 70 30 80) fill #000000"}});
}

// What a group holds is walked once more where its box is measured, for its transform-box or a clip path in
// the units of its box; what it leaves out is said once, where it is drawn.
TEST(SvgDrawingTest, WhatAMeasuredGroupLeavesOutIsSaidOnce) {
    const std::string content =
        "<use href='other.svg#a'/><symbol id='s' refX='5'><rect width='5' height='5'/></symbol><use "
        "href='#s'/>"
        "<switch><rect width='3' height='3'/></switch><text><textPath href='#p' "
        "textLength='5'>a</textPath></text>";
    const std::string said =
        "1 use of another document; 1 symbol with a refX or refY; 1 switch; 1 textPath with a textLength";
    for (const std::string group :
         {"<g transform='scale(2)' style='transform-box: fill-box'>", "<g clip-path='url(#c)'>"}) {
        const SvgConversion conversion(
            Svg("<path id='p' d='M0 50H100'/><clipPath id='c' "
                "clipPathUnits='objectBoundingBox'><rect width='1' height='1'/>"
                "</clipPath>" +
                group + content + "</g>"));
        EXPECT_EQ(conversion.leftOut, "1 text in the box of a group; " + said) << group;
    }
}

TEST(SvgDrawingTest, PatternsTileFromTheirOwnRectangle) {
    const std::string square = "<rect width='10' height='10' fill='red'/>";
    // the tiles of a pattern halved about 5 5 of its own space
    const std::string halvedAboutFive =
        "clip (0 90 20 100) {(-7.5 102.5 -2.5 107.5) fill #ff0000; (2.5 102.5 7.5 107.5) fill #ff0000; "
        "(12.5 102.5 17.5 107.5) fill #ff0000; (-7.5 92.5 -2.5 97.5) fill #ff0000; (2.5 92.5 7.5 97.5) fill "
        "#ff0000; "
        "(12.5 92.5 17.5 97.5) fill #ff0000}";
    const auto tiles = [](const std::string& pattern, const std::string& shape) {
        return SvgConversion(Svg(pattern + shape)).Outline();
    };
    const struct {
        std::string pattern, shape, outline;
    } cases[] = {
        {"<pattern id='p' patternUnits='userSpaceOnUse' x='5' y='5' width='20' height='20'>" + square +
             "</pattern>",
         "<rect width='30' height='30' fill='url(#p)'/>",
         "clip (0 70 30 100) {(-15 105 -5 115) fill #ff0000; (5 105 15 115) fill #ff0000; (25 105 35 115) "
         "fill "
         "#ff0000; (-15 85 -5 95) fill #ff0000; (5 85 15 95) fill #ff0000; (25 85 35 95) fill #ff0000; (-15 "
         "65 -5 "
         "75) fill #ff0000; (5 65 15 75) fill #ff0000; (25 65 35 75) fill #ff0000}"},
        {"<pattern id='p' x='.5' width='.5' height='50%'>" + square + "</pattern>",
         "<rect x='10' y='10' width='40' height='20' fill='url(#p)'/>",
         "clip (10 70 50 90) {(10 80 20 90) fill #ff0000; (30 80 40 90) fill #ff0000; (10 70 20 80) fill "
         "#ff0000; "
         "(30 70 40 80) fill #ff0000}"},
        {"<pattern id='p' width='1' height='1' patternContentUnits='objectBoundingBox'><rect width='.5' "
         "height='.5'/></pattern>",
         "<rect x='10' width='40' height='20' fill='url(#p)'/>",
         "clip (10 80 50 100) {(10 90 30 100) fill #000000}"},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' viewBox='0 0 10 10'>" +
             square + "</pattern>",
         "<rect width='20' height='20' fill='url(#p)'/>", "clip (0 80 20 100) {(0 80 20 100) fill #ff0000}"},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='50' height='50'>" + square + "</pattern>",
         "<rect x='5' y='5' width='10' height='10' fill='url(#p)'/>",
         "clip (5 85 15 95) {(0 90 10 100) fill #ff0000}"},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' "
         "patternTransform='translate(5)'>" +
             square + "</pattern><pattern id='q' href='#p' x='2'/>",
         "<rect width='20' height='10' fill='url(#q)'/>",
         "clip (0 90 20 100) {(-13 90 -3 100) fill #ff0000; (7 90 17 100) fill #ff0000}"},
        // the pattern's transform turns about its own origin, which has no box of its own to refer to
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' patternTransform='scale(.5)' "
         "transform-origin='5 5'>" +
             square + "</pattern>",
         "<rect width='20' height='10' fill='url(#p)'/>", halvedAboutFive},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' patternTransform='scale(.5)' "
         "style='transform-box: fill-box; transform-origin: 5px 5px'>" +
             square + "</pattern>",
         "<rect width='20' height='10' fill='url(#p)'/>", halvedAboutFive},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' "
         "patternTransform='scale(.5)'>" +
             square + "</pattern><pattern id='q' href='#p' transform-origin='5 5'/>",
         "<rect width='20' height='10' fill='url(#q)'/>", halvedAboutFive},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' patternTransform='scale(.5)' "
         "style='transform-box: fill-box; transform-origin: 50% 50%'>" +
             square + "</pattern>",
         "<rect width='20' height='10' fill='url(#p)'/>",
         "clip (0 90 20 100) {(0 95 5 100) fill #ff0000; (10 95 15 100) fill #ff0000}"},
        {"<g fill='blue'><pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><circle "
         "cx='10' "
         "r='5'/></pattern></g>",
         "<rect width='10' height='10' fill='url(#p)' stroke='red'/>",
         "clip (0 90 10 100) {clip (0 90 10 100) {(5 95 15 105) fill #0000ff}}; (0 90 10 100) stroke #ff0000 "
         "1"},
        // the shape's fill-opacity fades what the tiles draw
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'>" + square + "</pattern>",
         "<rect width='10' height='10' fill='url(#p)' fill-opacity='.5'/>",
         "clip (0 90 10 100) {(0 90 10 100) fill #ff0000/50.2}"},
        // the clip paths of its content cut it, those around the pattern do not
        {"<clipPath id='h'><rect width='5' height='10'/></clipPath><pattern id='p' "
         "patternUnits='userSpaceOnUse' "
         "width='20' height='20'><rect width='10' height='10' fill='red' clip-path='url(#h)'/></pattern>",
         "<rect width='20' height='10' fill='url(#p)'/>",
         "clip (0 90 20 100) {clip (0 90 5 100) {(0 90 10 100) fill #ff0000}}"},
        {"<clipPath id='h' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath><g "
         "clip-path='url(#h)'><pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'><g "
         "clip-path='url(#h)'>" +
             square + "</g></pattern></g>",
         "<rect width='20' height='10' fill='url(#p)'/>",
         "clip (0 90 20 100) {clip (0 90 5 100) {(0 90 10 100) fill #ff0000}}"},
    };
    for (const auto& [pattern, shape, outline] : cases) EXPECT_EQ(tiles(pattern, shape), outline) << pattern;

    const std::string far =
        "<pattern id='p' patternUnits='userSpaceOnUse' x='1e30' y='-1e30' width='1e20' "
        "height='1e20'><rect width='1e20' height='1e20'/></pattern>";
    EXPECT_EQ(SvgConversion(Svg(far + "<rect width='9' height='9' fill='url(#p)'/>")).result, S_OK);
    ExpectConversions({
        {"<pattern id='p' width='0' height='1'><rect width='9' height='9'/></pattern><rect width='9' "
         "height='9' "
         "fill='url(#p)' stroke='red'/>",
         "(0 91 9 100) stroke #ff0000 1"},
        {"<pattern id='p' width='1' height='-1'><rect width='9' height='9'/></pattern><rect width='9' "
         "height='9' fill='url(#p)'/>",
         ""},
        // a paint that leads back to the tile being drawn paints nothing, or the colour after it, as does one
        // through a pattern that takes its content; the shape's plain stroke stays, beside a gradient's that
        // is left out
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='url(#p)'/></pattern><rect "
         "width='9' height='9' fill='url(#p)'/>",
         ""},
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='url(#p) blue'/><rect "
         "width='9' height='5' fill='none' stroke='url(#p) currentColor' color='red'/></pattern><rect "
         "width='9' height='9' fill='url(#p)'/>",
         "clip (0 91 9 100) {clip (0 91 9 100) {(0 91 9 100) fill #0000ff; (0 95 9 100) stroke #ff0000 1}}"},
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='url(#q)' stroke='red'/>"
         "</pattern><pattern id='q' href='#p'/><rect width='9' height='9' fill='url(#q)'/>",
         "clip (0 91 9 100) {clip (0 91 9 100) {(0 91 9 100) stroke #ff0000 1}}"},
        {"<linearGradient id='g'><stop stop-color='red'/><stop offset='1' "
         "stop-color='blue'/></linearGradient>"
         "<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='url(#g)' stroke='red'/>"
         "</pattern><rect width='9' height='9' fill='url(#p)'/>",
         "clip (0 91 9 100) {clip (0 91 9 100) {(0 91 9 100) stroke #ff0000 1}}", true},
        // a pattern in units of the box cannot apply to the stroke of a box without area, which takes the
        // colour after it, or none; one in the user's units is left out there as on any stroke
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9'/></pattern><line x2='9' "
         "stroke='url(#p) red'/><line y2='9' stroke='url(#p)'/><line x1='20' x2='20' y2='9' stroke='url(#p) "
         "currentColor' color='blue'/>",
         "(0 100 9 100) stroke #ff0000 1; (20 91 20 100) stroke #0000ff 1"},
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='9' height='9'><rect width='9' height='9'/>"
         "</pattern><line x2='9' stroke='url(#p) red'/>",
         "(0 100 9 100) stroke #000000 1", true},
        // and so can a gradient, of one stop or more, unless it or one its href leads to is in the user's
        // units
        {"<linearGradient id='g'><stop stop-color='blue'/></linearGradient><linearGradient id='h'><stop "
         "stop-color='blue'/><stop offset='1' stop-color='red'/></linearGradient><linearGradient id='u' "
         "gradientUnits='userSpaceOnUse'><stop stop-color='teal'/></linearGradient><linearGradient id='v' "
         "href='#u'/><line x2='9' stroke='url(#g) red'/><line x2='9' y1='5' y2='5' stroke='url(#g)'/><line "
         "x2='9' y1='9' y2='9' stroke='url(#h) lime'/><line x1='20' x2='20' y2='9' stroke='url(#v) red'/>",
         "(0 100 9 100) stroke #ff0000 1; (0 91 9 91) stroke #00ff00 1; (20 91 20 100) stroke #008080 1"},
        // a reference to no paint server inside it gives way to its colour, or to none
        {"<pattern id='p' width='1' height='1'><rect width='9' height='9' fill='url(#none) red'/><rect "
         "width='9' height='9' fill='url(#none)' stroke='url(#none)'/></pattern><rect width='9' height='9' "
         "fill='url(#p)'/>",
         "clip (0 91 9 100) {(0 91 9 100) fill #ff0000}"},
    });
}

// The fill-opacity of what a pattern fills fades its tile as a whole. Shapes faded one by one draw alike only
// where they do not overlap; where they do, or a shape paints both a fill and a stroke, that is said.
TEST(SvgDrawingTest, AFadedPatternSaysWhereTheShapesOfItsTileOverlap) {
    const auto leftOut = [](const std::string& content, const std::string& opacity) {
        return SvgConversion(Svg("<pattern id='p' patternUnits='userSpaceOnUse' width='40' height='40'>" +
                                 content +
                                 "</pattern><rect width='40' height='40' fill='url(#p)' fill-opacity='" +
                                 opacity + "'/>"))
            .leftOut;
    };
    const std::string overlap = "1 fill-opacity of a tile of shapes that may overlap";
    const struct {
        std::string content, opacity, leftOut;
    } cases[] = {
        {"<rect width='10' height='10'/><rect x='20' width='10' height='10' fill='red'/>", ".5", ""},
        {"<rect width='10' height='10' stroke='red' stroke-width='0'/>", ".5", ""},
        {"<rect width='10' height='10' fill='none' stroke='red'/>", ".5", ""},
        {"<rect width='10' height='10'/><rect x='5' width='10' height='10' fill='red'/>", ".5", overlap},
        {"<rect width='10' height='10' stroke='red'/>", ".5", overlap},
        // a stroke reaches half its width beyond the shape
        {"<rect width='10' height='10' fill='none' stroke='red' stroke-width='4'/><rect x='11' width='10' "
         "height='10'/>",
         ".5", overlap},
        {"<rect width='10' height='10'/><rect x='5' width='10' height='10' fill='red'/>", "1", ""},
    };
    for (const auto& [content, opacity, expected] : cases)
        EXPECT_EQ(leftOut(content, opacity), expected) << content;
}

// A view box wins over the units of the content and keeps its proportions in the tile; an invalid unit is as
// if not given; a pattern may stand, and refer to another, after what it fills.
TEST(SvgDrawingTest, PatternViewBoxesUnitsAndLaterDefinitions) {
    const std::string square = "<rect width='10' height='10' fill='red'/>";
    ExpectConversions({
        {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' viewBox='0 0 10 10' "
         "patternContentUnits='objectBoundingBox'><rect width='5' height='5' fill='red'/></pattern><rect "
         "width='20' height='20' fill='url(#p)'/>",
         "clip (0 80 20 100) {(0 90 10 100) fill #ff0000}"},
        {"<pattern id='p' width='.5' height='1' viewBox='0 0 10 10'>" + square +
             "</pattern><rect width='40' height='40' fill='url(#p)'/>",
         "clip (0 60 40 100) {(0 70 20 90) fill #ff0000; (20 70 40 90) fill #ff0000}"},
        {"<pattern id='p' width='.5' height='.5' patternUnits='userspaceonuse' patternContentUnits='box'>" +
             square + "</pattern><rect width='40' height='20' fill='url(#p)'/>",
         "clip (0 80 40 100) {(0 90 10 100) fill #ff0000; (20 90 30 100) fill #ff0000; (0 80 10 90) fill "
         "#ff0000; (20 80 30 90) fill #ff0000}"},
        {"<rect width='10' height='10' fill='url(#q)'/><pattern id='q' href='#p'/><pattern id='p' "
         "patternUnits='userSpaceOnUse' width='20' height='20'>" +
             square + "</pattern>",
         "clip (0 90 10 100) {(0 90 10 100) fill #ff0000}"},
    });
}

TEST(SvgDrawingTest, ClipPathsHonourTheirRuleUnitsAndTransform) {
    const std::string frame = "M0 0h100v100h-100z";
    const std::string hole = "M25 25h50v50h-50z";
    const auto clipped = [](const std::string& clipPath) {
        return SvgConversion(Svg("<clipPath id='c' " + clipPath +
                                 "</clipPath><rect width='100' height='100' clip-path='url(#c)'/>"));
    };
    EXPECT_EQ(ClipFigures(clipped("><path clip-rule='evenodd' d='" + frame + hole + "'/>")), 2u);
    EXPECT_EQ(ClipFigures(clipped("clip-rule='evenodd'><path d='" + frame + hole + "'/>")), 2u);
    EXPECT_EQ(ClipFigures(clipped("><path fill-rule='evenodd' d='" + frame + hole + "'/>")), 1u);
    ExpectConversions({
        {"<clipPath id='c'/><rect width='9' height='9' clip-path='url(#c)'/><g clip-path='url(#c)'><circle "
         "r='1'/></g>",
         ""},
        {"<clipPath id='c'><rect width='5' height='5' display='none'/></clipPath><rect width='9' height='9' "
         "clip-path='url(#c)'/>",
         ""},
        {"<rect width='9' height='9' clip-path='url(#missing)'/>", "(0 91 9 100) fill #000000"},
        // a shape's own clip path cuts it inside a group that another clips
        {"<clipPath id='c'><rect width='30' height='30'/></clipPath><clipPath id='d'><rect x='10' width='40' "
         "height='10'/></clipPath><g clip-path='url(#c)'><rect width='50' height='50' "
         "clip-path='url(#d)'/><rect width='5' height='5'/></g>",
         "clip (0 70 30 100) {clip (10 90 50 100) {(0 50 50 100) fill #000000}; (0 95 5 100) fill #000000}"},
        // and so does the group's own, in the shape's coordinates
        {"<clipPath id='c'><rect width='30' height='30'/></clipPath><g clip-path='url(#c)'><rect width='50' "
         "height='50' transform='translate(20)' clip-path='url(#c)'/></g>",
         "clip (0 70 30 100) {clip (20 70 50 100) {(20 50 70 100) fill #000000}}"},
        {"<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath><rect "
         "x='10' "
         "width='40' height='20' clip-path='url(#c)'/>",
         "clip (10 80 30 100) {(10 80 50 100) fill #000000}"},
        {"<clipPath id='c' clipPathUnits='objectBoundingBox' transform='translate(.5)'><rect width='.5' "
         "height='1'/></clipPath><g clip-path='url(#c)'><rect width='10' height='10'/><rect x='30' "
         "width='10' "
         "height='10'/></g>",
         "clip (20 90 40 100) {(0 90 10 100) fill #000000; (30 90 40 100) fill #000000}"},
        // a hidden child is not drawn but still takes its place in the group's box
        {"<clipPath id='c' clipPathUnits='objectBoundingBox' transform='translate(.5)'><rect width='.5' "
         "height='1'/></clipPath><g clip-path='url(#c)'><rect width='10' height='10'/><rect x='30' "
         "width='10' height='10' visibility='hidden'/><g visibility='collapse'><rect x='50' width='10' "
         "height='10'/></g></g>",
         "clip (30 90 60 100) {(0 90 10 100) fill #000000}"},
        {"<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='1' height='1'/></clipPath><g "
         "clip-path='url(#c)'><rect width='10' height='10'/><text x='20' y='10'>A</text></g>",
         "clip (0 90 10 100) {(0 90 10 100) fill #000000; text A}", true},
    });
}

TEST(SvgDrawingTest, AClipPathIsWhatItsShapesTextsAndTheirUsesCoverCutByTheirOwnClipPaths) {
    const std::string half = "<clipPath id='h'><rect width='5' height='10'/></clipPath>";
    const std::string clipped = "<rect width='50' height='50' clip-path='url(#c)'/>";
    const std::string halfClip = "clip (0 90 5 100) {(0 50 50 100) fill #000000}";
    ExpectConversions({
        // a group, a use of a group or symbol, is no part of it
        {"<clipPath id='c'><g><rect width='10' height='10'/></g></clipPath>" + clipped, ""},
        {"<defs><symbol id='s'><rect width='10' height='10'/></symbol><g id='g'><rect width='10' "
         "height='10'/></g><rect id='r' width='5' height='10'/></defs><clipPath id='c'><use href='#s'/><use "
         "href='#g'/><use href='#r'/></clipPath>" +
             clipped,
         halfClip},
        // a clip path of a child, or of the clip path itself, cuts it
        {half + "<clipPath id='c'><rect width='10' height='10' clip-path='url(#h)'/></clipPath>" + clipped,
         halfClip},
        {half + "<clipPath id='c' clip-path='url(#h)'><rect width='10' height='10'/></clipPath>" + clipped,
         halfClip},
        {half +
             "<clipPath id='c' transform='translate(20)'><rect width='10' height='10' "
             "clip-path='url(#h)'/><rect y='20' width='10' height='10'/></clipPath>" +
             clipped,
         "clip (20 70 30 100) {(0 50 50 100) fill #000000}"},
        {half +
             "<defs><rect id='r' width='10' height='10'/></defs><clipPath id='c'><use href='#r' "
             "clip-path='url(#h)'/></clipPath>" +
             clipped,
         halfClip},
        {"<clipPath id='b' clipPathUnits='objectBoundingBox'><rect width='.5' "
         "height='1'/></clipPath><clipPath "
         "id='c'><rect x='10' width='20' height='10' clip-path='url(#b)'/></clipPath>" +
             clipped,
         "clip (10 90 20 100) {(0 50 50 100) fill #000000}"},
        // a clip path in other units than its own is left out
        {half +
             "<clipPath id='c' clipPathUnits='objectBoundingBox' clip-path='url(#h)'><rect width='.2' "
             "height='.2'/></clipPath>" +
             clipped,
         "clip (0 90 10 100) {(0 50 50 100) fill #000000}", true},
        // it is not displayed itself, so its display does not hide it, nor does that of a group around it
        {"<g display='none'><clipPath id='c' display='none'><rect width='5' height='10'/></clipPath></g>" +
             clipped,
         halfClip},
    });

    EXPECT_EQ(SvgConversion(Svg(half +
                                "<clipPath id='c' clip-path='url(#h)' clipPathUnits='objectBoundingBox'>"
                                "<rect width='1' height='1'/></clipPath>" +
                                clipped))
                  .leftOut,
              "1 clip-path of a clip path in other units than its own");

    const SvgConversion text(
        Svg("<clipPath id='c'><text x='10' y='50' font-size='40'>W</text></clipPath><rect width='100' "
            "height='100' fill='navy' clip-path='url(#c)'/>"));
    EXPECT_FALSE(text.unsupported);
    // the glyph from the text's position up, which in the marker is down from the baseline
    EXPECT_TRUE(std::regex_match(
        text.Outline(), std::regex(R"(clip \(1[\d.]+ 50 [\d.]+ [\d.]+\) \{\(0 0 100 100\) fill #000080\})")))
        << text.Outline();
}

// Its children take the clip-rule of the clip path's own ancestors, not of the element that uses it.
TEST(SvgDrawingTest, TheRuleOfAClipPathComesFromWhereItStands) {
    const std::string clipPath =
        "<clipPath id='c'><path d='M0 0h100v100h-100z M25 25h50v50h-50z'/></clipPath>";
    const std::string rect = "<rect width='100' height='100' clip-path='url(#c)'/>";
    EXPECT_EQ(ClipFigures(SvgConversion(Svg(rect + "<g clip-rule='evenodd'>" + clipPath + "</g>"))), 2u);
    EXPECT_EQ(ClipFigures(SvgConversion(Svg("<g clip-rule='evenodd'>" + rect + "</g>" + clipPath))), 1u);
    EXPECT_EQ(ClipFigures(SvgConversion(Svg("<g clip-rule='evenodd'>" + clipPath + rect + "</g>"))), 2u);
    EXPECT_EQ(ClipFigures(SvgConversion(
                  Svg("<style>.e{clip-rule:evenodd}</style><g class='e'>" + clipPath + "</g>" + rect))),
              2u);
}

TEST(SvgDrawingTest, LengthsAndPathErrors) {
    ExpectConversions({
        {"<rect width='2em' height='1ex' font-size='10'/>", "(0 95 20 100) fill #000000"},
        {"<g style='font-size:20px'><circle cx='1em' cy='1em' r='.5em'/></g>", "(10 70 30 90) fill #000000"},
        {"<path d='M10 10h20v20h-20zM50 50 h 10 x 10'/>", "(10 70 30 90) fill #000000"},
        {"<path d='L10 10 20 20'/>", ""},
        // a subpath of no length, closed or not, is a dot where its caps are round or square
        {"<path d='M10 10z M20 20 L20 20' stroke='red' stroke-linecap='round'/>",
         "(10 80 20 90) stroke #ff0000 1"},
        {"<path d='M10 10z' stroke='red' stroke-linecap='square' stroke-width='4'/>",
         "(10 90 10 90) stroke #ff0000 4"},
        // the units of the viewport are of the outermost one, whatever is inside; the root's em is 16 px
        {"<svg width='50' height='50'><rect width='10vw' height='10vmax' x='1vmin' y='1vh'/></svg>",
         "clip (0 50 50 100) {(1 89 11 99) fill #000000}"},
        // a radius is of the viewport's diagonal over the square root of two, 50 here
        {"<svg width='40' height='60' viewBox='0 0 10 70' preserveAspectRatio='none'><circle cx='5' cy='35' "
         "r='10%'/></svg>",
         "clip (0 40 40 100) {(0 65.71 40 74.29) fill #000000}"},
        {"<rect width='2rem' height='1rlh' font-size='30' x='10Q'/>", "(9.45 80.8 41.45 100) fill #000000"},
        {"<rect width='5lh' height='1cap' font-size='10'/>", "(0 92.71 60 100) fill #000000"},
        // an em where the font has no ideograph
        {"<rect width='1ic' height='10CH' font-size='10'/>", "(0 36.38 10 100) fill #000000"},
        // an invalid length is as if it were not given: a width not given draws nothing, a place is 0
        {"<rect width='10pxx' height='10'/><rect width='10 px' height='10'/><circle r='5 px'/>", ""},
        {"<rect x='1e' y='foo' width='10' height='10PX'/>", "(0 90 10 100) fill #000000"},
    });
}

TEST(SvgDrawingTest, DashesResolveTheirLengthsAndKeepTheirOffset) {
    const auto layer = [](const std::string& stroke) {
        const SvgConversion conversion(
            Svg("<line x2='90' y2='0' stroke='red' stroke-width='4' " + stroke + "/>"));
        return conversion.Graphic(0)->Symbol();
    };
    EXPECT_TRUE(Matches(layer("font-size='10' stroke-dasharray='1em 25.4mm 10%' stroke-dashoffset='3'"),
                        R"({"SymbolLayers": [{"Width": 4, "Effects": [{"DashTemplate": [10, 96, 10],
        "OffsetAlongLine": 3}]}]})"));
    EXPECT_TRUE(
        Matches(layer("stroke-dasharray='6 4' stroke-dashoffset='-3'"),
                R"({"SymbolLayers": [{"Effects": [{"DashTemplate": [6, 4], "OffsetAlongLine": 7}]}]})"));
    EXPECT_TRUE(
        Matches(layer("stroke-dasharray='1e40' stroke-linecap='round' stroke-linejoin='bevel'"),
                R"({"SymbolLayers": [{"Width": 4, "CapStyle": 1, "JoinStyle": 0, "Effects": null}]})"));
    for (const char* solid : {"stroke-dasharray='0 0'", "stroke-dasharray='5 -1'", "stroke-dasharray='5 x'"})
        EXPECT_TRUE(Matches(layer(solid), R"({"SymbolLayers": [{"Effects": null}]})")) << solid;
    // an invalid list is as if it were not given, so the one that it would have won over stays
    for (const char* kept : {"stroke-dasharray='6 4' style='stroke-dasharray:5 x'",
                             "stroke-dasharray='6 4' style='stroke-dasharray:5,-1'"})
        EXPECT_TRUE(Matches(layer(kept), R"({"SymbolLayers": [{"Effects": [{"DashTemplate": [6, 4]}]}]})"))
            << kept;
}

// The drawing of a marker is the yardstick of the converter, so it must place a text where the converter's
// own outlines of it stand.
TEST(SvgDrawingTest, TheDrawingOfATextStandsWhereItsOutlinesDo) {
    const std::string text =
        "x='10' y='60' font-family='DejaVu Sans' font-size='20' letter-spacing='4' word-spacing='10'>H "
        "H</text>";
    const SvgConversion graphic(Svg("<text " + text));
    const SvgConversion outlines(Svg("<text stroke='none' " + text));
    const WKSPoint point = geometry::CoordinatesOf(Query<IPoint>(graphic.Graphic(0)->Geometry()));
    const double baseline = geometry::BoundsOf(outlines.Graphic(0)->Geometry()).YMin;

    const std::string drawn = MarkerAsSvg(*graphic.marker);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(drawn, found,
                                  std::regex("y='([^']+)' letter-spacing='([^']+)' word-spacing='([^']+)'")))
        << drawn;
    EXPECT_NEAR(point.Y - std::stod(found[1]), baseline, 0.01);
    EXPECT_NEAR(std::stod(found[2]), 4, 0.01);
    EXPECT_NEAR(std::stod(found[3]), 10, 0.01);
}

}  // namespace
}  // namespace test
