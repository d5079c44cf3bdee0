/*
 * Has one helper object make thumbnails from files, pictures, variants, item metadata, maps,
 * datasets and layers, then decodes what comes back and checks its format, size and pixels. The
 * fixture provides a 400 by 400 source picture and two output slots that successive calls reuse.
 * Tests with datasets write a workspace.json into the test folder and name that folder as the
 * workspace. Failing calls are checked as closely as good ones: for their result code, for an
 * empty output and for files left behind.
 */
#include "document/Fixtures.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/core/image_export.h"
#include "model/core/metadata.h"
#include "model/library/thumbnails.h"
#include "model/older/data.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Pictures.h"
#include "platform/mapping/ItemInfo.h"

namespace test {
namespace {

using imaging::Format;
using testing::ElementsAre;

class ThumbnailTest : public testing::Test {
protected:
    // Reads from the stream's current position to its end. A stream must therefore be handed out
    // at its beginning to pass the checks made on the content.
    static Bytes ContentOf(IStream* stream) {
        Bytes content;
        EXPECT_EQ(ReadBytes(stream, RemainingSize(stream), content), S_OK);
        return content;
    }

    // The format is told from the bytes themselves, so this catches a result in another format
    // than was asked for.
    static imaging::Image Decoded(ByteView file, Format format) {
        EXPECT_EQ(imaging::DetectFormat(file), format);
        return imaging::Decode(file).value();
    }

    // A null thumbnail is turned into empty bytes, so it fails the format check instead of being
    // dereferenced.
    static imaging::Image Jpeg(IItemThumbnail* thumbnail) {
        return Decoded(thumbnail ? thumbnail->ImageBytes() : Bytes(), Format::Jpeg);
    }

    // CreateThumbnailFromVariant wants its source inside an array of variants; passing the bare
    // value is an error that a test below checks.
    static Variant ArrayOf(const Variant& element) { return SAFEARRAY::Of(VT_VARIANT, std::vector{element}); }

    // Takes the members of the JSON object without the surrounding braces.
    static Ref<IPropertySet> Options(const std::string& members) {
        return FromJson<IPropertySet>(R"({"$class": "PropertySet", "Properties": {)" + members + "}}");
    }

