/*
 * Checks the export of OBJ and JSON models into one GLB, and the split of such a GLB into a file
 * for each level. Tests write small sources into the fixture's folder, export them to its target,
 * then read the target back and match its JSON and its binary data. Each export to the target
 * replaces the one before, so a test that needs an earlier result keeps it in memory. Expected
 * numbers follow from the turn of x, y, z to x, z, -y.
 */
#include <numbers>
#include <sstream>

#include "model3d/Models.h"
#include "platform/geometry/Space.h"
#include "platform/imaging/Codecs.h"

namespace {

using namespace test;
using enum PatchKind;
using std::numbers::pi;
using testing::ElementsAre;

// Three points as they stand in the text of a patch, without outer brackets, so that tests can
// paste them into a part.
const string kTriangle = "1,2,3, 4,5,6, 7,8,9";

// Gives each test its own folder, so files of one test cannot be met by another.
class GlbExport : public testing::Test {
protected:
    // Demands S_OK, so a test that expects S_FALSE or an error calls Export itself. A wrong result
    // is recorded without stopping the test, and the target is read all the same.
    GlbFile Exported(const std::vector<String>& paths, const Dictionary& options = {}) const {
        EXPECT_EQ(Export(paths, target, options), S_OK);
        return GlbFile(target);
    }

    // Red, green and blue glass; each file is larger than the next and has more faces.
    std::vector<String> Levels() const {
        std::vector<String> paths;
        // The names are out of alphabetical order, so a result sorted by name would show. The
        // faces of a file are all the same triangle: only their count and the length of the text
        // tell the levels apart.
        for (const auto& [name, color, faces] :
             {std::tuple<string, string, int>{"c", "1 0 0", 3}, {"a", "0 1 0", 2}, {"b", "0 0 1", 1}}) {
            folder.Write(FromUtf8(name + ".mtl"), "newmtl glass\nd 0.6\nKd " + color + "\n");
            string text = "mtllib " + name + ".mtl\nusemtl glass\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
            for (int i = 0; i < faces; ++i) text += "f 1 2 3\n";
            paths.push_back(folder.Write(FromUtf8(name + ".OBJ"), text));
        }
        return paths;
    }

