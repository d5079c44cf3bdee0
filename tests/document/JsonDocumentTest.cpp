/*
 * Writes small JSON documents into a folder, has ConvertDocument read them, and compares the
 * definitions handed out, the repository's content and the import log with what the document said.
 * Convert puts the braces around a test's members and passes the fixture's log, definitions and
 * extra to be filled. The repository lives on between calls within a test, so URIs taken by one
 * conversion are taken for the next; loops that need free URIs create a new one first. Reasons for
 * failures gather outside the fixture, in MappingErrorUtil, until they are taken.
 */
#include "document/Fixtures.h"
#include "model/cim/elevation.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Dom.h"

namespace test {
namespace {

using testing::ElementsAre;

// The name also makes the URI, so Map("a") is found at Maps/a.json, and `more` has to begin with a
// comma. The name goes in unescaped.
std::string Map(const std::string& name, const std::string& more = "") {
    return R"({"$class": "CIMMap", "Name": ")" + name + R"(", "URI": "Maps/)" + name + R"(.json")" + more +
           "}";
}

// Has no comma at its end: a test that adds members after it brings its own. The URI is what a
// map's Layers must name to reach this layer.
const std::string kLayers =
    R"("layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "l", "URI": "Maps/l.json"}])";

class JsonDocumentTest : public testing::Test {
protected:
    // Empties the store of reasons, so that those left by one test are not counted by a later one
    // that expects an exact number.
    ~JsonDocumentTest() override { MappingErrorUtil::TakeErrorMessages(); }

    // Takes the members without the outer braces. The file name matters for its extension: .qorb
    // is read for a layoutDefinition, .ustd for a reportDefinition, and the default for maps.
    HRESULT Convert(const std::string& members, TextView name = u"city.mirel") {
        // Tests also run with no repository, and with one that offers no location; both go on
        // without a home folder.
        if (const auto location = run.repository ? run.repository->Location() : nullptr)
            location->SetHomeFolder(folder.Path() + u"/");
        // "Test" is the place for a definition that brings no URI of its own: a page named "page"
        // ends up at Test/page.json.
        return run.converter->ConvertDocument(folder.Write(name, "{" + members + "}"), run.repository,
                                              u"Test", run.code, log.Put(), definitions.Put(), extra.Put());
    }

    // Indexes the list handed out, whose order differs from that of the repository: a map or page
    // leads it, with the layers behind.
    Ref<ICIMDefinition> Definition(int32_t index) const {
        return Query<IDefinitionList>(definitions)->Item(index);
    }
    // Names in the order of storing, where the layers come before the map that refers to them.
    std::vector<std::string> Stored() const { return NamesOf(run.repository->GetDefinitions()); }

    const Folder folder;
    Conversion run;
    BString log;
    Ref<IUnknown> definitions;
    Ref<IUnknown> extra;
};

// Version 2.9.0 makes the reader lenient: the unknown Weather is dropped, MapType 7 falls back to
// 0 and the unknown class CIMDrone to null, while the known RGBColorProfile survives. Without such
// a version, Weather alone makes a map unreadable, as later tests show. The bare 5 among the maps
// is passed over.
TEST_F(JsonDocumentTest, ANewerFileLosesWhatIsUnknownAndSaysSo) {
    ASSERT_EQ(
        Convert(
            R"("version": "2.9.0", )" + kLayers + R"(, "mapDefinitions": [)" +
            Map("a",
                R"(, "MapType": 7, "Weather": 1, "Camera": {"$class": "CIMDrone"}, "RGBColorProfile": "Own")") +
            ", 5," + Map("b") + "," + Map("c") + "]"),
        S_OK);
    // The first map leads, then come the layers, then the remaining maps.
    EXPECT_THAT(NamesOf(definitions), ElementsAre("a", "l", "b", "c"));
    EXPECT_THAT(Stored(), ElementsAre("l", "a", "b", "c"));
    EXPECT_TRUE(
        Matches(run.Stored(u"Maps/a.json"), R"({"MapType": 0, "Camera": null, "RGBColorProfile": "Own",
        "CMYKColorProfile": "U.S. Web Coated (SWOP) v2"})"));
    // With no main definition named in the document, the first map becomes it.
    EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), u"Maps/a.json");
    // Only a newer file fills `extra`; the test of version 1.4 finds it empty.
    EXPECT_TRUE(Matches(extra, R"({"Properties": {"NewerVersion": true, "DocumentVersion": "2.9.0"}})"));
}

