/*
 * Drives IMultiPatchConverter both ways: multipatches become markers whose vertices and textures
 * lie in a store, and object markers or GLB files become multipatches again. The fixture gives
 * each test a new converter and store, builds object markers from JSON text and keeps the
 * multipatch last read back in result. Expected texts name just the members of interest. The
 * converter remembers the store of an earlier call, so the order of calls within a test matters.
 */
#include "model/cim/definitions.h"
#include "model/older/pictures.h"
#include "model/older/spatial_references.h"
#include "model3d/Models.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Markers3D.h"
#include "platform/runtime/Blobs.h"

namespace {

using namespace test;
using enum PatchKind;
using testing::ElementsAre;

const string kTriangle = "1,2,3, 4,5,6, 7,8,0";

class Markers : public testing::Test {
protected:
    Bytes Stored(TextView url) const { return Mirel::GetResourceBlob(store, url)->ExportToMemory(); }

    // geometries is a list without its brackets, and members lands beside model at the top level,
    // so it must start with a comma. The text is stored unchecked, which lets a test pass in
    // broken JSON.
    Ref<ICIMObjectMarker3D> ObjectMarker(const string& geometries, const string& members = {}) const {
        const string text =
            R"({"model": {"pivotOffset": [1, 2, 3], "geometries": [)" + geometries + "]}" + members + "}";
        const auto marker = Create<CIMObjectMarker3D>();
        marker->SetResourceURL(store->StoreNamedObject(CreateBlob(AsBytes(text)), u"model"));
        return marker;
    }

    // attributes follows position inside vertexAttributes and must start with a comma too. Each
    // geometry names material "0", so two of them in one resource share it.
    static string Geometry(const string& attributes = {}) {
        return R"({"params": {"material": "0", "vertexAttributes": {"position": {"values": [)" + kTriangle +
               "]}" + attributes + "}}}";
    }

    // Each call puts its multipatch into result in place of the one before, so result has to be
    // checked before the next ReadBack.
    HRESULT ReadBack(ICIMObjectMarker3D* marker, ICIMColor* color = nullptr, bool geometryOnly = false) {
        return converter->ConvertObjectMarker3DToMultiPatch(store, marker, color, reference, geometryOnly,
                                                            result.Put());
    }

