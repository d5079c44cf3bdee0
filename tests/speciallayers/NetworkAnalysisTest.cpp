/*
 * Converts network analysis layers written as JSON and checks the CIM layer that results, the
 * sub-layers and tables it leads to, the result codes and the failure status. Analysis() builds
 * the source text, so a test states its items and the members of the context. The NetworkAnalysis
 * fixture supplies a run inside a map whose repository writes to a test folder; UnboundAnalysis
 * adds a service that describes the map's network for contexts that name no dataset. A fixture's
 * run is shared by the conversions of one test, so codes and stored classes of an earlier
 * conversion can affect later checks.
 */
#include "model/cim/data.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/networks.h"
#include "model/core/xml.h"
#include "model/older/data.h"
#include "model/older/documents.h"
#include "model/older/network_analysis.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/mapping/PrepareResults.h"
#include "platform/runtime/Services.h"
#include "speciallayers/StoredLayers.h"

namespace {

using test::FromJson;
using test::LeadTo;
using test::Matches;
using test::Named;
using testing::ElementsAre;

// Expected when neither the context nor the map describes a network. A described dataset that
// cannot be found in its workspace gives E_FAIL instead. The set top bit makes the value a failing
// HRESULT.
constexpr HRESULT kNoNetworkData = MakeResult(0x80045021);
// Key of both UseNetworkDataSourceForZntImport and DefaultPortalURL, which the tests on unbound
// contexts set.
constexpr TextView kSettings = u"Software\\OLVAN\\Routewise";

// Bare members without braces, to be spliced into the context object. With no NetworkDataset the
// context stays unbound.
const std::string kRoute = R"("Solver": {"$class": "RouteSolver"})";
// Must stay below kRoute: strings at namespace scope in one source file are initialised in the
// order they are written.
const std::string kBound = kRoute + R"(, "NetworkDataset": {"$class": "NetworkDataset", "Name": "Streets"})";

// The values go into the JSON as ShapeType, except kTable, which selects a table and is not
// written out.
enum Shape { kTable = 0, kPoints = 1, kLines = 3, kPolygons = 4 };

// Each item yields two JSON objects, a class in the context and a layer or table in the analysis,
// tied together by the same name.
struct Item {
    std::string className;
    Shape shape;
    std::string members = "";  // begins with a comma
};

// `context` holds members without a leading comma and must not be empty, since a comma is written
// before it. {"Stops", kPoints} gives the class {"Name": "Stops", "$class": "FeatureClass",
// "ShapeType": 1} and a FeatureLayer of that name whose DataSourceName also says Stops. Without
// items both arrays are empty.
std::string Analysis(const std::string& context, const std::vector<Item>& items = {}) {
    std::string classes, layers;
    for (const Item& item : items) {
        const std::string name = R"("Name": ")" + item.className + '"';
        const std::string comma = classes.empty() ? "" : ",";
        // Name comes before $class here and after it in the layer below. Two tests search for
        // these exact texts to replace one of them, so a change of order or spacing breaks their
        // search.
        classes += comma + "{" + name +
                   (item.shape == kTable
                        ? R"(, "$class": "Table"})"
                        : R"(, "$class": "FeatureClass", "ShapeType": )" + std::to_string(item.shape) + "}");
        // The item's extra members go to the layer or table alone; the class in the context cannot
        // be altered through them.
        layers += comma + R"({"$class": ")" +
                  (item.shape == kTable ? "StandaloneTable" : std::string("FeatureLayer")) + "\", " + name +
                  R"(, "DataSourceName": {"$class": "DatasetName", )" + name + "}" + item.members + "}";
    }
    return R"({"$class": "RWLayer", "Name": "Route", "Items": [)" + layers +
           R"(], "Context": {"$class": "RWSolveContext", "Classes": [)" + classes + "], " + context + "}}";
}

class NetworkAnalysis : public testing::Test {
protected:
    NetworkAnalysis() {
        map = run.InMap();
        // Copied classes are written to this workspace, which is why the expected connections name
        // the folder's path.
        run.repository->Location()->SetWorkspacePath(folder.Path());
    }

    // Gives null when the conversion yields no group layer.
    Ref<IStringArray> SubLayersOf(const std::string& analysis) {
        const auto group = Query<ICIMGroupLayer>(run.Convert(analysis));
        return group ? group->Layers() : nullptr;
    }

