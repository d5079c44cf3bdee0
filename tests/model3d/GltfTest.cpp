/*
 * Checks that glTF documents survive the way from JSON to gltf::Document and back, that damaged
 * GLB files fail with an exact message, and that buffers land in the GLB or beside it. The JSON
 * test works in memory. The other two write into a Folder and load from there, since buffer uris
 * are resolved against the folder of the GLB. LoadError turns each failure into one text, so the
 * damage cases are plain pairs of content and expected text.
 */
#include <sstream>

#include "model3d/Models.h"
#include "model3d/gltf/Glb.h"

namespace {

using namespace test;
using gltf::Json;

// In order: two buffers, 2000 bytes of file, 100 bytes in one buffer. The damage cases step just
// past these with three buffers and a byteLength of 101, so a change here has to be made there
// too.
constexpr gltf::ReadQuotas kQuotas{2, 2000, 100};

// The text goes in after a comma, so it must hold at least one member; an empty one would leave a
// trailing comma, which is not JSON.
string Document(const string& members) {
    return R"({"asset": {"version": "2.0"}, )" + members + "}";
}

// Empty when the file loads.
string LoadError(const Folder& folder, const string& content) {
    try {
        gltf::LoadFromGlb(ToUtf8(folder.Write(u"m.glb", content)), kQuotas);
        return {};
    } catch (const std::system_error& error) {
        // The wording of a system_error differs between standard libraries, so a read past the end
        // gets a fixed text.
        return error.code() == std::errc::io_error ? "cut short" : error.what();
    } catch (const gltf::invalid_gltf_document& error) {
        // std::throw_with_nested adds nested_exception as a further base that the caught type does
        // not show, so it takes a dynamic_cast to find it. The cases then ask for the wrapping
        // alone and not for the outer message.
        return dynamic_cast<const std::nested_exception*>(&error) ? "nested" : error.what();
    }
}

TEST(Gltf, EveryMemberIsReadAndWrittenAgain) {
    // A member that the reader or the writer misses shows up as an entry in the diff below. The
    // empty objects must come back empty, so defaults may not be written, while given zeros such
    // as znear or metallicFactor must be. A member new to gltf::Document has to be added here, or
    // its loss goes unnoticed.
    const Json full = Json::parse(R"({
        "asset": {"version": "2.0", "copyright": "c", "generator": "g", "minVersion": "2.0", "extras": {"a": 1}},
        "accessors": [{"bufferView": 0, "byteOffset": 4, "componentType": 5127, "count": 3, "max": [1.5], "min": [0.5],
            "name": "a", "normalized": true, "type": "MAT3", "sparse": {"count": 1,
            "indices": {"bufferView": 0, "byteOffset": 2, "componentType": 5121}, "values": {"bufferView": 0, "byteOffset": 8}}}],
        "animations": [{"name": "n", "channels": [{"sampler": 0, "target": {"node": 0, "path": "scale"}}],
            "samplers": [{"input": 0, "output": 1, "interpolation": "STEP"}]}],
        "buffers": [{"byteLength": 3, "name": "b", "uri": "b.bin"}],
        "bufferViews": [{"buffer": 0, "byteLength": 2, "byteOffset": 1, "byteStride": 4, "name": "v", "target": 34962}],
        "cameras": [{"name": "c", "type": "perspective", "perspective": {"aspectRatio": 2, "yfov": 1, "zfar": 9, "znear": 3}},
            {"type": "orthographic", "orthographic": {"xmag": 1, "ymag": 2, "zfar": 4, "znear": 0}}],
        "images": [{"bufferView": 0, "mimeType": "image/png", "name": "i"}, {"uri": "i.png"}],
        "materials": [{}, {"alphaCutoff": 0.25, "alphaMode": "MASK", "doubleSided": true, "emissiveFactor": [1, 0, 0],
            "emissiveTexture": {"index": 0, "texCoord": 1}, "name": "m", "normalTexture": {"index": 1, "scale": 2},
            "occlusionTexture": {"index": 2, "strength": 0.5, "extras": 3}, "pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1],
            "baseColorTexture": {"index": 3}, "metallicFactor": 0, "metallicRoughnessTexture": {"index": 4}, "roughnessFactor": 0.5}}],
        "meshes": [{"name": "m", "weights": [0.5], "primitives": [
            {"attributes": {"POSITION": 0}, "indices": 1, "material": 0, "mode": 0, "targets": [{"NORMAL": 2}]}]}],
        "nodes": [{}, {"camera": 0, "children": [0], "matrix": [2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], "mesh": 0, "name": "n",
            "rotation": [1, 0, 0, 0], "scale": [1, 2, 1], "skin": 0, "translation": [0, 0, 1], "weights": [1], "extensions": {"X": {}}}],
        "samplers": [{}, {"magFilter": 9728, "minFilter": 9987, "name": "s", "wrapS": 33071, "wrapT": 33648}],
        "scene": 1, "scenes": [{}, {"name": "s", "nodes": [1]}],
        "skins": [{"inverseBindMatrices": 0, "joints": [0], "name": "k", "skeleton": 1}],
        "textures": [{}, {"name": "t", "sampler": 0, "source": 1}], "extensionsUsed": ["X"], "extensionsRequired": ["X"]})");
    EXPECT_EQ(Json::diff(full, full.get<gltf::Document>()), Json::array());
    EXPECT_EQ(Json(gltf::Document()).dump(), R"({"asset":{"version":"2.0"}})");

    // Numbers are bent to fit instead of refused: true becomes 1, 1.7 is cut to 1, 1e99 becomes
    // -1, and the fifth number of the rotation is dropped. Too few numbers are an error, as the
    // damage cases show.
    const auto lenient = Json::parse(
        Document(R"("scene": true, "nodes": [{"children": [1.7, 1e99], "rotation": [1,2,3,4,5]}])"));
    EXPECT_EQ(
        Json(lenient.get<gltf::Document>()),
        Json::parse(Document(R"("scene": 1, "nodes": [{"children": [1, -1], "rotation": [1,2,3,4]}])")));
}