    // The order of the next members matters: the PNG is encoded from the image and written into
    // the folder, so both must be initialized before it.
    const Folder folder;
    const imaging::Image clear = *imaging::Image::New(400, 400);
    const String png = folder.Write(u"a.png", AsChars(imaging::EncodePng(clear)));
    const Ref<IThumbnailHelper> helper = Create<IThumbnailHelper>(CLSID_ThumbnailHelper);
    Ref<IStream> stream;
    Ref<IItemThumbnail> thumbnail;
};

TEST_F(ThumbnailTest, AFileIsShrunkWithoutHarmToItsNeighbours) {
    // This is the name that a.png would take as a JPEG. A temporary file written under it would
    // destroy the neighbour.
    const String neighbour = folder.Write(u"a.jpg", "mine");
    // "PNG8" is not taken as a PNG format, so the result is a JPEG. Both sides are halved, from
    // 400 to 200.
    ASSERT_EQ(helper->CreateThumbnailFromFile(png, u"PNG8", Options(R"("DeleteTempFile": 0)"), stream.Put()),
              S_OK);
    const auto image = Decoded(ContentOf(stream), Format::Jpeg);
    EXPECT_EQ(std::pair(image.width, image.height), std::pair(200, 200));
    EXPECT_EQ(ReadText(neighbour), "mine");

    // A file with the JPEG extension is passed through byte for byte, without being decoded:
    // "mine" is no picture at all. Asking for a PNG of the same file forces decoding and fails.
    EXPECT_EQ(AsChars(ContentOf(helper->CreateJPGThumbnailFromFile(neighbour))), "mine");
    EXPECT_EQ(helper->CreateThumbnailFromFile(neighbour, u"png", Options(R"("DeleteTempFile": false)"),
                                              stream.Put()),
              E_FAIL);
    EXPECT_EQ(helper->CreateJPGThumbnailFromFile(folder.Path(u"missing.png"), stream.Put()), E_FAIL);
    // An empty path is an invalid argument, while a path that leads nowhere is a failure.
    EXPECT_EQ(helper->CreateJPGThumbnailFromFile({}, stream.Put()), E_INVALIDARG);
    // Covers all the calls above: neither the successful one nor the failed ones may leave a file
    // behind.
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(u"a.jpg", u"a.png"));
}

TEST_F(ThumbnailTest, OptionsKeepTheFileAndDropTheAlpha) {
    // The extension says nothing about the format, so the source has to be recognised by its
    // content.
    const String source = folder.Write(u"b.image", ReadText(png));
    // The format may be written with a leading dot and in either case. Without options the
    // transparency is kept.
    EXPECT_FALSE(Decoded(ContentOf(helper->CreateThumbnailFromFile(source, u".png", nullptr)), Format::Png)
                     .IsOpaque());
    ASSERT_TRUE(helper->CreateThumbnailFromFile(
        source, u"PNG", Options(R"("DeleteTempFile": false, "PreserveAlphaForPNG": false)")));
    // The kept file lies beside the source under the extension of the new format, so b.image gives
    // b.png.
    EXPECT_TRUE(Decoded(AsBytes(ReadText(folder.Path(u"b.png"))), Format::Png).IsOpaque());
}

TEST_F(ThumbnailTest, PicturesStreamsAndVariants) {
    Ref<IPicture> picture;
    ASSERT_EQ(OleCreatePictureIndirect(clear, picture), S_OK);
    // A picture keeps its full width of 400, whereas a thumbnail made directly from a file is
    // reduced to 200.
    EXPECT_EQ(Decoded(helper->CreateThumbnailFromPicture(picture, u"PNG")->ImageBytes(), Format::Png).width,
              400);
    // An element may be a picture, a path or a stream. Even the path gives the full 400 here,
    // unlike CreateThumbnailFromFile.
    for (const Variant& element :
         {Variant(picture), Variant(png), Variant(helper->CreateJPGImageFromPicture(picture))}) {
        EXPECT_EQ(Jpeg(helper->CreateThumbnailFromVariant(ArrayOf(element))).width, 400);
    }

    // Nothing to draw, as with an empty variant or an empty array, is S_FALSE and not an error. A
    // path outside an array is an invalid argument. A number, a picture without content and an
    // empty stream are failures.
    const std::pair<Variant, HRESULT> refused[] = {
        {Variant(), S_FALSE}, {SAFEARRAY(VT_VARIANT), S_FALSE},     {png, E_INVALIDARG},
        {ArrayOf(5), E_FAIL}, {ArrayOf(Create<Picture>()), E_FAIL}, {ArrayOf(CreateMemoryStream()), E_FAIL},
    };
    for (const auto& [value, result] : refused) {
        EXPECT_EQ(helper->CreateThumbnailFromVariant(value, thumbnail.Put()), result);
        EXPECT_FALSE(thumbnail);
    }
    // The missing result pointer is reported even though the source is empty or null as well, so
    // it takes precedence.
    EXPECT_EQ(helper->CreateThumbnailFromVariant(Variant(), nullptr), E_POINTER);
    EXPECT_EQ(helper->CreateThumbnailFromStream(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(helper->get_ThumbnailWidth(nullptr), E_POINTER);
}

TEST_F(ThumbnailTest, AnItemHoldsItsThumbnailOrLinksToIt) {
    const auto item = Create<ItemMetadata>();
    const auto typed = Query<ITypedProperties>(item);
    // Links with a file scheme, in either case and with two or three slashes, and plain paths. The
    // last one leads to no file, which is S_FALSE and clears the thumbnail of the pass before.
    for (const String& link : {u"FILE:///" + png, u"file://" + png, png + u".missing"}) {
        typed->SetXml(u"<metadata><Item><ThumbnailLink src='" + link + u"'/></Item></metadata>");
        const bool exists = link.ends_with(u".png");
        ASSERT_EQ(helper->GetItemInfoThumbnail(item, thumbnail.Put()), exists ? S_OK : S_FALSE);
        EXPECT_EQ(thumbnail ? thumbnail->FilePath() : u"", exists ? png : u"");
    }
    // The link left by the last pass is the one to a missing file, so the picture found next can
    // only be the one stored in the item. Its width of 200 is that of a thumbnail made from a
    // file.
    typed->AddTypedProperty(ItemInfoConstants::c_iteminfo_thumb,
                            Variant(helper->CreateJPGThumbnailFromFile(png)), MetadataType::Image,
                            MetadataAction::Replace);
    EXPECT_EQ(Jpeg(helper->GetItemInfoThumbnail(item)).width, 200);
    // A stored value that is not an image counts as no thumbnail, not as an error.
    item->SetProperty(ItemInfoConstants::c_iteminfo_thumb, Variant(u"text"));
    EXPECT_EQ(helper->GetItemInfoThumbnail(item, thumbnail.Put()), S_FALSE);
}

TEST_F(ThumbnailTest, MapsAndViewsShowTheirBackground) {
    const auto map = FromJson<IMEMap>(
        R"({"$class": "CIMMap", "BackgroundColor": {"$class": "CIMRGBColor", "Blue": 200}})");
    // Three ways to ask for the same picture, which must agree in size and colour.
    for (const auto& made : {helper->CreateMapThumbnail(map), helper->ExportThumbnail(0, map),
                             helper->ExportThumbnailEx(0, nullptr, map, nullptr)}) {
        const auto image = Jpeg(made);
        EXPECT_EQ(std::pair(image.width, image.height), std::pair(300, 200));
        // The background has blue 200 and no red, so the difference between the two should be
        // about 200. The tolerance allows for the losses of JPEG.
        EXPECT_NEAR(image.At(9, 9).blue - image.At(9, 9).red, 200, 5);
    }
    EXPECT_EQ(helper->ExportThumbnail(0, nullptr, thumbnail.Put()), E_INVALIDARG);
    // The pictures may pass through temporary files, but none may remain.
    for (const String& name : ListFolder(TemporaryFolder())) EXPECT_FALSE(name.ends_with(u".jpg"));
    // A map that cannot hold layers gives no thumbnail, which is S_FALSE, while a null map is an
    // invalid argument.
    EXPECT_EQ(
        helper->CreateMapThumbnail(
            FromJson<IMEMap>(R"({"$class": "CIMMap", "$without": ["IMELayerContainer"]})"), thumbnail.Put()),
        S_FALSE);
}

TEST_F(ThumbnailTest, EveryDatasetThatCanBeDrawnHasOne) {
    folder.Write(u"workspace.json", R"({"$class": "Workspace", "Datasets": [
        {"$class": "RasterDataset", "Name": "Photo"}, {"$class": "TinSurface", "Name": "Seabed"},
        {"$class": "NetworkDataset", "Name": "Streets"}, {"$class": "Table", "Name": "Tides"},
        {"$class": "FeatureDataset", "Name": "Land"}, {"$class": "FeatureDataset", "Name": "Empty"},
        {"$class": "FeatureClass", "Name": "Lots", "FeatureDataset": "Land"}]})");
    const auto name = Create<DatasetName>();
    name->SetWorkspaceName(Create<WorkspaceName>());
    name->WorkspaceName()->SetPathName(folder.Path());
    // A feature dataset is drawn through its classes: Land has Lots and succeeds, Empty has none
    // and fails. A plain table has nothing to draw.
    const std::pair<TextView, HRESULT> cases[] = {{u"Photo", S_OK}, {u"Seabed", S_OK},  {u"Streets", S_OK},
                                                  {u"Land", S_OK},  {u"Tides", E_FAIL}, {u"Empty", E_FAIL}};
    for (const auto& [dataset, expected] : cases) {
        name->SetName(dataset);
        EXPECT_EQ(helper->CreateDatasetThumbnail(name, thumbnail.Put()), expected) << ToUtf8(dataset);
        // The same slot is used throughout, so a failure also has to clear the thumbnail left by
        // the success before it.
        EXPECT_EQ(thumbnail != nullptr, expected == S_OK);
    }
}

TEST_F(ThumbnailTest, LayersAreCopiedIntoAMapThatShowsThem) {
    // The two points, (1, 2) and (3, 4), determine the extent expected further down: the smallest
    // X is 1 and the largest Y is 4.
    folder.Write(u"workspace.json",
                 R"({"$class": "Workspace", "Datasets": [{"$class": "FeatureClass", "Name": "Lights",
        "Fields": [{"$class": "ShapeField", "Name": "Shape", "GeometryDefinition": {"$class": "GeometryDefinition",
            "SpatialReference": {"$class": "GeographicCoordinateSystem", "FactoryCode": 4326}}}],
        "Features": [{"$class": "Feature", "Shape": {"$class": "Point", "X": 1, "Y": 2}},
                     {"$class": "Feature", "Shape": {"$class": "Point", "X": 3, "Y": 4}}]}]})");
    const auto source = Create<CIMRepository>();
    // Stores a definition under the given path and returns a set holding just that object, ready
    // to be passed to the helper.
    const auto store = [&](TextView uri, const std::string& json) {
        const auto layers = Create<ObjectSet>();
        layers->Add(source->StoreDefinition(FromJson(json), uri));
        return layers;
    };
    // The connection leads to the workspace in the test folder, so a dataset can be drawn only if
    // workspace.json lists it. The role of 1 is there to show later that the source is left
    // unchanged.
    const auto layerOf = [&](const std::string& dataset) {
        return R"({"$class": "CIMFeatureLayer", "Role": 1, "FeatureTable": {"$class": "CIMFeatureTable", "DataConnection": {
            "$class": "CIMStandardDataConnection", "WorkspaceFactory": 1, "Dataset": ")" +
               dataset + R"(", "WorkspaceConnection": "DATABASE=)" + ToUtf8(folder.Path()) + R"("}}})";
    };
    // The group refers to this layer only by path, so it must be in the repository before the
    // group is drawn. The group's other path, a/gone.json, is never stored and must simply be
    // passed over.
    store(u"a/lights.json", layerOf("Lights"));
    const auto group =
        store(u"a/group.json", R"({"$class": "CIMGroupLayer", "Layers": ["a/lights.json", "a/gone.json"]})");
    // The layer itself is sound, but its dataset Buoys is not in the workspace.
    EXPECT_EQ(
        helper->CreateLayersThumbnail(store(u"a/broken.json", layerOf("Buoys")), nullptr, thumbnail.Put()),
        E_FAIL);
    // The group contains itself. Following its layers must come to an end and fail instead of
    // recursing for ever.
    EXPECT_EQ(helper->CreateLayersThumbnail(
                  store(u"a/ring.json", R"({"$class": "CIMGroupLayer", "Layers": ["a/ring.json"]})"), nullptr,
                  thumbnail.Put()),
              E_FAIL);

    const auto name = Create<FeatureClassName, IDatasetName>();
    name->SetName(u"Lights");
    name->SetWorkspaceName(Create<WorkspaceName>());
    name->WorkspaceName()->SetPathName(folder.Path());
    EXPECT_EQ(Jpeg(helper->CreateDatasetThumbnail(name)).width, 300);
    name->SetName(u"Buoys");
    EXPECT_EQ(helper->CreateDatasetThumbnail(name, thumbnail.Put()), E_FAIL);

    const Ref<ICIMRepository> drawn[] = {Create<CIMRepository>(), Create<CIMRepository>()};
    int used = 0;
    // Hands the helper these two repositories in turn, so the test can look at the maps it builds.
    // It is set up only after the calls above, which would otherwise use them up, and it allows
    // for one repository for each of the two calls below.
    const ClassOverride watch(CLSID_CIMRepository, [&] { return Query<IUnknown>(drawn[used++]); });
    EXPECT_EQ(Jpeg(helper->CreateLayersThumbnail(group, nullptr)).width, 300);
    // The map takes its coordinate system and extent from the layer inside the group, not from the
    // group itself.
    EXPECT_TRUE(Matches(drawn[0]->GetObjectByURI(u"Map/Map.json"), R"({"Layers": ["a/group.json"],
        "SpatialReference": {"FactoryCode": 4326}, "Extent": {"XMin": 1, "YMax": 4}})"));
    // The role is reset to 0 only in the copy that is drawn. The definition in the source
    // repository still has 1.
    EXPECT_TRUE(Matches(drawn[0]->GetObjectByURI(u"a/lights.json"), R"({"Role": 0})"));
    EXPECT_TRUE(Matches(source->GetObjectByURI(u"a/lights.json"), R"({"Role": 1})"));

    ASSERT_TRUE(helper->CreateLayersThumbnail2(
        group, FromJson(R"({"$class": "Polygon", "Coordinates": [0, 0, 0, 9, 9, 9, 0, 0]})")));
    // The second repository holds the second map. Its extent reaches to 9, as the polygon does,
    // and no longer ends at the 4 of the data, and the map is clipped.
    EXPECT_TRUE(
        Matches(drawn[1]->GetObjectByURI(u"Map/Map.json"), R"({"Extent": {"YMax": 9}, "ClippingMode": 2})"));
}

}  // namespace
}  // namespace test
