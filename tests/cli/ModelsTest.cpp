#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>

#include "cli/TriangleGlb.h"
#include "platform/json/JsonValues.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

using namespace test;
using testing::HasSubstr;

namespace {

TEST(ModelCommands, TheExampleIsExportedAndDescribed) {
    const Folder folder;
    const String glb = folder.Path(u"m.glb"), description = folder.Path(u"m.json");
    const ProgramResult run =
        RunProgram({u"glb", SourcePath(u"examples/beacon_far.obj"), SourcePath(u"examples/beacon.obj"),
                    u"--out", glb, u"--option", u"glTFAlphaMode=1", u"--option", u"glTFMetallicFactor=0.5",
                    u"--option", u"glTFDisableTextures=false"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(ReadText(glb),
                testing::AllOf(HasSubstr(R"("alphaMode":"MASK")"), HasSubstr(R"("metallicFactor":0.5)")));

    ASSERT_EQ(RunProgram({u"describe", glb, u"--out", description}).status, 0);
    EXPECT_TRUE(Matches(json::ParseObject(ReadText(description)), R"({"textureDefinitions": {"0": {}},
        "model": {"name": "beacon", "geometries": [{}, {}], "mbb": [-1, -1, 0, 1, 1, 7.5]}})"));
}

TEST(ModelCommands, PicturesPastTheBudgetOfAllPicturesAreLeftOutAndReported) {
    using namespace std::string_literals;
    // 35 bytes of a GIF whose screen claims 11,585 pixels square, and one of two pixels square.
    const std::string screen = "\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;"s;
    const Folder folder;
    const String out = folder.Path(u"m.glb");
    for (const auto& [gif, leftOut] :
         {std::pair{"GIF89aA-A-"s + screen, true}, {"GIF89a\2\0\2\0"s + screen, false}}) {
        // Two textures, each of which the budget refuses, and neither is taken for a file that cannot be
        // read.
        folder.Write(u"t.gif", gif);
        folder.Write(u"u.gif", gif);
        folder.Write(u"m.mtl", "newmtl t\nmap_Kd t.gif\nnewmtl u\nmap_Kd u.gif\n");
        const String model = folder.Write(u"m.obj",
                                          "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                          "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
                                          "usemtl t\nf 1/1 2/2 3/3\nusemtl u\nf 2/2 4/4 3/3\n");
        const ProgramResult run = RunProgram({u"glb", model, u"--out", out});
        EXPECT_EQ(run.status, 0);
        const std::string unread =
            "warning: " + ToUtf8(model) +
            ": some pictures were not read, since together they pass the budget of one command\n";
        EXPECT_EQ(run.errors, leftOut ? unread : "");
        EXPECT_EQ(ReadText(out).find("\"images\"") == std::string::npos, leftOut);

        // Any command says so, here of the colours that a picture marker takes from its picture.
        const String symbol = folder.Write(
            u"s.json", R"({"$class": "PictureMarkerSymbol", "Picture": {"$class": "Picture", "Content": ")" +
                           EncodeBase64(AsBytes(gif)) + "\"}}");
        const ProgramResult object = RunProgram({u"object", symbol, u"--out", folder.Path(u"s.out")});
        EXPECT_EQ(object.status, 0);
        EXPECT_EQ(object.errors.find("some pictures were not read") != std::string::npos, leftOut);
    }
}

TEST(ModelCommands, FailuresNameTheInputAndLeaveTheOutput) {
    const Folder folder;
    const String out = folder.Write(u"out", "earlier"), empty = folder.Write(u"empty.obj", "v 0 0 0");
    for (const auto& [command, input] : {std::pair<String, String>{u"glb", empty},
                                         {u"glb", folder.Path(u"none.obj")},
                                         {u"describe", empty}}) {
        const ProgramResult run = RunProgram({command, input, u"--out", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.errors, HasSubstr(ToUtf8(input)));
    }
    for (const String option : {u"Colour=red", u"glTFAlphaMode", u"glTFAlphaMode=mask", u"glTFJSONExtras={"})
        EXPECT_EQ(RunProgram({u"glb", SourcePath(u"examples/beacon.obj"), u"--out", out, u"--option", option})
                      .status,
                  2);
    EXPECT_EQ(ReadText(out), "earlier");
}

// A primitive that cannot be read is said to be left out, and a model of no other fails without a
// description.
TEST(ModelCommands, DescribeSaysWhichPrimitivesItLeftOut) {
    const Folder folder;
    const std::string good = R"({"attributes": {"POSITION": 0}})";
    const std::string unreadable = R"({"attributes": {"POSITION": 2}})";
    const std::string pastPositions = R"({"attributes": {"POSITION": 0}, "indices": 1})";
    const struct {
        std::string primitives;
        std::string warning;
        bool described;
    } cases[] = {
        {unreadable, "1 primitive whose positions cannot be read left out", false},
        {pastPositions, "1 primitive whose indices reach past the positions left out", false},
        {pastPositions + ", " + good + ", " + pastPositions,
         "2 primitives whose indices reach past the positions left out", true},
    };
    for (const auto& [primitives, warning, described] : cases) {
        const String glb = folder.Write(u"m.glb", TriangleGlb(primitives));
        const String out = folder.Write(u"m.json", "earlier");
        const ProgramResult run = RunProgram({u"describe", glb, u"--out", out});
        const std::string said = "warning: " + ToUtf8(glb) + ": " + warning + "\n";
        if (described) {
            EXPECT_EQ(run.status, 0) << primitives;
            EXPECT_EQ(run.errors, said);
            EXPECT_TRUE(Matches(json::ParseObject(ReadText(out)),
                                R"({"model": {"geometries": [{}], "mbb": [0, 0, 0, 1, 0, 1]}})"));
        } else {
            EXPECT_EQ(run.status, 1) << primitives;
            EXPECT_EQ(run.errors,
                      said + "mapweave: " + ToUtf8(glb) + ": no primitive of the model gives triangles\n");
            EXPECT_EQ(ReadText(out), "earlier");
        }
    }
}

// What the library found of the models before one failed is still said, before the reason of the failure.
TEST(ModelCommands, AFailureKeepsTheWarningsOfTheModelsBeforeIt) {
    const Folder folder;
    const String unlit = folder.Write(u"a.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const String empty = folder.Write(u"b.obj", "v 0 0 0");
    const ProgramResult run = RunProgram({u"glb", unlit, empty, u"--out", folder.Path(u"m.glb")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "warning: the materials of \"gone.mtl\" that a.obj names are left out: there is no such file\n"
              "mapweave: " +
                  ToUtf8(unlit) + ", " + ToUtf8(empty) +
                  ": a model is malformed, has no triangles, or has strips or fans\n");
}

// A model is read as OBJ by the end of its name, and as a multipatch in its JSON form otherwise, so the
// reason why one cannot be read lies in its name as much as in its content.
TEST(ModelCommands, AModelNotNamedAsOneSaysHowItWasRead) {
    const Folder folder;
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string read =
        ": the name does not end in .obj, so the file is read as a multipatch in its JSON form";
    const std::string triangle =
        R"({"$class": "MultiPatch", "Points": [0,0,0, 0,1,0, 1,0,0], "Parts": [{"$class": "MultiPatchPart",
        "Kind": 6}]})";
    const struct {
        String name;
        std::string content;
        std::string reason;  // none when it is read
    } cases[] = {
        {u"beacon", obj,
         read + ": not JSON: parse error at line 1, column 1: syntax error while parsing value"},
        {u"beacon.stl", obj,
         read + ": not JSON: parse error at line 1, column 1: syntax error while parsing value"},
        {u"beacon.OBJ", obj, ""},
        {u"point.json", R"({"$class": "Point"})", read + ", which it does not hold"},
        {u"odd.json", R"({"$class": "MultiPatch", "Pints": []})",
         read + ": $.Pints: MultiPatch has no such property"},
        {u"triangle", triangle, ""},
        {u"strip.json", R"({"$class": "MultiPatch", "Points": [0,0,0, 0,1,0, 1,0,0], "Parts": [{"$class":
        "MultiPatchPart", "Kind": 0}]})",
         ": a model is malformed, has no triangles, or has strips or fans"},
    };
    for (const auto& [name, content, reason] : cases) {
        const String model = folder.Write(name, content), out = folder.Path(u"m.glb");
        const ProgramResult run = RunProgram({u"glb", model, u"--out", out});
        EXPECT_EQ(run.status, reason.empty() ? 0 : 1) << ToUtf8(name) << run.errors;
        if (!reason.empty()) {
            EXPECT_THAT(run.errors, testing::StartsWith("mapweave: " + ToUtf8(model) + reason));
        }
        EXPECT_EQ(std::ranges::count(run.errors, '\n'), reason.empty() ? 0 : 1) << run.errors;
        DeleteFileW(out);
    }
}