// The connection is used twice, by a table and by an elevation source, because both must have
// their relative database path resolved against the folder of the document.
TEST_F(JsonDocumentTest, AnOlderFileIsUpgradedAndFindsItsDataBesideIt) {
    const std::string connection =
        R"("DataConnection": {"$class": "CIMStandardDataConnection", "WorkspaceFactory": 1,
        "WorkspaceConnection": "DATABASE=survey", "Dataset": "Depths"})";
    ASSERT_EQ(
        Convert(
            R"("version": "1.4", "CIMDocumentInfo": {"Title": "City"}, "linkCharts": [{"$class": "CIMLinkChart", "Name": "c"}],
        "tableDefinitions": [{"$class": "CIMStandaloneTable", "Name": "t", )" +
            connection + R"(}, {"$class": "Nothing"}],
        "mapDefinitions": [)" +
            Map("unused") + R"(], "mapDefinition": )" +
            Map("a",
                R"(, "ElevationSurfaces": [{"$class": "CIMElevationSurface", "ElevationSources": [{"$class": "CIMElevationSource", )" +
                    connection + "}]}]")),
        S_OK);
    // A single mapDefinition wins over the list mapDefinitions, so "unused" comes out nowhere. The
    // table of class Nothing is left out too.
    ASSERT_THAT(NamesOf(definitions), ElementsAre("a", "t", "c"));
    // The file gives the source no name; the upgrade takes it from the Dataset of its connection.
    EXPECT_TRUE(
        Matches(Definition(0), R"({"ElevationSurfaces": [{"ElevationSources": [{"Name": "Depths"}]}]})"));
    EXPECT_EQ(Mirel::GetWorkspacePath(Mirel::GetDataConnectionFromDataElement(Definition(1))),
              ResolvePath(folder.Path(u"survey")));
    const auto surface = Query<ICIMMapDefinition>(Definition(0))->ElevationSurfaces()->Item(0);
    EXPECT_EQ(Mirel::GetWorkspacePath(surface->ElevationSources()->Item(0)->DataConnection()),
              ResolvePath(folder.Path(u"survey")));
    EXPECT_EQ(run.repository->DocumentInfo()->Title(), u"City");
    // The one message is the reason for the unreadable table.
    EXPECT_EQ(MappingErrorUtil::TakeErrorMessages().size(), 1u);
    EXPECT_FALSE(extra);
}

// Build 3220 is the last whose metadata member is read. Both rounds share a repository, so the
// second map gets another URI; asking by the definition's own URI keeps the first round's metadata
// from answering for it.
TEST_F(JsonDocumentTest, OnlyOldBuildsKeepMetadataInTheFile) {
    for (const int build : {3220, 3221}) {
        ASSERT_EQ(Convert(R"("metadata": "<metadata><Item><Title>Old</Title></Item></metadata>", "build": )" +
                          std::to_string(build) + R"(, "mapDefinition": )" + Map("a")),
                  S_OK);
        const auto metadata =
            Query<ICIMRepositoryMetadata>(run.repository)->GetMetadata(Definition(0)->URI());
        // No metadata at all and metadata with another title count alike as not kept.
        EXPECT_EQ(metadata && metadata->GetProperty(ItemInfoConstants::c_iteminfo_title).AsText() == u"Old",
                  build == 3220);
    }
}

