#include "platform/graphics/Text.h"
#include "platform/runtime/Files.h"
#include "support/Test.h"

namespace {

using geometry::Height;
using geometry::Width;
using test::SourcePath;

IPraxFont FontOf(TextView file) {
    Bytes sfnt;
    EXPECT_EQ(ReadFile(SourcePath(u"tests/support/fonts/" + String(file)), sfnt), S_OK);
    return IPraxFont::Load(std::move(sfnt)).value();
}

std::vector<geometry::Path> FiguresOf(const IPraxMultiPath& outlines) {
    std::vector<geometry::Path> figures;
    for (const IPraxPath& outline : outlines) figures.push_back(outline.Figures());
    return figures;
}

// A line is measured and drawn as it is shaped, whatever its typeface shaped before: the same text with and
// without kerning and ligatures, another text, and its outlines after its extent, each as in a typeface that
// shapes it first. Its height and ascent are the font's, without shaping.
TEST(Text, IsMeasuredAndDrawnAsShapedWhateverItsTypefaceShapedBefore) {
    const IPraxFont font = FontOf(u"DejaVuSans.ttf");
    const auto with = [&](TextView string, bool kerning, bool ligatures) {
        Prax::Text text{String(string), font};
        text.font.kerning = kerning;
        text.font.ligatures = ligatures;
        text.font.size = 20;
        return text;
    };
    const Prax::Text texts[] = {with(u"AVA ffi", true, false), with(u"AVA ffi", false, false),
                                with(u"AVA ffi", true, true), with(u"AVA ffi", true, false),
                                with(u"To", true, false)};
    std::vector<double> widths;
    for (const Prax::Text& text : texts) {
        Prax::Text alone = text;
        alone.font = FontOf(u"DejaVuSans.ttf");
        alone.font.kerning = text.font.kerning;
        alone.font.ligatures = text.font.ligatures;
        alone.font.size = text.font.size;
        const Prax::TextExtent extent = text.Extent();
        EXPECT_EQ(Width(extent.box), Width(alone.Extent().box)) << ToUtf8(text.string);
        EXPECT_EQ(FiguresOf(text.Outlines()), FiguresOf(alone.Outlines())) << ToUtf8(text.string);

        const Prax::TextExtent vertical = text.VerticalExtent();
        EXPECT_EQ(Width(vertical.box), 0);
        EXPECT_EQ(Height(vertical.box), Height(extent.box));
        EXPECT_EQ(vertical.baseline, extent.baseline);
        widths.push_back(Width(extent.box));
    }
    // kerning narrows the line, ligatures narrow it further
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[2], widths[0]);
    EXPECT_EQ(widths[3], widths[0]);
}

}  // namespace
