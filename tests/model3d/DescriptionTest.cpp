/*
 * Checks how a GLB becomes a JSON description of its model: axes, triangles, levels, materials,
 * pictures, notes and error codes. Model builds a whole file in memory around the members that a
 * test passes, which Mesh usually supplies; Describe converts it and parses the text, and
 * Positions gives a pattern to match the result against. The converter leaves notes that wait
 * until they are taken, a state that the tests share, so a test that compares notes takes the old
 * ones first.
 */
#include "model3d/Models.h"
#include "platform/imaging/Codecs.h"
#include "platform/json/JsonValues.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/meshes/DescriptionValues.h"
#include "platform/runtime/Blobs.h"

namespace {

using namespace test;

// Accessors: 0 four positions, 1 one normal, 2 four texture points, 3 the indices 0, 1, 3 as bytes, 4 an
// index beyond the positions, 5 positions beyond their view, 6 and 7 counts of 6000 and 5998 faces without a
// view, which are not read. Textures:
// 0 opaque red, 1 translucent blue, 2 given by its uri.
string Model(const string& members, const string& moreBuffers = {}) {
    // Twelve floats of positions and three of the normal fill bytes 0 to 59, which is why the
    // accessors below find the normal at 48 and the indices at 60. Adding a number here moves
    // those offsets and the view's length of 64.
    Bytes binary = Packed<float>({1, 2, 3, 4, 0, 0, 5, 0, 0, 6, 0, 0, /* normal */ 0, 0, 1});
    // Three indices read from byte 60 are 0, 1, 3; read from byte 61 they are 1, 3, 4, and 4 is
    // one past the last of the four positions.
    AppendBytes(binary, Packed<uint8_t>({0, 1, 3, 4}));
    string views = R"({"buffer": 0, "byteLength": 64})";
    for (const Bytes& png : {Png(2, 2, {100, 0, 0, 255}), Png(5, 5, {0, 0, 100, 128})}) {
        // The offset is the size before the picture is appended, so the view has to be written
        // ahead of the append.
        views += R"(, {"buffer": 0, "byteOffset": )" + std::to_string(binary.size()) + R"(, "byteLength": )" +
                 std::to_string(png.size()) + "}";
        AppendBytes(binary, png);
    }
    // Both arguments are pasted as they stand: members goes in without outer braces, and
    // moreBuffers has to begin with a comma because it follows the first buffer. Root 99 of the
    // scene names no node, so every conversion that succeeds also shows that such a root is passed
    // over.
    return Glb(R"({"asset": {"version": "2.0"}, "bufferViews": [)" + views + R"(], "accessors": [
        {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 4},
        {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 1, "byteOffset": 48},
        {"bufferView": 0, "componentType": 5126, "type": "VEC2", "count": 4},
        {"bufferView": 0, "componentType": 5121, "type": "SCALAR", "count": 3, "byteOffset": 60},
        {"bufferView": 0, "componentType": 5121, "type": "SCALAR", "count": 3, "byteOffset": 61},
        {"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 4294967295},
        {"componentType": 5126, "type": "VEC3", "count": 18000}, {"componentType": 5126, "type": "VEC3", "count": 17994}],
        "images": [{"bufferView": 1, "mimeType": "image/png"}, {"bufferView": 2, "mimeType": "image/png"},
                   {"uri": "a.png", "bufferView": 1, "mimeType": "image/png"}],
        "textures": [{"source": 0}, {"source": 1}, {"source": 2}], "scenes": [{"nodes": [0, 99]}],
        "buffers": [{"byteLength": )" +
                   std::to_string(binary.size()) + "}" + moreBuffers + "], " + members + "}",
               binary);
}

// Both arguments are comma-separated lists without brackets. The result has no outer braces, so a
// caller can go on after it with a comma and further members, such as materials.
string Mesh(const string& primitives, const string& nodes = R"({"mesh": 0})") {
    return R"("meshes": [{"primitives": [)" + primitives + R"(]}], "nodes": [)" + nodes + "]";
}

// Null when the conversion gives no text.
Ref<IJSONObject> Describe(const string& glb) {
    const auto text = NewConverter()->GetI3SModelStreamFromGLB(CreateBlob(AsBytes(glb)));
    return text ? json::ParseObject(AsChars(text->ExportToMemory())) : nullptr;
}

// The text in more lands inside vertexAttributes, right after the position member, so it brings
// its own leading comma.
string Positions(const string& values, const string& more = {}) {
    return R"({"model": {"geometries": [{"params": {"vertexAttributes": {"position": {"values": [)" + values +
           "]}" + more + "}}}]}}";
}

// The texts of the notes that wait, which are taken.
std::vector<std::string> Notes() {
    std::vector<std::string> texts;
    for (const auto& message : MappingErrorUtil::TakeErrorMessages()) texts.push_back(ToUtf8(message.text));
    return texts;
}

// Without indices the four positions are taken in threes: 0, 1, 2 make one triangle and the fourth
// is left over. The accessor of normals holds just one, for position 0.
const string kPlain = R"({"attributes": {"POSITION": 0, "NORMAL": 1}})";

// A point x, y, z becomes x, -z, y, so 1, 2, 3 turns into 1, -3, 2. Indices 0, 1, 3 come out as 3,
// 1, 0, which puts that point last. The one normal 0, 0, 1 becomes 0, -1, 0 and stays with its
// point, while the two points without a normal get zeros. Opacity 0.75 becomes transparency 0.25,
// and the texture points are dropped, as the material has no picture.
TEST(Description, AModelIsTurnedToZUpAndReversed) {
    const Folder folder;
    const string glb = Model(
        Mesh(
            R"({"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0})") +
        R"(, "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 0.6, 0.75]}}])");
    const auto description = NewConverter()->GetI3SModelFromGLBFile(folder.Write(u"m.glb", glb));
    ASSERT_TRUE(description);
    EXPECT_EQ(
        ToUtf8(description->ToJSONString()),
        R"({"materialDefinitions":{"0":{"type":"standard","params":{"diffuse":[0.2,0.4,0.6],"transparency":0.25}}},)"
        R"("textureDefinitions":{},"model":{"geometries":[{"type":"Embedded",)"
        R"("transformation":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],"params":{"topology":"PerAttributeArray","material":"0",)"
        R"("vertexAttributes":{"position":{"valueType":"Float32","valuesPerElement":3,)"
        R"("values":[6.0,0.0,0.0,4.0,0.0,0.0,1.0,-3.0,2.0]},"normal":{"valueType":"Float32","valuesPerElement":3,)"
        R"("values":[0.0,0.0,0.0,0.0,0.0,0.0,0.0,-1.0,0.0]}}}}],"name":"ModelFromglTFInZenth","pivotOffset":[0,0,0],)"
        R"("mbb":[1.0,-3.0,0.0,6.0,0.0,2.0]},"version":"1.1","authoringApp":"Velmora Zenth","authoringAppVersion":"1.0"})");
    // The stream entry has to give the same text as the file entry, down to the order of members.
    EXPECT_EQ(Describe(glb)->ToJSONString(), description->ToJSONString());
}

