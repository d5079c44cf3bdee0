#include <gmock/gmock.h>

#include "SvgConversion.h"

namespace test {
namespace {

std::string Id(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// Clip paths c0 to cN-1, each cut by the next, and a square cut by the first.
std::string ClipChain(int length, const std::string& units) {
    std::string chain;
    for (int i = 0; i < length; ++i) {
        const std::string next = i + 1 < length ? " clip-path='url(#" + Id("c", i + 1) + ")'" : "";
        chain +=
            "<clipPath id='" + Id("c", i) + "'" + units + next + "><rect width='1' height='1'/></clipPath>";
    }
    return chain + "<rect width='5' height='5' clip-path='url(#c0)'/>";
}

// Patterns p0 to pN-1, each inheriting from the next, the last with a tile, filling a square.
std::string PatternChain(int length) {
    std::string chain;
    for (int i = 0; i + 1 < length; ++i) {
        chain += "<pattern id='" + Id("p", i) + "' href='#" + Id("p", i + 1) + "'/>";
    }
    chain += "<pattern id='" + Id("p", length - 1) +
             "' width='2' height='2' patternUnits='userSpaceOnUse'><rect width='1' height='1'/></pattern>";
    return chain + "<rect width='4' height='4' fill='url(#p0)'/>";
}

// Groups g0 to gN-1, each of which uses the next, the last holding a square.
std::string UseChain(int length) {
    std::string chain = "<defs>";
    for (int i = 0; i + 1 < length; ++i) {
        chain += "<g id='" + Id("g", i) + "'><use href='#" + Id("g", i + 1) + "'/></g>";
    }
    chain += "<g id='" + Id("g", length - 1) + "'><rect width='1' height='1'/></g>";
    return chain + "</defs><use href='#g0'/>";
}

// Chains of references that the document's own nesting does not show, at a length the drawing refuses and
// at one it draws. Each is refused as a whole document, never by overflowing the stack.
TEST(SvgNestingTest, ChainsOfReferencesPastTheDepthAreRefused) {
    struct Chain {
        const char* name;
        std::string (*make)(int);
    };
    const Chain chains[] = {
        {"clip paths", [](int n) { return ClipChain(n, ""); }},
        {"clip paths in box units", [](int n) { return ClipChain(n, " clipPathUnits='objectBoundingBox'"); }},
        {"patterns that each take their content from the next", PatternChain},
        {"groups that each use the next", UseChain},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        EXPECT_EQ(SvgConversion(Svg(chain.make(4000))).result, E_BOUNDS);
        EXPECT_EQ(SvgConversion(Svg(chain.make(20))).result, S_OK);
    }
}

// A host may call on a thread whose stack is far smaller than the depth of drawing allows for.
TEST(SvgNestingTest, OnASmallStackTheDrawingIsRefusedBeforeItOverflows) {
    const std::string document = Svg(ClipChain(900, ""));
    EXPECT_EQ(SvgConversion(document).result, S_OK);
    HRESULT result = S_OK;
    RunOnStack(size_t{512} << 10, [&] { result = SvgConversion(document).result; });
    EXPECT_EQ(result, E_BOUNDS);
}

// Only a colour may follow a url() as its fallback; a paint of many url()s is not read deeper for each.
TEST(SvgNestingTest, APaintOfManyUrlsIsReadWithoutNesting) {
    std::string urls;
    for (int i = 0; i < 100'000; ++i) urls += "url(#p) ";
    const std::string pattern =
        "<pattern id='p' width='2' height='2' patternUnits='userSpaceOnUse'><rect "
        "width='1' height='1' fill='lime'/></pattern>";
    EXPECT_EQ(SvgConversion(Svg(pattern + "<rect width='4' height='4' fill='" + urls + "'/>")).result, S_OK);
    ExpectConversions({
        {"<rect width='4' height='4' fill='url(#none) url(#p) red'/>", ""},
        {"<rect width='4' height='4' fill='url(#none) red'/>", "(0 96 4 100) fill #ff0000"},
    });
}

// Font sizes relative to the one around them, nested as deeply as the document may.
TEST(SvgNestingTest, RelativeFontSizesCompoundOutward) {
    std::string open, close;
    for (int i = 0; i < 400; ++i) {
        open += "<g font-size='100%'>";
        close += "</g>";
    }
    const SvgConversion nested(
        Svg("<g font-size='20px'>" + open + "<text font-size='0.5em'>A</text>" + close + "</g>"));
    const SvgConversion flat(Svg("<text font-size='10px'>A</text>"));
    EXPECT_EQ(nested.result, S_OK);
    EXPECT_EQ(nested.Outline(), flat.Outline());
}

}  // namespace
}  // namespace test