TEST(Gltf, DamagedFilesAreNamedForWhatIsWrong) {
    const Bytes binary(8);
    const auto with = [&](const string& members) { return Glb(Document(members), binary); };
    // The binary chunk made by with holds 8 bytes, so a length of 8 loads and 9 asks for more than
    // there is.
    const auto buffer = [&](int length, const string& uri) {
        return with(R"("buffers": [{"byteLength": )" + std::to_string(length) + R"(, "uri": ")" + uri +
                    R"("}])");
    };
    const string data = "data:application/octet-stream;base64,", sound = buffer(8, "");
    // three.bin holds 3 bytes, so a byteLength of 3 loads and 4 fails. The path through .. is
    // refused although it leads to the same file. AAE= stands for 2 bytes, AA lacks its padding,
    // and AAAAAAAA gives 6 bytes where 1 is declared.
    const string badUri = "Invalid buffer.uri value : ";
    // Dropping 1 byte from sound cuts the chunk's data; dropping 16 takes all 8 data bytes and the
    // 8-byte chunk header. The bare glTF header claims 2^32 - 1 bytes with a JSON chunk 20
    // shorter, so the quota must act on the claimed length before anything that large is read.
    const std::pair<string, string> cases[] = {
        {sound, ""},
        {sound.substr(0, sound.size() - 1), "cut short"},
        {sound.substr(0, sound.size() - 16), "cut short"},
        {"x" + sound.substr(1), "Invalid GLB header"},
        {"glTF" + string(AsChars(Packed({2u, ~0u, ~0u - 20}))) + "JSON",
         "Quota exceeded : file size > MaxFileSize"},
        {Glb("{}", Bytes(2000)), "Quota exceeded : file size > MaxFileSize"},
        {Glb("{", binary), "nested"},
        {with(R"("nodes": [{"rotation": [1, 2, 3]}])"), "nested"},
        {with(R"("nodes": {})"), "nested"},
        {with(R"("extras": )" + string(500, '[') + string(500, ']')), "nested"},
        {Glb(R"({"asset": {}})", binary), "Required field not found : version"},
        {with(R"("cameras": [{"type": "perspective"}])"), "Required field not found : perspective"},
        {with(R"("materials": [{"alphaMode": "opaque"}])"), "Unknown material.alphaMode value : opaque"},
        {with(R"("buffers": [{"byteLength": 1}, {"byteLength": 1}, {"byteLength": 1}])"),
         "Quota exceeded : number of buffers > MaxBufferCount"},
        {buffer(0, ""), "Invalid buffer.byteLength value : 0"},
        {buffer(101, ""), "Quota exceeded : buffer.byteLength > MaxBufferByteLength"},
        {buffer(9, ""), "Invalid GLB buffer data"},
        {buffer(3, "sub/three.bin"), ""},
        {buffer(4, "sub/three.bin"), badUri + "sub/three.bin"},
        {buffer(3, "sub/../sub/three.bin"), badUri + "sub/../sub/three.bin"},
        {buffer(2, data + "AAE="), ""},
        {buffer(3, data + "AAE="), badUri + "malformed base64"},
        {buffer(1, data + "AA"), badUri + "malformed base64"},
        {buffer(1, data + "AAAAAAAA"), badUri + "malformed base64"},
    };
    const Folder folder;
    folder.Write(u"sub/three.bin", "abc");
    // m.glb is written anew for each case, while sub/three.bin stays in place for the uris that
    // name it.
    for (const auto& [content, error] : cases) EXPECT_EQ(LoadError(folder, content), error) << content;
}

TEST(Gltf, BuffersGoIntoTheBinaryChunkOrBesideTheFile) {
    const Folder folder;
    const string path = ToUtf8(folder.Path(u"m.glb"));
    gltf::Document document;
    EXPECT_FALSE(gltf::SaveAsGlb(document, path, true));

    // The first buffer has no uri and goes into the binary chunk; the second is written to b.bin
    // next to m.glb.
    document.buffers = {{.byteLength = 5, .data = {1, 2, 3, 4, 5}},
                        {.byteLength = 1, .uri = "b.bin", .data = {65}}};
    ASSERT_TRUE(gltf::SaveAsGlb(document, path, true));
    // GLB chunks are a multiple of 4 bytes long, so the 5 bytes are followed by 3 zeros.
    EXPECT_EQ(GlbFile(FromUtf8(path)).binary, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
    const string written = ReadText(FromUtf8(path));
    EXPECT_EQ(Bytes(written.begin(), written.end()), gltf::PackGlb(document, true));
    EXPECT_EQ(gltf::LoadFromGlb(path, kQuotas).buffers[1].data, Bytes{65});

    // A stream has no folder of its own, and with nullopt there is nowhere to look for b.bin, so
    // the same bytes that load by path must throw here.
    std::istringstream withoutFolder(ReadText(FromUtf8(path)));
    EXPECT_THROW(gltf::LoadFromGlb(withoutFolder, std::nullopt, kQuotas), gltf::invalid_gltf_document);
    EXPECT_FALSE(gltf::SaveAsGlb(document, path, false));
}

}  // namespace
