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

// The font that the configuration chooses for a family that is not installed is kept between runs, and asked
// of the configuration again once one of its files, a font folder, a file that it looks for in vain or a
// variable that it reads has changed: the text is drawn as by a run that keeps nothing, each time with another
// font.
TEST(EmfMarkerTest, TheFontOfAMissingFamilyIsKeptUntilWhatTheConfigurationReadsChanges) {
    const Folder folder;
    const std::string base = NativePath(folder.Path());
    const auto copy = [&](TextView name) {
        CreateFolder(folder.Path(u"fonts"));
        ASSERT_TRUE(CopyFileW(SourcePath(u"tests/support/fonts/" + String(name)),
                              folder.Path(u"fonts/" + String(name))));
    };
    copy(u"DejaVuSans.ttf");
    copy(u"LiberationSerif-Regular.ttf");
    const auto configure = [&](const std::string& family) {
        folder.Write(u"conf/fonts.conf",
                     "<fontconfig><dir>" + base +
                         "/fonts</dir>"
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
    std::u16string face = u"Arial";
    face.resize(32);
    Emf::Record font = {EXTCREATEFONTINDIRECTW, 1, -20, 0, 0, 0, 400, 0, 0};
    for (size_t i = 0; i < face.size(); i += 2) font.push_back(face[i] | face[i + 1] << 16);
    const String input = folder.Write(
        u"run/text.emf",
        AsChars(Emf({font,
                     {SELECTOBJECT, 1},
                     {EXTTEXTOUTW, 0, 0, 0, 0, 1, 0, 0, 10, 30, 2, 76, 0, 10, 5, 30, 25, 0, 'A' | 'b' << 16}})
                    .File()));
    const String out = folder.Path(u"run/m.json");
    std::string configurations = base + "/config";
    const auto run = [&](bool keeping) {
        std::vector<std::string> environment = {
            "HOME=" + base, "XDG_CACHE_HOME=" + base + "/cache", "XDG_CONFIG_HOME=" + configurations,
            "FONTCONFIG_FILE=" + base + "/conf/fonts.conf", "MAPWEAVE_DEBUG=1"};
        if (!keeping) environment.push_back("MAPWEAVE_REGISTRY=" + NativePath(off));
        const ProgramResult converted =
            RunProgram({u"marker", input, u"--out", out}, {.environment = environment});
        EXPECT_EQ(converted.status, 0) << converted.errors;
        return std::pair(ReadText(out),
                         converted.errors.find("the font of Arial, Regular is kept in " + base +
                                               "/cache/mapweave/font-answers\n") != std::string::npos);
    };
    std::string earlier;
    const auto expectKept = [&](const char* step) {
        const auto [drawn, keptWhenOff] = run(false);
        EXPECT_NE(drawn, earlier) << step;
        const auto [asked, keptAtFirst] = run(true);
        const auto [again, kept] = run(true);
        EXPECT_EQ(asked, drawn) << step;
        EXPECT_EQ(again, drawn) << step;
        EXPECT_FALSE(keptWhenOff || keptAtFirst) << step;
        EXPECT_TRUE(kept) << step;
        earlier = drawn;
    };
    configure("DejaVu Sans");
    expectKept("at first");
    configure("Liberation Serif");
    expectKept("with a configuration file changed");
    copy(u"LiberationSans-Regular.ttf");
    expectKept("with a font added");
    folder.Write(u"config/fontconfig/fonts.conf",
                 "<fontconfig><alias binding='same'><family>Arial</family><prefer>"
                 "<family>Liberation Serif</family></prefer></alias></fontconfig>");
    expectKept("with a missing file that it includes made");
    configurations = base + "/other";
    expectKept("with a variable changed");

    // a file of answers cut short is no file of them
    const String answers = folder.Path(u"cache/mapweave/font-answers");
    folder.Write(u"cache/mapweave/font-answers", ReadText(answers).substr(0, 100));
    const auto [drawn, kept] = run(true);
    EXPECT_EQ(drawn, earlier);
    EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace test
