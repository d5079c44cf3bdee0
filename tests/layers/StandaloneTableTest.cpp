/*
 * Converts standalone tables from JSON and checks the returned definition, the stored definitions,
 * the reported codes and the map's table list, which need not agree with one another. A Conversion
 * carries the surroundings: InMap and InLayer set them before Convert runs, and afterwards the
 * same object answers for what was stored and reported.
 */
#include "layers/LayerFixtures.h"
#include "model/cim/data.h"
#include "model/cim/maps.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Owners() {
    return R"({"$class": "StandaloneTable", "Name": "Owners", "DisplayField": "NAME", "Description": "Who",
        "DefinitionQuery": "ID > 1", "TimeEnabled": true, "StartTimeField": "SINCE",
        "Extensions": [{"$class": "ServiceIDExtension", "ServiceID": 7}],
        "FieldInfos": [{"$class": "FieldInfo", "FieldName": "ID", "Visible": false}], "Table": )" +
           RoadsData() + "}";
}

std::vector<String> ListedTables(const Conversion& run) {
    return Query<ICIMTableContainer>(run.cimMap)->StandaloneTables()->Items();
}

TEST(StandaloneTables, AreFilledStoredAndListedWithoutAskingToStop) {
    Conversion run;
    run.InMap();
    run.CancelAfter(0);
    // Owners carries ServiceID 7, which the result shows with this switch on; outside a map, with
    // the switch untouched, the expected ID is -1.
    Query<ICIMMapDefinition>(run.cimMap)->SetUsesServiceLayerIDs(true);

    const auto table = Query<ICIMDefinition>(run.Convert(Owners()));

    EXPECT_TRUE(Matches(table, R"({"$class": "CIMStandaloneTable", "Name": "Owners", "Description": "Who",
        "DataConnection": {"Dataset": "Roads"}, "DefinitionQuery": "ID > 1", "DisplayField": "NAME",
        "FieldDescriptions": [{"FieldName": "ID", "Visible": false}, {"Visible": true}, {}],
        "TimeDefinition": {"Enabled": true}, "TimeFields": {"StartTimeField": "SINCE"}, "ServiceTableID": 7})"));
    EXPECT_THAT(ListedTables(run), ElementsAre(table->URI()));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

TEST(StandaloneTables, AnUnreachableOneIsReportedButKept) {
    Conversion run;
    run.InMap();
    const auto table = Query<ICIMDefinition>(run.Convert(R"({"$class": "StandaloneTable", "Name": "Lost"})"));

    // Unreachable data costs the table its connection, but it is still stored once and listed.
    EXPECT_TRUE(Matches(table, R"({"Name": "Lost", "DataConnection": null, "ServiceTableID": null})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::TableDataSourceInaccessible));
    EXPECT_THAT(ListedTables(run), ElementsAre(table->URI()));
    EXPECT_EQ(run.StoredDefinitions().size(), 1u);
}

TEST(StandaloneTables, AreNotListedOutsideAMapOrInsideALayer) {
    Conversion run;
    EXPECT_TRUE(Matches(run.Convert(Owners()), R"({"Name": "Owners", "ServiceTableID": -1})"));

    // The run is now in a map, so the empty list below comes from InLayer; the table itself is
    // still converted.
    run.InMap();
    run.InLayer();
    EXPECT_TRUE(run.Convert(Owners()));
    EXPECT_THAT(ListedTables(run), IsEmpty());
}

}  // namespace
}  // namespace test
