/*
 * Tests how sources of data are turned into connection objects: tables, joins, rasters, surfaces
 * and service layers. The sources are written as JSON, converted through a Probe, and the outcome
 * is compared with a JSON pattern. Where a source cannot be used, the result codes recorded in the
 * Conversion are compared as well. The last tests cover what is written beside the connection,
 * namely field descriptions and relates.
 */
#include "Probe.h"
#include "model/cim/data.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"

namespace test {
namespace {

using testing::ElementsAre;

// The factory name is completed here, so "File" becomes "FileWorkspaceFactory". An empty table
// name makes a source that cannot be used even with a good factory.
std::string TableIn(const std::string& factory, const std::string& name = "Roads") {
    return R"({"$class": "Table", "Name": ")" + name + R"(", "WorkspaceName": {"$class": "WorkspaceName",
        "PathName": "city", "Factory": {"$class": ")" +
           factory + R"(WorkspaceFactory"}}})";
}

// Both arguments are complete JSON objects, so a join can itself be the source of another join.
std::string Joined(const std::string& source, const std::string& related) {
    return R"({"$class": "RelQueryTable", "SourceTable": )" + source +
           R"(, "Join": {"$class": "RelationshipClass", "RelatedTable": )" + related + "}}";
}

const std::string kGood = TableIn("File");
const std::string kBad = TableIn("Unsupported");

TEST(DataConnections, ReportWhichSideOfATableCannotBeUsed) {
    // Each row holds a table, the code expected when it is passed bare, and the code expected when
    // it is wrapped in a StandaloneTable. An unsupported factory gives 4 and 33, a missing name 3
    // and 32. A fault on the related side gives 99 and 100 whichever of the two it is, while a
    // fault deep in the source side of nested joins is reported as if there were no join.
    const std::tuple<std::string, int, int> cases[] = {
        {kBad, 4, 33},
        {Joined(Joined(kBad, kGood), kGood), 4, 33},
        {Joined(kGood, kBad), 99, 100},
        {Joined(kGood, TableIn("File", "")), 99, 100},
        {TableIn("File", ""), 3, 32},
    };
    for (const auto& [table, layerCode, tableCode] : cases) {
        // A new run for each row keeps its codes apart; the two forms of the table share the run,
        // so their codes appear in this order.
        Conversion run;
        const auto probe = Probe::Within(run);
        Ref<ICIMDataConnection> connection;
        for (const std::string& source :
             {table, R"({"$class": "StandaloneTable", "Table": )" + table + "}"}) {
            EXPECT_TRUE(FAILED(probe->GetFeatureDataConnection(FromJson(source), nullptr, connection)) &&
                        !connection);
        }
        EXPECT_THAT(run.Codes(), ElementsAre(ResultCode{layerCode}, ResultCode{tableCode})) << table;
    }
}

TEST(DataConnections, DescribeJoinsAndMarkedSourcesButNoPassword) {
    Conversion run;
    const auto join = FromJson<IRelQueryTable>(Joined(kGood, R"({"$class": "Table", "Name": "Owners",
        "WorkspaceName": {"$class": "WorkspaceName", "ConnectionProperties": {"$class": "PropertySet",
            "Properties": {"SERVER": "gis", "Password": "secret", "USER": "ann"}}}})"));
    // The option is given for the source table only, so that side is expected as marked and the
    // related side is not.
    run.AddOption(OptionKind::DataSource, join->SourceTable());
    Ref<ICIMDataConnection> connection;
    EXPECT_EQ(Probe::Within(run)->GetFeatureDataConnection(join, nullptr, connection), S_OK);
    // A workspace that has only a path is described as "DATABASE=city". One with properties lists
    // them as pairs joined by semicolons, with the password left out and the others in their
    // order.
    EXPECT_TRUE(Matches(connection, R"({
        "SourceTable": {"WorkspaceConnection": "DATABASE=city", "Dataset": "Roads", "Marked": 1},
        "RelatedTable": {"WorkspaceConnection": "SERVER=gis;USER=ann", "Marked": null}})"));
}