    // Declared before the run, so it is created first and destroyed last and the folder outlives
    // what the run has opened in it.
    const test::Folder folder;
    test::Conversion run;
    IConverterContextMap* map;
};

// Covers a whole analysis: agents, five sub-layers and a table, read from classes copied into the
// folder's workspace.
TEST_F(NetworkAnalysis, SubLayersAndTablesReadFromTheCopiedContext) {
    // The null among the agents must not stop the conversion, and the directions agent is
    // recognised although its name is in lower case.
    const std::string json =
        Analysis(kBound + R"(, "Descriptor": {"$class": "RWContextDescriptor"}, "Agents": [
        {"$class": "RWAgent", "Name": "Other"}, null,
        {"$class": "RWStreetDirectionsAgent", "Name": "streetdirectionsagent", "Long4": 2, "Text6": "a", "Text8": "b",
         "Text10": "c", "Long12": 7}])",
                 {{"Stops", kPoints},
                  {"Barriers", kPoints},
                  {"Routes", kLines},
                  {"Zones", kPolygons},
                  {"Areas", kPolygons},
                  {"Breaks", kTable}});
    const auto source = FromJson(json);
    const auto layer = run.Convert(source);
    // The directions agent's values end up on the solver under other member names: Long4 of 2
    // arrives as Long5 and Text8 of "b" as Text11. Three agents go in and two come out.
    ASSERT_TRUE(Matches(
        layer, R"({"$class": "CIMRWLayer", "Name": "Route", "NetworkConnection": {"Dataset": "Streets"},
        "Solver": {"Long5": 2, "Text7": "a", "Text11": "b", "Text13": "c", "Long15": 7}, "ContextDescriptor": {},
        "Agents": [{"Name": "Other"}, {}],
        "WorkspaceConnection": {"WorkspaceConnection": "DATABASE=)" +
                   ToUtf8(folder.Path()) + "\"}}"));
    // The source has neither kind of barrier class, so both are added. The added polyline barriers
    // get a renderer and a dataset of their own.
    EXPECT_TRUE(LeadTo(
        run, Query<ICIMGroupLayer>(layer)->Layers(),
        {Named("Stops"), Named("Barriers"), Named("Routes"),
         R"({"Name": "PolylineBarriers", "Renderer": {}, "FeatureTable": {"DataConnection": {"Dataset": "PolylineBarriers"}}})",
         Named("Zones"), Named("Areas"), Named("PolygonBarriers")}));
    EXPECT_TRUE(LeadTo(run, Query<ICIMTableContainer>(layer)->StandaloneTables(),
                       {R"({"DataConnection": {"Dataset": "Breaks"}})"}));
    // The source must stay as it was: its items still hold no class after the conversion, although
    // the converted ones have data.
    EXPECT_TRUE(Matches(source, R"({"Items": [{"FeatureClass": null}, {}, {}, {}, {}, {"Table": null}]})"));

    // A second analysis in the same workspace must not take over the classes of the first.
    EXPECT_TRUE(Matches(run.Stored(SubLayersOf(json)->Item(0)),
                        R"({"FeatureTable": {"DataConnection": {"Dataset": "Stops_1"}}})"));
}

// Lost hides IFeatureLayer and so cannot convert. The barriers are placed among the two that
// remain: the polyline barriers come between Stops and Routes, not after the line layer, and the
// polygon barriers come last.
TEST_F(NetworkAnalysis, BarriersArePlacedAmongTheSubLayersThatConverted) {
    EXPECT_TRUE(
        LeadTo(run,
               SubLayersOf(Analysis(kBound, {{"Lost", kPoints, R"(, "$without": ["IFeatureLayer"])"},
                                             {"Stops", kPoints},
                                             {"Routes", kLines}})),
               {Named("Stops"), Named("PolylineBarriers"), Named("Routes"), Named("PolygonBarriers")}));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LayerNotConverted));
    // The result carries the source layer, so the report can name what was dropped.
    EXPECT_EQ(ResultUtil::GetLayerAndCode(run.Results().at(0)).layer->Name(), u"Lost");
    // An analysis without items still gets both barrier layers.
    EXPECT_TRUE(
        LeadTo(run, SubLayersOf(Analysis(kBound)), {Named("PolylineBarriers"), Named("PolygonBarriers")}));
}