    // Has to stay ahead of target, whose initializer asks it for a path; members are initialized
    // in the order of their declaration.
    const Folder folder;
    const String target = folder.Path(u"m.glb");
};

TEST_F(GlbExport, ATriangleIsTurnedToYUpAndReversed) {
    const String path = folder.Write(u"tri.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n");
    // The same path twice gives a single level: the binary data below holds one triangle.
    const GlbFile glb = Exported({path, path});
    // Point 7, 8, 9 becomes 7, 9, -8 and comes first, as a face without normals is written in
    // reverse order.
    EXPECT_EQ(glb.binary, Packed<float>({7, 9, -8, 4, 6, -5, 1, 3, -2}));
    EXPECT_TRUE(
        Matches(glb.json, R"({"asset": {"extras": {"OLVAN_type": "symbolResource", "OLVAN_version": "1.1"}},
        "accessors": [{"count": 3, "min": [1, 3, -8], "max": [7, 9, -2]}], "bufferViews": [{"byteStride": 12}],
        "buffers": [{"name": "multilod"}], "meshes": [{"name": "tri", "primitives": [{"attributes": {"NORMAL": null}}]}],
        "materials": [{"doubleSided": true, "alphaMode": null, "extras": {"OLVAN_externalColorMixMode": "tint"}}]})"));
    // The factor 0.1 is held as a float and written with the digits of a double, which gives these
    // decimals.
    EXPECT_THAT(ReadText(target), testing::HasSubstr(R"("metallicFactor":0.10000000149011612)"));
}

// The corners keep their order 1, 2, 3 here, since that way round already agrees with the normal.
TEST_F(GlbExport, ObjFacesKeepFacingTheirNormalsAndTheirPictureUpright) {
    folder.Write(u"maps/wall.png", AsChars(Png(3, 2, {200, 0, 0, 255})));
    folder.Write(u"m.mtl", "newmtl wall\nmap_Kd maps/wall.png\n");
    const GlbFile glb = Exported({folder.Write(u"m.obj",
                                               "mtllib m.mtl\nusemtl wall\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                               "vn 0 0 2\nvt 0 0\nvt 1 0.25\nf 1/1/1 2/2/1 3\n")});
    // Position and normal alternate for three corners, 18 floats, and the three texture points
    // follow. Normal 0, 0, 2 is brought to length one and turned to 0, 1, 0, which the third
    // corner gets too although it names none. Texture heights are flipped, 0.25 to 0.75, but a
    // corner without a texture point gets plain 0, 0.
    EXPECT_THAT(ByteReader(glb.binary).ReadArray<float>(24),
                ElementsAre(0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 1, 0, 0, 1, 1, 0.75, 0, 0));
    EXPECT_TRUE(Matches(
        glb.json, R"({"images": [{"name": "image_0.jpg", "mimeType": "image/jpeg"}], "samplers": [{}]})"));
    // The picture starts after 24 floats of 4 bytes, at byte 96. Its width of 3 comes out as 2.
    EXPECT_EQ(imaging::DecodeJpeg(ByteView(glb.binary).subspan(96)).value().width, 2);
}

// Red has only a face of two corners, so blue becomes material 0. Such a face is dropped without
// changing the result from S_OK, as the last one of blue shows.
TEST_F(GlbExport, AMaterialWhoseFacesGiveNoTriangleAddsNothing) {
    folder.Write(u"m.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    const GlbFile glb = Exported({folder.Write(
        u"m.obj",
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2\nusemtl blue\nf 1 2 3\nf 3 2\n")});
    EXPECT_TRUE(Matches(glb.json, R"({"meshes": [{"primitives": [{"material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}]})"));
}

TEST_F(GlbExport, PolygonFacesAreCutIntoTrianglesInTheirOwnPlane) {
    // Points of the plane z = x / 2 + y / 4, whose areas are sqrt(21) / 4 times those beneath them.
    const auto face = [&](const std::vector<std::pair<double, double>>& corners) {
        std::ostringstream text;
        // Seventeen digits bring each double back exactly; fewer would move corners out of the
        // common plane.
        text.precision(17);
        for (const auto& [x, y] : corners) text << "v " << x << " " << y << " " << x / 2 + y / 4 << "\n";
        text << "f";
        for (size_t i = 1; i <= corners.size(); ++i) text << " " << i;
        return text.str() + "\n";
    };
    // A comb about the origin, and a star beside it: where the corners lie must not matter.
    std::vector<std::pair<double, double>> comb = {{-40, -3}, {40, -3}};
    // Teeth run from right to left because the base runs from left to right, which closes the
    // outline without a crossing. Tooth 39 has x = 38 and adds 40, 2 then 39, 2 then 39, -2 then
    // 38, -2.
    for (int tooth = 39; tooth >= 0; --tooth) {
        const double x = 2 * tooth - 40;
        comb.insert(comb.end(), {{x + 2, 2}, {x + 1, 2}, {x + 1, -2}, {x, -2}});
    }
    std::vector<std::pair<double, double>> round, star;
    for (int i = 0; i < 64'000; ++i) {
        const double angle = i * 2 * pi / 64'000;
        round.emplace_back(100 * std::cos(angle), 100 * std::sin(angle));
    }
    // Radii of 10 and 2 alternate, so every second corner points inwards. The centre at 30, 0
    // leaves the origin outside the star.
    for (int i = 0; i < 936; ++i) {
        const double radius = i % 2 ? 2 : 10, angle = i * 2 * pi / 936;
        star.emplace_back(30 + radius * std::cos(angle), radius * std::sin(angle));
    }
    // The comb is a base of 80 by 1 and 40 teeth of 1 by 4, 240 in all. For the round face and the
    // star the area is that of one wedge between neighbouring corners, times their number. The
    // last face crosses itself at 1, 1 and makes two triangles of area 1 that run opposite ways
    // round, so their areas have to be added without sign.
    const struct {
        std::vector<std::pair<double, double>> corners;
        double area;
    } cases[] = {
        {comb, 80 + 40 * 4},
        {round, 64'000 * 100 * 100 * std::sin(2 * pi / 64'000) / 2},
        {star, 936 * 2 * 10 * std::sin(2 * pi / 936) / 2},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2},
    };
    for (const auto& [corners, expected] : cases) {
        SCOPED_TRACE(corners.size());
        const GlbFile glb = Exported({folder.Write(u"face.obj", face(corners))});
        // These faces have neither normals nor texture points, so the binary data is positions
        // alone and nine floats make a triangle.
        const std::vector<float> points = ByteReader(glb.binary).ReadArray<float>(glb.binary.size() / 4);
        const auto at = [&](size_t i) { return WKSPointZ{points[i], points[i + 1], points[i + 2]}; };
        double area = 0;
        for (size_t i = 0; i + 8 < points.size(); i += 9)
            area += geometry::Norm((at(i + 3) - at(i)) % (at(i + 6) - at(i))) / 2;
        // The tolerance grows with the area, because the points were rounded to floats.
        EXPECT_NEAR(area, expected * std::sqrt(21) / 4, expected * 1e-5);
    }
}

// Corners that repeat the one before or lie on a line between their neighbours add nothing; faces whose
// cutting would cost the square of their size are left out, as is a whole model of them.
TEST_F(GlbExport, CostlyFacesAreLeftOutAndEmptyCornersDropped) {
    const auto face = [](const std::vector<std::pair<double, double>>& corners,
                         const std::vector<int>& order) {
        string text;
        for (const auto& [x, y] : corners)
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        text += "f";
        // Numbers in order count from 1, as OBJ files do.
        for (const int corner : order) text += " " + std::to_string(corner);
        return text + "\n";
    };
    std::vector<std::pair<double, double>> comb;
    std::vector<int> combOrder;
    // Four corners for each of 5,000 teeth and three that close the base make 20,003.
    for (int tooth = 0; tooth < 5'000; ++tooth)
        comb.insert(comb.end(),
                    {{2. * tooth, 0}, {2. * tooth, 10}, {2. * tooth + 1, 10}, {2. * tooth + 1, 1}});
    comb.insert(comb.end(), {{10'000, 1}, {10'000, -1}, {0, -1}});
    // Counter-clockwise, the way round in which each cut walks a loop of nearly all its corners.
    for (size_t i = comb.size(); i >= 1; --i) combOrder.push_back(int(i));
    std::vector<int> laps;
    // One face that runs round the same three corners more than 10,000 times.
    for (int i = 0; i < 31'000; ++i) laps.push_back(1 + i % 3);
    const std::vector<std::pair<double, double>> square = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};

    // Negative numbers count back from the latest vertex, so this text works after any number of
    // vertices before it.
    const string triangle = "v 0 0 5\nv 1 0 5\nv 0 1 5\nf -3 -2 -1\n";
    // A costly face alone fails with E_BOUNDS; beside a face that can be cut it only lowers the
    // result to S_FALSE. In the fourth case the repeats of 1 and 3 go, then corner 2 between 1 and
    // 3, and the square that is left gives two triangles. The last face runs to and fro on one
    // line and has no area at all.
    const struct {
        string text;
        HRESULT expected;
        size_t triangles;
    } cases[] = {
        {face(comb, combOrder), E_BOUNDS, 0},
        {face(comb, combOrder) + triangle, S_FALSE, 1},
        {face({{0, 0}, {1, 0}, {0, 1}}, laps), E_BOUNDS, 0},
        {face(square, {1, 1, 2, 3, 3, 4, 5, 1}), S_OK, 2},
        {face(square, {1, 2, 1, 2, 1, 2}), E_FAIL, 0},
    };
    int number = 0;
    for (const auto& [text, expected, triangles] : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        // A name of its own for each case, so that the check for a missing file does not find the
        // output of an earlier one.
        const String glbPath = folder.Path(u"face" + FromUtf8(std::to_string(++number)) + u".glb");
        EXPECT_EQ(Export({folder.Write(u"face.obj", text)}, glbPath), expected);
        // S_FALSE is a success code, so that case goes on to count its triangle.
        if (FAILED(expected)) {
            EXPECT_FALSE(FileExists(glbPath));
            continue;
        }
        const GlbFile glb(glbPath);
        EXPECT_EQ(glb.binary.size() / (9 * sizeof(float)), triangles);
    }
}

TEST_F(GlbExport, AnObjFileReadsNothingOutsideItsFolder) {
    const string picture(AsChars(Png(1, 1, {200, 0, 0, 255})));
    const string outside = ToUtf8(folder.Write(u"private.png", picture));
    folder.Write(u"private.mtl", "newmtl wall\nmap_Kd model/own.png\n");
    folder.Write(u"model/own.png", picture);
    // The model always lies in the folder model, beside own.png. Exported also demands S_OK, so a
    // library or picture that is not taken must not make the export fail.
    const auto isTextured = [&](const string& library, const string& texture) {
        folder.Write(u"model/m.mtl", "newmtl wall\nmap_Kd " + texture + "\n");
        const string faces = "\nusemtl wall\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n";
        return !Matches(Exported({folder.Write(u"model/m.obj", "mtllib " + library + faces)}).json,
                        R"({"images": null})");
    };
    // Of a full path that leads nowhere the file name is still looked up beside the model, where
    // own.png is found.
    EXPECT_TRUE(isTextured("m.mtl", R"(C:\elsewhere\own.png)"));
    // This picture does exist at its full path, but no file of that name lies beside the model.
    EXPECT_FALSE(isTextured("m.mtl", outside));
    EXPECT_FALSE(isTextured("m.mtl", "../private.png"));
    // The picture named by this library lies in the model's folder, yet the library itself does
    // not, so the material stays without a picture.
    EXPECT_FALSE(isTextured("../private.mtl", "own.png"));
}

TEST_F(GlbExport, EqualMaterialsAndPicturesAreSharedAndBadNumbersBecomeZero) {
    const auto part = [](int material) {
        return PartText{Triangles, kTriangle, R"(, "Material": )" + std::to_string(material)};
    };
    // Parts 0 and 1 have equal materials and share a primitive of 6 points; part 2 differs by its
    // red and keeps its own 3, but uses the same picture. Normal 0, -2, 0 becomes 0, 0, 1. The one
    // with NaN is read as 0, 0, 3 and becomes 0, 1, 0, and the one with Infinity ends as zeros.
    // That gives the bounds 0, 0, 0 and 0, 1, 1 below.
    const String path =
        folder.Write(u"m.json", MultiPatchText({part(0), part(1), part(2)},
                                               R"(, "Normals": [0,-2,0, "NaN",0,3, "Infinity",0,0],
           "TexturePoints": ["NaN",1, 0,0, 0,0, 0,0, 0,0, 0,0, 0,0, 0,0, 0,0])" +
                                                   Materials({PixelTexture("AAEC"), PixelTexture("AAEC"),
                                                              R"(, "Red": 0)" + PixelTexture("AAEC")})));
    EXPECT_TRUE(
        Matches(Exported({path}).json, R"({"images": [{"name": "image_0.png"}], "textures": [{"sampler": 0}],
        "materials": [{"alphaMode": "BLEND"}, {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "accessors": [{"count": 6}, {"min": [0, 0, 0], "max": [0, 1, 1]}, {"min": [0, 0], "max": [0, 1]}, {"count": 3}, {}, {}]})"));
    // Without pictures the texture points go too: four accessors remain, positions and normals for
    // each of the two primitives.
    EXPECT_TRUE(Matches(Exported({path}, {{u"glTFDisableTextures", true}}).json,
                        R"({"images": null, "samplers": null, "accessors": [{}, {}, {}, {}]})"));
}

TEST_F(GlbExport, EachLevelHasItsOwnColoursAndAlphaMode) {
    // Only the first level is a root of the scene; the others are reached through its list of ids.
    const std::vector<String> paths = Levels();
    EXPECT_TRUE(Matches(Exported(paths, {{u"glTFAlphaMode", 3}}).json,
                        R"({"extensionsUsed": ["MSFT_lod"], "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "c", "extensions": {"MSFT_lod": {"ids": [1, 2]}}}, {"name": "a"}, {"name": "b"}], "materials": [
        {"alphaMode": "BLEND", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 0.6]}},
        {"alphaMode": "MASK", "pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 0.6]}, "alphaCutoff": 0.1},
        {"alphaMode": "MASK", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 0.6]}}]})"));

    // A whole number 1 for the metallic factor leaves it at the default 0.1, while 0.5 is taken
    // and wins over the 1.5 in the extras. A limit on levels keeps the last ones, and extras that
    // are no valid JSON are ignored without an error. The alpha mode is matched in lower case and
    // written in upper case.
    const std::pair<Dictionary, string> cases[] = {
        {{{u"glTFAlphaMode", 4}}, R"("materials": [{}, {"alphaMode": "BLEND"}, {"alphaMode": "MASK"}])"},
        {{{u"glTFAlphaMode", 5}, {u"glTFMetallicFactor", 1}},
         R"("materials": [{}, {}, {"alphaMode": "BLEND", "pbrMetallicRoughness": {"metallicFactor": 0.1}}])"},
        {{{u"glTFMaxNumberOfLODs", 2}, {u"glTFJSONExtras", u"{"}},
         R"("nodes": [{"name": "a"}, {"name": "b"}])"},
        {{{u"glTFMaxNumberOfLODs", 1},
          {u"glTFMetallicFactor", 0.5},
          {u"glTFJSONExtras",
           uR"({"metallicFactor": 1.5,
              "roughnessFactor": 0, "alphaMode": "mask", "OLVAN_externalColorMixMode": "Replace", "OLVAN_lod": {"n": 1},
              "OLVAN_proxyEllipsoid": {"r": [2]}, "OLVAN_webstyleSymbol": {"name": "Elm", "webstyle": "Trees"}})"}},
         R"("asset": {"extras": {"OLVAN_webstyleSymbol": {"name": "Elm", "webstyle": "Trees"}}},
            "nodes": [{"extras": {"OLVAN_lod": {"n": 1}, "OLVAN_proxyEllipsoid": {"r": [2]}}}],
            "materials": [{"alphaMode": "MASK", "extras": {"OLVAN_externalColorMixMode": "Replace"},
                           "pbrMetallicRoughness": {"metallicFactor": 0.5, "roughnessFactor": 0}}])"},
    };
    for (const auto& [options, pattern] : cases)
        EXPECT_TRUE(Matches(Exported(paths, options).json, "{" + pattern + "}"));

    // The added signs are a comment to the reader and make the smallest model the largest file. It
    // then comes first among the nodes, but the root is still the level with more faces.
    const String padded = folder.Write(u"padded.obj", ReadText(paths[2]) + string(100, '#'));
    EXPECT_TRUE(Matches(
        Exported({paths[0], padded}).json,
        R"({"scenes": [{"nodes": [1]}], "nodes": [{"name": "padded"}, {"extensions": {"MSFT_lod": {"ids": [0]}}}]})"));
}

