/*
 * Lays out a layer package on disk, converts it into a workspace and checks both the layers that
 * come back and the layer files that were rewritten. The fixture's constructor writes the schema
 * and opens the workspace over a data folder. A test then writes its layer files first and calls
 * ConvertFlat or ConvertGroups, which both go through Convert and leave their result in one shared
 * enumerator. Within a test the workspace keeps what earlier conversions imported, so a repeated
 * conversion gives different dataset names. The checks mostly load the files again, so they see
 * what was saved rather than what is in memory.
 */
#include "document/Fixtures.h"
#include "layers/LayerFixtures.h"
#include "model/library/files.h"
#include "model/older/data.h"
#include "model/older/maps.h"
#include "model/older/packages.h"
#include "model/older/pictures.h"
#include "platform/imaging/Codecs.h"
#include "platform/storage/Storage.h"

namespace test {
namespace {

using testing::ElementsAre;

// The classes the tests can point at: Roads stands alone, while Lots and the parcel fabric Fab
// belong to the dataset Land. The fabric is given only by its own name; tests ask for parts of it
// as Fab_Parcels and Fab_LinePoints.
constexpr const char* kSchema = R"(<Schema>
    <FeatureClass Name="Roads" ShapeType="3"><Field Name="WIDTH" Type="3"/></FeatureClass>
    <FeatureDataset Name="Land"><FeatureClass Name="Lots" ShapeType="4"/><ParcelFabric Name="Fab"/></FeatureDataset>
    </Schema>)";

// The key decides how a description finds its layer: "LayerFile" names a file of the package,
// "Name" a member of a group layer. The values go into the XML unescaped, so they must not contain
// markup characters.
std::string Described(const std::string& key, const std::string& value, const std::string& dataset,
                      const std::string& featureClass) {
    return "<Layer><" + key + ">" + value + "</" + key + "><Dataset>" + dataset + "</Dataset><FeatureClass>" +
           featureClass + "</FeatureClass></Layer>";
}

// With the defaults the layer is pointed at Roads, outside any dataset. An empty file name still
// gives a complete description, with an empty LayerFile element.
std::string Flat(const std::string& file, const std::string& dataset = "",
                 const std::string& featureClass = "Roads") {
    return Described("LayerFile", file, dataset, featureClass);
}

// The folder is declared first, so it is built before the workspace opened inside it and destroyed
// after the workspace and the layers have been released.
class PackageTest : public testing::Test {
protected:
    PackageTest() {
        CreateFolder(folder.Path(u"package/GSLayers"));
        CreateFolder(folder.Path(u"data"));
        folder.Write(u"package/DBSchema.xml", kSchema);
        workspace = Create<FileWorkspaceFactory>()->OpenFromFile(folder.Path(u"data"), 0);
    }

    // Saves the object described by the JSON into a compound file whose single stream is "Layer".
    // The name is relative to the package folder, so "../x.znt" puts the file beside the package.
    // The JSON need not describe a layer, which the test for damaged files uses.
    String WriteLayer(const String& name, const std::string& layer = Layer("a")) const {
        Bytes content;
        SaveObjectToBytes(FromJson(layer), content);
        WriteCompoundFile(folder.Path(u"package/" + name), u"Layer", content);
        return folder.Path(u"package/" + name);
    }

    // Each call overwrites Connection.lut and replaces the content of "layers", so a test must
    // look at one result before it converts again.
    HRESULT Convert(const std::string& connection) {
        const String list =
            folder.Write(u"package/Connection.lut", "<Connection>" + connection + "</Connection>");
        return converter->ConvertPackage(list, workspace, nullptr, layers.Put());
    }

    // The flat form: the descriptions stand directly under the connection, and their file names
    // are relative to the package folder, as in "GSLayers/a.znt".
    HRESULT ConvertFlat(const std::string& descriptions) {
        return Convert("<SupportGroupLayers>yes</SupportGroupLayers><Layers>" + descriptions + "</Layers>");
    }