// A table whose class the copied context lacks is kept without data and reported, as a sub-layer is named.
TEST_F(NetworkAnalysis, ATableWithoutItsClassIsKeptWithoutData) {
    std::string json = Analysis(kBound, {{"Stops", kPoints}, {"Breaks", kTable}});
    const std::string breaks = R"({"Name": "Breaks", "$class": "Table"})";
    // Renames the class in the context while the item keeps asking for Breaks. The search text has
    // to match what Analysis() writes; if it is not found, replace() throws out_of_range.
    json.replace(json.find(breaks), breaks.size(), R"({"Name": "Other", "$class": "Table"})");
    const auto layer = run.Convert(json);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(LeadTo(run, Query<ICIMTableContainer>(layer)->StandaloneTables(), {R"({"Name": "Breaks"})"}));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::TableDataSourceInaccessible));
    const auto about = Query<IArray>(run.Results().at(0)->GetObject());
    ASSERT_TRUE(about);
    // The reported object is an array that may hold more than the table, so it is searched; an
    // object that is no standalone table gives null and is passed over.
    EXPECT_TRUE(std::ranges::any_of(about->Items(), [](const auto& object) {
        const auto table = Query<IStandaloneTable>(object);
        return table && table->Name() == u"Breaks";
    }));
}

// The copy of such a table reads from the copied context alone: without its class there it has no data, even
// where the table of the analysis itself can be reached.
TEST_F(NetworkAnalysis, ATableWithoutItsClassReadsNothingElse) {
    std::string json = Analysis(kBound, {{"Stops", kPoints}, {"Breaks", kTable}});
    const std::string breaks = R"({"Name": "Breaks", "$class": "Table"})";
    json.replace(json.find(breaks), breaks.size(), R"({"Name": "Other", "$class": "Table"})");
    const std::string item = R"("$class": "StandaloneTable", "Name": "Breaks")";
    // Gives the item a table with a workspace of its own, so there is other data the conversion
    // could wrongly fall back on.
    json.replace(json.find(item), item.size(), item + R"(, "Table": {"$class": "Table", "Name": "Breaks",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data/route.db"}})");
    const auto layer = run.Convert(json);
    ASSERT_TRUE(layer);
    const auto tables = Query<ICIMTableContainer>(layer)->StandaloneTables();
    // Stops the test here unless there is exactly one table, because Item(0) is read next.
    ASSERT_EQ(tables->Count(), 1);
    EXPECT_TRUE(Matches(run.Stored(tables->Item(0)), R"({"Name": "Breaks", "DataConnection": {"WorkspaceConnection": ""}})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::TableDataSourceInaccessible));
}

// Four items give four sub-layers: barrier classes named in lower case count as present, so none
// are added. Both hollow fills are replaced, the barriers' by a red outline of width 3.4 with a
// fill and the zones' by a solid fill, while the ramped renderer of SAPolygons becomes a simple
// one.
TEST_F(NetworkAnalysis, SomePolygonClassesGetOtherSymbols) {
    const std::string hollow =
        R"(, "Renderer": {"$class": "SimpleRenderer", "Symbol": {"$class": "SimpleFillSymbol", "Style": 1}})";
    const std::string ramped =
        R"(, "Renderer": {"$class": "UniqueValueRenderer", "ColorRamp": {"$class": "RandomColorRamp"},
        "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
            {"$class": "UniqueValueLegendClass", "Values": ["5"], "Symbol": {"$class": "SimpleFillSymbol"}}]}]})";
    EXPECT_TRUE(
        LeadTo(run,
               SubLayersOf(Analysis(kBound, {{"polylinebarriers", kLines},
                                             {"polygonbarriers", kPolygons, hollow},
                                             {"RouteZones", kPolygons, hollow},
                                             {"SAPolygons", kPolygons, ramped}})),
               {"{}", R"({"Renderer": {"Symbol": {"Symbol": {"SymbolLayers": [
             {"Width": 3.4, "Color": {"Red": 255, "Blue": 0}}, {"Color": {"Red": 255, "Blue": 204}}]}}}})",
                R"({"Renderer": {"Symbol": {"Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}}})",
                R"({"Renderer": {"$class": "CIMSimpleRenderer"}})"}));
}

