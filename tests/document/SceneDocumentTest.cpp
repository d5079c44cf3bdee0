/*
 * Converts scene and globe documents into definitions in a repository and checks the map, its
 * layers, the metadata and the log. A test writes a document with WriteScene or WriteGlobe, passes
 * its path to Convert and then reads the results through First, the list of definitions or the
 * repository. The map refers to its layers by path, such as Town/own.json, so the layers
 * themselves are looked up in the repository. Each conversion replaces the log and the definitions
 * of the one before.
 */
#include "document/Fixtures.h"
#include "layers/LayerFixtures.h"
#include "model/cim/maps.h"
#include "model/older/globe_documents.h"
#include "model/older/maps.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Dom.h"

namespace test {
namespace {

using testing::ElementsAre;

// The conversion run and its outputs are shared by the helpers. A test that changes the run, by an
// option, a converter or a cancellation, changes it for its later conversions too.
class SceneDocumentTest : public testing::Test {
protected:
    SceneDocumentTest() { run.repository->Location()->SetHomeFolder(folder.Path() + u"/"); }

    HRESULT Convert(TextView path) {
        return run.converter->ConvertDocumentSimple(path, run.repository, u"Test", run.code, log.Put(),
                                                    definitions.Put());
    }

    // The members are spliced in after the name, so a non-empty text must begin with a comma, as
    // in ', "Layers": []'. Unless a name is given, each call overwrites town.rvk, and a test with
    // two scenes must convert the first before it writes the second.
    String WriteScene(const std::string& members, TextView name = u"town.rvk") const {
        WriteCompoundFile(folder.Path(name), u"Scene",
                          AsBytes(R"({"$class": "Scene", "Name": "Town")" + members + "}"));
        return folder.Path(name);
    }

    // Unlike a scene, a globe document is written as a plain file and not as a compound file. The
    // upper-case extension has to be accepted too.
    String WriteGlobe(const std::string& layers) const {
        return folder.Write(
            u"earth.TGK",
            R"({"$class": "GlobeDocument", "Globe": {"$class": "Globe", "Name": "Earth", "Layers": [)" +
                layers + "]}}");
    }

    // Relies on the map being the first definition in the list, ahead of its layers. Use it only
    // after a conversion that handed out a map.
    Ref<ICIMMap> First() const { return Query<ICIMMap>(Query<IDefinitionList>(definitions)->Item(0)); }

    const Folder folder;
    Conversion run;
    BString log;
    Ref<IUnknown> definitions;
};

TEST_F(SceneDocumentTest, ASceneKeepsItsViewAndGetsWhatItsLayersNeed) {
    // The layer's coordinate system, 27700, differs from the scene's, 32630. That is why the map
    // checked below must come with a transformation between them.
    const std::string data = R"({"$class": "FeatureClass", "Name": "Roads", "ShapeType": 3,
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city.db"},
        "Fields": [{"$class": "ShapeField", "Name": "Shape", "GeometryDefinition": {"$class": "GeometryDefinition",
            "SpatialReference": {"$class": "ProjectedCoordinateSystem", "FactoryCode": 27700}}}]})";
    const String path = WriteScene(R"(, "BackgroundRGB": {"$class": "ColorFractions", "Red": 1, "Green": 0.5},
        "SpatialReference": {"$class": "ProjectedCoordinateSystem", "FactoryCode": 32630},
        "ScreenDisplay": {"$class": "SceneDisplay", "ActiveViewer": {"$class": "Viewer", "Camera": {
            "$class": "ViewCamera3D", "Azimuth": 30, "Inclination": 20, "RollAngle": 5, "ViewFieldAngle": 90,
            "Observer": {"$class": "Point", "X": 1, "Y": 2, "Z": 100}}}},
        "Layers": [)" + RoadsLayer("", "FeatureLayer", data) +
                                   "]");
    ASSERT_EQ(Convert(path), S_OK);

    ASSERT_THAT(NamesOf(definitions), ElementsAre("Town", "Roads"));
    // The view is translated, not copied: azimuth 30 becomes heading 150 and inclination 20
    // becomes pitch -20, while the roll stays 5. Colour fractions are scaled to 255 and cut off
    // rather than rounded, so green 0.5 gives 127.5 and then 127. Blue is not given and counts as
    // 0.
    EXPECT_TRUE(
        Matches(First(), R"({"MapType": 1, "MapSetting": 1, "RGBColorProfile": "sRGB IEC61966-2-1 noBPC",
        "Camera": {"Heading": 150, "Pitch": -20, "Roll": 5, "Scale": 320},
        "BackgroundColor": {"Red": 255, "Green": 127, "Blue": 0}, "GeoTransformations": [{"Name": "4277_To_4326"}]})"));
    EXPECT_TRUE(
        Matches(run.Stored(First()->Layers()->Item(0)), R"({"Renderer": {"$class": "CIMSimpleRenderer"}})"));
    // The scene file's path serves as the title, and the map, not one of its layers, is the main
    // definition.
    EXPECT_EQ(run.repository->DocumentInfo()->Title(), path);
    EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), Query<ICIMDefinition>(First())->URI());
}