    // The grouped form: one layer file with the descriptions of its members nested inside it. Here
    // the file name is relative to GSLayers, so "a.znt" means package/GSLayers/a.znt and it takes
    // "../../x.znt" to leave the package.
    HRESULT ConvertGroups(const std::string& file, const std::string& descriptions = "") {
        return Convert("<SupportGroupLayers>TRUE</SupportGroupLayers><LayerFile><FileName>" + file +
                       "</FileName><Layers>" + descriptions + "</Layers></LayerFile>");
    }

    // Loads the file afresh, so the answer is the data source that was written to disk, not the
    // one held by a layer in memory.
    Ref<IName> SourceOf(TextView file) const {
        return Query<IDataLayer>(converter->LoadLayerFile(file))->DataSourceName();
    }

    const Folder folder;
    const Ref<IPackageConverter> converter = Create<IPackageConverter>(CLSID_PackageConverter);
    Ref<IWorkspace> workspace;
    Ref<IEnumLayer> layers;
};

TEST_F(PackageTest, PointsFlatLayersAtTheImportedDataUnderItsNewNames) {
    const String files[] = {WriteLayer(u"a.znt"), WriteLayer(u"b.znt"), WriteLayer(u"c.znt"),
                            WriteLayer(u"d.znt")};
    // Seven descriptions for four files. The second one for a.znt, the one without a file name and
    // the one for a missing file add no layer and do not make the conversion fail.
    const std::string list = Flat("a.znt") + Flat("b.znt", "Land", "Lots") +
                             Flat("c.znt", "Land", "Fab_Parcels") + Flat("d.znt", "Land", "Fab_LinePoints") +
                             Flat("a.znt", "", "Lots") + Flat("") + Flat("missing.znt");
    // The second time every name is taken.
    for (const std::string n : {"", "_1"}) {
        ASSERT_EQ(ConvertFlat(list), S_OK);
        ASSERT_EQ(layers->Count(), 4);
        // The file is listed twice, first for Roads and later for Lots. It has to stay with Roads.
        EXPECT_TRUE(Matches(SourceOf(files[0]), R"({"Name": "Roads)" + n + R"(", "ShapeType": 3})"));
        EXPECT_TRUE(Matches(SourceOf(files[1]),
                            R"({"Name": "Lots)" + n + R"(", "FeatureDataset": "Land)" + n + R"("})"));
        // The suffix belongs to the fabric and not to its part: on the second pass the name is
        // Fab_1_Parcels, not Fab_Parcels_1. The dataset gets its own suffix and becomes Land_1.
        EXPECT_TRUE(Matches(SourceOf(files[2]), R"({"Name": "Fab)" + n +
                                                    R"(_Parcels", "FeatureDataset": "Land)" + n +
                                                    R"(", "ShapeType": 4, "ShapeFieldName": "Shape"})"));
        EXPECT_TRUE(Matches(SourceOf(files[3]), R"({"Name": "Fab)" + n + R"(_LinePoints", "ShapeType": 1})"));
    }
    // By now the files hold the names of the second pass. The saved source has to open the
    // imported class, recognised by the WIDTH field of the schema, and the converted form of the
    // first layer has to name Roads_1.
    EXPECT_TRUE(
        Matches(SourceOf(files[0])->Open(), R"({"Fields": [{"Name": "WIDTH"}], "PackageSwitch": true})"));
    EXPECT_TRUE(Matches(converter->ConvertObject(layers->Item(0)),
                        R"({"FeatureTable": {"DataConnection": {"Dataset": "Roads_1"}}})"));
}