// Unlike the ramped renderer in the test before, this one uses its default symbol. It keeps its
// kind and that symbol but loses its groups and color ramp. The patterns around it stand for the
// two added barrier layers.
TEST_F(NetworkAnalysis, ServiceAreasKeepOnlyTheirDefaultSymbol) {
    const std::string renderer = R"(, "Renderer": {"$class": "UniqueValueRenderer", "UseDefaultSymbol": true,
        "DefaultSymbol": {"$class": "SimpleFillSymbol"}, "ColorRamp": {"$class": "RandomColorRamp"},
        "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
            {"$class": "UniqueValueLegendClass", "Values": ["5"], "Symbol": {"$class": "SimpleFillSymbol"}}]}]})";
    EXPECT_TRUE(
        LeadTo(run, SubLayersOf(Analysis(kBound, {{"SAPolygons", kPolygons, renderer}})),
               {"{}", R"({"Renderer": {"DefaultSymbol": {}, "Groups": null, "ColorRamp": null}})", "{}"}));
}

TEST_F(NetworkAnalysis, AnUnboundContextIsReportedAndNothingStored) {
    // Takes away messages left by earlier tests, so that the count below covers this conversion
    // alone.
    MappingErrorUtil::TakeErrorMessages();
    EXPECT_FALSE(run.Convert(Analysis(kRoute)));
    EXPECT_EQ(run.status, kNoNetworkData);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
    EXPECT_THAT(run.StoredDefinitions(), testing::IsEmpty());
    const auto errors = MappingErrorUtil::TakeErrorMessages();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Contains(errors[0].text, u"could not be accesed"));
}

// A null solver, a context without its editing interface and a solver object of the wrong class
// each fail with E_FAIL, not with the status for missing network data.
TEST_F(NetworkAnalysis, FailsWithoutWhatItCannotDoWithout) {
    for (
        const char* context :
        {R"("Solver": null)", R"("Solver": {"$class": "RouteSolver"}, "$without": ["IRWSolveContextEdit"])",
         R"("Solver": {"$class": "RWAgent"}, "NetworkDataset": {"$class": "NetworkDataset", "Name": "n"})"}) {
        EXPECT_FALSE(run.Convert(Analysis(context)));
        EXPECT_EQ(run.status, E_FAIL) << context;
    }
    // Written out by hand because Analysis() cannot add members to a class. A class without IClone
    // cannot be copied into the workspace, and that ends the conversion.
    EXPECT_FALSE(
        run.Convert(R"({"$class": "RWLayer", "Context": {"$class": "RWSolveContext", )" + kBound +
                    R"(, "Classes": [{"$class": "Table", "Name": "Breaks", "$without": ["IClone"]}]}})"));
    EXPECT_EQ(run.status, E_FAIL);

    // Cancelling has to surface as E_ABORT, so that a caller can tell it from a failure.
    run.CancelAfter(0);
    EXPECT_FALSE(run.Convert(Analysis(kBound, {{"Stops", kPoints}})));
    EXPECT_EQ(run.status, E_ABORT);
}

// The same source converts under the default kind of target, so the refusal comes from the kind
// set here.
TEST_F(NetworkAnalysis, IsRefusedInThePermissiveKindOfTarget) {
    const auto kind = Create<UID, IClassIdentity>();
    kind->SetGuid(GUID_PermissiveTargetKind);
    map->PutTargetKind(kind);
    EXPECT_FALSE(run.Convert(Analysis(kBound)));
    EXPECT_EQ(run.status, E_INVALIDARG);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LayerTypeNotSupported));
}

TEST_F(NetworkAnalysis, WithoutATargetUsesTheDefaultWorkspace) {
    const auto defaults = Create<ApplicationDefaults>();
    defaults->SetDefaultWorkspacePath(folder.Path());
    // While this object lives, creating the application defaults gives the object above, whose
    // workspace is the test folder.
    const ClassOverride host(CLSID_ApplicationDefaults, [&] { return Query<IUnknown>(defaults); });
    // Cleared after the fixture has set the repository's path. The analysis still converts, but
    // its list of sub-layers is empty.
    run.repository = nullptr;
    EXPECT_TRUE(Matches(run.Convert(Analysis(kBound, {{"Stops", kPoints}})),
                        R"({"Layers": [], "WorkspaceConnection": {}})"));
}

// Answers for a single map, so a conversion that asks with another map's ID gets E_FAIL and no
// network.
class OneNetworkSource : public ComObject<IMapNetworkSourceService> {
public:
    // The connection is written as JSON for the test and serialized to XML once, the form in which
    // the service hands it out.
    OneNetworkSource(IUnknown* map, const std::string& connection)
        : m_mapID(Query<IMEMap>(map)->ItemID()),
          m_xml(Create<ObjectSerializer>()->SaveToString(FromJson(connection))) {}