TEST(DataConnections, FallBackOnTheNameOfALayerWithoutData) {
    // This ends with the closing brace of the layer, so the users put only the opening brace and
    // the class before it.
    const std::string name = R"("DataSourceName": {"$class": "DatasetName", "Name": "Lost"}})";
    Conversion run;
    const auto probe = Probe::Within(run);
    Ref<ICIMDataConnection> connection;
    EXPECT_EQ(probe->GetFeatureDataConnection(nullptr, FromJson(R"({"$class": "FeatureLayer", )" + name),
                                              connection),
              S_OK);
    // The call succeeds thanks to the name, yet the missing data is still reported.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));

    for (const std::string kind : {"TinLayer", "RasterLayer"}) {
        probe->GetDataConnectionForSource(FromJson(R"({"$class": ")" + kind + R"(", )" + name), connection);
        EXPECT_TRUE(Matches(connection, R"({"Dataset": "Lost"})"));
    }
    // With neither data nor a name there is nothing to fall back on. The two fallbacks above and
    // this failure together add just one code to the first.
    EXPECT_EQ(probe->GetDataConnectionForSource(FromJson(R"({"$class": "TinLayer"})"), connection), E_FAIL);
    EXPECT_EQ(run.Codes().size(), 2u);

    // A layer that has both names is described by the held one, so the pattern expects "Held" and
    // not "Lost".
    const auto holder = FromJson(
        R"({"$class": "FeatureLayer", "HeldName": {"$class": "DatasetName", "Name": "Held"}, )" + name);
    probe->GetFeatureDataConnection(nullptr, holder, connection);
    EXPECT_TRUE(Matches(connection, R"({"Dataset": "Held"})"));
}

TEST(DataConnections, ReachTheRasterOrTheDatasetOfASurface) {
    Conversion run;
    const auto raster = FromJson<IRasterDataLayer>(R"({"$class": "RasterSurface",
        "Raster": {"$class": "Raster", "RasterDataset": {"$class": "RasterDataset", "Name": "Heights"}}})");
    // The option names the raster inside the surface, not the surface itself, and the mark must
    // still arrive at the connection of the raster's dataset.
    run.AddOption(OptionKind::DataSource, raster->Raster());
    const auto probe = Probe::Within(run);
    Ref<ICIMDataConnection> connection;
    EXPECT_EQ(probe->GetDatasetDataConnection(raster, connection), S_OK);
    EXPECT_TRUE(Matches(connection, R"({"Dataset": "Heights", "Marked": 1})"));

    const auto tin = FromJson(R"({"$class": "TinSurface", "Name": "Hills",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city"}})");
    EXPECT_EQ(probe->GetDatasetDataConnection(tin, connection), S_OK);
    EXPECT_TRUE(Matches(connection, R"({"Dataset": "Hills", "WorkspaceConnection": "DATABASE=city"})"));

    // A surface without a name fails, and its code is the only one of this test, so the two
    // conversions above reported nothing.
    EXPECT_EQ(probe->GetDatasetDataConnection(FromJson(R"({"$class": "TinSurface"})"), connection), E_FAIL);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

// The layer argument is the inside of a JSON object without its braces, since the data source name
// is added to it; the properties argument is a complete object.
std::string Service(const std::string& layer, const std::string& properties, int serverKind = 2) {
    return "{" + layer + R"(, "DataSourceName": {"$class": "ServerObjectName", "Name": "Roads",
        "URL": "http://h/gis/services/Roads", "ServerConnectionName": {"$class": "ServerConnectionName",
        "ServerKind": )" +
           std::to_string(serverKind) +
           R"(, "ConnectionProperties": {"$class": "PropertySet", "Properties": )" + properties + "}}}}";
}