// The library would write a factor outside glTF's range as it is, and pass over a mode that it does not know.
TEST(ModelCommands, OptionsOutsideTheirRangesAreRefused) {
    const Folder folder;
    const String out = folder.Write(u"out", "earlier");
    const std::pair<String, const char*> refused[] = {
        {u"glTFMetallicFactor=7", "glTFMetallicFactor must be from 0 to 1, not 7"},
        {u"glTFRoughnessFactor=-0.5", "glTFRoughnessFactor must be from 0 to 1, not -0.5"},
        {u"glTFMetallicFactor=nan", "glTFMetallicFactor must be from 0 to 1, not nan"},
        {u"glTFAlphaMode=9", "glTFAlphaMode must be from 0 to 4, not 9"},
        {u"glTFAlphaMode=-1", "glTFAlphaMode must be from 0 to 4, not -1"},
        {u"glTFMaxNumberOfLODs=-2", "glTFMaxNumberOfLODs must be 0 or more, not -2"},
        // The members of the extras that the library reads, each of the wrong kind.
        {u"glTFJSONExtras={\"OLVAN_lod\": 1}", "glTFJSONExtras: OLVAN_lod must be a JSON object;"},
        {u"glTFJSONExtras={\"OLVAN_proxyEllipsoid\": [1, 2]}",
         "glTFJSONExtras: OLVAN_proxyEllipsoid must be a JSON object;"},
        {u"glTFJSONExtras={\"OLVAN_webstyleSymbol\": {\"name\": \"a\"}}",
         "glTFJSONExtras: OLVAN_webstyleSymbol must be a JSON object with the texts name and webstyle;"},
        {u"glTFJSONExtras={\"metallicFactor\": 2}",
         "glTFJSONExtras: metallicFactor must be a number from 0 to 1;"},
        {u"glTFJSONExtras={\"roughnessFactor\": \"0.5\"}",
         "glTFJSONExtras: roughnessFactor must be a number from 0 to 1;"},
        {u"glTFJSONExtras={\"alphaMode\": \"CLEAR\"}",
         "glTFJSONExtras: alphaMode must be OPAQUE, MASK or BLEND;"},
        {u"glTFJSONExtras={\"OLVAN_externalColorMixMode\": null}",
         "glTFJSONExtras: OLVAN_externalColorMixMode must be ignore, tint, multiply or replace;"},
        {u"glTFJSONExtras=[1]", "glTFJSONExtras cannot have the value [1]"},
    };
    for (const auto& [option, message] : refused) {
        const ProgramResult run =
            RunProgram({u"glb", SourcePath(u"examples/beacon.obj"), u"--out", out, u"--option", option});
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.errors, HasSubstr(message));
    }
    EXPECT_TRUE(ReadText(out) == "earlier");
    for (const String option :
         {u"glTFMetallicFactor=1", u"glTFRoughnessFactor=0", u"glTFAlphaMode=4", u"glTFMaxNumberOfLODs=0",
          u"glTFJSONExtras={\"OLVAN_lod\": {\"a\": 1}, \"metallicFactor\": 1, \"alphaMode\": \"blend\", "
          u"\"OLVAN_webstyleSymbol\": {\"name\": \"a\", \"webstyle\": \"b\"}, \"other\": 1}"}) {
        const ProgramResult run =
            RunProgram({u"glb", SourcePath(u"examples/beacon.obj"), u"--out", out, u"--option", option});
        EXPECT_EQ(run.status, 0) << ToUtf8(option) << run.errors;
    }
}

