/*
 * Converts topology and parcel fabric layers written as JSON and compares what comes out with JSON
 * fragments. Where sub-layers matter, a test calls InMap before Convert, and LeadTo gets the run
 * along with the layer's list, as the sub-layers are stored apart from their parent. The two
 * helpers at the top build the expected default error renderers, one class for exceptions and one
 * for errors. The order of layers and classes in the fragments is part of the expectation.
 */
#include "layers/LayerFixtures.h"
#include "model/cim/renderers.h"
#include "model/cim/topologies.h"
#include "speciallayers/StoredLayers.h"

namespace {

using test::Conversion;
using test::LeadTo;
using test::Matches;
using test::Named;

// A class of all 31 rule types.
std::string AllRules(const std::string& label, const std::string& isException) {
    // The first value of a pair tells an exception from an error and the second is the rule's
    // code, in the order that Fields has in DefaultErrors.
    std::string values = R"({"FieldValues": [")" + isException + R"(", "1"]})";
    // Adds 29 empty entries, for i from 1 to 29. With code 1 in front and code 46 behind them that
    // makes 31, and only those two codes are spelled out.
    for (int i = 1; i < 30; ++i) values += ", {}";
    return R"({"Label": ")" + label + R"(", "Symbol": {"Symbol": {}}, "Values": [)" + values +
           R"(, {"FieldValues": [")" + isException + R"(", "46"]}]})";
}

std::string DefaultErrors(const std::string& name) {
    return R"({"Name": ")" + name +
           R"(", "Visible": true, "Selectable": true, "SelectionColor": {}, "Renderer": {
        "Fields": ["IsException", "TopoRuleType"], "Groups": [{"Classes": [)" +
           AllRules("Exception", "1") + "," + AllRules("Error", "0") + "]}]}}";
}

TEST(TopologyLayers, WithoutRenderersGetFourDefaultSubLayers) {
    Conversion run;
    run.InMap();
    // The topology has no error classes here, yet the three error layers are expected all the
    // same, after the one for the dirty areas.
    const auto layer = Query<ICIMTopologyLayer>(run.Convert(R"({"$class": "TopologyLayer", "Topology": {
        "$class": "Topology", "Name": "Rules", "DirtyAreas": )" +
                                                            test::RoadsData() + "}}"));
    // An assertion, so that a mismatch ends the test before the next statement goes through the
    // layer.
    ASSERT_TRUE(Matches(layer, R"({"DataConnection": {"Dataset": "Rules"}})"));
    EXPECT_TRUE(LeadTo(
        run, layer->Layers(),
        {R"({"Name": "Dirty Areas", "Visible": false, "Selectable": false, "SelectionColor": null,
             "FeatureTable": {"DisplayField": "NAME", "DataConnection": {"Dataset": "Roads"}},
             "Renderer": {"$class": "CIMSimpleRenderer", "Symbol": {"Symbol": {"SymbolLayers": [{"Width": 2}, {}]}}}})",
         DefaultErrors("Point Errors"), DefaultErrors("Line Errors"), DefaultErrors("Polygon Errors")}));
}