    HRESULT GetConnectionXML(int32_t, int32_t mapID, BSTR* xml) override {
        return mapID == m_mapID ? HandOut(m_xml, xml) : E_FAIL;
    }

private:
    int32_t m_mapID;
    String m_xml;
};

class UnboundAnalysis : public NetworkAnalysis {
protected:
    // Runs after the base constructor, which has already put the run inside its map.
    UnboundAnalysis() { run.repository->StoreDefinition(run.cimMap, u"Map.json"); }

    // The offer lasts until the conversion has returned, so each call can describe another network
    // for the same map.
    Ref<IUnknown> ConvertOver(const std::string& connection) {
        const NubraCore::ServiceOffer offer(MakeObject<OneNetworkSource>(run.cimMap, connection));
        return run.Convert(Analysis(R"("Solver": {"$class": "ClosestFacilitySolver"})"));
    }

    // A member, so that the setting holds for the whole of each test in this fixture.
    const test::Setting lookUp{kSettings, u"UseNetworkDataSourceForZntImport", Variant(1)};
};

TEST_F(UnboundAnalysis, TakesTheRoutingServiceOfItsMap) {
    // Left two braces short, so that a case can add members to the server connection before
    // closing both objects.
    const std::string service =
        R"({"$class": "CIMServiceConnection", "ServerConnection": {"$class": "CIMServerConnection")";
    // The solver's class decides the service: a closest facility solver gives
    // FindClosestFacilities and the path that is appended to the portal's address.
    EXPECT_TRUE(Matches(ConvertOver(service + R"(, "URL": "https://portal"}})"), R"({"NetworkConnection": {
        "ObjectType": "GPServer", "ObjectName": "FindClosestFacilities",
        "URL": "https://portal/rest/services/asyncClosestFacility/GPServer",
        "ServerConnection": {"URL": "https://portal", "Anonymous": true, "HideUserProperty": true}}})"));

    // Without an address, and before a default portal is set, there is nothing to build the
    // service from. The same connection succeeds once the setting below exists.
    EXPECT_FALSE(ConvertOver(service + "}}"));
    const test::Setting portal(kSettings, u"DefaultPortalURL", Variant(u"https://default"));
    EXPECT_TRUE(Matches(ConvertOver(service + "}}"),
                        R"({"NetworkConnection": {"ServerConnection": {"URL": "https://default"}}})"));

    // No server connection at all is a different failure, which the default portal does not mend.
    EXPECT_FALSE(ConvertOver(R"({"$class": "CIMServiceConnection"})"));
    EXPECT_EQ(run.status, E_UNEXPECTED);
}

TEST_F(UnboundAnalysis, TakesTheNetworkDatasetOfItsMap) {
    const std::string connection = R"({"$class": "CIMStandardDataConnection", "Dataset": "Streets",
        "WorkspaceConnection": "DATABASE=)" +
                                   ToUtf8(folder.Path()) + "\"}";
    // The connection is well formed, but the folder's workspace does not hold Streets yet.
    EXPECT_FALSE(ConvertOver(connection));
    EXPECT_EQ(run.status, E_FAIL);

    // Puts the dataset into the workspace for the folder's path, which the conversion then reaches
    // through the connection string.
    Create<FileWorkspaceFactory>()
        ->OpenFromFile(folder.Path(), 0)
        ->Adopt(FromJson<IDataset>(R"({"$class": "NetworkDataset", "Name": "Streets"})"));
    EXPECT_TRUE(Matches(ConvertOver(connection), R"({"NetworkConnection": {"Dataset": "Streets"}})"));

    // An object that is no data connection counts as no network data, unlike a dataset that was
    // not found.
    EXPECT_FALSE(ConvertOver(R"({"$class": "RgbColor"})"));
    EXPECT_EQ(run.status, kNoNetworkData);
}

// Calls the run directly, so no service is offered although the setting is on. The outcome is the
// one for an unbound context.
TEST_F(UnboundAnalysis, WithoutTheMapsNetworkSourceTheDataIsReportedMissing) {
    EXPECT_FALSE(run.Convert(Analysis(kRoute)));
    EXPECT_EQ(run.status, kNoNetworkData);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

}  // namespace