// The model converts without them, but the user has to know what is missing and why.
TEST(ModelCommands, TexturesThatCannotBeHadAreNamedWithTheReason) {
    const Folder folder;
    const std::string square = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
    folder.Write(u"model/m.mtl",
                 "newmtl a\nmap_Kd gone.png\nnewmtl b\nmap_Kd ../outside.png\nnewmtl c\n"
                 "map_Kd text.png\nnewmtl d\nmap_Kd pipe.png\nnewmtl e\nmap_Kd folder.png\n");
    folder.Write(u"outside.png", ReadText(SourcePath(u"examples/beacon.png")));
    folder.Write(u"model/text.png", "not a picture");
    // Neither would ever give a picture; a pipe might not even end.
    ASSERT_EQ(mkfifo(NativePath(folder.Path(u"model/pipe.png")).c_str(), 0600), 0);
    ASSERT_TRUE(CreateFolder(folder.Path(u"model/folder.png")));
    const String model = folder.Write(u"model/m.obj", "mtllib m.mtl\n" + square +
                                                          "usemtl a\nf 1/1 2/2 3/3\nusemtl b\nf 1/1 2/2 3/3\n"
                                                          "usemtl c\nf 1/1 2/2 3/3\nusemtl d\nf 1/1 2/2 3/3\n"
                                                          "usemtl e\nf 1/1 2/2 3/3\n");
    const ProgramResult run = RunProgram({u"glb", model, u"--out", folder.Path(u"m.glb")});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.errors,
                testing::AllOf(
                    HasSubstr("warning: the texture \"gone.png\" that m.mtl names is left out: there "
                              "is no such file\n"),
                    HasSubstr("warning: the texture \"../outside.png\" that m.mtl names is left out: it "
                              "lies outside the model's folder\n"),
                    HasSubstr("text.png\" is left out: it is no PNG or JPEG picture that can be read\n"),
                    HasSubstr("warning: the texture \"pipe.png\" that m.mtl names is left out: it is not a "
                              "regular file\n"),
                    HasSubstr("warning: the texture \"folder.png\" that m.mtl names is left out: it is a "
                              "folder, not a file\n")));
    EXPECT_EQ(std::ranges::count(run.errors, '\n'), 5) << run.errors;
    // Of models without texture points, each is named with the texture that it cannot place.
    const std::string untextured = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl c\nf 1 2 3\n";
    const ProgramResult two =
        RunProgram({u"glb", folder.Write(u"model/a.obj", untextured),
                    folder.Write(u"model/b.obj", untextured), u"--out", folder.Path(u"ab.glb")});
    EXPECT_EQ(two.status, 0) << two.errors;
    for (const char* name : {"a.obj", "b.obj"})
        EXPECT_THAT(two.errors,
                    HasSubstr("text.png\" is left out: " + std::string(name) + " gives no texture points\n"));
    const ProgramResult example =
        RunProgram({u"glb", SourcePath(u"examples/beacon.obj"), u"--out", folder.Path(u"b.glb")});
    EXPECT_EQ(example.errors, "");
}