TEST(TopologyLayers, OwnRenderersAndClassNamesAreUsed) {
    Conversion run;
    run.InMap();
    const auto layer = Query<ICIMTopologyLayer>(run.Convert(R"({"$class": "TopologyLayer",
        "DataSourceName": {"$class": "TopologyName", "Name": "Rules",
            "DirtyAreas": {"$class": "DatasetName", "Name": "D"}, "PointErrors": {"$class": "DatasetName", "Name": "P"},
            "LineErrors": {"$class": "DatasetName", "Name": "L"}, "PolygonErrors": {"$class": "DatasetName", "Name": "A"}},
        "Renderers": [null,
            {"$class": "UniqueValueRenderer", "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
                {"$class": "UniqueValueLegendClass", "Values": ["3", "4"], "Label": "No symbol"},
                {"$class": "UniqueValueLegendClass", "Values": ["19"], "Label": "Overlap", "Symbol": {"$class": "SimpleLineSymbol"}}]}]},
            null, null,
            {"$class": "UniqueValueRenderer", "LegendGroups": [{"$class": "RendererLegendGroup", "Heading": "Allowed"}]},
            null, {"$class": "SimpleRenderer"}]})"));
    ASSERT_TRUE(Matches(layer, R"({"DataConnection": {"Dataset": "Rules"}})"));
    // Slots 1 and 4 of Renderers, counted from 0, both end up in the line layer. The heading of
    // slot 4 becomes a class of its own and comes first; the class of slot 1 follows, with its
    // label prefixed. Its code 19 turns into the pair 0 and 19, where 0 marks an error. The class
    // without a symbol, for codes 3 and 4, is not among those expected.
    EXPECT_TRUE(LeadTo(
        run, layer->Layers(),
        {Named("Point Errors"),
         R"({"FeatureTable": {"DataConnection": {"Dataset": "L"}}, "Renderer": {"Groups": [{"Classes": [{"Label": "Allowed"},
             {"Label": "Error: Overlap", "Symbol": {}, "Values": [{"FieldValues": ["0", "19"]}]}]}]}})",
         Named("Polygon Errors")}));
}

TEST(TopologyLayers, ConvertWithoutATarget) {
    Conversion run;
    // Has to be cleared before Convert, which reads it for each run. The list then comes out
    // empty, not null.
    run.repository = nullptr;
    EXPECT_TRUE(Matches(run.Convert(R"({"$class": "TopologyLayer"})"), R"({"Layers": []})"));
}

TEST(ParcelFabricLayers, IndexedSubLayersAreConvertedOnceAndABadOneSparesTheList) {
    Conversion run;
    run.InMap();
    const auto layer = Query<ICIMParcelFabricLayer>(run.Convert(R"({"$class": "ParcelFabricLayer",
        "Fabric": {"$class": "ParcelFabric", "Name": "Cadastre"},
        "IndexedLayers": [{"$class": "FeatureLayer", "$id": "a", "Name": "a"}, null, {"$class": "ForeignLayer", "$id": "x"},
                          {"$class": "FeatureLayer", "$id": "d", "Name": "d"}],
        "Layers": [{"$ref": "d"}, {"$ref": "x"}, null, {"$ref": "a"}, {"$class": "FeatureLayer", "Name": "e"},
                   {"$class": "FeatureLayer", "Name": "f"}]})"));
    ASSERT_TRUE(Matches(
        layer, R"({"DataConnection": {"Dataset": "Cadastre"}, "IndexedLayer1": "", "IndexedLayer2": ""})"));
    // The order is that of Layers, not of IndexedLayers: d comes before a. The unsupported x and
    // the null leave no gap, so the items below are at 1 and 0.
    ASSERT_TRUE(LeadTo(run, layer->Layers(), {Named("d"), Named("a"), Named("e"), Named("f")}));
    EXPECT_EQ(layer->IndexedLayer0(), layer->Layers()->Item(1));
    EXPECT_EQ(layer->IndexedLayer3(), layer->Layers()->Item(0));
    // The four sub-layers and the fabric layer itself. Converting a and d once for each list would
    // store more.
    EXPECT_THAT(run.StoredDefinitions(), testing::SizeIs(5));
    // Both lists mention x, but its failure is reported a single time.
    EXPECT_THAT(run.Codes(), testing::Contains(ResultCode::LayerTypeNotSupported).Times(1));

    // Comes last because it uses the same run, whose definitions and codes are counted above. A
    // list of nothing but nulls gives null here, unlike the empty list of a topology layer without
    // a target.
    EXPECT_TRUE(
        Matches(run.Convert(R"({"$class": "ParcelFabricLayer", "Layers": [null, null, null, null, null]})"),
                R"({"Layers": null})"));
}

}  // namespace