// In the fourth case 5, 0, 0 moves to 6, 0, 0 by the child's matrix, beside which its scale of 9
// counts for nothing. The parent's rotation makes that 0, 6, 0, its translation 10, 6, 0, and the
// turn to z up 10, 0, 6. The normal is divided by the scale of 2 and keeps its length of 0.5.
// Child 7 does not exist and is skipped. In the last case a scale of 0 has no inverse, so the
// normals become zeros.
TEST(Description, NodesMoveTheirMeshesAndChainsBecomeTriangles) {
    // The list of corners comes out reversed as a whole. The fan 0, 1, 2, 0, 2, 3 gives 3, 2, 0,
    // 2, 1, 0. The strip is 0, 1, 2, 2, 1, 3, its second triangle with two corners swapped to face
    // the same way, and gives 3, 1, 2, 2, 1, 0.
    const std::pair<string, string> cases[] = {
        {Mesh(R"({"attributes": {"POSITION": 0}, "mode": 6})"),
         Positions("6,0,0, 5,0,0, 1,-3,2,  5,0,0, 4,0,0, 1,-3,2")},
        {Mesh(R"({"attributes": {"POSITION": 0}, "mode": 5})"),
         Positions("6,0,0, 4,0,0, 5,0,0,  5,0,0, 4,0,0, 1,-3,2")},
        {Mesh(R"({"attributes": {"POSITION": 0, "TEXCOORD_0": 2}})"),
         Positions("5,0,0, 4,0,0, 1,-3,2", R"(, "uv0": {"values": [0,0, 3,4, 1,2]})")},
        {Mesh(
             kPlain,
             R"({"translation": [10, 0, 0], "rotation": [0.5, 0.5, 0.5, 0.5], "scale": [1, 1, 2], "children": [7, 1]},
                         {"mesh": 0, "matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1], "scale": [9, 9, 9]})"),
         Positions("10,0,6, 10,0,5, 16,-2,2", R"(, "normal": {"values": [0,0,0, 0,0,0, 0.5,0,0]})")},
        {Mesh(kPlain, R"({"mesh": 0, "scale": [1, 1, 0]})"),
         Positions("5,0,0, 4,0,0, 1,0,2", R"(, "normal": {"values": [0,0,0, 0,0,0, 0,0,0]})")},
    };
    for (const auto& [members, pattern] : cases)
        EXPECT_TRUE(Matches(Describe(Model(members)), pattern)) << members;
}

// Each primitive that gives no triangles is counted by its reason, and a model of no other has no description.
TEST(Description, PrimitivesWithoutTrianglesAreLeftOutAndSaid) {
    // In order: lines, an index past the positions, no positions at all, an accessor of indices
    // that does not exist, positions beyond their view, positions of two numbers each, and a
    // single position. The third, fifth and sixth share one reason, hence the count of 3 below.
    const string unread = R"({"attributes": {"POSITION": 0}, "mode": 1}, {"attributes": {"POSITION": 0}, "indices": 4},
        {"attributes": {"NORMAL": 0}}, {"attributes": {"POSITION": 0}, "indices": 99}, {"attributes": {"POSITION": 5}},
        {"attributes": {"POSITION": 2}}, {"attributes": {"POSITION": 1}})";
    // Takes what earlier tests left, which would otherwise be counted in the comparison below.
    Notes();
    Ref<IMemoryBlobStreamOutput> text;
    EXPECT_EQ(NewConverter()->GetI3SModelStreamFromGLB(CreateBlob(AsBytes(Model(Mesh(unread)))), text.Put()),
              i3sUtils::kNoGeometry);
    EXPECT_FALSE(text);
    const auto reasons = testing::ElementsAre(
        "1 primitive of points or lines left out", "3 primitives whose positions cannot be read left out",
        "1 primitive whose indices cannot be read left out",
        "1 primitive whose indices reach past the positions left out", "1 primitive with no whole triangle left out");
    EXPECT_THAT(Notes(), reasons);

    // One readable primitive is enough for a description, and the notes on the others stay the
    // same.
    EXPECT_TRUE(Matches(Describe(Model(Mesh(unread + ", " + kPlain))), Positions("5,0,0, 4,0,0, 1,-3,2")));
    EXPECT_THAT(Notes(), reasons);
}