TEST_F(GlbExport, NothingIsWrittenForAModelThatCannotBeExported) {
    // Each bad file is exported together with a good one, so a single bad level has to fail the
    // whole export. The last two name vertices past the end and before the beginning of a list of
    // one.
    for (const String& path : {folder.Write(u"fan.json", MultiPatchText({{TriangleFan, kTriangle}})),
                               folder.Write(u"line.json", MultiPatchText({{Triangles, "0,0,0, 1,1,1"}})),
                               folder.Write(u"point.json", R"({"$class": "Point"})"),
                               folder.Write(u"beyond.obj", "v 0 0 0\nf 1 2 3\n"),
                               folder.Write(u"before.obj", "v 0 0 0\nf -9 -8 -7 -6 1\n")})
        EXPECT_EQ(Export({Levels()[0], path}, target), E_FAIL) << ToUtf8(path);
    EXPECT_EQ(Export({}, target), E_FAIL);
    EXPECT_EQ(Export({folder.Path(u"none.obj")}, target), STG_E_FILENOTFOUND);
    EXPECT_FALSE(FileExists(target));
}

TEST_F(GlbExport, LevelsAreSplitIntoFilesOnce) {
    // Read into memory before the split, which replaces the target by a file whose data lies
    // elsewhere.
    const GlbFile whole = Exported(Levels());
    const string original = ReadText(target);
    ASSERT_EQ(NewConverter()->WriteLODGLBFiles(target), S_OK);
    EXPECT_EQ(ReadText(folder.Path(u"m_original.glb")), original);
    EXPECT_TRUE(
        Matches(GlbFile(target).json, R"({"nodes": [{"extensions": {"MSFT_lod": {"ids": [1, 2]}}}, {}, {}],
        "buffers": [{"name": "m_lod_node_0_data"}, {}, {"uri": "m_lod_node_2_data.bin"}], "materials": [{}, {}, {}]})"));
    string levels;
    for (const TextView name : {u"m_lod_node_0_data.bin", u"m_lod_node_1_data.bin", u"m_lod_node_2_data.bin"})
        levels += ReadText(folder.Path(name));
    // The files of the levels, joined in order, are the binary data of the whole, with nothing
    // lost or added between them.
    EXPECT_EQ(levels, AsChars(whole.binary));

    // The target is whole again, but m_original.glb from the first split is still there, and that
    // alone must stop a second one.
    folder.Write(u"m.glb", original);
    EXPECT_EQ(NewConverter()->WriteLODGLBFiles(target), E_FAIL);
    DeleteFileW(folder.Path(u"m_original.glb"));
    DeleteFileW(folder.Path(u"m_lod_node_1_data.bin"));
    // A folder in place of the middle level's file makes writing it fail, after which the target
    // has to be unchanged and the temporary file gone.
    CreateFolder(folder.Path(u"m_lod_node_1_data.bin"));
    EXPECT_EQ(NewConverter()->WriteLODGLBFiles(target), E_FAIL);
    EXPECT_EQ(ReadText(target), original);
    EXPECT_FALSE(FileExists(folder.Path(u"m_tmp.glb")));
}