TEST_F(PackageTest, ConnectsTheDescribedMembersOfAGroupAtAnyDepth) {
    const String file = WriteLayer(u"GSLayers/g.znt",
                                   R"({"$class": "GroupLayer", "Name": "All", "Layers": [)" + Layer("plain") +
                                       R"(, {"$class": "GroupLayer", "Name": "Inner", "Layers": [)" +
                                       Layer("lots", R"(, "UnsavedSwitch": true)") + "]}]}");
    // Names are matched without regard to case at each level: ALL finds All, inner finds Inner,
    // and land with LOTS finds the class Lots. The member "lots" is described twice, and the first
    // description wins, since the result is Lots and not Roads.
    ASSERT_EQ(ConvertGroups("g.znt", "<Layer><Name>ALL</Name><Layers><Layer><Name>inner</Name><Layers>" +
                                         Described("Name", "Lots", "land", "LOTS") +
                                         Described("Name", "lots", "", "Roads") +
                                         "</Layers></Layer></Layers></Layer>"),
              S_OK);
    EXPECT_EQ(layers->Count(), 1);
    // The member "plain" has no description, so it keeps its empty feature class while its
    // neighbour two levels down is connected.
    EXPECT_TRUE(
        Matches(converter->LoadLayerFile(file),
                R"({"Layers": [{"FeatureClass": null}, {"Layers": [{"FeatureClass": {"Name": "Lots"}}]}]})"));
}

TEST_F(PackageTest, QualifiesNamesWhereTheWorkspaceDoes) {
    // Replaces the workspace of the fixture before anything is converted. The schema has no
    // Rivers; the class is found among those the workspace already holds, from the unqualified
    // lower-case name "rivers".
    workspace = FromJson<IWorkspace>(R"({"$class": "Workspace", "DatabaseName": "db", "OwnerName": "me",
        "Datasets": [{"$class": "FeatureClass", "Name": "db.me.Rivers"}]})");
    const String file = WriteLayer(u"a.znt");
    ASSERT_EQ(ConvertFlat(Flat("a.znt", "", "rivers")), S_OK);
    EXPECT_TRUE(Matches(SourceOf(file), R"({"Name": "db.me.Rivers"})"));
}

TEST_F(PackageTest, ASavedLayerFileHasPreviewsUnlessItsLayerWantsNone) {
    // The layer is stored as unsaved, so the false read back further down shows that the
    // conversion cleared the switch when it saved the file.
    const String file = WriteLayer(u"a.znt", Layer("a", R"(, "UnsavedSwitch": true)"));
    // This layer lacks the interface for previews, so its file must end up with the "Layer" stream
    // alone.
    const String bare = WriteLayer(u"b.znt", Layer("b", R"(, "$without": ["IPreviewedLayer"])"));
    const String current = CurrentFolder();
    ASSERT_EQ(ConvertFlat(Flat("a.znt") + Flat("b.znt")), S_OK);
    // The current folder belongs to the whole process, so a conversion has to leave it as it found
    // it.
    EXPECT_EQ(CurrentFolder(), current);
    EXPECT_TRUE(Matches(converter->LoadLayerFile(file), R"({"UnsavedSwitch": false})"));

    Ref<IStorage> storage;
    Ref<IStream> stream;
    Bytes preview;
    ASSERT_EQ(StgOpenStorage(file, storage.Put()), S_OK);
    ASSERT_THAT(storage->StreamNames(), ElementsAre(u"Layer", u"LayerLargeImage", u"LayerSmallImage"));
    storage->OpenStream(u"LayerLargeImage", stream.Put());
    ReadWholeStream(stream, preview);
    EXPECT_EQ(imaging::DecodeBmp(preview).value().width, 32);
    ASSERT_EQ(StgOpenStorage(bare, storage.Put()), S_OK);
    EXPECT_THAT(storage->StreamNames(), ElementsAre(u"Layer"));
}