// A level counts the faces that its primitives claim, read or not; each here has one more that is read.
TEST(Description, TheFirstLevelBelow6000FacesIsDescribed) {
    // Near claims 18000 / 3 + 1 = 6001 faces, middle 17994 / 3 + 1 = 5999 and far 1, so near and
    // middle lie on either side of the limit.
    const auto levels = [](const string& ids) {
        return Model(
            R"("meshes": [{"primitives": [{"attributes": {"POSITION": 6}}, )" + kPlain +
            R"(]}, {"primitives": [{"attributes": {"POSITION": 7}}, )" + kPlain + R"(]},
            {"primitives": [)" +
            kPlain + R"(]}], "nodes": [{"name": "near", "mesh": 0, "extensions": {"MSFT_lod": {"ids": )" +
            ids + R"(}}}, {"name": "far", "mesh": 2}, {"name": "middle", "mesh": 1}])");
    };
    // Middle is expected although far, which is also below the limit, stands before it in the ids.
    EXPECT_TRUE(Matches(Describe(levels("[1, 2]")), R"({"model": {"name": "middle"}})"));
    EXPECT_TRUE(Matches(Describe(levels("[1]")), R"({"model": {"name": "far", "geometries": [{}]}})"));
    // Id 7 names no node, so no other level is left and near is described in spite of its size.
    EXPECT_TRUE(Matches(Describe(levels("[7]")), R"({"model": {"name": "near"}})"));
    // Drops the notes on the primitives without a view, so that they do not reach a later test.
    Notes();
}

TEST(Description, PicturesAreSharedUnlessOtherFactorsAreBakedIn) {
    const auto glossy = [](const string& members) {
        return R"(, {"extensions": {"KHR_materials_pbrSpecularGlossiness": {)" + members + "}}}";
    };
    // Texture definitions are numbered as materials first need them, not by material. Material 0
    // has a picture given by its uri and gets none, 1 and 2 share definition 0, and 3 to 7 take
    // definitions 1 to 5.
    const string materials =
        R"(
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 2}}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "extras": {"OLVAN_externalColorMixMode": "ignore"}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "baseColorFactor": [0, 0, 0, 2]}},
        {"pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}, "alphaMode": "MASK"})" +
        glossy(R"("diffuseTexture": {"index": 1}, "specularFactor": [0.2, 0, 0])") +
        glossy(R"("diffuseTexture": {"index": 1}, "specularFactor": [0, 0.2, 0])") +
        glossy(R"("specularGlossinessTexture": {"index": 0}, "diffuseFactor": [0, 0.2, 0, 0.2])") +
        glossy(R"("diffuseTexture": {"index": 1}, "specularGlossinessTexture": {"index": 0})") +
        glossy(R"("diffuseFactor": [0.8, 0.8, 0.8, 1], "specularFactor": [0.5, 0.1, 0.1])");
    // Left open on purpose: the caller adds the material's number and the closing brace.
    const string textured = R"({"attributes": {"POSITION": 0, "TEXCOORD_0": 2}, "material": )";
    const auto description =
        Describe(Model(Mesh(textured + "0}, " + textured + "2}") + R"(, "materials": [)" + materials + "]"));
    // Material 2 keeps its factor outside the shared picture, its opacity of 2 held to 1, so
    // transparency is 0. Material 6 has its factors in the picture, so its diffuse is back at 1.
    // Material 8 has no picture: 0.8 + 0.5 is held to 1, and 0.8 + 0.1 gives 0.9. A null in the
    // pattern stands for a member that is absent.
    EXPECT_TRUE(Matches(description, R"({
        "materialDefinitions": {"1": {"params": {"externalColorMixMode": "ignore"}}, "2": {"params": {"transparency": 0}},
            "6": {"params": {"diffuse": [1, 1, 1], "transparency": 0}}, "8": {"params": {"diffuse": [1, 0.9, 0.9]}}},
        "textureDefinitions": {"0": {"encoding": "data:image/jpeg", "channels": "rgb", "alphaChannelUsage": "transparency"},
            "1": {"encoding": "data:image/png", "channels": "rgba", "alphaChannelUsage": "mask", "images": [{"size": 4}]}, "6": null},
        "model": {"geometries": [{"params": {"texture": null, "vertexAttributes": {"uv0": null}}},
                                 {"params": {"texture": "0", "vertexAttributes": {"uv0": {"valuesPerElement": 2}}}}]}})"));

    // A factor of 0.2 is 51 of 255. Definitions 2 and 3 add it as specular red or green to the
    // blue picture. Definition 4 adds diffuse green to the red specular picture and takes its
    // alpha from the opacity of 0.2. Definition 5 adds the red picture to the blue one, though
    // they differ in size.
    const std::pair<TextView, imaging::Pixel> baked[] = {{u"2", {51, 0, 100, 128}},
                                                         {u"3", {0, 51, 100, 128}},
                                                         {u"4", {100, 51, 0, 51}},
                                                         {u"5", {100, 0, 100, 128}}};
    for (const auto& [key, pixel] : baked) {
        const String data = description->GetObject(u"textureDefinitions")
                                ->GetObject(key)
                                ->GetArray(u"images")
                                ->GetObject(0)
                                ->GetString(u"data");
        EXPECT_EQ(imaging::Decode(DecodeBase64(ToUtf8(data)).value()).value().At(0, 0), pixel) << ToUtf8(key);
    }
}