    const Ref<IMultiPatchConverter> converter = NewConverter();
    const Ref<ITargetStore> store = Create<CIMRepository, ITargetStore>();
    const Ref<ICIM3DMarker> target = Create<CIM3DMarker>();
    const Ref<ISpatialReference> reference =
        FromJson<ISpatialReference>(R"({"$class": "EmptySpatialReference"})");
    Ref<IMultiPatch> result;
};

TEST_F(Markers, ATriangleBecomesOneStream) {
    const auto triangle = FromJson(MultiPatchText({{Triangles, kTriangle, R"(, "Tag": 4)"}},
                                                  Materials({R"(, "Red": 0, "Transparency": 0.2)"})));
    // This must be the first call: without a store of its own it fails just because the converter
    // has not been given one yet.
    EXPECT_EQ(converter->ConvertToMarker3D(triangle, nullptr, target, false), E_FAIL);
    EXPECT_EQ(converter->ConvertToMarker3D(triangle, store, nullptr, false), E_POINTER);
    ASSERT_EQ(converter->ConvertToMarker3D(triangle, store, target, false), S_OK);
    EXPECT_TRUE(Matches(
        target, R"({"VertexStreamURLs": ["Content/marker3Dstream.json"], "Meshes": [{"Parts": [{"Kind": 2,
        "VertexCount": 3, "Tag": 4, "Color": {"Red": 0, "Green": 255, "Alpha": 80}, "Material": {"MixMode": 0}}]}]})"));

    // A stream starts with three 32-bit numbers, the first being the vertex count. Each vertex
    // follows as six doubles, position and then normal; the triangle has no normals, so they are
    // zeros.
    Bytes stream = Packed({3, 0, 0});
    AppendBytes(stream, Packed<double>({1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 7, 8, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(target->VertexStreamURLs()->Item(0)), stream);

    // The store of the call before still serves.
    converter->ConvertGeometryToMarker3D(triangle, target, true);
    // Converting into the same target appends: a second mesh joins the first, and a second stream
    // joins the one already in the store.
    EXPECT_EQ(store->GetContentURIs()->Count(), 2);
    EXPECT_TRUE(Matches(target, R"({"Meshes": [{}, {"Parts": [{"Material": {"MixMode": 99}}]}]})"));
}

TEST_F(Markers, TexturesAreSharedAndSurviveTheWayBack) {
    const auto material = [](int index) { return R"(, "Material": )" + std::to_string(index); };
    // Texture points start where points start, so the fan has those from 3 on and the second list
    // those from 6 on. The strip starts at point 9, past the last of the nine texture points, and
    // has none. Material 3 holds one byte where a pixel of three channels needs three.
    const auto model = FromJson(MultiPatchText(
        {{Triangles, kTriangle, material(3)},
         {TriangleFan, kTriangle, material(1)},
         {Triangles, kTriangle, material(2)},
         {TriangleStrip, kTriangle + ", 9,9,9", material(0)}},
        R"(, "TexturePoints": [9,9, 9,9, 9,9, 0,0, 1,0, 0,1, 2,2, 3,2, 2,3])" +
            Materials({R"(, "Blue": 0)", PixelTexture("AAEC"), PixelTexture("AAEC"), PixelTexture("AA==")})));
    ASSERT_EQ(converter->ConvertToMarker3D(model, store, target, true), S_OK);
    // The part with the short texture is missing from the list, yet its three vertices stay in the
    // textured stream, which is why the fan starts at vertex 3. The strip lies in a stream of its
    // own and starts at 0.
    EXPECT_TRUE(Matches(target, R"({"Meshes": [{"Parts": [
        {"Kind": 1, "FirstVertex": 3, "TextureIndex": 0, "TextureCoordinateFlag": 1}, {"FirstVertex": 6, "TextureIndex": 0},
        {"Kind": 0, "FirstVertex": 0, "TextureIndex": null, "TextureCoordinateFlag": 0}]}]})"));
    // Materials 1 and 2 hold equal pixels, so a single texture is stored for both.
    EXPECT_EQ(target->TextureURLs()->Count(), 1);
    // 12 bytes of header, then nine vertices with 48 bytes of position and normal and 16 of
    // texture point: 588 bytes.
    EXPECT_EQ(Stored(target->VertexStreamURLs()->Item(1)).size(), 12 + 9 * (48 + 16u));

    // Fan and strip come back as plain triangles. The strip's points 0 to 3 give 0,1,2 and then
    // 2,1,3; the swap keeps both triangles facing the same way.
    ASSERT_EQ(ReadBack(Mirel::Marker3D2ObjectMarker3D(target, store)), S_OK);
    EXPECT_TRUE(Matches(result, R"({"TexturePoints": [0,0, 1,0, 0,1, 2,2, 3,2, 2,3], "Normals": null,
        "Points": [1,2,3, 4,5,6, 7,8,0,  1,2,3, 4,5,6, 7,8,0,  1,2,3, 4,5,6, 7,8,0, 7,8,0, 4,5,6, 9,9,9],
        "Parts": [{"Material": 0}, {"Material": 0}, {"Material": 1}],
        "Materials": [{"Texture": {"Pixels": "AAEC"}}, {"Blue": 0, "Texture": null}]})"));
    EXPECT_THAT(ListFolder(TemporaryFolder()), ElementsAre());
}

