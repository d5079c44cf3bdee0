/*
 * Converts small SVG documents, written as text, and compares the outline of the marker, the flag
 * for unsupported content, the report of what was left out, or the geometry itself. Most tests
 * hand a table to ExpectConversions, which demands S_OK, so failing conversions are checked
 * through SvgConversion or the converter directly. Unless a case sets its own size the drawing is
 * 100 by 100, and the y axis of the marker points up, so a square of 10 at the SVG origin reads (0
 * 90 10 100).
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "SvgConversion.h"
#include "com/Stream.h"
#include "model/runtime/JsonForm.h"
#include "platform/geometry/Objects.h"
#include "support/HttpServer.h"

namespace test {
namespace {

Ref<IStream> StreamOf(const std::string& text) {
    return CreateMemoryStream(CopyBytes(AsBytes(text)));
}

std::string Repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

// Elements e1 to eN, each of which uses the one before it `uses` times.
std::string UseChain(int length, int uses) {
    // e0 has no width and so draws nothing: what the chain costs is the following of references.
    // The number of times that e0 is reached is `uses` to the power of `length`.
    std::string chain = "<defs><rect id='e0' width='0'/>";
    for (int i = 1; i <= length; ++i) {
        chain += "<g id='e" + std::to_string(i) + "'>" +
                 Repeated("<use href='#e" + std::to_string(i - 1) + "'/>", uses) + "</g>";
    }
    return chain + "</defs><use href='#e" + std::to_string(length) + "'/>";
}

TEST(SvgConverterTest, TheSizeFallsBackToTheViewBoxAndThenToADefault) {
    const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
    // An inch is 96 units, and the missing height beside it falls back to 150. An em is 16 unless
    // a font-size is given, and an ex half an em, so 3ex at a font-size of 10 is 15. With the view
    // box 20 by 10, a width of 96 gives a height of 96 * 10 / 20 = 48.
    const std::pair<const char*, WKSEnvelope> cases[] = {
        {"width='40' height='20'", {0, 0, 40, 20}},
        {"width='0' viewBox='0 0 64 32'", {0, 0, 64, 32}},
        {"width='1in'", {0, 0, 96, 150}},
        {"width='1em' height='1em' viewBox='0 0 24 24'", {0, 0, 16, 16}},
        {"width='2em' height='3ex' font-size='10'", {0, 0, 20, 15}},
        {"", {0, 0, 300, 150}},
        // a side not given, negative or in percent follows the other by the view box
        {"width='96' viewBox='0 0 20 10'", {0, 0, 96, 48}},
        {"width='-5' height='48' viewBox='0 0 20 10'", {0, 0, 96, 48}},
        {"width='50%' height='80' viewBox='0 0 10 10'", {0, 0, 80, 80}},
        {"width='100%' height='100%' viewBox='0 0 20 10'", {0, 0, 20, 10}},
        // and without one, such sides are not given at all
        {"width='100%' height='100%'", {0, 0, 300, 150}},
    };
    WKSEnvelope size;
    for (const auto& [attributes, expected] : cases) {
        EXPECT_EQ(converter->GetSize({}, StreamOf(Svg("", attributes)), &size), S_OK);
        EXPECT_EQ(size, expected) << attributes;
    }
    // Text that is not well-formed XML is answered with S_FALSE, which is a success code; the two
    // error codes are kept for arguments that are missing.
    EXPECT_EQ(converter->GetSize({}, StreamOf("<svg"), &size), S_FALSE);
    EXPECT_EQ(converter->GetSize({}, nullptr, &size), E_INVALIDARG);
    EXPECT_EQ(converter->GetSize({}, StreamOf(Svg("")), nullptr), E_POINTER);

    // The file is 7 by 8 and the stream 100 by 100, so the size read shows that the URL goes
    // before the stream when both are given.
    const Folder folder;
    converter->GetSize(folder.Write(u"a.svg", Svg("", "width='7' height='8'")), StreamOf(Svg("")), &size);
    EXPECT_EQ(size, (WKSEnvelope{0, 0, 7, 8}));

    const HttpServer server({{"/a.svg", {Svg("")}}});
    // The name on disk has a space and the URL has %20, so the escape must be decoded before the
    // file can be found. No stream is passed here, which leaves the URL as the one source.
    folder.Write(u"a b.svg", Svg(""));
    for (const String& url : {server.Url(u"/a.svg"), u"file://" + folder.Path(u"a%20b.svg")})
        EXPECT_EQ(converter->GetSize(url, nullptr, &size), S_OK) << ToUtf8(url);
}

TEST(SvgConverterTest, AFailedConversionIsReportedAndClearsTheFlag) {
    const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
    const auto marker = Create<CIMVectorMarker>();
    // A dash of 1e40 is beyond the range of a float. The conversion succeeds without the dashes
    // and sets the flag, which the failure further down has to clear.
    const auto flagged = StreamOf(Svg("<path d='M0 0 9 9' stroke='red' stroke-dasharray='1e40'/>"));
    // The same stream is converted two calls later, so the call refused for its null marker must
    // leave it usable.
    EXPECT_EQ(converter->ConvertToMarker({}, flagged, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(converter->ConvertToMarker({}, nullptr, nullptr, marker), E_INVALIDARG);
    EXPECT_EQ(converter->ConvertToMarker({}, flagged, nullptr, marker), S_OK);
    EXPECT_EQ(converter->get_HasUnsupportedContent(nullptr), S_OK);
    // The order matters: the flag was just seen set by a conversion that succeeded, so S_FALSE
    // after this failure shows that it was cleared and not merely unset from the start.
    EXPECT_EQ(converter->ConvertToMarker({}, StreamOf("<svg"), nullptr, marker), E_FAIL);
    EXPECT_EQ(converter->get_HasUnsupportedContent(nullptr), S_FALSE);
    // A size out of range fails the whole document, whereas the dash out of range above cost no
    // more than the dashes.
    EXPECT_EQ(SvgConversion(Svg("", "width='1e40'")).result, E_FAIL);
}

TEST(SvgConverterTest, ElementsUnderAPrefixAndInvalidValuesLoad) {
    // No default namespace is declared, so the elements are known by their prefix alone. The link
    // comes under a prefix other than xlink, and one fill is itself written with the prefix of the
    // elements. The circle is centred on the corner of the drawing and its envelope is not cut
    // there: it runs from -5 to 5 and from 95 to 105.
    const std::string prefixed =
        "<s:svg xmlns:s='http://www.w3.org/2000/svg' xmlns:x='http://www.w3.org/1999/xlink' width='100' "
        "height='100'><s:defs><s:rect id='r' width='10' height='10' s:fill='red'/></s:defs>"
        "<s:use x:href='#r'/><s:circle r='5' fill='blue'/></s:svg>";
    EXPECT_EQ(SvgConversion(prefixed).Outline(), "(0 90 10 100) fill #ff0000; (-5 95 5 105) fill #0000ff");
    // The rect inherits the foreign default namespace from the group, so neither is an SVG element
    // and the marker stays empty. A root without a namespace, in contrast, fails the conversion.
    EXPECT_EQ(SvgConversion(Svg("<g xmlns='urn:other'><rect width='10' height='10'/></g>")).Outline(), "");
    EXPECT_EQ(SvgConversion("<svg><rect width='10' height='10'/></svg>").result, E_FAIL);

    // In the last case the use and the rect itself draw the same outline, which merges into one
    // graphic with two strokes. A third stroke would mean that both href attributes had been
    // followed.
    ExpectConversions({
        {"<g enable-background='new 10 10'><rect width='10' height='10'/></g>", "(0 90 10 100) fill #000000"},
        {"<filter><feColorMatrix values='1 2 x'/></filter><rect width='10' height='10'/>",
         "(0 90 10 100) fill #000000"},
        {"<use href='#r' xlink:href='#r'/><rect id='r' width='10' height='10' fill='none' stroke='red'/>",
         "(0 90 10 100) stroke #ff0000 1 stroke #ff0000 1"},
    });
}

TEST(SvgConverterTest, TheViewBoxIsFittedIntoTheFrameWhichClipsTheMarker) {
    // The view box fits at a scale of min(200 / 100, 200 / 50) = 2 and fills 100 of the 200 units
    // of height, which leaves 50 above and below. The rect's y from 10 to 20 thus becomes 70 to
    // 90, or 110 to 130 with the y axis up, and its stroke of 2 becomes 4.
    const std::string size = "width='200' height='200' viewBox='0 0 100 50'";
    const std::string rect =
        "<rect x='10' y='10' width='20' height='10' fill='#f80' stroke='blue' stroke-width='2'";
    const SvgConversion conversion(Svg(rect + "/>", size));
    EXPECT_EQ(conversion.Outline(), "(20 110 60 130) stroke #0000ff 4 fill #ff8800");
    // The rect sets no cap, join or miter limit, so these are the defaults of SVG: butt caps,
    // mitred joins and a limit of 4. The stroke comes before the fill because the layer drawn on
    // top is listed first.
    EXPECT_TRUE(Matches(
        conversion.Graphic(0)->Symbol(),
        R"({"SymbolLayers": [{"CapStyle": 0, "JoinStyle": 2, "MiterLimit": 4}, {"$class": "CIMSolidFill"}]})"));
    EXPECT_TRUE(conversion.marker->FrameOption());
    // Frame and clip are those of the whole drawing, not of the band of 200 by 100 that the view
    // box covers within it.
    EXPECT_EQ(geometry::BoundsOf(conversion.marker->Frame()), (WKSEnvelope{0, 0, 200, 200}));
    EXPECT_EQ(geometry::BoundsOf(conversion.marker->ClippingPath()->Path()), (WKSEnvelope{0, 0, 200, 200}));

    EXPECT_EQ(SvgConversion(Svg(rect + " fill-rule='evenodd'/>", size)).Outline(),
              "(20 110 60 130) stroke #0000ff 4 fill #ff8800");
    // With slice the larger scale, 4, is taken. The view box becomes 400 wide and hangs over by
    // 100 on either side, so x from 10 to 20 and on to 30 ends up at -60 to 20. The part left of 0
    // stays in the geometry and is left to the clip of the marker.
    EXPECT_EQ(
        SvgConversion(Svg(rect + " style='stroke:none'/>", size + " preserveAspectRatio='xMidYMid slice'"))
            .Outline(),
        "(-60 120 20 160) fill #ff8800");
}

TEST(SvgConverterTest, ShapesThatShareASymbolOrAnOutlineMerge) {
    // Equal symbols join their shapes in one graphic, so rects at 0 to 10 and 20 to 30 read 0 to
    // 30. Equal outlines join their symbols in one graphic instead, with the paint drawn last
    // listed first: the red ring, drawn after the blue one, leads.
    ExpectConversions({
        {"<rect width='10' height='10' fill='red'/><rect x='20' width='10' height='10' fill='red'/>",
         "(0 90 30 100) fill #ff0000"},
        {"<g><rect width='10' height='10' fill='red' stroke='blue'/></g>",
         "(0 90 10 100) stroke #0000ff 1 fill #ff0000"},
        {"<rect width='10' height='10' fill='red'/><rect x='20' width='10' height='10' fill='lime'/>",
         "(0 90 10 100) fill #ff0000; (20 90 30 100) fill #00ff00"},
        // A ring stroked the other way round starts where it did; one that starts elsewhere is not the same.
        {"<path d='M0 0h10v10h-10z' fill='none' stroke='blue'/>"
         "<path d='M0 0v10h10v-10z' fill='none' stroke='red'/>",
         "(0 90 10 100) stroke #ff0000 1 stroke #0000ff 1"},
        {"<path d='M0 0h10v10h-10z' fill='none' stroke='blue'/>"
         "<path d='M10 0v10h-10v-10z' fill='none' stroke='red'/>",
         "(0 90 10 100) stroke #0000ff 1; (0 90 10 100) stroke #ff0000 1"},
    });
}

TEST(SvgConverterTest, AStrokedAreaKeepsTheEdgesItWasDrawnWith) {
    // Its outline would be two triangles that meet where the edges cross.
    const SvgConversion conversion(Svg("<path d='M0 0 10 10 10 0 0 10z' fill='none' stroke='blue'/>"));
    ASSERT_EQ(conversion.Outline(), "(0 90 10 100) stroke #0000ff 1");
    // The envelope is the same for the edges as drawn and for the two triangles, so the number of
    // figures is what tells them apart.
    EXPECT_EQ(geometry::PathOf(conversion.Graphic(0)->Geometry()).Figures().size(), 1u);
}

// A fill by winding becomes its outline once, on its way in: outer rings clockwise with the y axis up, holes
// the other way round, whichever way the picture is turned.
TEST(SvgConverterTest, AnOutlineFoundOnTheWayInRunsClockwise) {
    // The square with a hole has 40 * 40 - 20 * 20 = 1200; its inner ring is drawn against the
    // outer one, so the winding there is zero. The crossed path leaves two triangles of base 40
    // and height 20, 400 each.
    const struct {
        std::string path;
        double area;
    } cases[] = {
        {"M0 0h40v40h-40z M10 10v20h20v-20z", 1200},  // a hole
        {"M0 0 40 40 40 0 0 40z", 800},               // two triangles that meet where the edges cross
    };
    for (const auto& [path, area] : cases) {
        // Either mirroring reverses the direction in which the rings run. The area is compared
        // below without taking its absolute value, so the sign counts as well as the size.
        for (const std::string turn :
             {"", " transform='matrix(1 0 0 -1 0 40)'", " transform='scale(-1 1)'"}) {
            const SvgConversion conversion(Svg("<path d='" + path + "' fill='red'" + turn + "/>"));
            ASSERT_EQ(conversion.marker->MarkerGraphics()->Count(), 1) << path << turn;
            const auto geometry = conversion.Graphic(0)->Geometry();
            EXPECT_EQ(geometry::Area(geometry::PathOf(geometry)), area) << path << turn;
            EXPECT_TRUE(Matches(geometry, R"({"IsKnownSimple": null})")) << path << turn;
        }
    }
    // Nor does a nested marker, which the clean-up does not merge, say more than its shapes.
    const SvgConversion clipped(
        Svg("<clipPath id='c'><rect width='50' height='50'/></clipPath><g clip-path='url(#c)'>"
            "<path d='" +
            cases[0].path + "' fill='red'/></g><rect x='60' width='5' height='5'/>"));
    ASSERT_EQ(clipped.Outline(),
              "clip (0 50 50 100) {(0 60 40 100) fill #ff0000}; (60 95 65 100) fill #000000");
    // The whole marker is written out because the geometry in question lies in the marker nested
    // inside the clip.
    EXPECT_EQ(model::WriteJson(clipped.marker).find("IsKnownSimple"), std::string::npos);
}

TEST(SvgConverterTest, AFillWithoutAreaAddsNoGraphic) {
    // A path that goes out and back along one line encloses nothing. Its fill is dropped without
    // setting the flag, since nothing visible is lost, while a stroke on the same path is still
    // drawn.
    ExpectConversions({
        {"<path d='M0 0 10 10z' fill='red'/>", ""},
        {"<path d='M0 0 10 10 20 20z' fill='red' stroke='blue'/>", "(0 80 20 100) stroke #0000ff 1"},
        {"<polygon points='0 0 10 0 10 0 0 0' fill='red'/><rect width='5' height='5' fill='lime'/>",
         "(0 95 5 100) fill #00ff00"},
        // Where a clip keeps the clean-up out.
        {"<clipPath id='c'><rect width='8' height='8'/></clipPath><g clip-path='url(#c)'><path d='M0 0 10 "
         "10z' "
         "fill='red'/><rect width='5' height='5' fill='lime'/></g><rect x='20' width='5' height='5'/>",
         "clip (0 92 8 100) {(0 95 5 100) fill #00ff00}; (20 95 25 100) fill #000000"},
    });
}

// Transforms apply from right to left: a rect of 10 by 20 is scaled to 20 by 40, turned to x from
// -40 to 0, then moved to 10 to 50. After a z the pen is back at the start of its figure, so m1 1
// goes on from 10 10 to 11 11. The envelope of a curve follows the curve and not its control
// points: those at y 30 and 70 give extremes of 35 and 65.
TEST(SvgConverterTest, Shapes) {
    // Negative or missing sizes draw nothing and set no flag, except that an ellipse with one
    // invalid radius takes the other for both, here 10. Numbers out of range do set it: the shape
    // goes if its own coordinates overflow, and just the dashes go if the dash does. Percentages
    // refer to the drawing, so cx='50%' is 50.
    ExpectConversions({
        {"<circle cx='50%' cy='20' r='10'/>", "(40 70 60 90) fill #000000"},
        {"<ellipse cx='50' cy='50' rx='10' ry='20'/>", "(40 30 60 70) fill #000000"},
        {"<rect x='20' width='-10' height='10'/><rect width='5'/><circle r='-1'/><ellipse rx='-1' ry='-1'/>",
         ""},
        {"<ellipse cx='50' cy='50' rx='-1' ry='10'/>", "(40 40 60 60) fill #000000"},
        {"<line x2='10' y2='50%' stroke='red'/>", "(0 50 10 100) stroke #ff0000 1"},
        {"<line x2='9' stroke='red' stroke-dasharray='1e40'/>", "(0 100 9 100) stroke #ff0000 1", true},
        {"<polygon points='0,0 9,0 9,9' fill-opacity='.2' stroke='red' stroke-width='0'/>",
         "(0 91 9 100) fill #000000/20"},
        {"<polyline points='0,0 9,0 9,9' stroke='red' stroke-dasharray='1'/>",
         "(0 91 9 100) stroke #ff0000 1"},
        {"<path d='M0 5h9' stroke='red'/>", "(0 95 9 95) stroke #ff0000 1"},
        {"<path d='M10 10h5v5zm1 1l20 0 0 20'/>", "(10 69 31 90) fill #000000"},
        {"<path d='M0 50C0 30 20 30 20 50S40 70 40 50' fill='none' stroke='red'/>",
         "(0 35 40 65) stroke #ff0000 1"},
        {"<path d='M0 50q10-20 20 0t20 0' fill='none' stroke='red'/>", "(0 40 40 60) stroke #ff0000 1"},
        {"<rect width='10' height='20' transform='translate(50) rotate(90) scale(2)'/>",
         "(10 80 50 100) fill #000000"},
        {"<g display='none'><circle r='5'/></g><circle r='5' visibility='hidden'/><mask><circle "
         "r='5'/></mask>",
         ""},
        // display does not apply to a symbol, which draws where it is used
        {"<symbol id='s' display='none'><rect width='5' height='5'/></symbol><use href='#s'/>",
         "(0 95 5 100) fill #000000"},
        // display is not inherited, but a container that is not displayed draws none of its content
        {"<a display='none'><circle r='5'/></a><svg display='none'><circle r='5'/></svg><g "
         "display='none'><g display='inline'><circle r='5'/></g></g>",
         ""},
        {"<circle r='1e40'/><circle r='5' transform='scale(1e40)'/>", "", true},
    });
}

TEST(SvgConverterTest, ArcsAreTurnedEnlargedOrStraightened) {
    // The first arc has its long radius turned upright, so it spans 40 in height and bulges by 10.
    // The second has a radius of 1 for ends 40 apart, which is enlarged to the 20 that just
    // reaches. The third goes the long way round and touches all four sides of its circle. In the
    // fourth a radius of 0 makes a straight line.
    ExpectConversions({
        {"<path d='M50 30a20 10 90 0 1 0 40z'/>", "(50 30 60 70) fill #000000"},
        {"<path d='M10 50a1 1 0 0 0 40 0z'/>", "(10 30 50 50) fill #000000"},
        {"<path d='M50 40a10 10 0 1 0 10 10z'/>", "(40 40 60 60) fill #000000"},
        {"<path d='M0 0A0 5 0 0 1 10 10h10z'/>", "(0 90 20 100) fill #000000"},
    });
}

TEST(SvgConverterTest, OneCornerRadiusServesForBothUpToHalfTheSide) {
    // The 50 serves as the missing rx too, and each radius is then cut to half its side, 10 and 5.
    // What remains is an ellipse of area 10 * 5 * pi. The tolerance allows for the curves being
    // approximated, and the absolute value for either direction.
    const SvgConversion conversion(Svg("<rect width='20' height='10' ry='50'/>"));
    EXPECT_NEAR(std::abs(geometry::Area(geometry::PathOf(conversion.Graphic(0)->Geometry()))),
                50 * std::numbers::pi, 1);
}

TEST(SvgConverterTest, StrokeSettingsReachTheLayer) {
    // The stroke is 5% of a drawing of 100 by 100, which is 5, and the scale doubles it to 10. The
    // dashes 5 3 grow likewise to 10 6, but the miter limit is a ratio and stays 7.
    const SvgConversion conversion(
        Svg("<style>.d { stroke-dasharray: 5 3 }</style><line class='d' x2='9' stroke='red' "
            "stroke-width='5%' stroke-linecap='square' stroke-linejoin='bevel' stroke-miterlimit='7' "
            "transform='scale(2)'/>"));
    EXPECT_TRUE(Matches(conversion.Graphic(0)->Symbol(), R"({"SymbolLayers": [{"Width": 10, "CapStyle": 2,
        "JoinStyle": 0, "MiterLimit": 7, "Effects": [{"DashTemplate": [10, 6]}]}]})"));
    // In a viewport that is not square, of neither side alone.
    const SvgConversion wide(
        Svg("<line x2='9' stroke='red' stroke-width='10%'/>", "width='200' height='50'"));
    // The percentage refers to the diagonal divided by the root of 2: sqrt((200 * 200 + 50 * 50) /
    // 2) is about 145.77, and a tenth of it is the width expected here.
    EXPECT_TRUE(Matches(wide.Graphic(0)->Symbol(), R"({"SymbolLayers": [{"Width": 14.577379737113251}]})"));
}

TEST(SvgConverterTest, UseDrawsWhatItRefersToInItsOwnPlace) {
    const std::string rect = "<rect id='r' class='a' width='10' height='10'/>";
    // The symbol's view box of 10 by 10 fits into 40 by 20 at a scale of 2 and is centred, so the
    // rect starts 10 to the right of the viewport, at 20, while the clip is the whole viewport
    // from 10 to 50. The fill comes from the use. A reference to an id that does not exist is
    // passed over in silence; one without a # sets the flag, though not from inside defs, where
    // nothing is drawn.
    ExpectConversions({
        {"<style>.a{fill:red}</style><defs>" + rect + "</defs><use href='#r' x='10%'/>",
         "(10 90 20 100) fill #ff0000"},
        {"<symbol id='s' viewBox='0 0 10 10'>" + rect +
             "</symbol><use href='#s' x='10' y='20' width='40' height='20' fill='blue'/>",
         "clip (10 60 50 80) {(20 60 40 80) fill #0000ff}"},
        {"<defs>" + rect + "<use href='#r'/><use href='r'/></defs><use href='#missing'/>", ""},
        {"<use href='r'/>", "", true},
        {"<svg x='5' y='5' width='20' height='20' viewBox='0 0 10 10'>" + rect + "</svg>",
         "clip (5 75 25 95) {(5 75 25 95) fill #000000}"},
    });
}

// The player lets a shape go once it is drawn, unless something may draw it again.
TEST(SvgConverterTest, AShapeIsDrawnAgainWhereverItCanBeReachedFrom) {
    const std::string rect = "<rect width='10' height='10' fill='red'/>";
    // A tile of 5 with a square of 2 in it goes four times into a shape of 10, and the pattern
    // serves two shapes, so its content is drawn eight times in all.
    const std::string tile = "<rect width='2' height='2' fill='blue'/>";
    const std::string tiled = "<rect width='10' height='10' fill='url(#t)'/>";
    // The content is drawn or measured once before it is needed again, so a shape let go too early
    // would be lacking from the later drawing. In the last case no semicolon parts the two clips:
    // they are two layers of one graphic, the later rect first.
    ExpectConversions({
        {"<g id='g'>" + rect + "</g><use href='#g' x='20'/>", "(0 90 30 100) fill #ff0000"},
        {"<g><g id='g'><g>" + rect + "</g></g></g><use href='#g' y='20'/><use href='#g' x='50'/>",
         "(0 70 60 100) fill #ff0000"},
        {"<path id='p' d='M0 0h10v10z'/><use href='#p' x='20'/>", "(0 90 30 100) fill #000000"},
        {"<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath>"
         "<g clip-path='url(#c)'>" +
             rect + "</g>" + rect,
         "clip (0 90 5 100) {(0 90 10 100) fill #ff0000}; (0 90 10 100) fill #ff0000"},
        {"<pattern id='t' patternUnits='userSpaceOnUse' width='5' height='5'>" + tile + "</pattern>" + tiled +
             "<rect x='20' width='10' height='10' fill='url(#t)'/>",
         "clip (20 90 30 100) {(20 98 22 100) fill #0000ff; (25 98 27 100) fill #0000ff; (20 93 22 95) fill "
         "#0000ff; (25 93 27 95) fill #0000ff} clip (0 90 10 100) {(0 98 2 100) fill #0000ff; (5 98 7 100) "
         "fill #0000ff; (0 93 2 95) fill #0000ff; (5 93 7 95) fill #0000ff}"},
    });
}

TEST(SvgConverterTest, AClipIsTheUnionOfItsTransformedShapes) {
    // The translation applies after the scale, so the squares land at 5 to 15 and 45 to 55, and
    // the envelope of the clip is 5 to 55.
    const std::string clip =
        "<clipPath id='c' transform='translate(5) scale(2)'><rect width='5' height='5'/>"
        "<rect width='5' height='5' transform='translate(20)'/></clipPath>";
    const std::string rect = "<rect width='50' height='50' ";
    const std::string clipped = "clip (5 90 55 100) {(0 50 50 100) fill #000000}";
    // The scale of a group around the clipPath has no effect, since the clip is placed in the
    // coordinates of the element that refers to it. That element's own transform therefore moves
    // shape and clip together, by 10 in the third case. The definition may also come after the
    // reference.
    ExpectConversions({
        {"<g transform='scale(3)'>" + clip + "</g>" + rect + "clip-path='url(#c)'/>", clipped},
        {"<g clip-path='url(#c)'><g>" + rect + "/></g></g>" + clip, clipped},
        {clip + rect + "clip-path='url(#c)' transform='translate(10)'/>",
         "clip (15 90 65 100) {(10 50 60 100) fill #000000}"},
        {"<defs><circle id='o' r='5'/><clipPath id='c'><use href='#o' x='10'/></clipPath></defs>" + rect +
             "clip-path='url(#c)'/>",
         "clip (5 95 15 105) {(0 50 50 100) fill #000000}"},
    });
}

TEST(SvgConverterTest, GradientsSetTheFlagWhereTheyAreDrawn) {
    // The radial gradient has no stops and takes them through its href, so the cases also depend
    // on that link being followed.
    const std::string gradients =
        "<linearGradient id='stops'><stop/><stop offset='1' stop-color='red'/></linearGradient>"
        "<radialGradient id='g' href='#stops'/>";
    // Opacity is held in steps of 1/255: .5 becomes 128/255, shown as 50.2, and .5 of .5 becomes
    // 64/255, shown as 25.1. A gradient inside defs sets no flag, as it is not drawn. One that
    // refers to itself ends up without stops, which means no paint and nothing left out.
    ExpectConversions({
        // one stop is a plain colour, with the opacity of both the stop and the paint
        {"<linearGradient id='s'><stop offset='.5' stop-color='red' stop-opacity='.5'/></linearGradient>"
         "<radialGradient id='g' href='#s'/><circle r='5' fill='url(#g)' fill-opacity='.5' "
         "stroke='url(#s)'/>",
         "(-5 95 5 105) stroke #ff0000/50.2 1 fill #ff0000/25.1"},
        {gradients + "<circle r='5' fill='url(#g)' stroke='red'/>", "(-5 95 5 105) stroke #ff0000 1", true},
        {gradients + "<defs><circle r='5' fill='url(#g)' stroke='red'/></defs><circle r='1'/>",
         "(-1 99 1 101) fill #000000"},
        {gradients + "<text fill='url(#g)'>A</text>", "", true},
        {"<linearGradient id='g' href='#g'/><circle r='5' fill='url(#g)'/>", ""},
    });
}

TEST(SvgConverterTest, WhatIsDrawnDifferentlyOrLeftOutSetsTheFlag) {
    const std::string rect = "<rect width='10' height='10' ";
    // The outline expected wherever an effect such as a mask, filter or blend mode is ignored and
    // the square itself is still drawn, in black.
    const std::string box = "(0 90 10 100) fill #000000";
    const std::string gradient =
        "<linearGradient id='g'><stop stop-color='red'/><stop offset='1' "
        "stop-color='blue'/></linearGradient>";
    // The flag goes up only if the picture differs. A group of opacity 0 draws nothing, so nothing
    // is lost; a paint-order matters only for a shape with both fill and stroke; a non-scaling
    // stroke matters only under a scale. Opacities multiply: .25 * .5 is an eighth, in steps of
    // 1/255 shown as 12.55. The opacity of a shape inside a clipPath does not count, because the
    // clip takes just its outline.
    ExpectConversions({
        // the opacity of a shape of one plain paint is that paint's; any other needs a group
        {rect + "opacity='0.5'/>" + rect +
             "fill='none' stroke='red' style='opacity:.25' stroke-opacity='.5'/>",
         "(0 90 10 100) stroke #ff0000/12.55 1 fill #000000/50.2"},
        {rect + "opacity='0.5' stroke='red'/>", "(0 90 10 100) stroke #ff0000 1 fill #000000", true},
        {"<g opacity='.5'>" + rect + "opacity='.5'/></g>", box, true},
        {"<g opacity='.5'>" + rect + "/></g>", box, true},
        {"<g opacity='0'>" + rect + "/></g>" + rect + "opacity='1'/>", box},
        // an element's own opacity of 1 does not undo that of a group around it
        {"<g opacity='.5'>" + rect + "opacity='1'/></g>", box, true},
        {"<g opacity='0'><g opacity='1'>" + rect + "style='opacity:1'/></g></g>", ""},
        {"<style>.a{opacity:.5}</style><g class='a' style='opacity:1'>" + rect + "/></g>", box},
        {"<clipPath id='c'><rect width='5' height='5' opacity='0'/></clipPath>" + rect +
             "clip-path='url(#c)'/>",
         "clip (0 95 5 100) {" + box + "}"},
        {rect + "fill='context-fill'/>" + rect + "fill='none' stroke='context-stroke'/>", "", true},
        {rect + "fill='currentColor'/>", box},
        {gradient + rect + "fill='url(\"#g\")'/>", "", true},
        {gradient + rect + "style=\"fill:url('#g')\"/>", "", true},
        {gradient + rect + "fill='none' stroke=\"url( '#g' )\"/>", "(0 90 10 100) stroke #000000 1", true},
        {rect + "mask='url(#m)'/>", box, true},
        {"<g filter='url(#f)'>" + rect + "/></g>", box, true},
        {"<style>.a{marker-end:url(#m)}</style>" + rect + "class='a'/>", box, true},
        {"<defs>" + rect + "mask='url(#m)' opacity='0.5'/></defs>" + rect + "mask='none'/>", box},
        // the stroke is drawn over the fill, and the element unmixed with what lies under it
        {rect + "fill='red' stroke='blue' paint-order='stroke'/>",
         "(0 90 10 100) stroke #0000ff 1 fill #ff0000", true},
        {"<g paint-order='markers stroke'>" + rect + "stroke='blue' fill='none'/>" + rect + "/></g>" + rect +
             "fill='red' stroke='blue' paint-order='markers fill'/>",
         "(0 90 10 100) stroke #0000ff 1 fill #ff0000 fill #000000 stroke #0000ff 1"},
        {"<g style='mix-blend-mode:multiply'>" + rect + "/></g>", box, true},
        {"<g style='mix-blend-mode:normal'>" + rect + "/></g>", box},
        // a stroke that should not scale is widened as any other
        {"<g transform='scale(2)'>" + rect +
             "fill='none' stroke='red' vector-effect='non-scaling-stroke'/></g>",
         "(0 80 20 100) stroke #ff0000 2", true},
        {rect + "fill='none' stroke='red' vector-effect='non-scaling-stroke'/><g transform='scale(2)'>" +
             rect + "fill='none' stroke='red' vector-effect='none'/></g>",
         "(0 90 10 100) stroke #ff0000 1; (0 80 20 100) stroke #ff0000 2"},
        // nothing of a switch is drawn
        {"<switch>" + rect + "/></switch>" + rect + "/>", box, true},
        {"<defs><switch>" + rect + "/></switch></defs><switch display='none'><g/></switch>", ""},
    });
    // A text that runs from top to bottom or from right to left is laid out from left to right; the font
    // shorthand is not read.
    for (const auto& [text, leftOut] :
         {std::pair{"<text writing-mode='tb'>A</text>",
                    "1 text in a vertical writing-mode: drawn horizontally"},
          {"<g style='writing-mode:vertical-rl'><text>A</text></g>",
           "1 text in a vertical writing-mode: drawn horizontally"},
          {"<text style='font:20px serif'>A</text>", "1 text with a font shorthand: drawn without it"},
          {"<g direction='rtl'><text>A</text></g>", "1 text from right to left: drawn from left to right"},
          {"<text direction='ltr'>A</text>", ""},
          {"<text font-weight='bold'>A</text>", "1 text with a font-weight: drawn in the regular weight"},
          {"<g font-weight='600'><text font-stretch='condensed'>A</text></g>",
           "1 text with a font-weight: drawn in the regular weight"},
          {"<text font-stretch='condensed'>A</text>",
           "1 text with a font-stretch: drawn in the regular width"},
          {"<text font-weight='400' font-stretch='normal'>A</text>", ""},
          {"<text writing-mode='lr-tb'>A</text>", ""},
          {"<text style='text-decoration: underline red'>A</text>",
           "1 text with a style or colour of its text-decoration: drawn without them"},
          {"<text style='text-decoration: underline solid'>A</text>", ""},
          {"<text style='white-space: pre'>A</text>",
           "1 text with a white-space that keeps spaces: drawn without the spaces kept"},
          {"<text glyph-orientation-horizontal='90'>A</text>",
           "1 text with a glyph-orientation-horizontal: drawn with its glyphs upright"},
          {"<text style='white-space: nowrap' glyph-orientation-horizontal='0deg'>A</text>", ""},
          {"<g font-style='Oblique'><text>A</text></g>", "1 text with an oblique font-style: drawn upright"},
          {"<text font-variant='small-caps oldstyle-nums'>A</text>",
           "1 text with a font-variant other than small-caps: drawn without it"},
          {"<text font-variant='Small-Caps'>A</text>", ""},
          {"<text font-style='italic'>A</text>", ""}}) {
        // Values that ask for what is drawn anyway, such as a weight of 400 or a horizontal
        // writing-mode, must report nothing, and keywords count in any case of letters. A text
        // with both a weight and a stretch is reported for the weight alone.
        const SvgConversion conversion(Svg(text));
        // The expected report is a C string, so a first character of zero means an empty report,
        // for which the flag must be unset.
        EXPECT_EQ(conversion.unsupported, *leftOut != 0) << text;
        EXPECT_EQ(conversion.leftOut, leftOut) << text;
    }
}

// Each kind once, with its count, in the order in which the document first has it.
TEST(SvgConverterTest, WhatIsLeftOutIsCountedByKind) {
    const std::string square = "<rect width='10' height='10'";
    // The masks stand on either side of a text and still make one entry with a count of 2. A group
    // with both a filter and a blend mode is counted for the filter, so the 1 for the blend mode
    // is the square after it. Invalid values such as clip-path='fill', and a transform property of
    // none, are not counted at all.
    const std::pair<std::string, std::string> cases[] = {
        {square + " mask='url(#m)'/><text writing-mode='tb'>A</text>" + square + " mask='url(#m)'/>",
         "2 mask; 1 text in a vertical writing-mode: drawn horizontally"},
        {"<g filter='url(#f)' style='mix-blend-mode:multiply'>" + square + "/></g>" + square +
             " style='mix-blend-mode:multiply'/>",
         "1 filter; 1 element with a mix-blend-mode"},
        {"<switch>" + square + "/></switch>" + square + " fill='context-fill'/>" + square +
             " fill='red' stroke='oklab(0.5 0.1 0.1)'/>",
         "1 switch; 1 paint from its context; 1 colour of a function other than rgb(), hsl() or hwb()"},
        {square + " style='transform: rotate(10deg)'/>" + square + " style='filter: blur(2px)'/>" + square +
             " style='clip-path: inset(1px) fill-box'/>" + square +
             " transform='rotate(10)' style='transform: none'/>" + square +
             " clip-path='fill' filter='blurred'/>",
         "1 transform given as a property; 1 filter; 1 clip-path of a shape or box"},
        {"<style>rect{fill:red} .a, #b{fill:red} @media screen{.a{fill:red}} @import url(x.css);</style>" +
             square + "/>",
         "2 rule of a style sheet whose selector is not a class; 1 rule of a style sheet inside an at-rule; "
         "1 import of another style sheet"},
        {"<g opacity='0.5'>" + square + "/></g><path d='M0 0 9 9' stroke='red' stroke-dasharray='1e40'/>",
         "1 group with an opacity below 1; 1 pattern of dashes that a dash effect cannot express"},
        {"<linearGradient id='g'><stop/><stop offset='1'/></linearGradient>" + square + " fill='url(#g)'/>" +
             square + " stroke='red' paint-order='stroke'/>",
         "1 stroke painted under its fill; 1 gradient"},
    };
    for (const auto& [content, leftOut] : cases)
        EXPECT_EQ(SvgConversion(Svg(content)).leftOut, leftOut) << content;
}

// A large shape drawn again and again through references is judged each time as it was the first time.
TEST(SvgConverterTest, EachCopyOfATangledShapeIsLeftOut) {
    std::string star = "<path id='star' d='M";
    for (int i = 0; i < 401; ++i) {
        // Each step goes 200 of 401 points onward, almost half a turn. As 200 and 401 have no
        // common factor, the path visits each of the points once before it closes, and nearly all
        // its sides cross.
        const double angle = 2 * std::numbers::pi * (i * 200 % 401) / 401;
        star +=
            " " + std::to_string(50 + 40 * std::cos(angle)) + "," + std::to_string(50 + 40 * std::sin(angle));
    }
    std::string uses = "<g id='g0'>" + star + "Z'/></g>";
    // Each level uses the one below four times, so g3 reaches the star 4 * 4 * 4 = 64 times.
    for (int level = 1; level <= 3; ++level) {
        uses += "<g id='g" + std::to_string(level) + "'>";
        for (int copy = 0; copy < 4; ++copy)
            uses += "<use href='#g" + std::to_string(level - 1) + "' x='1'/>";
        uses += "</g>";
    }
    // A round shape of as many points is not taken for it.
    std::string round = "<path d='M";
    // The points are taken in their order round the circle, so no two sides cross. The number of
    // points is that of the star, which makes the crossings the one thing that can tell them
    // apart.
    for (int i = 0; i < 401; ++i) {
        const double angle = 2 * std::numbers::pi * i / 401;
        round +=
            " " + std::to_string(50 + 40 * std::cos(angle)) + "," + std::to_string(50 + 40 * std::sin(angle));
    }
    const SvgConversion conversion(
        Svg("<defs>" + uses + "</defs><use href='#g3'/><use href='#star'/>" + round + "Z'/>"));
    // The 64 copies through g3 and the one direct use make 65; the definitions themselves draw
    // nothing. The single graphic left is the round path.
    EXPECT_EQ(conversion.leftOut, "65 path too tangled to fill");
    EXPECT_EQ(conversion.marker->MarkerGraphics()->Count(), 1);
}

// A star of `points` points, each joined to the one nearly opposite: every side crosses most of the others.
std::string Star(int points, const std::string& attributes) {
    std::string star = "<path " + attributes + " d='M";
    for (int i = 0; i < points; ++i) {
        // The number of points has to be odd: half of it, rounded down, then shares no factor with
        // it and the path visits every point. With an even number the path would go back and forth
        // between two points.
        const double angle = 2 * std::numbers::pi * (i * (points / 2) % points) / points;
        star +=
            " " + std::to_string(50 + 40 * std::cos(angle)) + "," + std::to_string(50 + 40 * std::sin(angle));
    }
    return star + "Z'/>";
}

// A path is counted once however many of its graphics are left out, and a stroke left out on its own is
// said to be one.
TEST(SvgConverterTest, ATangledPathIsCountedOnce) {
    const std::string tangled = "fill='red'", stroked = "fill='red' stroke='blue'";
    // `graphics` leaves out the plain rect that the loop adds to each drawing. In the first case
    // each star is counted once, though the first loses both a fill and a stroke.
    const struct {
        std::string content;
        std::string leftOut;
        int32_t graphics;
    } cases[] = {
        {Star(401, stroked) + Star(401, tangled), "2 path too tangled to fill", 0},
        {Star(401, "fill='none' stroke='blue'"), "1 stroke too tangled to draw", 0},
        // The first two graphics take most of the drawing's budget, and the stroke would pass it.
        {Star(237, "fill='green' transform='translate(100)'") + Star(237, stroked),
         "1 stroke too tangled to draw", 2},
    };
    for (const auto& [content, leftOut, graphics] : cases) {
        // The drawing is 200 wide so that the star moved by 100, which spans 110 to 190, lies
        // within it. The rect comes last to show that a small shape is still drawn after others
        // were refused.
        const SvgConversion conversion(
            Svg(content + "<rect width='5' height='5'/>", "width='200' height='100'"));
        EXPECT_EQ(conversion.leftOut, leftOut) << leftOut;
        EXPECT_EQ(conversion.marker->MarkerGraphics()->Count(), graphics + 1) << leftOut;
    }
}

TEST(SvgConverterTest, PatternsAreTiledInsideTheShape) {
    // The second pattern has nothing of its own and takes size, units and content through its
    // href.
    const std::string pattern =
        "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><rect width='10' height='10' "
        "fill='red'/></pattern><pattern id='q' href='#p'/>";
    const std::string outline =
        SvgConversion(Svg(pattern + "<rect x='5' width='35' height='20' fill='url(#q)'/>")).Outline();
    // The tiles start at the origin of the user space and not at the shape, so the first begins at
    // 0 although the rect begins at 5; the clip cuts off what lies outside.
    EXPECT_TRUE(outline.starts_with("clip (5 80 40 100) {(0 90 10 100) fill #ff0000; (10 90 20 100) fill"))
        << outline;
    EXPECT_TRUE(outline.ends_with("(30 80 40 90) fill #ff0000}")) << outline;
    // The rect reaches from 5 to 40 and touches four columns of tiles in two rows. Each tile has
    // one colour, hence one # apiece.
    EXPECT_EQ(std::ranges::count(outline, '#'), 4 * 2);

    const std::string stroked =
        SvgConversion(Svg(pattern + "<pattern id='s'><circle r='1' fill='blue'/></pattern>"
                                    "<rect width='10' height='10' fill='url(#p)' stroke='url(#s)'/>"))
            .Outline();
    // The search is for the tiled fill alone, wherever in the outline it stands; what becomes of
    // the stroke is not compared.
    EXPECT_TRUE(stroked.find("{(0 90 10 100) fill #ff0000") != std::string::npos) << stroked;

    // The small circle lies round a corner of the grid and so needs four tiles. A pattern as the
    // paint of a stroke is replaced by black and sets the flag. A pattern without size or content
    // draws nothing and is no loss, but tiles of a millionth of the shape's box would take about
    // 10^12 copies, so they are left out with the flag set.
    ExpectConversions({
        {pattern + "<circle r='1' fill='url(#p)'/>",
         "clip (-1 99 1 101) {(-10 100 0 110) fill #ff0000; (0 100 10 110) fill #ff0000; (-10 90 0 100) fill "
         "#ff0000; (0 90 10 100) fill #ff0000}"},
        {pattern + "<rect width='9' height='9' fill='lime' fill-rule='evenodd' stroke='url(#p)'/>",
         "(0 91 9 100) stroke #000000 1 fill #00ff00", true},
        {pattern + "<defs><rect width='20' height='20' fill='url(#p)'/></defs>", ""},
        {"<pattern id='p'/><circle r='9' fill='url(#p)'/>", ""},
        {"<pattern id='p' width='1e-6' height='1e-6'><circle r='1e-9'/></pattern><circle r='9' "
         "fill='url(#p)'/>",
         "", true},
    });
}

TEST(SvgConverterTest, AReferenceThatIsAlreadyBeingFollowedIsSkipped) {
    // The reference that closes the circle is dropped and flagged, and the rest is still drawn: in
    // the last case the clip keeps its own circle of radius 2 and loses only the clip that it
    // wanted for itself.
    ExpectConversions({
        {"<use id='a' href='#b'/><use id='b' href='#a'/>", "", true},
        {"<pattern id='a' href='#b'/><pattern id='b' href='#a'/><circle r='1' fill='url(#a)'/>", "", true},
        {"<circle r='1' clip-path='url(#c)'/><clipPath id='c'><circle r='2' clip-path='url(#c)'/></clipPath>",
         "clip (-2 98 2 102) {(-1 99 1 101) fill #000000}", true},
    });
}

TEST(SvgConverterTest, RunawayDocumentsFail) {
    EXPECT_EQ(SvgConversion(Svg(UseChain(20, 1))).result, S_OK);
    // This chain draws no more than the one before, as each link is used once; it fails by its
    // depth.
    EXPECT_EQ(SvgConversion(Svg(UseChain(2000, 1))).result, E_BOUNDS);
    // Here the depth is below that of the chain of 20 that passed, but e0 would be reached 10^12
    // times, so the amount of work must be bounded too.
    EXPECT_EQ(SvgConversion(Svg(UseChain(12, 10))).result, E_BOUNDS);

    // Each group clipped by its own box measures all that lies inside it.
    std::string boxes, groups;
    for (int i = 0; i < 150; ++i) {
        boxes += "<clipPath id='c" + std::to_string(i) +
                 "' clipPathUnits='objectBoundingBox'><rect width='1' height='1'/></clipPath>";
        groups += "<g clip-path='url(#c" + std::to_string(i) + ")'>";
    }
    const std::string shapes = Repeated("<rect width='5' height='5'/>", 1000);
    // With 150 boxes around 1000 shapes, measuring visits about 150,000 shapes. The next document
    // has the same definitions and shapes but a single clipped group, so it is the nesting that
    // decides.
    EXPECT_EQ(SvgConversion(Svg(boxes + groups + shapes + Repeated("</g>", 150))).result, E_BOUNDS);
    EXPECT_EQ(SvgConversion(Svg(boxes + "<g clip-path='url(#c0)'>" + shapes + "</g>")).result, S_OK);

    // The rules for one class text are merged once, but each new text merges them again.
    const std::string rules = "<style>" + Repeated(".a{fill:red}", 2000) + "</style>";
    // The 3000 class texts differ in a second name for which no rule exists, so each merges the
    // 2000 rules anew, six million in all. The last document has as many circles and rules but one
    // class text, and a style attribute on each circle does not cause another merge.
    std::string distinct;
    for (int i = 0; i < 3000; ++i) distinct += "<circle r='1' class='a b" + std::to_string(i) + "'/>";
    EXPECT_EQ(SvgConversion(Svg(rules + distinct)).result, E_BOUNDS);
    EXPECT_EQ(
        SvgConversion(Svg(rules + Repeated("<circle r='1' class='a' style='fill:blue'/>", 3000))).result,
        S_OK);
}

}  // namespace
}  // namespace test
