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

}  // namespace