TEST_F(SceneDocumentTest, ASceneWithoutAViewerStillGetsACameraAndKeepsItsBookmarks) {
    ASSERT_EQ(Convert(WriteScene(
                  R"(, "Extent": {"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 20, "YMax": 10},
        "Bookmarks": [{"$class": "CameraBookmark", "Name": "Gate", "Camera": {"$class": "ViewCamera3D", "Azimuth": 30}}])")),
              S_OK);
    // Without a viewer the camera is put over the middle of the extent, at (0 + 20) / 2 = 10 and
    // (0 + 10) / 2 = 5, and looks straight down. The bookmark has a camera of its own, whose
    // azimuth is turned into a heading in the same way as that of a view.
    EXPECT_TRUE(Matches(First(), R"({"Camera": {"X": 10, "Y": 5, "Pitch": -90},
        "Bookmarks": [{"Name": "Gate", "Camera": {"Heading": 150}}]})"));
}

TEST_F(SceneDocumentTest, MultipatchesGetMeshSymbolsAndADefaultFillLetsTheBasemapShow) {
    // The last argument is spliced in after the feature class, so it is either empty or begins
    // with a comma.
    const auto layer = [](const std::string& name, int shape, const std::string& more) {
        return Layer(name, R"(, "FeatureClass": {"$class": "FeatureClass", "Name": "Houses", "ShapeType": )" +
                               std::to_string(shape) +
                               R"(, "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city.db"}})" +
                               more);
    };
    const std::string inSpace =
        R"(, "Extensions": [{"$class": "SurfaceLayerExtension", "ExtensionKind": 2}])";
    const std::string renderer =
        R"(, "Renderer": {"$class": "SimpleRenderer", "Symbol": {"$class": "SimpleFillSymbol"}})";
    // One layer brings a fill symbol of its own and the other has no renderer at all. Both must
    // end up with a mesh symbol.
    ASSERT_EQ(Convert(WriteScene(R"(, "Layers": [)" + layer("own", 9, inSpace + renderer) + "," +
                                 layer("bare", 9, inSpace) + "]")),
              S_OK);
    for (const TextView uri : {u"Town/own.json", u"Town/bare.json"}) {
        EXPECT_TRUE(
            Matches(run.Stored(uri), R"({"Renderer": {"Symbol": {"Symbol": {"$class": "CIMMeshSymbol"}}}})"));
    }

    // The option stays set for the second conversion. Its scene has a polygon layer without a
    // renderer and a group to serve as the basemap.
    run.AddOption(OptionKind::BasemapLayer);
    ASSERT_EQ(Convert(WriteScene(R"(, "Layers": [)" + layer("lots", 4, "") +
                                 R"(, {"$class": "DesktopGroupLayer", "Name": "base", "Layers": [)" +
                                 DataLayer("roads") + "]}]")),
              S_OK);
    // Only the second symbol layer, the fill, is checked for transparency; the empty braces accept
    // the first one whatever it holds.
    EXPECT_TRUE(
        Matches(run.Stored(u"Town/lots.json"),
                R"({"Renderer": {"Symbol": {"Symbol": {"SymbolLayers": [{}, {"Color": {"Alpha": 50}}]}}}})"));
}

TEST_F(SceneDocumentTest, ARelativePathStillFindsTheMetadataAndTheCurrentFolderComesBack) {
    CreateFolder(folder.Path(u"a"));
    WriteScene("", u"a/town.rvk");
    folder.Write(u"a/town.rvk.xml", "<metadata><Item><Title>Beside</Title></Item></metadata>");
    // Has to be set before the conversion, since the metadata is only looked for on request.
    run.manager->PutConversionValue(kConversionWithMetadata);
    const String earlier = CurrentFolder();
    // Makes "a/town.rvk" resolvable. The metadata file lies beside the document, so it is found
    // only if the relative path is still understood while the conversion runs.
    SetCurrentFolder(folder.Path());
    EXPECT_EQ(Convert(u"a/town.rvk"), S_OK);
    // The path is resolved before the comparison because the system may report the current folder
    // in another spelling, for example with links followed.
    EXPECT_EQ(CurrentFolder(), ResolvePath(folder.Path()));
    // The checks since the folder was changed are EXPECT and not ASSERT, so a failure there does
    // not skip this line and leave later tests in the wrong folder.
    SetCurrentFolder(earlier);

    const auto metadata = Query<ICIMRepositoryMetadata>(run.repository)->GetMetadata(u"Town/Town.json");
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->GetProperty(ItemInfoConstants::c_iteminfo_title).AsText(), u"Beside");
}

