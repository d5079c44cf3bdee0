/*
 * Checks how multipatch parts are cut into triangles, and what the converter tells about parts,
 * materials and textures afterwards. The Tessellate helper runs a multipatch through a new
 * converter and copies each part into flat arrays. Tests then compare vertex counts and signed
 * areas, which together show how rings were grouped and whether holes were cut out. Tests that
 * expect anything but S_OK call the converter themselves. Results stay in the converter until its
 * next Tessellate, so parts are read after that call.
 */
#include "com/Stream.h"
#include "model3d/Models.h"
#include "platform/geometry/Space.h"

namespace {

using namespace test;
using enum PatchKind;
using testing::ElementsAre;

// Runs clockwise seen from above, so its area counts as +100. The first point is repeated at the
// end to close the ring.
const string kSquare = "0,0,0, 0,10,0, 10,10,0, 10,0,0, 0,0,0";
// Runs the other way round: -4 when cut as a polygon of its own, and 4 less when it is a hole.
const string kHole = "4,4,0, 6,4,0, 6,6,0, 4,6,0, 4,4,0";
const string kSmallTriangle = "1,1,0, 3,1,0, 1,2,0, 1,1,0";
// Left open, unlike the rings above; tests that need it as a ring append the first point.
const string kTriangle = "0,0,0, 0,10,0, 10,0,0";

struct Part {
    PatchKind kind;
    int32_t material, tag;
    std::vector<double> positions, normals, texCoords;