// Without its material library a model loses every material and texture in it, which the user has to know.
TEST(ModelCommands, MaterialLibrariesThatCannotBeHadAreNamedWithTheReason) {
    const Folder folder;
    folder.Write(u"outside.mtl", "newmtl a\nKd 1 0 0\n");
    ASSERT_TRUE(CreateFolder(folder.Path(u"model")));
    ASSERT_EQ(mkfifo(NativePath(folder.Path(u"model/pipe.mtl")).c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"pipe.mtl",
         "warning: the materials of \"pipe.mtl\" that m.obj names are left out: it is not a regular file\n"},
        {"gone.mtl",
         "warning: the materials of \"gone.mtl\" that m.obj names are left out: there is no such "
         "file\n"},
        {"../outside.mtl",
         "warning: the materials of \"../outside.mtl\" that m.obj names are left out: it lies "
         "outside the model's folder\n"},
    };
    for (const auto& [library, message] : cases) {
        const String model = folder.Write(
            u"model/m.obj", "mtllib " + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
        const ProgramResult run = RunProgram({u"glb", model, u"--out", folder.Path(u"m.glb")});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, message);
    }
    // A file of the same name beside the model stands in for one outside its folder.
    folder.Write(u"model/outside.mtl", "newmtl a\nKd 1 0 0\n");
    EXPECT_EQ(RunProgram({u"glb", folder.Path(u"model/m.obj"), u"--out", folder.Path(u"m.glb")}).errors, "");
}

