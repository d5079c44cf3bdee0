#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <set>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/PlainShaping.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace {

using fonts::Among;
using fonts::InstalledFontFile;
using test::Folder;
using test::ReadText;
using test::SourcePath;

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

void Put16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}
void Put32(std::string& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value);
}
uint32_t Get32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t n = 0; n < 4; ++n) value = value << 8 | uint8_t(bytes[at + n]);
    return value;
}

size_t Tables(std::string_view font) {
    return uint8_t(font[4]) << 8 | uint8_t(font[5]);
}

std::string_view TableOf(std::string_view font, std::string_view tag) {
    for (size_t n = 0; n < Tables(font); ++n) {
        const size_t record = 12 + 16 * n;
        if (font.substr(record, 4) == tag)
            return font.substr(Get32(font, record + 8), Get32(font, record + 12));
    }
    return {};
}

// A copy of a TrueType font with these tables in place of its own or beside them, each at an offset of four.
std::string WithTables(std::string_view font, std::map<std::string, std::string> tables) {
    for (size_t n = 0; n < Tables(font); ++n) {
        const size_t record = 12 + 16 * n;
        tables.try_emplace(std::string(font.substr(record, 4)),
                           font.substr(Get32(font, record + 8), Get32(font, record + 12)));
    }
    std::string copy(font.substr(0, 12));
    Put16(copy, 4, uint32_t(tables.size()));
    copy.resize(12 + 16 * tables.size(), '\0');
    size_t record = 12;
    for (const auto& [tag, content] : tables) {
        copy.replace(record, 4, tag);
        Put32(copy, record + 8, uint32_t(copy.size()));
        Put32(copy, record + 12, uint32_t(content.size()));
        copy += content;
        copy.resize((copy.size() + 3) / 4 * 4, '\0');
        record += 16;
    }
    return copy;
}

struct Name {
    uint16_t language;
    uint16_t id;
    std::string text;
};

// The names for Windows, in UTF-16.
std::string NameTable(const std::vector<Name>& names) {
    std::string table(6 + 12 * names.size(), '\0');
    Put16(table, 2, uint32_t(names.size()));
    Put16(table, 4, uint32_t(table.size()));
    std::string strings;
    for (size_t n = 0; n < names.size(); ++n) {
        const std::u16string text = FromUtf8(names[n].text);
        const size_t record = 6 + 12 * n;
        Put16(table, record, 3);
        Put16(table, record + 2, 1);
        Put16(table, record + 4, names[n].language);
        Put16(table, record + 6, names[n].id);
        Put16(table, record + 8, uint32_t(text.size() * 2));
        Put16(table, record + 10, uint32_t(strings.size()));
        for (const char16_t c : text) strings += {char(c >> 8), char(c)};
    }
    return table + strings;
}

constexpr uint16_t kFamilyName = 1;
constexpr uint16_t kStyleName = 2;
constexpr uint16_t kFirstOwnName = 256;

// A copy of a TrueType font whose names give it these families, each in a language of its own, and this
// style.
std::string Renamed(std::string_view font, const std::vector<std::string>& families,
                    const std::string& style) {
    const uint16_t languages[] = {0x409, 0x407, 0x40C, 0x410};
    std::vector<Name> names;
    for (size_t n = 0; n < families.size(); ++n) {
        names.push_back({languages[n], kFamilyName, families[n]});
        names.push_back({languages[n], kStyleName, style});
    }
    return WithTables(font, {{"name", NameTable(names)}});
}

// A copy of a TrueType font that varies in weight from 100 to 900, by 400 where it is as it was, with a named
// instance for each style given, the first at 500 and each next 100 heavier. Its outlines stay as they are.
std::string Variable(std::string_view font, const std::string& family,
                     const std::vector<std::string>& styles) {
    std::vector<Name> names = {
        {0x409, kFamilyName, family}, {0x409, kStyleName, "Regular"}, {0x409, kFirstOwnName, "Weight"}};
    std::string axes(16 + 20 + 8 * styles.size(), '\0');
    const uint32_t header[] = {1, 0, 16, 2, 1, 20, uint32_t(styles.size()), 8};
    for (size_t n = 0; n < std::size(header); ++n) Put16(axes, 2 * n, header[n]);
    axes.replace(16, 4, "wght");
    Put32(axes, 20, 100 << 16);
    Put32(axes, 24, 400 << 16);
    Put32(axes, 28, 900 << 16);
    Put16(axes, 34, kFirstOwnName);
    for (size_t n = 0; n < styles.size(); ++n) {
        names.push_back({0x409, uint16_t(kFirstOwnName + 1 + n), styles[n]});
        Put16(axes, 36 + 8 * n, kFirstOwnName + 1 + uint32_t(n));
        Put32(axes, 36 + 8 * n + 4, uint32_t(500 + 100 * n) << 16);
    }
    // no glyph varies: a header, then an offset of nothing for each glyph and one after the last
    const uint32_t glyphs = uint8_t(TableOf(font, "maxp")[4]) << 8 | uint8_t(TableOf(font, "maxp")[5]);
    const uint32_t start = 20 + 2 * (glyphs + 1);
    std::string variations(start, '\0');
    const uint32_t fields[] = {
        1, 0, 1, 0, start >> 16, start & 0xFFFF, glyphs, 0, start >> 16, start & 0xFFFF};
    for (size_t n = 0; n < std::size(fields); ++n) Put16(variations, 2 * n, fields[n]);
    return WithTables(font, {{"name", NameTable(names)}, {"fvar", axes}, {"gvar", variations}});
}

