/*
 * Converts 3D marker symbols into object, picture or character markers and checks their sizes,
 * anchors, previews, stored solids and result codes. Small helpers build the JSON, and
 * ObjectMarker converts a source and hands out its first layer. With a repository in the
 * Conversion the solid is stored there and ResourceURL names it; some tests that look at the
 * marker's own members take the repository away first.
 */
#include "model/cim/markers3d.h"
#include "model/core/basics.h"
#include "model/library/meshes.h"
#include "model/library/symbology.h"
#include "model/older/meshes.h"
#include "model/older/spatial_references.h"
#include "model/older/symbols.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"
#include "platform/mapping/Markers3D.h"
#include "symbology/SymbolCases.h"

namespace {

using namespace test;
using std::string;

string Layer(const string& pattern) {
    return R"({"SymbolLayers": [{)" + pattern + "}]}";
}

string SimpleMarker(const string& members) {
    return R"({"$class": "SimpleMarker3DSymbol", "Anchor": [0.5, 0.5, 0.5], )" + members + "}";
}

// A flat ring of 4 by 2.
string ModelMarker(const string& materials, const string& members) {
    // The materials may be empty, since they stand alone in their array, but members follows a
    // comma and may not.
    return R"({"$class": "Marker3DSymbol", "Anchor": [0.5, 0.5, 0.5], )" + members + R"(,
        "Model": {"$class": "MultiPatch", "Points": [0,0,0, 0,2,0, 4,2,0, 4,0,0, 0,0,0],
                  "Parts": [{"$class": "MultiPatchPart", "Kind": 5}], "Materials": [)" +
           materials + "]}}";
}

string TexturedMaterial(int32_t encoding) {
    return R"({"$class": "MultiPatchMaterial", "Texture": {"$class": "TextureImage", "Channels": 3, "Width": 1,
        "Height": 1, "Pixels": "AAEC", "Encoding": )" +
           std::to_string(encoding) + "}}";
}

void WithoutRepository(Conversion& run) {
    run.repository = nullptr;
}

Ref<ICIMObjectMarker3D> ObjectMarker(Conversion& run, const string& source) {
    // The source must be one that converts, as the symbol is used at once to reach its first
    // layer.
    return Query<ICIMObjectMarker3D>(
        Query<ICIMPointSymbol>(ConvertSymbol(run, source))->SymbolLayers()->Item(0));
}

TEST(Markers3D, SizesComeFromTheModelAndOffsetsGoIntoTheAnchor) {
    const string free = R"("KeepAspectRatio": false, "Size": 20, )";
    // With all three sizes given, the anchor is a fraction of them, in unit 0: X is -5 / 10 = -0.5
    // and Z is -4 / 20 = -0.2. Without a Depth the plain offset is used, in unit 1. The offsets
    // themselves come out as 0, so the shift is not applied twice. The model's 4 by 2 ring is
    // multiplied by the Size of 3, which gives 12 by 6.
    ExpectSymbols(
        {
            {SimpleMarker(free + R"("Style": 7, "Width": 10, "Depth": 10, "XOffset": 5, "ZOffset": 4)"),
             Layer(R"("$class": "CIMObjectMarker3D", "Size": 20, "Width": 10, "OffsetX": 0, "OffsetZ": 0,
                      "AnchorPointUnits": 0, "AnchorPoint": {"X": -0.5, "Y": 0, "Z": -0.2})")},
            {SimpleMarker(free + R"("Width": 10, "YOffset": 2)"),
             Layer(R"("AnchorPointUnits": 1, "AnchorPoint": {"Y": -2}, "OffsetY": 0)")},
            {SimpleMarker(free + R"("XOffset": 5)"), Layer(R"("AnchorPoint": {"X": -5})")},
            {SimpleMarker(R"("Style": 1, "Size": 20)"), Layer(R"("Width": 20, "Depth": 20)")},
            {ModelMarker("", R"("Size": 3, "Option": true, "Picture": null)"),
             Layer(R"("Width": 12, "Depth": 6, "Option": true, "PreviewURL": null)")},
            {SimpleMarker(R"("Angles": [10, 20, 0])"), R"({"Settings3D": {"Long5": 0}})"},
            {SimpleMarker(R"("Angles": [0, 20, 0])"), R"({"Settings3D": null})"},
        },
        WithoutRepository);
}

TEST(Markers3D, EachSimpleStyleHasItsPreviewAndSolid) {
    // The index is the style number, so the order of the names matters.
    const TextView previews[] = {u"5016-tetrahedron",  u"5011-cube",           u"5010-cone",
                                 u"5012-cylinder",     u"5013-diamond",        u"5014-sphere",
                                 u"5015-sphere-frame", u"5029-hexagonal-prism"};
    Conversion run;
    WithoutRepository(run);
    for (size_t style = 0; style < std::size(previews); ++style) {
        const string source = SimpleMarker(R"("Style": )" + std::to_string(style));
        const Bytes preview = imaging::DataUrlContent(ObjectMarker(run, source)->PreviewURL()).value();
        EXPECT_EQ(AsChars(preview),
                  ReadText(SourcePath(u"resources/pictures/PNG/" + String(previews[style]) + u".png")));
        EXPECT_EQ(imaging::DecodePng(preview).value().width, 128);
        EXPECT_NEAR(FromJson<IMarker3DShape>(source)->Shape()->Envelope()->Depth(), 1, 0.01);
    }
    // A style past the table has no picture but still gives a marker.
    EXPECT_EQ(ObjectMarker(run, SimpleMarker(R"("Style": 8)"))->PreviewURL(), u"");
    EXPECT_TRUE(Create<I3DMarkerSymbolLayerConverter>(CLSID_SymbolConverter)
                    ->GetDefaultMarker3DPictureUrl()
                    .starts_with(u"data:image/"));
}

TEST(Markers3D, ASolidIsStoredAsAStreamAndAsTheMarkersResource) {
    Conversion run;
    const auto marker = ObjectMarker(run, SimpleMarker(R"("Style": 7, "KeepAspectRatio": false, "Size": 20,
        "Width": 10, "Depth": 10, "XOffset": 5, "ZOffset": 4)"));
    EXPECT_TRUE(Matches(marker, R"({"AnchorPoint": {"X": -0.5, "Y": 0, "Z": -0.2}, "OffsetX": 0})"));
    // ElementsAre also checks number and order: the stream first, then the marker's own resource,
    // and nothing else.
    EXPECT_THAT(Query<ITargetStore>(run.repository)->GetContentURIs()->Items(),
                testing::ElementsAre(u"Content/marker3Dstream.json", marker->ResourceURL()));

    const auto solid = Create<IMultiPatchConverter>(CLSID_ConvertMultiPatch)
                           ->ConvertObjectMarker3DToMultiPatch(
                               run.repository, marker, nullptr,
                               FromJson<ISpatialReference>(R"({"$class": "EmptySpatialReference"})"), false);
    ASSERT_TRUE(solid);
    // The other side has neither size nor offset, so equal points show that these stay in the
    // marker and are not worked into the stored solid.
    EXPECT_EQ(Query<IMultiPatchGeometry>(solid)->Points(),
              Query<IMultiPatchGeometry>(FromJson<IMarker3DShape>(SimpleMarker(R"("Style": 7)"))->Shape())
                  ->Points());
}

TEST(Markers3D, ColoursAreMultipliedForSimpleSolidsAndWithinLayers) {
    const string model = ModelMarker("", R"("Size": 3)");
    for (const auto& [source, inLayer, mode] : {std::tuple{SimpleMarker(R"("Style": 8)"), false, "multiply"},
                                                {model, false, "tint"},
                                                {model, true, "multiply"}}) {
        // Each case needs its own Conversion, or the layer set for one could act on the next.
        Conversion run;
        if (inLayer) run.InLayer();
        const auto resource =
            Mirel::GetResourceBlob(run.repository, ObjectMarker(run, source)->ResourceURL());
        EXPECT_THAT(string(AsChars(resource->ExportToMemory())), testing::HasSubstr(mode));
    }
}

TEST(Markers3D, WithoutAModelTheSymbolFailsAndAModelThatIsNotWrittenIsReported) {
    Conversion run;
    // Called directly, because there is no symbol here for ObjectMarker to open.
    run.Convert(R"({"$class": "Marker3DSymbol"})");
    EXPECT_EQ(run.status, E_FAIL);

    // Made after the first conversion, so the failure above comes from the absent model alone.
    // Without this class the marker is still made and the status is S_OK; the null ResourceURL and
    // the code are what tell of the loss.
    const ClassOverride noConverter(CLSID_ConvertMultiPatch);
    const auto marker = ObjectMarker(run, SimpleMarker(R"("Style": 1, "Size": 3)"));
    EXPECT_EQ(run.status, S_OK);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(Matches(marker, R"({"$class": "CIMObjectMarker3D", "ResourceURL": null})"));
    EXPECT_THAT(run.Codes(), testing::ElementsAre(ResultCode::Marker3DModelNotConverted));
}

// A face of the model that would cost the square of its size to cut into triangles is left out of the marker,
// which keeps the rest and says so, where it kept the rest without a word.
TEST(Markers3D, AModelThatLosesACostlyFaceIsReported) {
    // A comb whose corners run the way round in which each cut walks nearly all of them, beside a square.
    string comb = "0,-1,0, 10000,-1,0, 10000,1,0";
    // The body sees 4999 down to 0, so the teeth run back from x = 9999 to x = 0, with four points
    // each.
    for (int tooth = 5'000; tooth-- > 0;) {
        const string x = std::to_string(2 * tooth), next = std::to_string(2 * tooth + 1);
        comb += ", " + next + ",1,0, " + next + ",10,0, " + x + ",10,0, " + x + ",0,0";
    }
    const string square = "0,0,1, 0,2,1, 2,2,1, 2,0,1, 0,0,1";
    // FirstPoint is the length of the comb: 3 points, 4 for each of the 5000 teeth and 1 that
    // closes the ring, 20004 in all. It has to follow any change to the number of teeth.
    const string model = R"({"$class": "Marker3DSymbol", "Anchor": [0.5, 0.5, 0.5], "Size": 3,
        "Model": {"$class": "MultiPatch", "Points": [)" + comb + ", 0,-1,0, " + square + R"(],
                  "Parts": [{"$class": "MultiPatchPart", "Kind": 5},
                            {"$class": "MultiPatchPart", "Kind": 5, "FirstPoint": 20004}]}})";
    Conversion run;
    const auto marker = ObjectMarker(run, model);
    EXPECT_EQ(run.status, S_OK);
    ASSERT_TRUE(marker);
    // The square is still there to be stored, so the marker has a resource in spite of the lost
    // face.
    EXPECT_FALSE(marker->ResourceURL().empty());
    EXPECT_THAT(run.Codes(), testing::ElementsAre(ResultCode::Marker3DFacesLeftOut));
}

TEST(Markers3D, AFlatTexturedModelBecomesAPicture) {
    const string members = R"("Size": 3, "Width": 12, "Depth": 8, "KeepAspectRatio": false, "YOffset": 2)";
    // Seen from above, the picture's height is the Depth, so Size is 8 and the Y anchor is -2 / 8
    // = -0.25. ScaleX sets the wanted ratio against the model's: 12 / 8 = 1.5 over 4 / 2 = 2 gives
    // 0.75. A flat model whose material has no texture still becomes a picture, with a null URL.
    ExpectSymbols({
        {ModelMarker(TexturedMaterial(3), members),
         Layer(
             R"("$class": "CIMPictureMarker", "URL": "data:image/jpeg;base64,AAEC", "Size": 8, "ScaleX": 0.75,
                  "TintColor": {}, "AnchorPoint": {"Y": -0.25})")},
        {ModelMarker(TexturedMaterial(0), members + R"(, "RealWorldSize": true)"),
         Layer(R"("Size": 3, "Mode3D": 2)")},
        {ModelMarker(R"({"$class": "MultiPatchMaterial"})", R"("KeepAspectRatio": false, "Width": 12)"),
         Layer(R"("$class": "CIMPictureMarker", "URL": null, "ScaleX": 1)")},
    });
}

TEST(Markers3D, Characters) {
    // The text ends in a comma, so a case has to add members and the closing brace.
    const string character =
        R"({"$class": "CharacterMarker3DSymbol", "CharacterIndex": 65, "Anchor": [1, 0.5, 0.5],
        "Shape": {"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 2, "YMax": 4}, "Width": 10, "Depth": 3, )";
    // ScaleX is the wanted ratio over the shape's: 10 / 10 over 2 / 4 gives 2. It is 1 when
    // KeepAspectRatio is not turned off, and also for a Size of 0, by which nothing can be
    // divided.
    ExpectSymbols({
        {character + R"("Size": 10, "KeepAspectRatio": false, "Upright": true, "XOffset": 1})",
         Layer(
             R"("$class": "CIMCharacterMarker", "CharacterIndex": 65, "ScaleX": 2, "Depth": 3, "FlagB": false,
                  "AnchorPointUnits": 1, "AnchorPoint": {"X": 9})")},
        {character + R"("Size": 10})", Layer(R"("ScaleX": 1, "Upright": false)")},
        {character + R"("Size": 0, "KeepAspectRatio": false})", Layer(R"("ScaleX": 1)")},
    });
}

}  // namespace