// A corner on the line between its neighbours is left out only where nothing but its position goes with it:
// a texture point or a normal of its own, or a vertex that another face meets, by its number or at its place,
// keeps it.
TEST(ModelCommands, CornersOnALineStayWhereTheyCarryMoreThanTheirPosition) {
    const Folder folder;
    const std::string square = "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\n";
    const std::string textured = "vt 0 0\nvt 0.9 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0\n";
    const struct {
        std::string model;
        size_t points;  // three for each triangle
    } cases[] = {
        {square + textured + "f 1/1 2/2 3/3 4/4 5/5\n", 9},
        {square + textured + "f 1/1 2/6 3/3 4/4 5/5\n", 6},
        {square + "vn 0 0 1\nvn 0 1 0\nf 1//1 2//2 3//1 4//1 5//1\n", 9},
        {square + "f 1 2 3 4 5\n", 6},
        {square + "f 1 2 2 3 4 5\n", 6},
        {square + "v 1 -1 0\nf 1 2 3 4 5\nf 1 6 2\n", 12},
        // The neighbour names the same point by a vertex of its own.
        {square + "v 1 -1 0\nv 1 0 0\nf 1 2 3 4 5\nf 1 6 7\n", 12},
        {square + "v 1 -1 0\nv 1 0 0\nf -7 -6 -5 -4 -3\nf -7 -2 -1\n", 12},
    };
    for (const auto& [model, points] : cases) {
        const String glb = folder.Path(u"m.glb");
        ASSERT_EQ(RunProgram({u"glb", folder.Write(u"m.obj", model), u"--out", glb}).status, 0) << model;
        const std::string written = ReadText(glb);
        const size_t count = written.find(R"("count":)");
        ASSERT_NE(count, std::string::npos) << model;
        EXPECT_EQ(std::stoul(written.substr(count + 8)), points) << model;
    }
    // A face of more corners than three that all lie on one line, or that goes back over its edges, has no
    // area, and is named as left out.
    const ProgramResult flat =
        RunProgram({u"glb", folder.Write(u"flat.obj", square + "f 1 2 3 2\nf 1 1 1 1\nf 1 4 5 4\nf 1 4 5\n"),
                    u"--out", folder.Path(u"m.glb")});
    EXPECT_EQ(flat.status, 0);
    for (const char* face : {"1", "2", "3"}) {
        EXPECT_THAT(flat.errors, HasSubstr("warning: face " + std::string(face) +
                                           " of flat.obj, of 4 corners, is left out: it encloses no area\n"));
    }
}

// A point of a vertex line, written so that it reads back as the same number.
std::string VertexLine(double x, double y) {
    char line[64];
    std::snprintf(line, sizeof line, "v %.17g %.17g 0\n", x, y);
    return line;
}

// A comb of so many teeth, one face of 4 corners a tooth and 2 more, its corners counter-clockwise about +Z,
// turned by the given angle: with its teeth upright, each cut of the tessellator walks a loop of nearly all
// its corners, which a turn one way leaves and the other way keeps.
std::string Comb(int teeth, double turn) {
    std::vector<std::pair<double, double>> corners{{0, -1}};
    for (int tooth = 0; tooth < teeth; ++tooth)
        corners.insert(corners.end(),
                       {{2 * tooth, 0}, {2 * tooth, 10}, {2 * tooth + 1, 10}, {2 * tooth + 1, 1}});
    corners.emplace_back(2 * teeth, -1);
    std::string model, face = "f";
    for (size_t i = corners.size(); i-- > 0;) {
        const auto [x, y] = corners[i];
        model += VertexLine(x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn));
        face += " " + std::to_string(corners.size() - i);
    }
    return model + face + "\n";
}