// A copy of a TrueType font whose only character map is a symbol font's, which gives each of these glyphs to
// the character of its place in the private-use page, from U+F041 on.
std::string AsSymbolFont(std::string_view font, const std::vector<uint32_t>& glyphs) {
    const size_t segments = glyphs.size() + 1;
    std::string map(12 + 16 + 8 * segments, '\0');
    const uint32_t header[] = {0, 1, 3, 0, 0, 12, 4, uint32_t(map.size() - 12), 0, uint32_t(2 * segments)};
    for (size_t n = 0; n < std::size(header); ++n) Put16(map, 2 * n, header[n]);
    size_t entries = 1;
    while (2 * entries <= segments) entries *= 2;
    Put16(map, 20, uint32_t(2 * entries));
    Put16(map, 22, uint32_t(std::countr_zero(entries)));
    Put16(map, 24, uint32_t(2 * (segments - entries)));
    // a segment of one character for each glyph, then the segment that ends every map
    const size_t ends = 26, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments;
    for (size_t n = 0; n < segments; ++n) {
        const uint32_t character = n < glyphs.size() ? 0xF041 + uint32_t(n) : 0xFFFF;
        Put16(map, ends + 2 * n, character);
        Put16(map, starts + 2 * n, character);
        Put16(map, deltas + 2 * n, n < glyphs.size() ? glyphs[n] - character : 1);
    }
    return WithTables(font, {{"cmap", map}});
}

// A font of bitmaps, in the text form that the font library reads.
std::string Bitmaps(const std::string& family) {
    std::string font = "STARTFONT 2.1\nFONT -misc-" + family +
                       "-medium-r-normal--12-120-75-75-c-60-iso10646-1\nSIZE 12 75 75\n"
                       "FONTBOUNDINGBOX 6 12 0 -2\nSTARTPROPERTIES 7\nFAMILY_NAME \"" +
                       family +
                       "\"\nWEIGHT_NAME \"Medium\"\nPIXEL_SIZE 12\nFONT_ASCENT 10\nFONT_DESCENT 2\n"
                       "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                       "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 12 0 -2\nBITMAP\n";
    for (int row = 0; row < 12; ++row) font += "FC\n";
    return font + "ENDCHAR\nENDFONT\n";
}

// The same over fonts that the library takes for the family though the quick index might not: a family named
// second, in other case and spacing, or beyond ASCII where the library's case folding makes it equal; a copy
// of a file in a folder seen first; a variable font with named instances; fonts of bitmaps, in a family with
// outlines and alone. Each is made from the tests' fonts, and each with outlines has a style that the
// family's own fonts lack, so that it is the library's choice for that style. The catalog is the process's,
// so this runs in a process of its own.
TEST(Fonts, ChoosesAsAmongEveryFontWhereTheFamilysFontsAreNamedOtherwiseVaryOrAreBitmaps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Folder folder;
    const auto font = [](TextView name) {
        return ReadText(SourcePath(u"tests/support/fonts/" + String(name)));
    };
    const std::map<String, std::string> made = {
        {u"fonts/a-second.ttf", Renamed(font(u"DejaVuSerif.ttf"), {"Autre Famille", "Noto Sans"}, "Oblique")},
        {u"fonts/b-case.ttf", Renamed(font(u"DejaVuSansMono.ttf"), {"LiberationSERIF"}, "Light")},
        {u"fonts/c-folded.ttf", Renamed(font(u"DejaVuSans.ttf"), {"Liberation \u017Fans"}, "Book")},
        {u"fonts/d-bitmaps.bdf", Bitmaps("DejaVu Sans")},
        {u"fonts/e-bitmaps.bdf", Bitmaps("Pixel Only")},
        {u"fonts/f-variable.ttf", Variable(font(u"DejaVuSans.ttf"), "DejaVu Sans", {"Medium", "Semibold"})},
        {u"copy/LiberationSans-Bold.ttf", font(u"LiberationSans-Bold.ttf")},
    };
    for (const auto& [name, content] : made) folder.Write(name, content);
    const String configuration =
        folder.Write(u"fonts.conf", "<fontconfig><dir>" + NativePath(folder.Path(u"copy")) + "</dir><dir>" +
                                        NativePath(folder.Path(u"fonts")) + "</dir><include>" +
                                        NativePath(SourcePath(u"tests/support/fonts/fonts.conf")) +
                                        "</include></fontconfig>");
    const auto compare = [&] {
        setenv("FONTCONFIG_FILE", NativePath(configuration).c_str(), 1);
        const TextView families[] = {u"Noto Sans",  u"Liberation Serif", u"Liberation Sans", u"DejaVu Sans",
                                     u"Pixel Only", u"Autre Famille",    u"liberation serif"};
        const TextView styles[] = {u"Regular", u"Bold",   u"Oblique", u"Light",
                                   u"Book",    u"Medium", u"Semibold"};
        int different = 0;
        std::set<std::string> chosen;
        for (const TextView family : families) {
            for (const TextView style : styles) {
                const auto among = InstalledFontFile(family, style);
                const auto amongAll = InstalledFontFile(family, style, Among::AllFonts);
                if (among && amongAll && *among == *amongAll) {
                    chosen.insert(among->path);
                    continue;
                }
                ++different;
                std::cerr << ToUtf8(family) << ", " << ToUtf8(style) << ": " << (among ? among->path : "none")
                          << " in place of " << (amongAll ? amongAll->path : "none") << "\n";
            }
        }
        // the fonts made are each the choice of some request, but for bitmaps where there are outlines
        for (const auto& [name, content] : made) {
            if (name.ends_with(u"d-bitmaps.bdf")) continue;
            if (chosen.contains(NativePath(folder.Path(name)))) continue;
            ++different;
            std::cerr << ToUtf8(name) << " is never chosen\n";
        }
        std::exit(different == 0 ? 0 : 1);
    };
    EXPECT_EXIT(compare(), testing::ExitedWithCode(0), "");
}