TEST_F(SceneDocumentTest, AGlobeOrdersItsLayersByPriority) {
    std::string layers;
    // Each layer is named after its priority, so the order can be read directly from the paths
    // below. The priorities are deliberately given out of order.
    for (const std::string priority : {"2", "5", "0", "-3", "1"}) {
        layers +=
            (layers.empty() ? "" : ",") +
            Layer(
                priority,
                R"(, "FeatureClass": )" + RoadsData() +
                    R"(, "Extensions": [{"$class": "GlobeLayerExtension", "ElevationProperties": {"$class": "ElevationProperties"},
            "DrawingPriority": )" +
                    priority + "}]");
    }
    ASSERT_EQ(Convert(WriteGlobe(layers)), S_OK);

    // Higher priorities come first, but 0 does not take its place between 1 and -3: it goes to the
    // very end, as if no priority had been set.
    EXPECT_TRUE(Matches(First(), R"({"MapType": 2, "ElevationSurfaces": [{"Name": "Ground"}],
        "Layers": ["Earth/5.json", "Earth/2.json", "Earth/1.json", "Earth/-3.json", "Earth/0.json"]})"));
    EXPECT_TRUE(Matches(run.Stored(u"Earth/5.json"), R"({"Properties3D": {"Flag5": true}})"));
    xml::Document messages;
    messages.LoadFile(log);
    // Five layers are converted, but this message may appear in the log only once.
    EXPECT_EQ(messages.SelectNodes(u"//Code[. = '20050']").size(), 1u);
}

TEST_F(SceneDocumentTest, RefusesWhatIsNoSuchDocumentAndPutsTheHostSettingBack) {
    const auto settings = Create<GlobeSettings>();
    // Hands out this one settings object whenever the class is created, so the test can look at
    // the very switch that the conversion sets.
    const ClassOverride shared(CLSID_GlobeSettings, [&] { return Query<IUnknown>(settings); });
    WriteCompoundFile(folder.Path(u"other.rvk"), u"Layer", AsBytes("{}"));
    // Read before the loop's list is built, because the scene with the misspelt member is written
    // to the same town.rvk.
    const std::string whole = ReadText(WriteScene(""));
    // In order: a compound file with the wrong stream, a file that is no compound file, a
    // truncated one, a scene with an unknown member, a missing file and a globe document without a
    // globe.
    for (const String& path :
         {folder.Path(u"other.rvk"), folder.Write(u"plain.rvk", "{}"),
          folder.Write(u"cut.rvk", whole.substr(0, whole.size() / 2)), WriteScene(R"(, "Nmae": 1)"),
          folder.Path(u"missing.tgk"), folder.Write(u"bare.tgk", R"({"$class": "GlobeDocument"})")}) {
        EXPECT_EQ(Convert(path), E_FAIL) << ToUtf8(path);
        EXPECT_FALSE(definitions);
        // The switch must be off again after each failure, whether the document could not be
        // opened or was refused later.
        EXPECT_FALSE(settings->OpeningSwitch());
    }
}

TEST_F(SceneDocumentTest, NoTargetAStopAndAFailingMap) {
    const String path = WriteScene("");
    // Without a repository the conversion still succeeds, and the map is handed out through the
    // definitions alone.
    run.repository = nullptr;
    ASSERT_EQ(Convert(path), S_OK);
    EXPECT_TRUE(Matches(First(), R"({"MapType": 1})"));

    // The converter leaves an object in the result but answers S_FALSE, so the object must not be
    // used. The document then fails, though it still hands out a list, which is empty.
    AddConverter(run, Answers<IMap, IUnknown*>, [](const Call&, Ref<IUnknown>& result) {
        result = Create<CIMMap>();
        return S_FALSE;
    });
    EXPECT_EQ(Convert(path), E_FAIL);
    ASSERT_TRUE(definitions);
    EXPECT_THAT(NamesOf(definitions), ElementsAre());

    // Cancelled from the start, the conversion reports E_ABORT and hands out no list, unlike the
    // failure above. Callers can tell the two apart.
    run.CancelAfter(0);
    EXPECT_EQ(Convert(path), E_ABORT);
    EXPECT_FALSE(definitions);
}

}  // namespace
}  // namespace test