    // Positive when the triangles run clockwise seen from above.
    double Area() const {
        const auto at = [&](size_t i) { return WKSPointZ{positions[i], positions[i + 1], positions[i + 2]}; };
        double area = 0;
        // Takes each nine numbers as one triangle, whatever the kind of the part, and ignores a
        // rest. A fan over kHole's five points therefore counts its first three alone, which gives
        // the -2 in the cases below.
        for (size_t i = 0; i + 8 < positions.size(); i += 9)
            area += ((at(i + 6) - at(i)) % (at(i + 3) - at(i))).Z / 2;
        return area;
    }
};

std::vector<double> Doubles(const Variant& value) {
    std::vector<double> numbers;
    // A variant without an array, as for missing normals, gives an empty vector.
    for (size_t i = 0; value.AsArray() && i < value.array->Count(); ++i)
        numbers.push_back(value.array->At(i).real);
    return numbers;
}

std::vector<Part> Tessellate(const string& multipatch, bool keepAllTexCoords = true) {
    const auto converter = NewConverter();
    EXPECT_EQ(converter->Tessellate(FromJson(multipatch), keepAllTexCoords), S_OK);
    // The count is taken after the call, as the parts exist only then.
    std::vector<Part> parts(converter->GetPartCount());
    for (int32_t i = 0; Part & part : parts) {
        Variant positions, normals, texCoords;
        converter->GetPartArrays(i++, positions.Put(), normals.Put(), texCoords.Put(), &part.kind,
                                 &part.material, &part.tag);
        std::tie(part.positions, part.normals, part.texCoords) =
            std::tuple(Doubles(positions), Doubles(normals), Doubles(texCoords));
    }
    return parts;
}

TEST(Tessellation, RingsAreGroupedIntoPolygons) {
    // A polygon with c corners and h holes gives c + 2h - 2 triangles: the square with one hole
    // has 8 + 2 - 2 = 8, or 24 vertices, and an area of 100 - 4. A Ring is a hole after a
    // FirstRing and a polygon of its own otherwise; an InnerRing needs an OuterRing. Fans, lists
    // and closed triangles without a hole are passed on as they are and come before the polygons
    // that are cut. Rings without area still give a part, with no vertices.
    const struct {
        std::vector<PartText> source;
        std::vector<std::pair<size_t, double>> verticesAndAreas;
    } cases[] = {
        {{}, {}},
        {{{OuterRing, kSquare}, {InnerRing, kHole}}, {{24, 96}}},
        {{{FirstRing, kSquare}, {Ring, kHole}, {OuterRing, kHole}}, {{24, 96}, {6, -4}}},
        {{{Ring, kSquare}, {Ring, kHole}, {InnerRing, kHole}}, {{6, 100}, {6, -4}}},
        {{{OuterRing, kSquare}, {FirstRing, kSmallTriangle}, {TriangleFan, kHole}},
         {{3, -1}, {5, -2}, {6, 100}}},
        {{{FirstRing, "0,0,0, 1,1,1, 2,2,2, 0,0,0"}, {OuterRing, "0,0,0, 1,1,1, 2,2,2"}}, {{0, 0}, {0, 0}}},
        {{{FirstRing, "0,0,0, 1,1,1, 2,2,2, 0,0,0"}, {Ring, "0,0,0, 1,1,1, 2,2,2"}}, {{0, 0}}},
        {{{OuterRing, kSquare}, {InnerRing, kSmallTriangle}, {InnerRing, kHole}}, {{39, 95}}},
        {{{OuterRing, "0,0,0, 0,20,0, 20,0,0, 0,0,0"}, {InnerRing, kHole}}, {{21, 196}}},
        {{{Ring, "0,0,0, 0,0,5000, 2,0,5000, 2,0,0, 0,0,0"}}, {{6, 0}}},
        // Parts that are no rings do not end a polygon.
        {{{OuterRing, kSquare}, {Triangles, kTriangle}, {InnerRing, "3,3,0, 7,3,0, 7,7,0, 3,7,0, 3,3,0"}},
         {{3, 50}, {24, 84}}},
        // A closed triangle keeps a hole of either kind, even past a part that is no ring.
        {{{FirstRing, kTriangle + ", 0,0,0"}, {Ring, "1,1,0, 1,2,0, 2,1,0, 1,1,0"}}, {{18, 49.5}}},
        {{{FirstRing, kTriangle + ", 0,0,0"}, {TriangleFan, kHole}, {Ring, "1,1,0, 1,2,0, 2,1,0, 1,1,0"}},
         {{5, -2}, {18, 49.5}}},
        {{{OuterRing, kSquare}, {FirstRing, kTriangle + ", 0,0,0"}, {Ring, kSmallTriangle}},
         {{6, 100}, {18, 49}}},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(MultiPatchText(source));
        std::vector<std::pair<size_t, double>> found;
        for (const Part& part : Tessellate(MultiPatchText(source)))
            found.emplace_back(part.positions.size() / 3, part.Area());
        // Compares order and exact values, so the areas have to come out without rounding.
        EXPECT_EQ(found, expected);
    }
}

// A polygon whose cutting would cost the square of its size is left out, and the rest are cut.
TEST(Tessellation, ACostlyPolygonIsLeftOut) {
    // Its corners run the way round in which each cut walks nearly all of them.
    string comb = "0,-1,0, 10000,-1,0, 10000,1,0";
    // Each of the 5000 teeth adds four corners, from the right end to the left. With the three
    // corners of the base that makes 20003, before the closing point.
    for (int tooth = 5'000; tooth-- > 0;) {
        const string x = std::to_string(2 * tooth), next = std::to_string(2 * tooth + 1);
        comb += ", " + next + ",1,0, " + next + ",10,0, " + x + ",10,0, " + x + ",0,0";
    }
    comb += ", 0,-1,0";
    const auto converter = NewConverter();
    // S_FALSE tells that something was left out, though the call did not fail. The helper above
    // expects S_OK and cannot be used here.
    EXPECT_EQ(
        converter->Tessellate(FromJson(MultiPatchText({{OuterRing, comb}, {OuterRing, kSquare}})), true),
        S_FALSE);
    ASSERT_EQ(converter->GetPartCount(), 1);
    Variant positions, normals, texCoords;
    PatchKind kind;
    int32_t material, tag;
    converter->GetPartArrays(0, positions.Put(), normals.Put(), texCoords.Put(), &kind, &material, &tag);
    // Just the square is left: two triangles of nine numbers.
    EXPECT_EQ(Doubles(positions).size(), 2u * 9);
}

// A ring whose corners lie within a hair of one line is cut as the tessellator's library cuts it, where the
// tessellator, built with its own checks, stopped the whole process at one of them.
TEST(Tessellation, ARingOfCornersNearlyOnOneLineIsCut) {
    // The corners lie on y = x / 2 but for rounding, and the path runs back and forth along that
    // line.
    const string ring =
        "0.296237251461399,0.14811862573069978,0, 0.09840665733333233,0.04920332866666624,0, "
        "0.6375510945337906,0.31877554726689444,0, 0.09828509500144988,0.049142547500724984,0, "
        "0.8526586434995764,0.426329321749789,0, 0.23108715298144433,0.11554357649072168,0, "
        "0.5875791416802912,0.2937895708401466,0, 0.37840655377730653,0.18920327688865335,0, "
        "0.16779442301744638,0.0838972115087233,0, 0.6158431112870721,0.3079215556435354,0, "
        "0.8426263112018613,0.4213131556009299,0, 0.296237251461399,0.14811862573069978,0";
    // The area can only be rounding noise. No parts at all would pass as well; what counts is that
    // the call returns.
    for (const Part& part : Tessellate(MultiPatchText({{Ring, ring}}))) EXPECT_LT(std::abs(part.Area()), 1e-12);
}

TEST(Tessellation, ACrossingBlendsNormalsAndTexturePoints) {
    // The ring crosses itself at 1,1, where no corner lies, so the cut has to make a new vertex.
    // Normals equal the positions and texture points are half of them, which lets a blended value
    // be checked against the position itself.
    const Part part =
        Tessellate(MultiPatchText(
                       {{Ring, "0,0,0, 2,2,0, 2,0,0, 0,2,0", R"(, "Material": 3, "Tag": 7)"}},
                       R"(, "Normals": [0,0,0, 2,2,0, 2,0,0, 0,2,0], "TexturePoints": [0,0, 1,1, 1,0, 0,1])"))
            .at(0);
    EXPECT_EQ(std::tuple(part.kind, part.material, part.tag), std::tuple(Triangles, 3, 7));
    // Both triangles meet in the new vertex, so x = 1 and y = 1 each appear twice.
    EXPECT_EQ(std::ranges::count(part.positions, 1), 4);
    EXPECT_EQ(part.normals, part.positions);
    ASSERT_EQ(part.texCoords.size(), 12u);
    // i / 2 is the vertex and i % 2 picks x or y: i = 5 is the y of vertex 2, at positions[7].
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(part.texCoords[i], part.positions[i / 2 * 3 + i % 2] / 2);
}

TEST(Tessellation, APointThatIsNoNumberTakesItsTexturePointAndItsTriangleAlong) {
    // The NaN stands in quotes because JSON has no number for it.
    const string points = R"(0,0,0, "NaN",0,0, 2,0,0, 3,0,0, 4,1,0, 5,0,0)";
    const string texturePoints = R"(, "TexturePoints": [0,0, 1,1, 2,2, 3,3, 4,4, 5,5])";
    // A strip loses just the bad point and closes up around it; its texture point 1,1 has to go
    // too, or the later ones would shift by one vertex.
    EXPECT_THAT(Tessellate(MultiPatchText({{TriangleStrip, points}}, texturePoints)).at(0).texCoords,
                ElementsAre(0, 0, 2, 2, 3, 3, 4, 4, 5, 5));
    // In a list of triangles each three points belong together, so the whole first triangle goes.
    // Dropping one point would regroup all that follow.
    const Part list = Tessellate(MultiPatchText({{Triangles, points}}, texturePoints)).at(0);
    EXPECT_THAT(list.positions, ElementsAre(3, 0, 0, 4, 1, 0, 5, 0, 0));
    EXPECT_THAT(list.texCoords, ElementsAre(3, 3, 4, 4, 5, 5));
    EXPECT_THAT(Tessellate(MultiPatchText({{Triangles, points}}, texturePoints), false).at(0).texCoords,
                ElementsAre());
}

TEST(Tessellation, PartsAndMaterialsAreReadAfterwards) {
    const auto converter = NewConverter();
    int32_t count = 0, width = 0;
    // These two must come before the first Tessellate, while there is nothing to read.
    EXPECT_EQ(converter->GetPartCount(&count), E_FAIL);
    EXPECT_EQ(converter->GetTextureInfo(0, &width, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(converter->Tessellate(nullptr, true), E_POINTER);

    converter->Tessellate(
        FromJson(MultiPatchText(
            {{Ring, kSquare}},
            Materials({R"(, "Transparency": 0.6)", R"(, "Transparency": 0.2)" + PixelTexture("AAEC")}))),
        true);
    // Out values that are not wanted may be null.
    EXPECT_EQ(converter->GetPartInfo(0, nullptr, &count, nullptr), S_OK);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(converter->GetPartInfo(1, nullptr, &count, nullptr), E_INVALIDARG);
    // Starts at -1, which no expected value equals, so a value left unwritten would be noticed.
    double opacities[2] = {-1, -1};
    for (int32_t i : {0, 1}) converter->GetMaterial(i, nullptr, nullptr, nullptr, &opacities[i], nullptr);
    EXPECT_THAT(opacities, ElementsAre(0, 49));
    EXPECT_EQ(converter->GetMaterial(2, nullptr, nullptr, nullptr, opacities, nullptr), E_INVALIDARG);
    EXPECT_EQ(converter->GetTextureInfo(1, &width, nullptr, &count), S_OK);
    EXPECT_EQ(std::pair(width, count), std::pair(1, 3));

    EXPECT_EQ(converter->Tessellate(Create<PropertySet>(), true), E_INVALIDARG);
    // The refused call also drops the earlier result: the count is 0 and no longer 1.
    EXPECT_EQ(converter->GetPartCount(), 0);
}

TEST(Tessellation, ATextureStreamOutlivesItsMultipatch) {
    // Declared outside the loop, so the streams outlive the multipatch and the converter, which
    // are both released at the end of each round. A stream that merely pointed into them would
    // break when it is read below.
    std::vector<Ref<IStream>> streams(2);
    for (int32_t material : {0, 1}) {
        const auto multipatch =
            FromJson(MultiPatchText({}, Materials({R"(, "Red": 0.5, "Green": 0.25)", PixelTexture("AAEC")})));
        int32_t width = 0, height = 0, bytesPerPixel = 0, size = 0;
        // Starts as true, so the expected 0 shows that the call wrote it.
        VARIANT_BOOL hasAlpha = VARIANT_TRUE;
        const auto converter = NewConverter();
        EXPECT_EQ(converter->GetTextureStream(multipatch, material, nullptr, &height, &bytesPerPixel, &size,
                                              &hasAlpha, streams[material].Put()),
                  E_POINTER);
        EXPECT_EQ(converter->GetTextureStream(multipatch, material, &width, &height, &bytesPerPixel, &size,
                                              &hasAlpha, streams[material].Put()),
                  S_OK);
        // Material 0 has no texture and gives one pixel of 4 bytes made from its colour; material
        // 1 gives its 3 bytes as they are. Hence 4 - material.
        EXPECT_EQ(std::tuple(width, height, bytesPerPixel, size, hasAlpha),
                  std::tuple(1, 1, 4 - material, 4 - material, 0));
    }
    Bytes color, texture;
    ReadWholeStream(streams[0], color);
    ReadWholeStream(streams[1], texture);
    // The bytes run blue, green, red, alpha. Green is 0.25 * 255 = 63.75, cut to 63, and red is
    // 127.5, cut to 127. Blue is not given and counts as full.
    EXPECT_THAT(color, ElementsAre(255, 63, 127, 255));
    EXPECT_THAT(texture, ElementsAre(0, 1, 2));
}

}  // namespace