// A symbol font is not shaped: each character has the glyph that its map gives it in the private-use page,
// and the index that the line carries gives back that glyph's outline and advance.
TEST(Fonts, ASymbolFontGivesEachCharacterItsGlyphFromThePrivateUsePage) {
    const std::string sfnt = ReadText(SourcePath(u"tests/support/fonts/DejaVuSans.ttf"));
    const auto unicode = fonts::LoadTypeface(Bytes(sfnt.begin(), sfnt.end()));
    ASSERT_TRUE(unicode);
    const std::u32string shown = U"Vo\u00E9";
    std::vector<uint32_t> indexes;
    for (const char32_t character : shown) indexes.push_back(unicode->GlyphOf(character).index);
    const std::string symbols = AsSymbolFont(sfnt, indexes);
    const auto symbol = fonts::LoadTypeface(Bytes(symbols.begin(), symbols.end()));
    ASSERT_TRUE(symbol && symbol->IsSymbolFont());

    for (const bool kerning : {false, true}) {
        const std::vector<fonts::ShapedGlyph> line = symbol->Shape(U"ABC", {kerning, true});
        ASSERT_EQ(line.size(), shown.size());
        for (size_t n = 0; n < line.size(); ++n) {
            const fonts::Glyph& expected = unicode->GlyphOf(shown[n]);
            const fonts::Glyph& glyph = symbol->GlyphAt(line[n].glyph);
            EXPECT_EQ(line[n].cluster, n);
            EXPECT_EQ(glyph.index, expected.index) << n;
            EXPECT_EQ(glyph.advance, expected.advance) << n;
            EXPECT_EQ(glyph.outline, expected.outline) << n;
            EXPECT_EQ(symbol->GlyphOf(U'A' + n).outline, expected.outline) << n;
        }
    }
}

// A collection of TrueType fonts, each at its number.
std::string Collection(const std::vector<std::string>& fonts) {
    std::string collection = "ttcf";
    collection.resize(12 + 4 * fonts.size(), '\0');
    Put32(collection, 4, 0x10000);
    Put32(collection, 8, uint32_t(fonts.size()));
    for (size_t n = 0; n < fonts.size(); ++n) {
        const auto start = uint32_t(collection.size());
        Put32(collection, 12 + 4 * n, start);
        // a table lies where the collection's start says
        std::string font = fonts[n];
        for (size_t table = 0; table < Tables(font); ++table)
            Put32(font, 12 + 16 * table + 8, Get32(font, 12 + 16 * table + 8) + start);
        collection += font;
        collection.resize((collection.size() + 3) / 4 * 4, '\0');
    }
    return collection;
}

// The faces of a collection of two fonts and of a symbol font, written to the folder, then every font
// installed and the tests' own.
std::vector<fonts::FontFile> FacesOfEveryKind(const Folder& folder) {
    const std::string sans = ReadText(SourcePath(u"tests/support/fonts/DejaVuSans.ttf"));
    const std::string serif = ReadText(SourcePath(u"tests/support/fonts/LiberationSerif-Regular.ttf"));
    const std::string collection = NativePath(folder.Write(u"two.ttc", Collection({sans, serif})));
    const std::string symbols = NativePath(folder.Write(u"symbols.ttf", AsSymbolFont(sans, {36, 82, 104})));
    std::vector<fonts::FontFile> faces = {{collection, 0}, {collection, 1}, {symbols, 0}};
    std::error_code error;
    for (const std::string& root :
         {std::string("/usr/share/fonts"), NativePath(SourcePath(u"tests/support/fonts"))}) {
        for (std::filesystem::recursive_directory_iterator entry(root, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_regular_file()) faces.push_back({entry->path().string(), 0});
        }
    }
    return faces;
}

// A face given the metrics that the font library reads from a font answers as the face opened, its ascent and
// descent to the bit, for every font installed, the tests' own and the faces of a collection; what they do
// not answer, it reads from the font.
TEST(Fonts, AFaceGivenItsMetricsAnswersAsTheFaceOpened) {
    const Folder folder;
    const std::vector<fonts::FontFile> faces = FacesOfEveryKind(folder);
    const std::string& collection = faces[0].path;
    size_t read = 0;
    for (const fonts::FontFile& face : faces) {
        const auto metrics = fonts::MetricsOf(face);
        const auto opened = fonts::TypefaceOf(face);
        ASSERT_EQ(metrics.has_value(), opened != nullptr) << face.path;
        if (!metrics) continue;
        ++read;
        const auto given = fonts::TypefaceOf(face, metrics);
        ASSERT_TRUE(given) << face.path;
        EXPECT_EQ(std::bit_cast<uint64_t>(given->Ascent()), std::bit_cast<uint64_t>(opened->Ascent()))
            << face.path;
        EXPECT_EQ(std::bit_cast<uint64_t>(given->Descent()), std::bit_cast<uint64_t>(opened->Descent()))
            << face.path;
        EXPECT_EQ(given->Family(), opened->Family()) << face.path;
        EXPECT_EQ(given->GlyphOf(U'g').outline, opened->GlyphOf(U'g').outline) << face.path;
    }
    EXPECT_GT(read, 14u);
    EXPECT_EQ(fonts::TypefaceOf(faces[0])->Family(), u"DejaVu Sans");
    EXPECT_EQ(fonts::TypefaceOf(faces[1])->Family(), u"Liberation Serif");
    EXPECT_NE(fonts::MetricsOf(faces[0]), fonts::MetricsOf(faces[1]));
    EXPECT_EQ(fonts::MetricsOf({collection, 2}), std::nullopt);
    EXPECT_TRUE(fonts::MetricsOf(faces[2])->symbolFont);
}

