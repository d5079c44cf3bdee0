#include "SvgConversion.h"

namespace test {
namespace {

TEST(SvgConverterTest, RulesApplyToAnElementsOwnClassesWhereverTheyStand) {
    const std::string rect = "<rect width='10' height='10' ";
    const std::string box = "(0 90 10 100) fill ";
    ExpectConversions({
        // presentation attributes < class rules < the style attribute, whatever the order of attributes
        {"<style>.b,\n.a{fill:red} .a{fill:blue}</style>" + rect + "class='a' style='fill:lime'/>",
         box + "#00ff00"},
        {"<style>.a{fill:red}</style>" + rect + "style='fill:lime' fill='blue' class='a'/>", box + "#00ff00"},
        {"<style>.a{fill:red}</style>" + rect + "fill='blue' class='a'/>", box + "#ff0000"},
        {"<style>.a{fill:red;stroke:blue}</style>" + rect + "class='a' style='stroke:none'/>",
         box + "#ff0000"},
        {"<style>.a{fill:red}.a{fill:blue}</style>" + rect + "class='a'/>", box + "#0000ff"},
        {"<style>.a{fill:red}</style><style>.b{fill:blue}</style>" + rect + "class='b  a'/>",
         box + "#0000ff"},
        {"<style>.a{fill:red}</style><g class='a'>" + rect + "fill='lime'/>" + rect + "/></g>",
         box + "#ff0000 fill #00ff00"},
        {"<svg class='a'><style>.a{fill:red}</style>" + rect + "/></svg>", box + "#ff0000"},
        {"<style>.a{fill:red}</style><a class='a'>" + rect + "/></a>", box + "#ff0000"},
        {rect + "class='a'/><defs><style>.a{fill:red}</style></defs>", box + "#ff0000"},
        // a declaration marked important wins over those that are not
        {"<style>.a{fill:red !important}</style>" + rect + "class='a' style='fill:lime'/>", box + "#ff0000"},
        {"<style>.a{fill:red!IMPORTANT} .a{fill:blue}</style>" + rect + "class='a'/>", box + "#ff0000"},
        {"<style>.a{fill:red !important}</style>" + rect + "class='a' style='fill:#00ff00 ! important'/>",
         box + "#00ff00"},
        {"<style><![CDATA[.a{fill:red}]]></style>" + rect + "class='a'/>", box + "#ff0000"},
        {"<style>&lt;!-- .a{fill:red} --&gt;</style>" + rect + "class='a'/>", box + "#ff0000"},
        {"<style>/* .a{fill:red} */ .a{fill:/* red */blue}</style>" + rect + "class='a'/>", box + "#0000ff"},
        // other selectors stay out, at-rules with their blocks too
        {"<style>rect{fill:red} #r{fill:red} .b .a{fill:red} .a:first-child{fill:red} "
         ".a.b{fill:red}</style>" +
             rect + "id='r' class='a b rect'/>",
         box + "#000000", true},
        {"<style>@import url(x.css); @media print{.a{fill:red}} .a{fill:blue}</style>" + rect + "class='a'/>",
         box + "#0000ff", true},
        {"<style>@font-face{font-family:F} @charset 'utf-8'; .a{fill:blue}</style>" + rect + "class='a'/>",
         box + "#0000ff"},
        // a backslash escapes the character after it, or gives one by its code
        {"<style>.a\\:b{fill:red} .a{fill:blue}</style>" + rect + "class='a:b'/>", box + "#ff0000"},
        {"<style>.\\31 x{fill:red} .\\00e9t\\e9{fill:blue}</style>" + rect + "class='1x'/>" + rect +
             "class='\u00e9t\u00e9'/>",
         box + "#0000ff fill #ff0000"},
        // the end of the sheet closes the block of its last rule
        {"<style>.a{fill:red} .a{fill:blue</style>" + rect + "class='a'/>", box + "#0000ff"},
        {"<style>.a{fill:blue} @media print{.a{fill:red}</style>" + rect + "class='a'/>", box + "#0000ff",
         true},
        // a list with one selector that is none at all drops the whole rule
        {"<style>.a, .b!x{fill:red} .c{fill:blue}</style>" + rect + "class='a c'/>", box + "#0000ff"},
        {"<style>#, .a{fill:red}</style>" + rect + "class='a'/>", box + "#000000"},
        {"<style>.a, rect > .b:not(.c), [x=y], ::first-line, *{fill:red}</style>" + rect + "class='a'/>",
         box + "#ff0000", true},
        {"<style>:is(.b, .c), svg|rect, .x\\:y, .a{fill:red} .a, :not(.b{fill:blue}</style>" + rect +
             "class='a'/>",
         box + "#ff0000", true},
    });
}

// "inherit" takes the parent's value; what it won over, the element's own attributes, plays no part.
TEST(SvgConverterTest, InheritInARuleTakesTheParentsValue) {
    const std::string rect = "<rect width='10' height='10' class='a' ";
    const std::string box = "(0 90 10 100) ";
    ExpectConversions({
        {"<style>.a{fill:inherit}</style><g fill='lime'>" + rect + "fill='red'/></g>", box + "fill #00ff00"},
        {"<style>.a{fill:inherit}</style>" + rect + "fill='red'/>", box + "fill #000000"},
        {"<style>.a{fill:inherit !important}</style><g fill='lime'>" + rect + "style='fill:red'/></g>",
         box + "fill #00ff00"},
        {"<style>.a{stroke:inherit}</style><g stroke='lime'>" + rect + "fill='none' stroke='red'/></g>",
         box + "stroke #00ff00 1"},
        {"<style>.a{opacity:inherit}</style><g>" + rect + "opacity='0'/></g>", box + "fill #000000"},
        {"<g fill='lime'><g fill='red'>" + rect + "fill='inherit'/></g></g>", box + "fill #ff0000"},
    });
}

TEST(SvgConverterTest, ColoursAreReadAsCssReadsThem) {
    const std::string rect = "<rect width='10' height='10' ";
    const std::string box = "(0 90 10 100) ";
    ExpectConversions({
        {rect + "fill='RED'/>", box + "fill #ff0000"},
        {rect + "style='fill:DarkOliveGreen'/>", box + "fill #556b2f"},
        {rect + "fill='Transparent' stroke='red'/>", box + "stroke #ff0000 1"},
        {rect + "fill='rgb(100%, 50%, 0%)'/>", box + "fill #ff8000"},
        {rect + "fill='rgb(255, 127.5, 0)'/>", box + "fill #ff8000"},
        {rect + "fill='rgb(300, -20, 255)'/>", box + "fill #ff00ff"},
        // an invalid value is as if it were not given
        {"<g fill='green'>" + rect + "fill='notacolour'/>" + rect + "style='fill:#12'/></g>",
         box + "fill #008000"},
        {rect + "fill='#ff00zz'/>", box + "fill #000000"},
        // the colour after a reference that leads nowhere
        {rect + "fill='url(#missing) green'/>" + rect + "fill='url(#missing)'/>", box + "fill #008000"},
        {rect + "fill='none' stroke=\"url('#missing') RED\"/>", box + "stroke #ff0000 1"},
        {rect + "fill='none' stroke='red' stroke-width='thick'/>", box + "stroke #ff0000 1"},
        {"<g fill-rule='evenodd'>" + rect + "fill='red' fill-rule='odd' stroke='blue'/></g>",
         box + "stroke #0000ff 1 fill #ff0000"},
        // keywords in any case; an empty paint is invalid too
        {rect + "fill='None' stroke='red'/>", box + "stroke #ff0000 1"},
        {rect + "style='fill:NONE' stroke='red'/>", box + "stroke #ff0000 1"},
        {"<g fill='green'>" + rect + "style='fill:'/>" + rect + "fill=''/></g>", box + "fill #008000"},
        {"<g fill='green'>" + rect + "fill='INHERIT'/></g>", box + "fill #008000"},
        // the alpha of a colour and the opacity multiply
        {rect + "fill='rgb(0 127 0 / 0.5)'/>", box + "fill #007f00/50.2"},
        {rect + "fill='rgba(0,127,0,.5)' fill-opacity='50%'/>", box + "fill #007f00/25.1"},
        {rect + "fill='hsl(120 100% 25% / 50%)'/>", box + "fill #007f00/50.2"},
        {rect + "fill='#0000ff80' stroke='#f008' stroke-opacity='.5'/>",
         box + "stroke #ff0000/26.67 1 fill #0000ff/50.2"},
        {rect + "fill='red' fill-opacity='0%' stroke='blue'/>", box + "stroke #0000ff 1"},
        {rect + "fill='red' fill-opacity='50px'/>", box + "fill #ff0000"},
        // currentColor is the colour that the element has or inherits, black where there is none
        {"<g color='red'>" + rect +
             "fill='url(#none) currentColor' stroke='CurrentColor' color='rgb(0 0 255 / 50%)'/>" + rect +
             "fill='currentColor' color='currentColor'/>" + rect +
             "fill='currentColor' color='inherit' fill-opacity='0.5'/></g>" + rect +
             "stroke='currentColor' color='bleu' fill='none'/>",
         box + "stroke #000000 1 fill #ff0000/50.2 fill #ff0000 stroke #0000ff/50.2 1 fill #0000ff/50.2"},
        // a reference to what is no gradient or pattern takes the colour after it, or none
        {"<circle id='c' r='1'/>" + rect + "fill='url(#c) green'/>" + rect + "fill='url(#c)'/>",
         "(-1 99 1 101) fill #000000; " + box + "fill #008000"},
        {"<g id='g'><linearGradient id='l'/></g>" + rect + "fill='url(#g) rgb(0 0 255 / 0.5)'/>",
         box + "fill #0000ff/50.2"},
        // a colour after it that is not read is left out, and said to be
        {rect + "fill='url(#missing) lab(50% 40 59.5)' stroke='red'/>", box + "stroke #ff0000 1", true},
    });
}

// A miter limit that is no number, or has a unit, is as if it were not given.
TEST(SvgConverterTest, AMiterLimitIsAPlainNumber) {
    const auto limit = [](const std::string& attributes) {
        const SvgConversion conversion(
            Svg("<g stroke-miterlimit='7'><path d='M0 0 L10 10' stroke='red' " + attributes + "/></g>"));
        return conversion.Graphic(0)->Symbol();
    };
    EXPECT_TRUE(Matches(limit("stroke-miterlimit='10'"), R"({"SymbolLayers": [{"MiterLimit": 10}]})"));
    for (const char* invalid :
         {"stroke-miterlimit='10px'", "stroke-miterlimit='high'", "style='stroke-miterlimit:3 4'"})
        EXPECT_TRUE(Matches(limit(invalid), R"({"SymbolLayers": [{"MiterLimit": 7}]})")) << invalid;
}

TEST(SvgConverterTest, SpacesInsideRuleValuesStay) {
    const SvgConversion conversion(
        Svg("<style>.d { stroke : red; stroke-dasharray : 5 3\n 2 1 }</style><line class='d' x2='9'/>"));
    EXPECT_TRUE(Matches(conversion.Graphic(0)->Symbol(),
                        R"({"SymbolLayers": [{"Effects": [{"DashTemplate": [5, 3, 2, 1]}]}]})"));

    const SvgConversion text(
        Svg("<style>.t { font-family : Liberation Serif }</style><text class='t'>A</text>"));
    EXPECT_TRUE(Matches(text.Graphic(0)->Symbol(), R"({"FontFamilyName": "Liberation Serif"})"));
}

}  // namespace
}  // namespace test