TEST(Description, UnsoundFilesFail) {
    string doubling, points = R"({"attributes": {}})";
    // Each of the first 59 nodes names the next one twice, which makes 2^59 ways from the root to
    // the mesh, and each way would meet its 60 primitives. The converter has to give up instead of
    // walking them.
    for (int i = 1; i < 60; ++i) {
        doubling += R"({"children": [)" + std::to_string(i) + "," + std::to_string(i) + "]},";
        points += R"(, {"attributes": {}})";
    }
    const string sound = Model(Mesh(kPlain));
    // In order: a second buffer without data, a file cut before the header of its binary chunk,
    // one cut by its last byte, two nodes that are each other's child, the doubling nodes, a
    // required extension that is refused, and a colour mix mode that is no text.
    for (const string& glb : {
             Model(Mesh(kPlain), R"(, {"byteLength": 4})"),
             sound.substr(0, sound.find("BIN") - 4),
             sound.substr(0, sound.size() - 1),
             Model(Mesh(kPlain, R"({"children": [1]}, {"children": [0]})")),
             Model(Mesh(points, doubling + R"({"mesh": 0})")),
             Model(R"("extensionsRequired": ["KHR_draco_mesh_compression"])"),
             Model(R"("materials": [{"extras": {"OLVAN_externalColorMixMode": 1}}])"),
         }) {
        Ref<IMemoryBlobStreamOutput> text;
        EXPECT_EQ(NewConverter()->GetI3SModelStreamFromGLB(CreateBlob(AsBytes(glb)), text.Put()), E_FAIL)
            << glb;
    }
    // With both arguments null, the error of the input comes first.
    EXPECT_EQ(NewConverter()->GetI3SModelStreamFromGLB(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(NewConverter()->GetI3SModelStreamFromGLB(CreateBlob(AsBytes(sound)), nullptr), E_POINTER);
}

}  // namespace