// A face given its metrics shapes a line from its file's bytes into the glyphs, clusters, advances and
// offsets, to the bit, that the face opened shapes it into, in every script and with or without kerning and
// ligatures, for every font installed, the tests' own, the faces of a collection and a symbol font.
TEST(Fonts, AFaceGivenItsMetricsShapesAsTheFaceOpened) {
    const Folder folder;
    const std::u32string lines[] = {
        U"AVATAR Wo To fi ffl",
        U"Pier 7, 12.5 m",
        U"e\u0301a\u0308\u0323 \u1EC7",
        U"\u0645\u0631\u0641\u0623 \u0627\u0644\u0633\u0641\u0646",
        U"\u092C\u0902\u0926\u0930\u0917\u093E\u0939 \u0915\u094D\u0937",
        U"\u6E2F\u53E3 \u6771\u4EAC",
        U"Harbour \u0645\u0631\u0641\u0623 7",
        U"ABC",
    };
    size_t shaped = 0;
    for (const fonts::FontFile& face : FacesOfEveryKind(folder)) {
        const auto metrics = fonts::MetricsOf(face);
        if (!metrics) continue;
        const auto opened = fonts::TypefaceOf(face), given = fonts::TypefaceOf(face, metrics);
        for (const std::u32string& line : lines) {
            for (const fonts::Shaping shaping : {fonts::Shaping{}, fonts::Shaping{false, true}}) {
                const std::vector<fonts::ShapedGlyph> expected = opened->Shape(line, shaping);
                const std::vector<fonts::ShapedGlyph> glyphs = given->Shape(line, shaping);
                ASSERT_EQ(glyphs.size(), expected.size()) << face.path;
                for (size_t n = 0; n < glyphs.size(); ++n) {
                    EXPECT_EQ(glyphs[n].glyph, expected[n].glyph) << face.path << " " << n;
                    EXPECT_EQ(glyphs[n].cluster, expected[n].cluster) << face.path << " " << n;
                    for (const auto field :
                         {&fonts::ShapedGlyph::advance, &fonts::ShapedGlyph::x, &fonts::ShapedGlyph::y}) {
                        EXPECT_EQ(std::bit_cast<uint64_t>(glyphs[n].*field),
                                  std::bit_cast<uint64_t>(expected[n].*field))
                            << face.path << " " << n;
                    }
                }
                shaped += glyphs.size();
            }
        }
    }
    EXPECT_GT(shaped, 10'000u);
}

// The lines of the tests of plain shaping: words, capitals that kern, digits, punctuation and spaces alone,
// and the bench's words, each after the one before.
const std::u32string kPlainLines[] = {
    U"AVATAR",
    U"To",
    U"Wa",
    U"AV",
    U"Ty",
    U"LT",
    U"Yo",
    U"r.",
    U"F,",
    U"P.",
    U"fi ffl",
    U"office",
    U"quay",
    U"0123456789",
    U"12.5",
    U"(1-2)",
    U".,;:!?",
    U"\"'`^~_|",
    U"{[<@#$%&*+=>]}",
    U" ",
    U"   ",
    U"a  b",
    U"Depth 12 m",
    U"North",
    U"Harbour",
    U"Pier 7",
    U"Lock",
    U"Ferry",
    U"Buoy",
    U"Wreck",
    U"Anchorage",
    U"Light",
    U"Light Wreck Buoy",
    U"Harbour Depth 12 m Ferry",
};
constexpr size_t kBenchWords = 11;  // the last lines

// Lines of Latin-1, letters with accents that kern among them; the one with a soft hyphen is never plain.
const std::u32string kLatinLines[] = {
    U"\u00CEle-de-France",
    U"D\u00FCsseldorf Stra\u00DFe",
    U"\u00C5rhus \u00C6r\u00F8 \u00D8st",
    U"\u00A1Se\u00F1or! \u00BFQu\u00E9?",
    U"\u00BD \u00D7 \u00F7 \u00B1 \u00B0",
    U"\u00C0V V\u00E1 T\u00F6 \u00DDo",
    U"\u00AB\u00A9\u00AE\u00BB",
    U"a\u00A0b",
    U"1\u00BA 2\u00AA",
    U"\u00B5m",
    U"a\u00ADb",
};

// ASCII as it is, any other character by its number.
std::string Ascii(std::u32string_view line) {
    std::string text;
    for (const char32_t c : line) text += c < 0x80 ? std::string(1, char(c)) : "<" + std::to_string(c) + ">";
    return text;
}

// As the font's header gives them.
int UnitsPerEm(std::string_view font) {
    const std::string_view head = TableOf(font, "head");
    return uint8_t(head[18]) << 8 | uint8_t(head[19]);
}

const fonts::Shaping kShapings[] = {{true, false}, {false, false}, {true, true}, {false, true}};

// The plain shaping of a line, in ems as a face gives it.
std::optional<std::vector<fonts::ShapedGlyph>> PlainlyShaped(const fonts::PlainShaper& shaper,
                                                             std::u32string_view line,
                                                             const fonts::Shaping& shaping, int unitsPerEm) {
    const auto placed = shaper.Shape(line, shaping);
    if (!placed) return std::nullopt;
    const double scale = 1.0 / unitsPerEm;
    std::vector<fonts::ShapedGlyph> glyphs;
    for (const fonts::PlacedGlyph& glyph : *placed)
        glyphs.push_back(
            {glyph.index, glyph.cluster, glyph.advance * scale, glyph.x * scale, glyph.y * scale});
    return glyphs;
}

void ExpectSameGlyphs(const std::vector<fonts::ShapedGlyph>& glyphs,
                      const std::vector<fonts::ShapedGlyph>& expected, const std::string& where) {
    ASSERT_EQ(glyphs.size(), expected.size()) << where;
    for (size_t n = 0; n < glyphs.size(); ++n) {
        EXPECT_EQ(glyphs[n].glyph, expected[n].glyph) << where << " " << n;
        EXPECT_EQ(glyphs[n].cluster, expected[n].cluster) << where << " " << n;
        for (const auto field :
             {&fonts::ShapedGlyph::advance, &fonts::ShapedGlyph::x, &fonts::ShapedGlyph::y}) {
            EXPECT_EQ(std::bit_cast<uint64_t>(glyphs[n].*field), std::bit_cast<uint64_t>(expected[n].*field))
                << where << " " << n;
        }
    }
}

// A line that the font's tables show to be plain is shaped from them into the glyphs, clusters, advances and
// offsets, to the bit, that HarfBuzz shapes it into, with and without kerning and ligatures, for every font
// installed, the tests' own, the faces of a collection and a symbol font (which is never plain), in ASCII and
// Latin-1; every line of the bench's words is plain in the bench's fonts, also where they kern, and most
// lines of Latin-1.
TEST(Fonts, APlainLineIsShapedFromTheFontsTablesAsHarfBuzzShapesIt) {
    const Folder folder;
    size_t lines = 0, plain = 0, kerned = 0, benchLines = 0, benchPlain = 0, latinLines = 0, latinPlain = 0;
    for (const fonts::FontFile& face : FacesOfEveryKind(folder)) {
        const auto metrics = fonts::MetricsOf(face);
        if (!metrics) continue;
        const auto opened = fonts::TypefaceOf(face);
        const std::string file = ReadText(FromUtf8(face.path));
        const fonts::PlainShaper shaper(AsBytes(file), face.index);
        const String family = opened->Family();
        const bool benchFont =
            !opened->IsSymbolFont() && (family == u"Liberation Sans" || family == u"Liberation Serif" ||
                                        family == u"DejaVu Sans" || family == u"DejaVu Sans Mono");
        for (size_t n = 0; n < std::size(kPlainLines) + std::size(kLatinLines); ++n) {
            const std::u32string& line =
                n < std::size(kPlainLines) ? kPlainLines[n] : kLatinLines[n - std::size(kPlainLines)];
            for (const fonts::Shaping& shaping : kShapings) {
                const std::vector<fonts::ShapedGlyph> expected = opened->Shape(line, shaping);
                const auto glyphs = PlainlyShaped(shaper, line, shaping, metrics->unitsPerEm);
                ++lines;
                const bool bench =
                    benchFont && n + kBenchWords >= std::size(kPlainLines) && n < std::size(kPlainLines);
                const bool latin = benchFont && n >= std::size(kPlainLines);
                latinLines += latin;
                EXPECT_TRUE(line.find(U'\u00AD') == std::u32string::npos || !glyphs) << face.path;
                benchLines += bench;
                if (!glyphs) continue;
                ++plain;
                benchPlain += bench;
                latinPlain += latin;
                ExpectSameGlyphs(*glyphs, expected, face.path + " " + Ascii(line));
                const bool kerns = std::ranges::any_of(expected, [&](const fonts::ShapedGlyph& glyph) {
                    return glyph.advance != opened->GlyphAt(glyph.glyph).advance;
                });
                kerned += kerns;
            }
        }
    }
    std::cerr << plain << " of " << lines << " lines plain, " << kerned << " of them kerned; " << benchPlain
              << " of " << benchLines << " lines of the bench's words in its fonts, " << latinPlain << " of "
              << latinLines << " of Latin-1 in them\n";
    EXPECT_GT(plain, 10'000u);
    EXPECT_GT(kerned, 1'000u);
    EXPECT_GT(benchLines, 1'000u);
    EXPECT_EQ(benchPlain, benchLines);
    EXPECT_GT(latinPlain * 10, latinLines * 8);
}

// Big-endian words of 16 bits, as the tables of a font hold them.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string bytes;
    for (const uint32_t word : words) bytes += {char(word >> 8), char(word)};
    return bytes;
}

using Features = std::vector<std::pair<std::string, std::vector<uint32_t>>>;

// A substitution or positioning table of these lookups, each one of its bytes, in which the scripts DFLT and
// latn select these features, each with its lookups: all of them, or those of the numbers given for each.
std::string LayoutTable(const Features& features, const std::vector<std::string>& lookups,
                        const std::vector<uint32_t>& common = {}, const std::vector<uint32_t>& latin = {}) {
    const auto count = uint32_t(features.size());
    std::vector<uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0);
    const auto& dflt = common.empty() ? all : common;
    const auto& latn = latin.empty() ? all : latin;
    // each script's default language system
    const auto script = [](const std::vector<uint32_t>& chosen) {
        std::string table = Words({4, 0, 0, 0xFFFF, uint32_t(chosen.size())});
        for (const uint32_t feature : chosen) table += Words({feature});
        return table;
    };
    const std::string first = script(dflt), second = script(latn);
    std::string scripts =
        Words({2}) + "DFLT" + Words({14}) + "latn" + Words({uint32_t(14 + first.size())}) + first + second;
    std::string featureList = Words({count}), tables;
    for (const auto& [tag, indexes] : features) {
        featureList += tag + Words({uint32_t(2 + 6 * count + tables.size())});
        tables += Words({0, uint32_t(indexes.size())});
        for (const uint32_t index : indexes) tables += Words({index});
    }
    featureList += tables;
    std::string lookupList = Words({uint32_t(lookups.size())});
    size_t at = 2 + 2 * lookups.size();
    for (const std::string& lookup : lookups) {
        lookupList += Words({uint32_t(at)});
        at += lookup.size();
    }
    for (const std::string& lookup : lookups) lookupList += lookup;
    const auto featuresAt = uint32_t(10 + scripts.size());
    return Words({1, 0, 10, featuresAt, uint32_t(featuresAt + featureList.size())}) + scripts + featureList +
           lookupList;
}

// A coverage of glyphs (format 1), or a class definition of glyphs each with its class (format 2).
std::string Coverage(std::vector<uint32_t> glyphs) {
    std::ranges::sort(glyphs);
    std::string coverage = Words({1, uint32_t(glyphs.size())});
    for (const uint32_t glyph : glyphs) coverage += Words({glyph});
    return coverage;
}
std::string Classes(std::map<uint32_t, uint32_t> classes) {
    std::string definition = Words({2, uint32_t(classes.size())});
    for (const auto& [glyph, own] : classes) definition += Words({glyph, glyph, own});
    return definition;
}

// Pairs in a font of its own positioning table: a lookup of kerning whose first subtable adjusts A and V
// (format 1), both of them, so that V is passed, and whose second adjusts pairs by their classes (format 2),
// with class 0 of either glyph; and a lookup that kerning shares with the distances, through an extension,
// which adjusts T and o. Each line is plain, with and without kerning, and shaped as HarfBuzz shapes it.
TEST(Fonts, APlainLineIsAdjustedByPairsAsHarfBuzzAdjustsThem) {
    const std::string font = ReadText(SourcePath(u"tests/support/fonts/LiberationSans-Regular.ttf"));
    const auto own = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
    const auto glyph = [&](char32_t c) { return own->GlyphOf(c).index; };
    const uint32_t a = glyph(U'A'), v = glyph(U'V'), t = glyph(U'T'), o = glyph(U'o');
    const auto negative = [](int value) { return uint32_t(value) & 0xFFFF; };

    // format 1: A then V, A by its advance, V by its offsets
    const std::string pairs = Words({1, 22, 0x4, 0x3, 1, 12, 1, v, negative(-100), 30, 40}) + Coverage({a});
    // format 2: 3 classes of first glyphs (A 1, T 2, the rest 0) by 3 of second ones (V 1, o 2)
    std::string classPairs = Words({2, 34, 0x4, 0, 46, 62, 3, 3});
    for (const int value : {-7, -11, -13, -17, -19, -23, -29, -31, -37})
        classPairs += Words({negative(value)});
    classPairs += Coverage({a, t, v, o}) + Classes({{a, 1}, {t, 2}}) + Classes({{v, 1}, {o, 2}});
    const std::string kerning = Words({2, 0, 2, 10, uint32_t(10 + pairs.size())}) + pairs + classPairs;
    const std::string extended =
        Words({9, 0, 1, 8, 1, 2, 0, 8}) + Words({1, 18, 0x4, 0, 1, 12, 1, o, negative(-50)}) + Coverage({t});
    const std::string positioning = LayoutTable({{"dist", {1}}, {"kern", {0, 1}}}, {kerning, extended});
    const std::string made = WithTables(font, {{"GPOS", positioning}});
    const auto typeface = fonts::LoadTypeface(Bytes(made.begin(), made.end()));
    const fonts::PlainShaper shaper(AsBytes(made), 0);
    for (const std::u32string line :
         {U"AVAV", U"AVo", U"AAV", U"ToVo", U"VoTo", U"oVAT", U"TTo", U"AV To Vo", U"VA"}) {
        for (const fonts::Shaping& shaping : kShapings) {
            const auto glyphs = PlainlyShaped(shaper, line, shaping, UnitsPerEm(made));
            ASSERT_TRUE(glyphs) << Ascii(line);
            ExpectSameGlyphs(*glyphs, typeface->Shape(line, shaping), Ascii(line));
        }
    }
}

// A substitution whose context is a T before an o, in a font of its own substitution table: a line where
// that context stands is left to HarfBuzz, and any other is plain.
TEST(Fonts, APlainLineHasNoContextOfASubstitution) {
    const std::string font = ReadText(SourcePath(u"tests/support/fonts/LiberationSans-Regular.ttf"));
    const auto own = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
    const uint32_t t = own->GlyphOf(U'T').index, o = own->GlyphOf(U'o').index;
    // chained by coverages: one glyph before, one of input, none after, then the single substitution
    const std::string chained =
        Words({6, 0, 1, 8, 3, 1, 18, 1, 24, 0, 1, 0, 1}) + Coverage({t}) + Coverage({o});
    const std::string single = Words({1, 0, 1, 8, 1, 6, 1}) + Coverage({o});
    const std::string made = WithTables(font, {{"GSUB", LayoutTable({{"calt", {0}}}, {chained, single})}});
    const auto typeface = fonts::LoadTypeface(Bytes(made.begin(), made.end()));
    const fonts::PlainShaper shaper(AsBytes(made), 0);
    for (const std::u32string line : {U"To", U"oT", U"Tao", U"o", U"T o", U"ATTo", U"Toto"}) {
        for (const fonts::Shaping& shaping : kShapings) {
            const auto glyphs = PlainlyShaped(shaper, line, shaping, UnitsPerEm(made));
            EXPECT_EQ(glyphs.has_value(), line.find(U"To") == std::u32string::npos) << Ascii(line);
            if (glyphs) ExpectSameGlyphs(*glyphs, typeface->Shape(line, shaping), Ascii(line));
        }
    }
}

// A run of digits and punctuation alone takes the features of the default script (DFLT), and a run with
// Latin letters those of latn, in a font of its own positioning table where each kerns 1 and 2 otherwise.
TEST(Fonts, APlainLineTakesTheFeaturesOfItsScript) {
    const std::string font = ReadText(SourcePath(u"tests/support/fonts/LiberationSans-Regular.ttf"));
    const auto own = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
    const uint32_t one = own->GlyphOf(U'1').index, two = own->GlyphOf(U'2').index;
    const auto kerns = [&](int value) {
        return Words({2, 0, 1, 8, 1, 18, 0x4, 0, 1, 12, 1, two, uint32_t(value) & 0xFFFF}) + Coverage({one});
    };
    const std::string positioning =
        LayoutTable({{"kern", {0}}, {"kern", {1}}}, {kerns(-40), kerns(-80)}, {0}, {1});
    const std::string made = WithTables(font, {{"GPOS", positioning}});
    const auto typeface = fonts::LoadTypeface(Bytes(made.begin(), made.end()));
    const fonts::PlainShaper shaper(AsBytes(made), 0);
    for (const std::u32string line : {U"12", U"(12)", U"A12", U"12 m", U"1 2"}) {
        const auto glyphs = PlainlyShaped(shaper, line, {}, UnitsPerEm(made));
        ASSERT_TRUE(glyphs) << Ascii(line);
        ExpectSameGlyphs(*glyphs, typeface->Shape(line, {}), Ascii(line));
    }
}

// Where the language system of a run has no kerning but another's has, HarfBuzz kerns the run by the font's
// legacy kerning table: in a font of its own positioning table whose kerning is DFLT's alone, a line of
// Latin letters is left to HarfBuzz, and one of digits is plain.
TEST(Fonts, APlainLineOfAScriptWithoutKerningIsLeftToTheLegacyTable) {
    const std::string font = ReadText(SourcePath(u"tests/support/fonts/LiberationSans-Regular.ttf"));
    ASSERT_FALSE(TableOf(font, "kern").empty());
    const auto own = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
    const uint32_t one = own->GlyphOf(U'1').index, two = own->GlyphOf(U'2').index;
    const std::string kerns =
        Words({2, 0, 1, 8, 1, 18, 0x4, 0, 1, 12, 1, two, uint32_t(-40) & 0xFFFF}) + Coverage({one});
    const std::string positioning = LayoutTable({{"dist", {}}, {"kern", {0}}}, {kerns}, {1}, {0});
    const std::string made = WithTables(font, {{"GPOS", positioning}});
    const auto typeface = fonts::LoadTypeface(Bytes(made.begin(), made.end()));
    const fonts::PlainShaper shaper(AsBytes(made), 0);
    for (const std::u32string line : {U"AV", U"To", U"A12", U"12", U"(12)"}) {
        const auto glyphs = PlainlyShaped(shaper, line, {}, UnitsPerEm(made));
        const bool latin = std::ranges::any_of(line, [](char32_t c) { return c >= U'A' && c <= U'z'; });
        EXPECT_EQ(glyphs.has_value(), !latin) << Ascii(line);
        if (glyphs) ExpectSameGlyphs(*glyphs, typeface->Shape(line, {}), Ascii(line));
    }
}

// A font whose tables are cut short, or whose directory points past its end, is read within its bytes: a
// line is then shaped as HarfBuzz shapes it in that font, or left to it.
TEST(Fonts, APlainLineInABrokenFontIsReadWithinItsBytesOrLeftToHarfBuzz) {
    const std::string sans = ReadText(SourcePath(u"tests/support/fonts/DejaVuSans.ttf"));
    const std::string serif = ReadText(SourcePath(u"tests/support/fonts/LiberationSerif-Regular.ttf"));
    struct Broken {
        std::string what, font;
        int unitsPerEm;  // of the font that it was made of
    };
    std::vector<Broken> broken;
    for (const std::string* font : {&sans, &serif}) {
        const auto add = [&](std::string what, std::string bytes) {
            broken.push_back({std::move(what), std::move(bytes), UnitsPerEm(*font)});
        };
        for (const char* tag : {"cmap", "maxp", "hhea", "hmtx", "GDEF", "GSUB", "GPOS"}) {
            const std::string_view table = TableOf(*font, tag);
            for (const size_t size :
                 {size_t(0), size_t(3), size_t(11), table.size() / 3, table.size() / 2, table.size() - 1}) {
                add(std::string(tag) + " cut to " + std::to_string(size),
                    WithTables(*font, {{tag, std::string(table.substr(0, size))}}));
            }
            // the table past the end of the file, and longer than it
            for (size_t n = 0; n < Tables(*font); ++n) {
                const size_t record = 12 + 16 * n;
                if (font->substr(record, 4) != tag) continue;
                std::string past = *font, longer = *font;
                Put32(past, record + 8, uint32_t(font->size() + 4));
                Put32(longer, record + 12, uint32_t(font->size()));
                add(std::string(tag) + " past the end", past);
                add(std::string(tag) + " longer than the file", longer);
            }
        }
        for (const size_t size : {size_t(0), size_t(5), size_t(40), font->size() / 2, font->size() - 1})
            add("file cut to " + std::to_string(size), font->substr(0, size));
        // an advance that HarfBuzz reads as a negative one
        const uint32_t a = fonts::LoadTypeface(Bytes(font->begin(), font->end()))->GlyphOf(U'A').index;
        std::string metrics(TableOf(*font, "hmtx"));
        Put16(metrics, 4 * a, 40'000);
        add("an advance of 40,000", WithTables(*font, {{"hmtx", metrics}}));
        // a character map of a version that HarfBuzz does not read, and one whose list of subtables runs on
        // into what follows it
        const std::string_view cmap = TableOf(*font, "cmap");
        std::string version(cmap), longer(cmap);
        Put16(version, 0, 1);
        Put16(longer, 2, (uint8_t(cmap[2]) << 8 | uint8_t(cmap[3])) + 2);
        add("cmap of version 1", WithTables(*font, {{"cmap", version}}));
        add("cmap listing two subtables more", WithTables(*font, {{"cmap", longer}}));
    }
    size_t plain = 0;
    for (const auto& [what, font, unitsPerEm] : broken) {
        const fonts::PlainShaper shaper(AsBytes(font), 0);
        const auto typeface = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
        for (const std::u32string& line : kPlainLines) {
            for (const fonts::Shaping& shaping : kShapings) {
                const auto glyphs = PlainlyShaped(shaper, line, shaping, unitsPerEm);
                if (!glyphs) continue;
                ++plain;
                ASSERT_TRUE(typeface) << what;
                ExpectSameGlyphs(*glyphs, typeface->Shape(line, shaping), what + " " + Ascii(line));
            }
        }
    }
    EXPECT_GT(plain, 0u);
}

// A table as LayoutTable makes it, of one feature whose `count` lookups are all the one given.
std::string RepeatedLookupTable(const std::string& feature, uint32_t count, const std::string& lookup) {
    std::vector<uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0);
    std::string table = LayoutTable({{feature, all}}, {});
    // the list of lookups comes last
    table.resize(size_t(uint8_t(table[8])) << 8 | uint8_t(table[9]));
    table += Words({count});
    for (uint32_t n = 0; n < count; ++n) table += Words({2 + 2 * count});
    return table + lookup;
}

// Tables that point many times to one part of them, so that reading them whole takes many times as many
// steps as they have bytes: pairs whose sets are all one set of pairs with devices, which HarfBuzz's own check
// gives up on (it then kerns by the font's legacy table), and a feature whose lookups are all one, of
// ligatures, whose subtables are all one, which a line would go through for each of its glyphs. A line in
// either is left to HarfBuzz.
TEST(Fonts, APlainLineInATableThatPointsManyTimesToOnePartIsLeftToHarfBuzz) {
    const std::string font = ReadText(SourcePath(u"tests/support/fonts/LiberationSans-Regular.ttf"));
    const auto own = fonts::LoadTypeface(Bytes(font.begin(), font.end()));
    const uint32_t a = own->GlyphOf(U'A').index, z = own->GlyphOf(U'Z').index;

    // 400 sets of pairs of A, each the one set of 2,000 pairs, by an advance and the offset of a device
    constexpr uint32_t kSets = 400, kPairs = 2'000;
    std::string pairs = Words({1, 10 + 2 * kSets, 0x14, 0, kSets});
    for (uint32_t n = 0; n < kSets; ++n) pairs += Words({10 + 2 * kSets + 6});
    pairs += Coverage({a}) + Words({kPairs});
    for (uint32_t second = 0; second < kPairs; ++second) pairs += Words({second, uint32_t(-100) & 0xFFFF, 0});
    // 1,000 lookups, each the one of 1,000 subtables, each the one ligature of A and Z
    constexpr uint32_t kLookups = 1'000, kSubtables = 1'000;
    std::string ligatures = Words({4, 0, kSubtables});
    for (uint32_t n = 0; n < kSubtables; ++n) ligatures += Words({6 + 2 * kSubtables});
    ligatures += Words({1, 8, 1, 14}) + Coverage({a}) + Words({1, 4, z, 2, z});

    const std::pair<std::string, std::string> tables[] = {
        {"GPOS", RepeatedLookupTable("kern", 1, Words({2, 0, 1, 8}) + pairs)},
        {"GSUB", RepeatedLookupTable("ccmp", kLookups, ligatures)},
    };
    for (const auto& [tag, table] : tables) {
        const std::string made = WithTables(font, {{tag, table}});
        const auto typeface = fonts::LoadTypeface(Bytes(made.begin(), made.end()));
        const fonts::PlainShaper shaper(AsBytes(made), 0);
        for (const std::u32string line : {U"AVA", U"VA", U"A Z"}) {
            for (const fonts::Shaping& shaping : kShapings) {
                const auto glyphs = PlainlyShaped(shaper, line, shaping, UnitsPerEm(made));
                EXPECT_FALSE(glyphs) << tag << " " << Ascii(line);
                if (glyphs) ExpectSameGlyphs(*glyphs, typeface->Shape(line, shaping), tag + " " + Ascii(line));
            }
        }
    }
}

}  // namespace