// A reference finds its content regardless of case: NOTES/A.XML means Notes/a.xml, and is
// rewritten to Notes/Data.dat, where the text is stored. The entry 3 and the one without a uri
// have nothing to be referred to by and are passed over.
TEST_F(JsonDocumentTest, ReferencesFollowWhatTheyNameAlsoIntoATargetThatHasItAlready) {
    const std::string document =
        kLayers + R"(, "CIMDocumentInfo": {"MainDefinitionURI": "Maps/a.json"}, "mapDefinition": )" +
        Map("a",
            R"(, "Layers": ["Maps/l.json"], "MetadataURI": "NOTES/A.XML", "ClipShapeURI": "Shapes/clip.json")") +
        R"(, "binaryReferences": [3, {"data": "no place"}, {"uri": "Notes/a.xml", "data": "text"},
             {"uri": "Shapes/clip.json", "object": {"$class": "Polygon"}}])";
    ASSERT_EQ(Convert(document), S_OK);
    EXPECT_TRUE(Matches(Definition(0), R"({"URI": "Maps/a.json", "Layers": ["Maps/l.json"],
        "MetadataURI": "Notes/Data.dat", "ClipShapeURI": "Shapes/clip.json"})"));
    EXPECT_EQ(Query<ITargetStore>(run.repository)->GetContent(u"Notes/Data.dat").AsText(), u"text");

    // The same document again, into the repository that now holds its URIs. Map and layer get the
    // suffix _2, so the map's Layers, its clip shape and the main definition have to be rewritten
    // as well; otherwise the second map would point at the first one's parts.
    ASSERT_EQ(Convert(document), S_OK);
    EXPECT_TRUE(Matches(
        Definition(0),
        R"({"URI": "Maps/a_2.json", "Layers": ["Maps/l_2.json"], "ClipShapeURI": "Content/clip.json"})"));
    EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), u"Maps/a_2.json");
}

TEST_F(JsonDocumentTest, LayoutsAndReportsComeFirstAndTheirMapsComeOutEvenWithoutThem) {
    const std::string maps = R"("mapDefinitions": [)" + Map("a") + "]";
    for (const auto& [name, member] : {std::pair(u"city.qorb", R"(, "layoutDefinition": )"),
                                       {u"city.ustd", R"(, "reportDefinition": )"}}) {
        // A new repository keeps Maps/a.json free, which the checks below expect without a suffix.
        run.repository = Create<CIMRepository>();
        ASSERT_EQ(Convert(maps + member + R"({"Name": "page"})", name), S_OK);
        EXPECT_THAT(NamesOf(definitions), ElementsAre("page", "a"));
        EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), u"Test/page.json");

        // The page that cannot be read is named as the file names it, or by its member.
        const std::string unnamed = std::string(member).substr(3, std::string(member).size() - 6);
        // In turn: no page at all; a page with neither a name nor a known member, which is logged
        // by its member; and a page whose name can be read although its Page cannot, logged by
        // that name.
        const std::pair<std::string, std::string> cases[] = {
            {maps, unnamed},
            {maps + member + R"({"Nmae": 1})", unnamed},
            {maps + member + R"({"Name": "page", "Page": 7})", "page"}};
        for (const auto& [document, logged] : cases) {
            run.repository = Create<CIMRepository>();
            ASSERT_EQ(Convert(document, name), S_OK) << document;
            EXPECT_THAT(NamesOf(definitions), ElementsAre("a"));
            EXPECT_EQ(run.repository->DocumentInfo()->MainDefinitionURI(), u"Maps/a.json");
            // The map names no colour profile, so it gets the default even though there is no
            // page.
            EXPECT_TRUE(
                Matches(run.Stored(u"Maps/a.json"), R"({"RGBColorProfile": "sRGB IEC61966-2-1 noBPC"})"));
            EXPECT_THAT(LoggedMessages(log), ElementsAre(std::pair(logged, std::string("00050"))));
        }
        run.repository = Create<CIMRepository>();
        // With neither a readable page nor a map nothing is left to hand out, so this fails
        // instead of logging. substr(2) removes the leading comma and space, as the member now
        // comes first.
        EXPECT_EQ(Convert(std::string(member).substr(2) + R"({"Nmae": 1})", name), E_FAIL);
        EXPECT_FALSE(definitions);
    }
}