// The setting is read at start-up, so each value needs a newly loaded copy of the library.
TEST_F(Markers, TheConversionTypeChoosesTheMixModes) {
    // The first part uses material 0, which has Flag26 set, and the second uses material 1 without
    // it, so one conversion shows the mix mode of both.
    const auto model =
        FromJson(MultiPatchText({{Triangles, kTriangle}, {Triangles, kTriangle, R"(, "Material": 1)"}},
                                Materials({R"(, "Flag26": true)", ""})));
    const string red = R"({"Red": 255, "Alpha": 0})";
    const Folder folder;
    for (const auto& [type, flagged, plain, color] :
         {std::tuple<int32_t, string, string, string>{5, "0", "0", "null"},
          {2, "1", "0", "null"},
          {3, "1", "99", red},
          {4, "1", "99", red}}) {
        // The setting must be in place before the library is loaded and lasts until the end of the
        // round. The copy is named by the digit of its type, which gives each round a file not
        // loaded before.
        const Setting setting(u"Software\\OLVAN\\Settings", u"OLVANConversionType", type);
        const String path = folder.Path(String(1, u'0' + type));
        ASSERT_TRUE(CopyFileW(BuildPath(u"lib/libMapweave.so"), path));
        const ServerModule library(ToUtf8(path));
        // Both references are declared after library, so they are released before the module goes
        // away; the other way round, their release would call into unloaded code.
        Ref<IClassFactory> factory;
        Ref<IMultiPatchConverter> fresh;
        library.GetClassObject(CLSID_ConvertMultiPatch, IClassFactory::kIID, factory.PutVoid());
        factory->CreateInstance(nullptr, IMultiPatchConverter::kIID, fresh.PutVoid());

        // The marker starts with a colour, so a null afterwards shows that the conversion removed
        // it.
        const auto marker =
            FromJson<ICIM3DMarker>(R"({"$class": "CIM3DMarker", "Color": {"$class": "CIMRGBColor"}})");
        fresh->ConvertGeometryToMarker3D(model, marker, false);
        EXPECT_TRUE(Matches(marker, R"({"Color": )" + color +
                                        R"(, "Meshes": [{"Parts": [{"Material": {"MixMode": )" + flagged +
                                        R"(}}, {"Material": {"MixMode": )" + plain + "}}]}]}"));
    }
}

TEST_F(Markers, AResourceIsMovedByItsPivotAndTakesTheExternalColour) {
    const string normals = R"(, "normal": {"values": [null,0,1, 0,0,2, 0,3,0]})";
    const auto marker = ObjectMarker("{}, " + Geometry(normals));
    // The pivot 1,2,3 is taken off each point: 7,8,0 becomes 6,6,-3. Normals are brought to length
    // one, so 0,0,2 becomes 0,0,1, and one with a null in it becomes zero as a whole. The empty
    // geometry in front is passed over, and an alpha of 50 becomes a transparency of 0.5.
    ASSERT_EQ(ReadBack(marker, Mirel::CreateRGBColor(255, 0, 0, 50)), S_OK);
    EXPECT_TRUE(Matches(
        result,
        R"({"Points": [0,0,0, 3,3,3, 6,6,-3], "Normals": [0,0,0, 0,0,1, 0,1,0], "SpatialReference": {},
        "Parts": [{"Kind": 6}], "Materials": [{"Red": 1, "Green": 0, "Blue": 0, "Transparency": 0.5}]})"));

    marker->SetKeepPivot(true);
    ReadBack(marker, nullptr, true);
    EXPECT_TRUE(Matches(result, R"({"Materials": null, "Points": [)" + kTriangle + "]}"));
    // One geometry without normals is enough to leave the whole multipatch without them.
    ReadBack(ObjectMarker(Geometry(normals) + "," + Geometry()));
    EXPECT_TRUE(Matches(result, R"({"Normals": null, "Parts": [{}, {"FirstPoint": 3}], "Materials": [{}]})"));

    marker->SetRestricted(true);
    EXPECT_EQ(ReadBack(marker), MakeResult(0x80040101));
    // An empty geometry is passed over beside a real one, but a resource with nothing else fails.
    EXPECT_EQ(ReadBack(ObjectMarker("{}")), E_FAIL);
    EXPECT_EQ(ReadBack(ObjectMarker("{")), E_FAIL);
    EXPECT_EQ(ReadBack(Create<CIMObjectMarker3D>()), E_FAIL);
}