// A star of so many corners, each at a random distance from its centre.
std::string Star(int corners) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> radius(0.5, 1);
    std::string model, face = "f";
    for (int i = 0; i < corners; ++i) {
        const double r = radius(random), angle = 2 * std::numbers::pi * i / corners;
        model += VertexLine(r * std::cos(angle), r * std::sin(angle));
        face += " " + std::to_string(i + 1);
    }
    return model + face + "\n";
}

// The points of a GLB's first accessor: three for each triangle.
size_t FirstCount(const String& glb) {
    const std::string written = ReadText(glb);
    const size_t count = written.find(R"("count":)");
    return count == std::string::npos ? 0 : std::stoul(written.substr(count + 8));
}

// Faces of many corners that the tessellator cuts quickly are cut, whatever a scan across them would meet.
TEST(ModelCommands, LargeFacesThatCostLittleToCutAreCut) {
    const Folder folder;
    const struct {
        const char16_t* name;
        std::string model;
        size_t corners;
    } cases[] = {
        {u"turned.obj", Comb(5'000, 0.01), 20'002},
        {u"star.obj", Star(20'000), 20'000},
    };
    for (const auto& [name, model, corners] : cases) {
        const String glb = folder.Path(u"m.glb");
        const ProgramResult run = RunProgram({u"glb", folder.Write(name, model), u"--out", glb});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(FirstCount(glb), 3 * (corners - 2)) << ToUtf8(name);
    }
}

// A face that would take the square of its size to cut is named as left out, with the rest written; a
// model of nothing else is refused.
TEST(ModelCommands, CostlyFacesAreLeftOutWithAWarning) {
    const Folder folder;
    const std::string comb = Comb(5'000, 0);
    const std::string face = comb.substr(comb.rfind("f "));
    const String out = folder.Path(u"m.glb");
    const ProgramResult alone = RunProgram({u"glb", folder.Write(u"comb.obj", comb), u"--out", out});
    EXPECT_EQ(alone.status, 1);
    EXPECT_THAT(alone.errors, HasSubstr("every face would take too long to cut into triangles"));
    EXPECT_FALSE(FileExists(out));
    // Beside a model that converts, it is still the one that refuses the whole file, and only it is said to.
    const ProgramResult beside =
        RunProgram({u"glb", folder.Write(u"one.obj", "v 0 0 1\nv 1 0 1\nv 0 1 1\nf 1 2 3\n"),
                    folder.Path(u"comb.obj"), u"--out", out});
    EXPECT_EQ(beside.status, 1);
    EXPECT_THAT(beside.errors,
                testing::AllOf(HasSubstr("warning: face 1 of comb.obj, of 20002 corners, is left out"),
                               HasSubstr(": every face of one of the models would take too long to cut into "
                                         "triangles\n")));
    EXPECT_FALSE(FileExists(out));

    const ProgramResult run = RunProgram(
        {u"glb", folder.Write(u"both.obj", comb + "v 0 0 1\nv 1 0 1\nv 0 1 1\nf -3 -2 -1\n"), u"--out", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(
        run.errors,
        testing::AllOf(HasSubstr("warning: face 1 of both.obj, of 20002 corners, is left out: cutting "
                                 "it into triangles would take too long\n"),
                       HasSubstr("warning: " + ToUtf8(folder.Path(u"both.obj")) +
                                 ": faces that would take too long to cut into triangles were left out")));
    EXPECT_EQ(FirstCount(out), 3u);

    // Of many, the first few are named, and the rest counted; the faces that cost little still pass.
    std::string many = comb;
    for (int copy = 1; copy < 14; ++copy) many += face;
    const ProgramResult all = RunProgram(
        {u"glb", folder.Write(u"many.obj", many + "v 0 0 1\nv 1 0 1\nv 0 1 1\nf -3 -2 -1\n"), u"--out", out});
    EXPECT_EQ(all.status, 0);
    size_t named = 0;
    for (size_t at = 0; (at = all.errors.find("corners, is left out", at)) != std::string::npos; ++at)
        ++named;
    EXPECT_EQ(named, 10u) << all.errors;
    EXPECT_THAT(all.errors,
                HasSubstr("4 more faces of many.obj are left out: cutting them into triangles would "
                          "take too long\n"));
    EXPECT_EQ(FirstCount(out), 3u);
}

// So is a polygon of a multipatch, named by its first part, counted from 1, where only the model was named and a
// model of nothing else was said to be malformed.
TEST(ModelCommands, CostlyPolygonsOfAMultipatchAreLeftOutWithAWarning) {
    const Folder folder;
    // A comb whose corners run the way round in which each cut walks nearly all of them.
    std::string comb = "0,-1,0, 10000,-1,0, 10000,1,0";
    for (int tooth = 5'000; tooth-- > 0;) {
        const std::string x = std::to_string(2 * tooth), next = std::to_string(2 * tooth + 1);
        comb += ", " + next + ",1,0, " + next + ",10,0, " + x + ",10,0, " + x + ",0,0";
    }
    comb += ", 0,-1,0";
    const std::string ring = R"({"$class": "MultiPatchPart", "Kind": 5})";
    const std::string square = R"(, {"$class": "MultiPatchPart", "Kind": 5, "FirstPoint": 20004})";
    const auto model = [&](const std::string& points, const std::string& parts) {
        return R"({"$class": "MultiPatch", "Points": [)" + points + R"(], "Parts": [)" + parts + "]}";
    };
    const String out = folder.Path(u"m.glb");
    const ProgramResult alone =
        RunProgram({u"glb", folder.Write(u"comb.json", model(comb, ring)), u"--out", out});
    EXPECT_EQ(alone.status, 1);
    EXPECT_THAT(alone.errors,
                testing::AllOf(HasSubstr("warning: part 1 of comb.json, of 20004 corners, is left out: cutting it "
                                         "into triangles would take too long\n"),
                               HasSubstr("every face would take too long to cut into triangles")));
    EXPECT_FALSE(FileExists(out));

    const ProgramResult run = RunProgram(
        {u"glb", folder.Write(u"both.json", model(comb + ", 0,0,1, 0,2,1, 2,2,1, 2,0,1, 0,0,1", ring + square)),
         u"--out", out});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("warning: part 1 of both.json, of 20004 corners, is left out"));
    EXPECT_EQ(FirstCount(out), 6u);
}

// The models of one call share one budget: a face that converts alone is left out once a costlier model of the
// call has spent it, where each model had brought a budget of its own, so that a call of many models whose
// faces were all given up took the whole budget's time for each of them.
TEST(ModelCommands, TheModelsOfOneCallShareTheirBudget) {
    const Folder folder;
    const std::string triangle = "v 0 0 1\nv 1 0 1\nv 0 1 1\nf -3 -2 -1\n";
    // The larger file is read first.
    const String comb = folder.Write(u"comb.obj", "# " + std::string(1 << 20, 'x') + "\n" + Comb(5'000, 0) + triangle);
    const String star = folder.Write(u"star.obj", Star(20'000) + triangle);
    const String out = folder.Path(u"m.glb");
    const ProgramResult alone = RunProgram({u"glb", star, u"--out", out});
    EXPECT_EQ(alone.status, 0) << alone.errors;
    EXPECT_EQ(alone.errors, "");

    const ProgramResult both = RunProgram({u"glb", comb, star, u"--out", out});
    EXPECT_EQ(both.status, 0) << both.errors;
    EXPECT_THAT(both.errors,
                testing::AllOf(HasSubstr("warning: face 1 of comb.obj, of 20002 corners, is left out"),
                               HasSubstr("warning: face 1 of star.obj, of 20000 corners, is left out")));
}

}  // namespace