// The text in primitive starts inside the attributes and has to close their brace itself, so that
// it can add members of the primitive after it. The third view starts at 4294967290 and is 36
// long: in 32 bits that end would wrap round to 30 and seem to lie within the 72 bytes.
string LevelFile(const string& primitive, const string& images = "", const string& ids = "[0]") {
    const string vectors = R"("componentType": 5126, "type": "VEC3", "count": 3)";
    return Glb(
        R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "buffers": [{"byteLength": 72}],
        "bufferViews": [{"buffer": 0, "byteLength": 72, "byteStride": 24}, {"buffer": 0, "byteLength": 36},
                        {"buffer": 0, "byteLength": 36, "byteOffset": 4294967290}],
        "accessors": [{"bufferView": 0, )" +
            vectors + R"(}, {"bufferView": 1, )" + vectors + R"(}, {"bufferView": 2, )" + vectors + R"(}],
        "meshes": [{"primitives": [{"attributes": {)" +
            primitive + R"(}]}], "images": [)" + images + R"(],
        "nodes": [{"mesh": 0, "extensions": {"MSFT_lod": {"ids": )" +
            ids + "}}}]}",
        Bytes(72));
}

TEST_F(GlbExport, WhatCannotBeSplitIsRefusedBeforeAnythingIsWritten) {
    const string sound = R"("POSITION": 0, "NORMAL": 0})";
    // E_INVALIDARG stands for a file that can be read but not split, such as one with indices,
    // another mode or an image name that leads out of the folder. E_FAIL stands for damaged
    // content: a view past the end of its buffer, or a file cut short.
    const std::pair<string, HRESULT> cases[] = {
        {LevelFile(sound + R"(, "indices": 1)"), E_INVALIDARG},
        {LevelFile(sound + R"(, "mode": 5)"), E_INVALIDARG},
        {LevelFile(R"("POSITION": 0, "NORMAL": 1})"), E_INVALIDARG},
        {LevelFile(R"("POSITION": 1, "TEXCOORD_0": 0})"), E_INVALIDARG},
        {LevelFile(R"("POSITION": 2})"), E_FAIL},
        {LevelFile(sound, R"({"bufferView": 1, "name": "../a.png"})"), E_INVALIDARG},
        {LevelFile(sound, R"({"bufferView": 2, "name": "a.png"})"), E_FAIL},
        {LevelFile(sound, "", "[0.5]"), E_INVALIDARG},
        {LevelFile(sound, "", "[-1]"), E_INVALIDARG},
        {LevelFile(sound).substr(0, 100), E_FAIL},
    };
    for (const auto& [content, result] : cases) {
        EXPECT_EQ(NewConverter()->WriteLODGLBFiles(folder.Write(u"m.glb", content)), result) << content;
        // Not even the copy of the original may be there yet.
        EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(u"m.glb"));
    }

    // A.png differs from a.png only by case and so gets its index in its name. The name
    // original.glb would meet the copy of the original, and notes.txt a neighbour with other
    // content. The image with a uri keeps it and is not written.
    folder.Write(u"m.glb",
                 LevelFile(sound, R"({"bufferView": 1, "name": "a.png"}, {"bufferView": 0, "name": "A.png"},
        {"bufferView": 1, "name": "original.glb"}, {"uri": "own.png", "name": "own.png"},
        {"bufferView": 1, "name": "notes.txt"})"));
    const String neighbour = folder.Write(u"m_notes.txt", "keep");
    // The same 36 zero bytes that the first image holds, so the file can stand for it and the name
    // m_a.png is used without an index.
    folder.Write(u"m_a.png", string(36, '\0'));
    ASSERT_EQ(NewConverter()->WriteLODGLBFiles(target), S_OK);
    EXPECT_TRUE(Matches(GlbFile(target).json,
                        R"({"images": [{"uri": "m_a.png", "bufferView": null}, {"uri": "m_1_A.png"},
        {"uri": "m_2_original.glb"}, {"uri": "own.png"}, {"uri": "m_4_notes.txt"}]})"));
    EXPECT_EQ(ReadText(neighbour), "keep");
    EXPECT_EQ(FileSize(folder.Path(u"m_1_A.png")), 72u);
}

}  // namespace