TEST_F(Markers, ColoursAreMixedByTheMaterialsMode) {
    // The cases hold plain pointers, so these two references must outlive them.
    const auto blue = Mirel::CreateRGBColor(0, 0, 255, 100), grey = Mirel::CreateGrayColor(51, 50);
    const struct {
        string mode, own;
        ICIMColor* external;
        string mixed;
    } cases[] = {
        {"ignore", "1, 0.5, 0", blue, R"("Red": 1, "Green": 0.5, "Blue": 0, "Transparency": 0.2)"},
        {"multiply", "1, 0.5, 0", nullptr, R"("Red": 1, "Green": 0.5, "Blue": 0)"},
        {"multiply", "1, 0.5, 0", grey, R"("Red": 0.2, "Green": 0.1, "Blue": 0, "Transparency": 0.6)"},
        {"tint", "0.5, 0.5, 0.5", blue, R"("Red": 0, "Green": 0, "Blue": 0.5, "Transparency": 0.2)"},
        {"tint", "0, 0, 0", blue, R"("Red": 0, "Blue": 0.03)"},
        {"tint", "0.5, 0.5, 0.52", grey, R"("Red": 0.1, "Blue": 0.104, "Transparency": 0.6)"},
        {"tint", "0, 0.5, 0", grey, R"("Red": 0.1, "Green": 0.1, "Blue": 0.1)"},
    };
    // The grey is 51 / 255 = 0.2, and opacities multiply: 0.8 * 0.5 = 0.4, a transparency of 0.6.
    // A tint takes the external colour times the own colour's largest component: 0, 0.5, 0 gives
    // 0.5 * 0.2 = 0.1 throughout. An own colour close to grey is multiplied by component instead,
    // so 0.52 gives 0.104 beside 0.1. Black counts as 0.03, or the tint would vanish.
    for (const auto& [mode, own, external, mixed] : cases) {
        ReadBack(
            ObjectMarker(Geometry(),
                         R"(, "materialDefinitions": {"0": {"params": {"transparency": 0.2, "diffuse": [)" +
                             own + R"(], "externalColorMixMode": ")" + mode + R"("}}})"),
            external);
        EXPECT_TRUE(Matches(result, R"({"Materials": [{)" + mixed + "}]}")) << mode << " " << own;
    }
}

TEST_F(Markers, AnExportedModelComesBackAsItWent) {
    const Folder folder;
    const string members = R"(, "Normals": [0,0,1, 0,1,0, 1,0,0], "TexturePoints": [0,0, 1,0, 0,1])";
    const auto paths = Create<CIMStringList>();
    // The points span 1 to 7, 2 to 9 and 0 to 6, so the sides are 6, 7 and 6. With kTriangle all
    // three would be 6, and a mixed-up depth would pass.
    paths->Add(folder.Write(u"m.json",
                            MultiPatchText({{Triangles, "1,2,3, 4,5,6, 7,9,0"}},
                                           members + Materials({R"(, "Red": 0.5)" + PixelTexture("AAEC")}))));
    const auto marker = converter->ExportModelsToGLB(paths, folder.Path(u"m.glb"), nullptr);
    ASSERT_TRUE(Matches(marker, R"({"Width": 6, "Depth": 7, "Size": 6})"));
    EXPECT_EQ(marker->ResourceURL(), folder.Path(u"m.glb"));
    EXPECT_TRUE(marker->PreviewURL().starts_with(u"data:image/"));

    // The export leaves a file path in the marker. The way back is given a store, so the file's
    // bytes are put there and the marker is pointed at them first.
    const auto glb = CreateBlob(AsBytes(ReadText(marker->ResourceURL())));
    marker->SetResourceURL(store->StoreNamedObject(glb, u"model"));
    EXPECT_TRUE(
        Matches(converter->ConvertglTFMarkerToMultiPatch(store, marker, nullptr, reference, false),
                R"({"Points": [1,2,3, 4,5,6, 7,9,0], "Materials": [{"Red": 0.5, "Texture": {"Width": 1}}])" +
                    members + "}"));

    const auto resource = converter->GetI3SModelStreamFromGLB(glb);
    // The folder none does not exist and is not created. The failed write must leave resource
    // usable, as the next call converts it again.
    EXPECT_EQ(converter->ConvertQELMToGLB(resource, folder.Path(u"none/again.glb")), E_FAIL);
    ASSERT_EQ(converter->ConvertQELMToGLB(resource, folder.Path(u"again.glb")), S_OK);
    EXPECT_TRUE(Matches(GlbFile(folder.Path(u"again.glb")).json,
                        R"({"meshes": [{"name": "qelm"}], "extensionsUsed": null,
        "buffers": [{"name": "singlelod"}], "scenes": [{"nodes": [0]}], "images": [{"name": "image_0.jpg"}],
        "materials": [{"alphaMode": null, "pbrMetallicRoughness": {"metallicFactor": 0, "roughnessFactor": null}}]})"));
}

}  // namespace
