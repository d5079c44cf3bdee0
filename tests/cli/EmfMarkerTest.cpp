#include <dlfcn.h>
#include <link.h>

#include <filesystem>

#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "support/Emf.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(EmfMarkerTest, LeftOutContentIsReportedAndDamageLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Path(u"marker.json");
    const Bytes file = Emf({{GRADIENTFILL}, {RECTANGLE, 10, 5, 30, 25}}).File();

    const ProgramResult partial =
        RunProgram({u"marker", folder.Write(u"a.EMF", AsChars(file)), u"--out", out});
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(partial.errors, "warning: " + ToUtf8(folder.Path(u"a.EMF")) + ": 1 gradient left out\n");
    const std::string marker = ReadText(out);
    EXPECT_TRUE(Matches(FromJson(marker), R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{}]})"));

    for (const size_t size : {10, 120}) {
        const String cut = folder.Write(u"cut.emf", AsChars(file).substr(0, size));
        const ProgramResult refused = RunProgram({u"marker", cut, u"--out", out});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.errors.find("cut.emf"), std::string::npos);
        EXPECT_EQ(ReadText(out), marker);
    }
}

TEST(EmfMarkerTest, AMetafileOfWhichNothingComesOutFailsAndLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Write(u"marker.json", "earlier");
    const Bytes file = Emf({{GRADIENTFILL}, {GRADIENTFILL}}).File();
    const ProgramResult refused =
        RunProgram({u"marker", folder.Write(u"a.emf", AsChars(file)), u"--out", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errors.ends_with("a.emf: nothing in it can be drawn; left out: 2 gradients\n"))
        << refused.errors;
    EXPECT_EQ(ReadText(out), "earlier");
}

// A text that stays a text graphic takes only the ascent of its font, for which the shaping library is not
// opened, unless an alignment to the right or the centre needs the width of the line and the line is not
// plain, as one beyond Latin-1; a text drawn as outlines is shaped too, by that library where it is not plain.
// With its font's answer kept, neither opens the library that reads fonts but the one whose glyphs are drawn.
TEST(EmfMarkerTest, ATextIsShapedOnlyWhereItsWidthOrItsGlyphsAreNeeded) {
    constexpr uint32_t kClipped = 0x4;
    constexpr uint32_t kBottom = 0x8, kBaseline = 0x18, kRight = 0x2, kCenter = 0x6;
    const Folder folder;
    std::u16string face = u"Liberation Sans";
    face.resize(32);
    Emf::Record font = {EXTCREATEFONTINDIRECTW, 1, -20, 0, 0, 0, 400, 0, 0};
    for (size_t i = 0; i < face.size(); i += 2) font.push_back(face[i] | face[i + 1] << 16);
    const auto shapes = [&](uint32_t alignment, uint32_t options, char16_t first) {
        const Emf emf({font,
                       {SELECTOBJECT, 1},
                       {SETTEXTALIGN, alignment},
                       {EXTTEXTOUTW, 0, 0, 0, 0, 1, 0, 0, 10, 30, 2, 76, options, 10, 5, 30, 25, 0,
                        first | 'b' << 16}});
        const String input = folder.Write(u"text.emf", AsChars(emf.File()));
        std::string said;
        // the first run keeps the font's answer
        for (int run = 0; run < 2; ++run) {
            const ProgramResult converted = RunProgram(
                {u"marker", input, u"--out", folder.Path(u"m.json")},
                {.environment = {"XDG_CACHE_HOME=" + NativePath(folder.Path()), "MAPWEAVE_DEBUG=1"}});
            EXPECT_EQ(converted.status, 0) << converted.errors;
            said = converted.errors;
        }
        return std::pair(said.find("opened libharfbuzz") != std::string::npos,
                         said.find("opened libfreetype") != std::string::npos);
    };
    const struct {
        uint32_t alignment, options;
        char16_t first;
        bool shaped, read;
    } cases[] = {
        {0, 0, u'A', false, false},
        {kBaseline, 0, u'A', false, false},
        {kBottom, 0, u'A', false, false},
        {kRight, 0, u'A', false, false},
        {kCenter | kBaseline, 0, u'A', false, false},
        {kRight, 0, u'\u0101', true, false},
        {kCenter | kBaseline, 0, u'\u0101', true, false},
        {0, kClipped, u'A', false, true},
        {0, kClipped, u'\u0101', true, true},
    };
    for (const auto& [alignment, options, first, shaped, read] : cases)
        EXPECT_EQ(shapes(alignment, options, first), std::pair(shaped, read))
            << alignment << " " << options << " " << int(first);
}

// The font chosen for a family, installed or not, is kept between runs, which then open no font library to
// find it, and is asked for again once a configuration file, a font folder, a font cache, a file that the
// configuration looks for in vain or a variable that it reads has changed: the texts are drawn as by a run
// that keeps nothing, and an SVG text in the first of its families that is installed names that family. The
// metrics of its face are kept with it, so that texts which are not shaped open no font at all, and are read
// again from a font whose file has changed or by another library than the one that read them.
TEST(EmfMarkerTest, TheFontOfAFamilyIsKeptUntilWhatItWasChosenFromChanges) {
    const Folder folder;
    const std::string base = NativePath(folder.Path());
    const auto copy = [&](TextView name) {
        CreateFolder(folder.Path(u"fonts"));
        ASSERT_TRUE(CopyFileW(SourcePath(u"tests/support/fonts/" + String(name)),
                              folder.Path(u"fonts/" + String(name))));
    };
    for (const TextView name :
         {u"DejaVuSans.ttf", u"LiberationSerif-Regular.ttf", u"LiberationSerif-Italic.ttf"})
        copy(name);
    const auto configure = [&](const std::string& family) {
        folder.Write(u"conf/fonts.conf",
                     "<fontconfig><dir>" + base + "/fonts</dir><cachedir>" + base +
                         "/fontcache</cachedir>"
                         "<include ignore_missing='yes' prefix='xdg'>fontconfig/fonts.conf</include>"
                         "<alias binding='same'><family>Arial</family><accept><family>Liberation "
                         "Sans</family><family>" +
                         family + "</family></accept></alias></fontconfig>");
    };
    folder.Write(u"other/fontconfig/fonts.conf",
                 "<fontconfig><alias binding='same'><family>Arial</family><prefer>"
                 "<family>DejaVu Sans</family></prefer></alias></fontconfig>");
    const String off = folder.Write(
        u"run/off.json", R"({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave": {"KeepFontAnswers": 0}})");

    // Arial is never installed, Liberation Sans only for a while, Liberation Serif always, in two styles
    const auto text = [](uint32_t handle, std::u16string face, bool italic) {
        face.resize(32);
        Emf::Record font = {EXTCREATEFONTINDIRECTW, handle, -20, 0, 0, 0, 400, italic ? 1 : 0, 0};
        for (size_t i = 0; i < face.size(); i += 2) font.push_back(face[i] | face[i + 1] << 16);
        return std::vector<Emf::Record>{
            font,
            {SELECTOBJECT, handle},
            {EXTTEXTOUTW, 0, 0, 0, 0, 1, 0, 0, 10, 30, 2, 76, 0, 10, 5, 30, 25, 0, 'A' | 'b' << 16}};
    };
    std::vector<Emf::Record> records;
    for (const auto& [handle, face] :
         {std::pair(1u, u"Arial"), {2u, u"Liberation Sans"}, {3u, u"Liberation Serif"}})
        std::ranges::copy(text(handle, face, false), std::back_inserter(records));
    const auto write = [&] { folder.Write(u"run/text.emf", AsChars(Emf(records).File())); };
    write();
    const String svg =
        folder.Write(u"run/text.svg",
                     "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='40'><text x='5' "
                     "y='30' font-family='Liberation Sans, Liberation Serif'>Ab</text></svg>");
    std::string configurations = base + "/config", libraries = base + "/nothing";

    struct Run {
        std::string drawn;
        size_t kept = 0;      // texts whose font was kept
        bool opened = false;  // the font library
        bool read = false;    // a font, by the font library that reads them
    };
    // each input keeps its answers in a cache folder of its own
    const std::pair<String, std::string> inputs[] = {{folder.Path(u"run/text.emf"), "/emf"}, {svg, "/svg"}};
    const auto runOne = [&](bool keeping, const String& input, const std::string& cache) {
        std::vector<std::string> environment = {
            "HOME=" + base, "XDG_CACHE_HOME=" + base + cache, "XDG_CONFIG_HOME=" + configurations,
            "FONTCONFIG_FILE=" + base + "/conf/fonts.conf", "LD_LIBRARY_PATH=" + libraries, "MAPWEAVE_DEBUG=1"};
        if (!keeping) environment.push_back("MAPWEAVE_REGISTRY=" + NativePath(off));
        const String out = folder.Path(u"run/m.json");
        const ProgramResult converted =
            RunProgram({u"marker", input, u"--out", out}, {.environment = environment});
        EXPECT_EQ(converted.status, 0) << converted.errors;
        Run result{ReadText(out)};
        const std::string kept = " is kept in " + base + cache + "/mapweave/font-answers\n";
        for (size_t at = 0; (at = converted.errors.find(kept, at)) != std::string::npos; ++at) ++result.kept;
        result.opened = converted.errors.find("opened libfontconfig") != std::string::npos;
        result.read = converted.errors.find("opened libfreetype") != std::string::npos;
        return result;
    };
    const auto run = [&](bool keeping) {
        Run both;
        for (const auto& [input, cache] : inputs) {
            const Run one = runOne(keeping, input, cache);
            both.drawn += one.drawn;
            both.kept += one.kept;
            both.opened |= one.opened;
            // the SVG text reads its font for its family's name
            if (cache == "/emf") both.read = one.read;
        }
        return both;
    };
    const auto names = [](const std::string& drawn, const char* family) {
        return drawn.find(std::string("\"FontFamilyName\": \"") + family + "\"") != std::string::npos;
    };

    // a copy of the library that the loader finds, in a folder where it looks first
    const auto copyFirst = [&](const std::string& soname, const std::string& name) {
        link_map* library = nullptr;
        void* const opened = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
        ASSERT_TRUE(opened && dlinfo(opened, RTLD_DI_LINKMAP, &library) == 0);
        CreateFolder(folder.Path(FromUtf8(name)));
        ASSERT_TRUE(CopyFileW(FromUtf8(library->l_name), folder.Path(FromUtf8(name + "/" + soname))));
        libraries = base + "/" + name;
    };

    enum class Kept { None, Others, All };  // of the texts' fonts: those asked for before are the others
    struct Step {
        const char* change;
        std::function<void()> make;
        bool drawsAnother;
        Kept keptAtFirst;  // by the first run after the change
        const char* svgFamily;
        bool readAtFirst = true;  // a font, for the metafile's texts
    };
    const Step steps[] = {
        {"at first", [] {}, true, Kept::None, "Liberation Serif"},
        {"with a configuration file changed", [&] { configure("Liberation Serif"); }, true, Kept::None,
         "Liberation Serif"},
        {"with a font added, so that a family becomes installed",
         [&] { copy(u"LiberationSans-Regular.ttf"); }, true, Kept::None, "Liberation Sans"},
        {"with a missing file that it includes made",
         [&] {
             folder.Write(u"config/fontconfig/fonts.conf",
                          "<fontconfig><alias binding='same'><family>Arial</family><prefer>"
                          "<family>Liberation Serif</family></prefer></alias></fontconfig>");
         },
         true, Kept::None, "Liberation Sans"},
        {"with a variable changed", [&] { configurations = base + "/other"; }, true, Kept::None,
         "Liberation Sans"},
        {"with a font taken away, so that a family is no longer installed",
         [&] { DeleteFileW(folder.Path(u"fonts/LiberationSans-Regular.ttf")); }, true, Kept::None,
         "Liberation Serif"},
        {"with another style of an installed family asked for",
         [&] {
             std::ranges::copy(text(4, u"Liberation Serif", true), std::back_inserter(records));
             write();
         },
         true, Kept::Others, "Liberation Serif"},
        {"with the font library found in another folder", [&] { copyFirst("libfontconfig.so.1", "lib"); },
         false, Kept::None, "Liberation Serif"},
        // the copy is still there, as it was, but the loader no longer finds it
        {"with the font library found where it was before", [&] { libraries = base + "/nothing"; }, false,
         Kept::None, "Liberation Serif"},
        {"with a cache written for another folder",
         [&] { folder.Write(u"fontcache/0123456789abcdef0123456789abcdef-le64.cache-9", "elsewhere"); },
         false, Kept::All, "Liberation Serif", false},
        {"with the font caches made again",
         [&] {
             std::error_code error;
             std::filesystem::remove_all(base + "/fontcache", error);
         },
         false, Kept::None, "Liberation Serif"},
        {"with a font's file written again in place, as another font",
         [&] {
             // which leaves its folder as it was
             const String font = folder.Path(u"fonts/LiberationSerif-Regular.ttf");
             std::filesystem::resize_file(NativePath(font), 0);
             const std::string other = ReadText(SourcePath(u"tests/support/fonts/DejaVuSans.ttf"));
             ASSERT_EQ(AppendToFile(font, AsBytes(other)), S_OK);
         },
         true, Kept::All, "Liberation Serif"},
        {"with the library that reads the fonts found in another folder",
         [&] { copyFirst("libfreetype.so.6", "reading"); }, false, Kept::All, "Liberation Serif"},
        // the copy that read the metrics is still there, as it was, but the loader no longer finds it
        {"with the library that reads the fonts found where it was before",
         [&] { libraries = base + "/nothing"; }, false, Kept::All, "Liberation Serif"},
    };
    configure("DejaVu Sans");
    std::string earlier;
    for (const auto& [change, make, drawsAnother, keptAtFirst, svgFamily, readAtFirst] : steps) {
        make();
        const Run drawn = run(false), asked = run(true), again = run(true);
        EXPECT_EQ(drawn.drawn != earlier, drawsAnother) << change;
        EXPECT_TRUE(names(drawn.drawn, svgFamily)) << change;
        EXPECT_EQ(asked.drawn, drawn.drawn) << change;
        EXPECT_EQ(again.drawn, drawn.drawn) << change;
        EXPECT_EQ(drawn.kept, 0u) << change;
        EXPECT_EQ(asked.kept > 0, keptAtFirst != Kept::None) << change;
        EXPECT_EQ(asked.opened, keptAtFirst != Kept::All) << change;
        EXPECT_GT(again.kept, 0u) << change;
        EXPECT_FALSE(again.opened) << change;
        EXPECT_TRUE(drawn.read) << change;
        EXPECT_EQ(asked.read, readAtFirst) << change;
        EXPECT_FALSE(again.read) << change;
        earlier = drawn.drawn;
    }

    // a file of answers cut short is no file of them
    const String answers = folder.Path(u"emf/mapweave/font-answers");
    folder.Write(u"emf/mapweave/font-answers", ReadText(answers).substr(0, 100));
    const Run cut = runOne(true, inputs[0].first, inputs[0].second);
    EXPECT_EQ(cut.drawn + runOne(false, inputs[1].first, inputs[1].second).drawn, earlier);
    EXPECT_EQ(cut.kept, 0u);
}

}  // namespace
}  // namespace test