// In turn: a trailing comma, which is not valid JSON; layers with no map member; and version 3.0,
// which is refused outright where 2.9.0 is read with losses. The sound layer in kLayers must not
// be stored in any of these cases.
TEST_F(JsonDocumentTest, AMapFileWithoutASoundMapStoresNothing) {
    const std::pair<std::string, HRESULT> cases[] = {
        {",", E_FAIL},
        {"", E_FAIL},
        {R"(, "version": "3.0", "mapDefinition": )" + Map("a"), E_INVALIDARG},
    };
    for (const auto& [members, expected] : cases) {
        EXPECT_EQ(Convert(kLayers + members), expected) << members;
        EXPECT_FALSE(definitions);
        EXPECT_THAT(Stored(), ElementsAre());
    }
    // A map member that cannot be read fails the conversion only when, as here, there are no
    // layers to hand out instead.
    for (const char* members : {R"("mapDefinition": {"$class": "CIMLayout"})",
                                R"("mapDefinitions": [{"$class": "CIMMap", "Weather": 1}])"}) {
        EXPECT_EQ(Convert(members), E_FAIL) << members;
        EXPECT_FALSE(definitions);
    }
    // The repository is optional: without one the definitions are still handed out.
    run.repository = nullptr;
    EXPECT_EQ(Convert(R"("mapDefinition": )" + Map("a")), S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("a"));
}

// The layers of a file whose only map cannot be read are still of use; the log names the map.
TEST_F(JsonDocumentTest, AMapThatCannotBeReadLeavesTheLayers) {
    // The first and last map are logged by the name they carry; the second has none, so its
    // member's name is used.
    const std::pair<std::string, std::string> cases[] = {
        {R"("mapDefinition": )" + Map("b", R"(, "Weather": 1)"), "b"},
        {R"("mapDefinition": {"$class": "CIMLayout"})", "mapDefinition"},
        {R"("mapDefinitions": [)" + Map("b", R"(, "Weather": 1)") + "]", "b"},
    };
    for (const auto& [members, logged] : cases) {
        run.repository = Create<CIMRepository>();
        ASSERT_EQ(Convert(kLayers + ", " + members), S_OK) << members;
        EXPECT_THAT(NamesOf(definitions), ElementsAre("l"));
        EXPECT_THAT(Stored(), ElementsAre("l"));
        EXPECT_THAT(LoggedMessages(log), ElementsAre(std::pair(logged, std::string("00050"))));
    }
}

// The failed map leaves no gap: "c" follows the layers just as it would if "b" were not in the
// file.
TEST_F(JsonDocumentTest, AMapThatCannotBeReadLeavesTheOthers) {
    ASSERT_EQ(Convert(kLayers + R"(, "mapDefinitions": [)" + Map("a") + "," + Map("b", R"(, "Weather": 1)") +
                      "," + Map("c") + "]"),
              S_OK);
    EXPECT_THAT(NamesOf(definitions), ElementsAre("a", "l", "c"));
    EXPECT_THAT(Stored(), ElementsAre("l", "a", "c"));
    EXPECT_THAT(LoggedMessages(log), ElementsAre(std::pair(std::string("b"), std::string("00050"))));
}

// As an entry of the other lists is: an entry that is no object at all is named by the list.
TEST_F(JsonDocumentTest, AnEntryOfTheMapsThatIsNoMapIsNamedByTheList) {
    ASSERT_EQ(Convert(kLayers + R"(, "mapDefinitions": [)" + Map("a") + R"(, 7, null, "b"])"), S_OK);
    EXPECT_THAT(Stored(), ElementsAre("l", "a"));
    const std::pair<std::string, std::string> unread("mapDefinitions", "00050");
    EXPECT_THAT(LoggedMessages(log), ElementsAre(unread, unread, unread));
}

