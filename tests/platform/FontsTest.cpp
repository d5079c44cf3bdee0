#include "platform/graphics/Fonts.h"
#include "support/Test.h"

namespace {

using fonts::Among;
using fonts::InstalledFontFile;

// Chosen among the fonts of the family asked for, the font is the one that the font library chooses among
// every font: for each family of the tests' fonts however it is written, in styles that its fonts have and
// that they lack, and for families that are missing, which the whole configuration substitutes.
TEST(Fonts, ChoosesAmongTheFontsOfTheFamilyAsAmongEveryFont) {
    const TextView families[] = {u"DejaVu Sans",          u"DejaVu Sans Mono", u"DejaVu Serif",
                                 u"DejaVu Math TeX Gyre", u"Liberation Sans",  u"Liberation Sans Narrow",
                                 u"Liberation Serif",     u"Noto Sans",        u"dejavusans",
                                 u"LIBERATION  SERIF",    u" noto sans ",      u"Arial",
                                 u"Times New Roman",      u"No Such Family",   u"Déjà Vu"};
    const TextView styles[] = {u"Regular", u"Bold",  u"Italic", u"Bold Italic",    u"Oblique",
                               u"Book",    u"Light", u"",       u"Condensed Bold", u"Narrow"};
    for (const TextView family : families) {
        for (const TextView style : styles) {
            const auto among = InstalledFontFile(family, style);
            const auto amongAll = InstalledFontFile(family, style, Among::AllFonts);
            ASSERT_TRUE(among && amongAll) << ToUtf8(family) << ", " << ToUtf8(style);
            EXPECT_EQ(among->path, amongAll->path) << ToUtf8(family) << ", " << ToUtf8(style);
            EXPECT_EQ(among->index, amongAll->index) << ToUtf8(family) << ", " << ToUtf8(style);
        }
    }
}

}  // namespace
