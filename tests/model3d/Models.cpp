/*
 * Builds the inputs of the model tests as text or bytes and takes written GLB files apart again.
 * The text helpers fit together by their commas: what Materials and PixelTexture return starts
 * with one and can be appended to any object that already has a member. Glb writes its container
 * unchecked, whereas GlbFile checks lengths while it reads.
 */
#include "model3d/Models.h"

#include "platform/imaging/Codecs.h"
#include "platform/json/JsonValues.h"

namespace test {

Ref<IMultiPatchConverter> NewConverter() {
    return Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch);
}

string MultiPatchText(const std::vector<PartText>& parts, const string& members) {
    string points, list;
    for (const PartText& part : parts) {
        // Counts the points so far by their commas: three points have 8, and (8 + 1) / 3 = 3; no
        // text gives 1 / 3 = 0. This needs whole triples without a trailing comma.
        const string first = std::to_string((std::ranges::count(points, ',') + 1) / 3);
        points += (points.empty() ? "" : ",") + part.points;
        list += string(list.empty() ? "" : ",") + R"({"$class": "MultiPatchPart", "Kind": )" +
                std::to_string(int(part.kind)) + R"(, "FirstPoint": )" + first +
                R"(, "FirstTexturePoint": )" + first + part.members + "}";
    }
    return R"({"$class": "MultiPatch", "Points": [)" + points + R"(], "Parts": [)" + list + "]" + members +
           "}";
}

string Materials(const std::vector<string>& materials) {
    string list;
    for (const string& members : materials)
        list += string(list.empty() ? "" : ",") + R"({"$class": "MultiPatchMaterial")" + members + "}";
    return R"(, "Materials": [)" + list + "]";
}

string PixelTexture(const string& pixel) {
    return R"(, "Texture": {"$class": "TextureImage", "Channels": 3, "Width": 1, "Height": 1, "Pixels": ")" +
           pixel + R"("})";
}

Bytes Png(int32_t width, int32_t height, std::array<uint8_t, 4> rgba) {
    return imaging::EncodePng(
        {width, height, std::vector(width * height, std::bit_cast<imaging::Pixel>(rgba))});
}

string Glb(string json, ByteView binary) {
    const auto word = [](size_t value) { return string(AsChars(Packed({uint32_t(value)}))); };
    // 28 is the 12-byte header plus two chunk headers of 8. Nothing is padded, so a chunk length
    // need not be a multiple of 4. The zero is added as a char, because a literal would end before
    // it.
    return "glTF" + word(2) + word(28 + json.size() + binary.size()) + word(json.size()) + "JSON" + json +
           word(binary.size()) + "BIN" + '\0' + string(AsChars(binary));
}

GlbFile::GlbFile(TextView path) {
    const string content = ReadText(path);
    ByteReader reader(AsBytes(content));
    reader.Skip(8);
    EXPECT_EQ(reader.Read<uint32_t>(), content.size());
    // Reads the next chunk and moves past it, so the JSON has to be taken before the binary. The
    // chunk's type is skipped unchecked.
    const auto chunk = [&] {
        const auto length = reader.Read<uint32_t>();
        EXPECT_EQ(length % 4, 0u);
        reader.Skip(4);
        return reader.Take(length);
    };
    json = json::ParseObject(AsChars(chunk()));
    // The view ends with content, so the bytes are copied.
    binary = CopyBytes(chunk());
}

HRESULT Export(const std::vector<String>& paths, TextView target, const Dictionary& options) {
    const auto list = Create<CIMStringList>();
    for (const String& path : paths) list->Add(path);
    const auto properties = Create<PropertySet>();
    properties->SetProperties(options);
    Ref<ICIMglTFMarker3D> marker;
    return NewConverter()->ExportModelsToGLB(list, target, properties, marker.Put());
}

}  // namespace test