TEST_F(PackageTest, LeavesFilesOutsideThePackageAndThoseItCannotSaveAsTheyAreButHandsOutTheLayers) {
    const String outside = WriteLayer(u"../x.znt");
    const std::string before = ReadText(outside);
    // The same outside file in three spellings: with a slash, with a backslash and as a full path.
    // None gives a layer, yet the flat form still succeeds and hands out no enumerator at all,
    // whereas the grouped form below fails when its only file is refused.
    EXPECT_EQ(ConvertFlat(Flat("../x.znt") + Flat("..\\x.znt") + Flat(ToUtf8(outside))), S_OK);
    EXPECT_FALSE(layers);
    EXPECT_EQ(ConvertGroups("../../x.znt"), E_FAIL);
    EXPECT_EQ(ReadText(outside), before);

    // The layer has been written by the time that its previews fail. The file stays as it was, and the layer,
    // pointed at the imported data, is handed out all the same.
    const String inside = WriteLayer(u"GSLayers/a.znt");
    // Stays in force until the end of the test, so it covers both the flat and the grouped
    // conversion below.
    const ClassOverride noPictures(CLSID_Picture);
    EXPECT_EQ(ConvertFlat(Flat("GSLayers/a.znt")), S_OK);
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->Items().size(), 1u);
    // The schema has been imported once before, so its class has a new name.
    EXPECT_EQ(Query<IDatasetName>(Query<IDataLayer>(layers->Items()[0])->DataSourceName())->Name(),
              u"Roads_2");
    EXPECT_EQ(ConvertGroups("a.znt"), S_OK);
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->Items().size(), 1u);
    // "before" was read from the outside file. The comparison works because both files were
    // written from the same default layer.
    EXPECT_EQ(ReadText(inside), before);
    // A save that was given up must not leave a partly written file beside the original either.
    EXPECT_THAT(ListFolder(folder.Path(u"package/GSLayers")), ElementsAre(u"a.znt"));
}

TEST_F(PackageTest, AGroupFileThatCannotBeLoadedLeavesTheOthers) {
    WriteLayer(u"GSLayers/b.znt", Layer("b"));
    // The first two entries cannot be loaded. One that can is enough for success, while a list
    // whose only group file is refused gives E_FAIL, as the test above shows.
    EXPECT_EQ(Convert("<SupportGroupLayers>TRUE</SupportGroupLayers>"
                      "<LayerFile><FileName>../../x.znt</FileName></LayerFile>"
                      "<LayerFile><FileName>missing.znt</FileName></LayerFile>"
                      "<LayerFile><FileName>b.znt</FileName></LayerFile>"),
              S_OK);
    ASSERT_TRUE(layers);
    const auto imported = layers->Items();
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0]->Name(), u"b");
}

TEST_F(PackageTest, RefusesWhatIsDamaged) {
    const std::string whole = ReadText(WriteLayer(u"a.znt"));
    WriteCompoundFile(folder.Path(u"empty.znt"), u"Other", {});
    Ref<ILayer> layer;
    // Three kinds of damage: a compound file cut in half, one without a "Layer" stream, and one
    // whose stream holds a readable object that is no layer.
    for (const String& file :
         {folder.Write(u"cut.znt", whole.substr(0, whole.size() / 2)), folder.Path(u"empty.znt"),
          WriteLayer(u"colour.znt", R"({"$class": "RgbColor"})")}) {
        EXPECT_EQ(converter->LoadLayerFile(file, layer.Put()), E_FAIL);
    }

    // A folder is passed where the list file belongs. With a null result pointer the same call
    // reports E_POINTER instead, so the pointer is checked before the list is read.
    EXPECT_EQ(converter->ConvertPackage(folder.Path(u"package/"), workspace, nullptr, layers.Put()), E_FAIL);
    EXPECT_EQ(converter->ConvertPackage(folder.Path(u"package/"), workspace, nullptr, nullptr), E_POINTER);
    // The two table names differ only in case and so collide. The import must fail as a whole: the
    // count below is zero because not even the first table stays behind.
    folder.Write(u"package/DBSchema.xml", R"(<Schema><Table Name="t"/><Table Name="T"/></Schema>)");
    EXPECT_EQ(ConvertFlat(Flat("a.znt")), E_FAIL);
    EXPECT_EQ(workspace->DatasetCount(), 0);

    Ref<ICIMDefinition> definition;
    // A null object is an invalid argument, while an object of a kind that cannot be converted is
    // a failure.
    EXPECT_EQ(converter->ConvertObject(nullptr, definition.Put()), E_INVALIDARG);
    EXPECT_EQ(converter->ConvertObject(FromJson(R"({"$class": "RgbColor"})"), definition.Put()), E_FAIL);
}

}  // namespace
}  // namespace test
