#include "host/services/Catalogue.h"
#include "webmap/WebMapTest.h"

namespace {

const std::string kWms = "https://maps.example/nested/wms";
const std::string kTown = "https://maps.example/rest/services/Nested/MapServer";

// Sub-layers in groups inside groups, of which a web map shows some, naming a few more than once.
class SubLayerTrees : public WebMapTest {
protected:
    const host::ServiceCatalogue catalogue{Json(R"({"services": [
        {"url": ")" + kWms + R"(", "layers": [{"name": "g", "layers": [
            {"name": "h", "layers": [{"name": "x"}, {"name": "y"}]}, {"name": "z"}]}, {"name": "t"}]},
        {"url": ")" + kTown + R"(", "layers": [{"id": 1, "layers": [
            {"id": 2, "layers": [{"id": 3}, {"id": 4}]}, {"id": 5}]}, {"id": 6}]}]})")};
};

TEST_F(SubLayerTrees, AShownSubLayerShowsTheGroupsAboveItAndNoOthers) {
    EXPECT_TRUE(Matches(Layer(R"({"type": "WMS", "url": ")" + kWms + R"(", "layers": ["g", "t"],
                                  "visibleLayers": ["x", "X", "t", "x"]})"),
                        R"({"Layers": [{"Name": "t", "Visible": true}, {"Name": "g", "Visible": true, "Layers": [
                            {"Name": "h", "Visible": true, "Layers": [{"Name": "x", "Visible": true},
                                                                      {"Name": "y", "Visible": false}]},
                            {"Name": "z", "Visible": false}]}]})"));
    AsDesktop();
    EXPECT_TRUE(Matches(Layer(R"({"url": ")" + kTown + R"(", "visibleLayers": [3, 6, 3, 77]})"),
                        R"({"Layers": [{"Visible": true, "Layers": [
                            {"Visible": true, "Layers": [{"Visible": true}, {"Visible": false}]},
                            {"Visible": false}]}, {"Visible": true}]})"));
}

TEST_F(SubLayerTrees, ALegendShowsTheFirstSubLayerOfEachGroupThatItNames) {
    const auto map = MapOf(R"({"operationalLayers": [{"id": "w", "type": "WMS", "url": ")" + kWms +
                           R"(", "layers": ["g", "t"]}, {"id": "m", "url": ")" + kTown + R"("}],
        "layoutOptions": {"legendOptions": {"operationalLayers": [
            {"id": "w", "subLayerIds": ["h", "t", "x", "h", 2]}, {"id": "m", "subLayerIds": [2, 6, 2, 77, "t"]}]}}})");
    EXPECT_TRUE(Matches(map->Layer(0), R"({"Layers": [{"LegendFlag": false, "Layers": [
        {"LegendFlag": true, "Layers": [{"LegendFlag": true}, {"LegendFlag": true}]}, {"LegendFlag": false}]},
        {"LegendFlag": true}]})"));
    EXPECT_TRUE(Matches(map->Layer(1), R"({"Layers": [{"Name": "t", "LegendFlag": true},
        {"Name": "g", "LegendFlag": false, "Layers": [{"Name": "h", "LegendFlag": false, "Layers": [
            {"Name": "x", "LegendFlag": true}, {"Name": "y", "LegendFlag": false}]}, {"Name": "z", "LegendFlag": false}]}]})"));
}

}  // namespace