// Named in the log by kind, as a map is, and left out while the rest is converted.
TEST_F(JsonDocumentTest, ALayerTableOrLinkChartThatCannotBeReadIsNamed) {
    // The map refers to layer "m" too, yet the failure of "m" does not take the map with it.
    ASSERT_EQ(
        Convert(R"("mapDefinition": )" + Map("a", R"(, "Layers": ["Maps/l.json", "Maps/m.json"])") + R"(,
        "layerDefinitions": [{"$class": "CIMFeatureLayer", "Name": "l", "URI": "Maps/l.json"},
                             {"$class": "CIMFeatureLayer", "Name": "m", "URI": "Maps/m.json", "Weather": 1}],
        "tableDefinitions": [{"$class": "CIMStandaloneTable", "Weather": 1}],
        "linkCharts": [{"$class": "CIMLinkChart", "Name": "c", "Weather": 1}])"),
        S_OK);
    EXPECT_THAT(Stored(), ElementsAre("l", "a"));
    xml::Document document;
    ASSERT_TRUE(document.LoadFile(log));
    std::vector<std::string> named;
    for (const auto& node : document.SelectNodes(u"//Message")) {
        const auto field = [&](TextView name) { return ToUtf8(node.SelectSingleNode(name).Text()); };
        named.push_back(field(u"Code") + " " + field(u"ComponentType") + " " + field(u"ComponentName"));
    }
    // The table has no name, so the name of its list takes that place, as with maps.
    EXPECT_THAT(
        named, ElementsAre("00050 Layer m", "00050 Standalone Table tableDefinitions", "00050 Link Chart c"));
    // Each reason waits under the name that the log gives its definition, which a host shows before it.
    std::vector<std::string> reasons;
    for (const auto& message : MappingErrorUtil::TakeErrorMessages())
        reasons.push_back(ToUtf8(message.source + u": " + message.text));
    // A path such as $.Weather starts at the definition, not at the document, hence the need for
    // the name before it.
    EXPECT_THAT(reasons, ElementsAre("m: $.Weather: CIMFeatureLayer has no such property",
                                     "tableDefinitions: $.Weather: CIMStandaloneTable has no such property",
                                     "c: $.Weather: CIMLinkChart has no such property"));
}

// Refuses the first definition, and knows no more than storing takes.
class GrudgingTarget : public ComObject<ICIMRepository> {
public:
    // Holds the names of what was offered, the refused definition included.
    std::vector<String> stored;

private:
    HRESULT MakeURI(IUnknown*, TextView, BSTR* uri) override { return HandOut(u"Some/where.json", uri); }
    HRESULT StoreDefinition(IUnknown* definition, TextView, IUnknown**) override {
        stored.push_back(Query<ICIMDefinition>(definition)->Name());
        // The name has been added already, so a size of 1 means the first call.
        return stored.size() == 1 ? STG_E_WRITEFAULT : S_OK;
    }
    // From here on the members only decline, so a conversion that came to depend on one of them
    // would show up in the test.
    HRESULT GetLiveObject(ICIMDefinition*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetObjectByURI(TextView, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetDefinition(TextView, ICIMDefinition**) override { return E_NOTIMPL; }
    HRESULT GetDefinitions(IDefinitionList**) override { return E_NOTIMPL; }
    HRESULT UpdateDefinition(ICIMDefinition*) override { return E_NOTIMPL; }
    HRESULT get_DocumentInfo(ICIMDocumentInfo**) override { return E_NOTIMPL; }
    HRESULT put_DocumentInfo(ICIMDocumentInfo*) override { return E_NOTIMPL; }
    HRESULT get_Location(IRepositoryLocation**) override { return E_NOTIMPL; }
    HRESULT put_Location(IRepositoryLocation*) override { return E_NOTIMPL; }
};

// The layer is offered first and refused; the map follows all the same. The answer is the code of
// that first failure, not the success of the last call.
TEST_F(JsonDocumentTest, AFailureToStoreIsTheAnswerButTheRestIsStored) {
    const auto target = MakeObject<GrudgingTarget>();
    run.repository = target;
    EXPECT_EQ(Convert(kLayers + R"(, "mapDefinition": )" + Map("a")), STG_E_WRITEFAULT);
    EXPECT_THAT(target->stored, ElementsAre(u"l", u"a"));
}

}  // namespace
}  // namespace test