TEST(ServiceConnections, FollowTheKindOfLayerAndServer) {
    const std::string map = R"("$class": "MapServiceLayer", "Description": "All roads")";
    // For a map service layer "/gis/services/Roads" becomes "/gis/rest/services/Roads". A member
    // layer keeps the address and adds its ID and name, giving "/gis/services/Roads/3/n".
    // Properties of an unexpected type are left null rather than converted: the user 7, the text
    // "yes" for a switch and the number 1.3 as a version. Server kind 1 leads to a local server
    // connection.
    const std::pair<std::string, const char*> cases[] = {
        {Service(map, R"({"URL": "http://h", "USER": 7, "ANONYMOUS": "yes", "HIDEUSERPROPERTY": true})"),
         R"({"Description": "All roads", "ObjectType": "MapServer", "URL": "http://h/gis/rest/services/Roads",
             "ServerConnection": {"URL": "http://h", "User": null, "Anonymous": null, "HideUserProperty": true}})"},
        {Service(map, R"({"MACHINE": "m", "USER": "ann"})", 1),
         R"({"ServerConnection": {"$class": "CIMLocalServerConnection", "Machine": "m"}})"},
        {Service(R"("$class": "ServiceMemberLayer", "ServiceLayerID": 3, "ServiceLayerName": "n")",
                 R"({"MACHINE": "m", "DOMAIN": "d"})"),
         R"({"URL": "http://h/gis/services/Roads/3/n", "ServerConnection": {"Machine": "m", "Domain": "d"}})"},
        {R"({"$class": "TiledWebLayer", "LayerIndex": 2,
             "TileSource": {"$class": "TileSource", "ProviderName": "Streets", "URLTemplate": "t"}})",
         R"({"$class": "CIMProviderConnection", "ProviderName": "Streets", "LayerIndex": "2", "URLTemplate": null})"},
        {R"({"$class": "TiledWebLayer", "TileSource": {"$class": "TileServiceDescription", "Style": "s",
             "Server": {"$class": "ServerConnection", "ConnectionProperties": {"$class": "PropertySet",
                 "Properties": {"VERSION": 1.3, "CAPABILITIES_PARAMETERS": {"$class": "PropertySet"}}}}}})",
         R"({"$class": "CIMTiledServiceConnection", "Style": "s", "Version": null, "CapabilitiesParameters": {}})"},
        {R"({"$class": "CoverageServiceLayer", "ServerURL": "u", "CoverageName": "c"})",
         R"({"CoverageName": "c", "ServerConnection": {"URL": "u"}})"},
        {R"({"$class": "WMSMapLayer", "Connection": {"$class": "WMSConnection", "LayerName": "l"}})",
         R"({"$class": "CIMWMSServiceConnection", "LayerName": "l", "ServerConnection": {}})"},
    };
    Ref<IUnknown> connection;
    for (const auto& [layer, pattern] : cases) {
        Probe::GetServiceDataConnection(FromJson(layer), connection);
        EXPECT_TRUE(Matches(connection, pattern)) << layer;
    }
    // The variable still holds the connection of the last case, so this also shows that the call
    // clears it when it has no address to give.
    Probe::GetServiceDataConnection(FromJson(Service(R"("$class": "ServiceMemberLayer")", "{}")), connection);
    EXPECT_FALSE(connection) << "a layer without an ID has no address";
}

TEST(FieldDescriptions, AreWrittenOnlyForHiddenOrReorderedFields) {
    // The settings are members to be added to the layer, without braces. If nothing is hidden or
    // reordered, the list stays empty. One hidden field is enough to describe both: ID, which has
    // no field info, appears as visible with a rounding of 0. An order of just "width" finds
    // "Width" regardless of case and puts it first, and the unnamed ID follows.
    const std::pair<std::string, std::string> cases[] = {
        {R"("Name": "All shown")", "[]"},
        {R"("FieldInfos": [{"$class": "FieldInfo", "FieldName": "Width", "Alias": "W", "Visible": false,
                            "NumberFormat": {"$class": "NumericFormat", "RoundingValue": 2}}])",
         R"([{"FieldName": "ID", "Visible": true, "NumberFormat": {"RoundingValue": 0}},
             {"FieldName": "Width", "Alias": "W", "Visible": false, "NumberFormat": {"RoundingValue": 2}}])"},
        {R"("FieldOrder": ["width"])",
         R"([{"FieldName": "Width", "NumberFormat": null}, {"FieldName": "ID"}])"},
    };
    for (const auto& [settings, expected] : cases) {
        const auto table = Create<CIMFeatureTable>();
        const auto layer =
            FromJson(R"({"$class": "FeatureLayer", "FeatureClass": {"$class": "FeatureClass", "Fields": [
            {"$class": "Field", "Name": "ID", "Type": 6}, {"$class": "Field", "Name": "Width"}]}, )" +
                     settings + "}");
        EXPECT_EQ(Probe::ConvertFieldDescriptions(layer, table), S_OK);
        EXPECT_TRUE(Matches(table, R"({"FieldDescriptions": )" + expected + "}")) << settings;
    }
}

TEST(Relates, AreKeptEvenWithoutAConnection) {
    Conversion run;
    const auto table = Create<CIMFeatureTable>();
    const auto layer =
        FromJson(R"({"$class": "FeatureLayer", "FeatureClass": {"$class": "FeatureClass"}, "Relates": [
        {"$class": "RelationshipClass", "PrimaryKey": "ID", "ForeignKey": "ROAD", "RelatedTable": )" +
                 kGood + R"(},
        {"$class": "RelationshipClass", "RelatedTable": )" +
                 kBad + "}]}");
    // The second relate leads to an unusable table. The call still succeeds and keeps the relate
    // without a connection, under the name of its table.
    EXPECT_EQ(Probe::Within(run)->CopySourcePartToCIM(layer, table), S_OK);
    EXPECT_TRUE(
        Matches(table, R"({"Relates": [{"PrimaryKey": "ID", "ForeignKey": "ROAD", "DataConnection": {}},
                                               {"Name": "Roads", "DataConnection": null}]})"));
}

}  // namespace
}  // namespace test
