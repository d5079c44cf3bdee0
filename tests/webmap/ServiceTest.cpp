/*
 * Converts web map layers that point at services: map, feature, image, globe, WMS, WMTS and tiled
 * ones. A catalogue held by the fixture describes the services, and each test names one by
 * address, adds members of its own and checks the layer or the message that results. Members of
 * the web map are laid over what the service says about itself, and many cases show which side
 * wins. Tokens must open a service without turning up in messages or in the written layer.
 */
#include "host/services/Catalogue.h"
#include "model/older/data.h"
#include "model/older/renderers.h"
#include "support/Conversion.h"
#include "webmap/WebMapTest.h"

namespace {

// Ends in a slash, so paths are appended without one.
const std::string kServer = "https://maps.example/rest/services/";
// Field names are in capitals while timeInfo, like the web maps below, uses small letters, so
// these cases pass only if fields are matched without regard to case.
const std::string kFeatures =
    R"("geometryType": "point", "minScale": 9000, "timeInfo": {"startField": "seen"},
    "fields": [{"name": "KIND", "type": "text"}, {"name": "SEEN", "type": "date"}, {"name": "GONE", "type": "date"}])";

class Services : public WebMapTest {
protected:
    // The comma before the extra members is always written, so they must not be empty; the default
    // supplies a harmless id.
    Ref<ILayer> ServiceLayer(const std::string& path, const std::string& members = R"("id": "x")") {
        return Layer(R"({"url": ")" + kServer + path + "\", " + members + "}");
    }

    // No test calls this member; it matters by existing as long as the fixture does. Addresses it
    // does not list, such as those under No/, serve as the failing connections. Town nests layers
    // 2 and 3 in group 1, and Closed has a token, so a request needs the matching one.
    const host::ServiceCatalogue catalogue{
        Json(R"({"portal": "https://portal.example", "services": [
        {"url": ")" +
             kServer + R"(Town/MapServer", "portal": "https://portal.example", "layers": [
            {"id": 1, "name": "Group", "layers": [{"id": 2, "name": "Two"}, {"id": 3, "name": "Three", )" +
             kFeatures + R"(}]},
            {"id": 4, "name": "Four"}]},
        {"url": ")" +
             kServer + R"(Closed/MapServer", "token": "s3cret", "layers": [{"id": 3, )" + kFeatures + R"(}]},
        {"url": ")" +
             kServer + R"(Boats/FeatureServer", "tables": [{"id": 9, "name": "Owners"}], "layers": [
            {"id": 0, "name": "Ships", )" +
             kFeatures + R"(}, {"id": 1, "name": "Tugs", )" + kFeatures + R"(},
            {"id": 2, "name": "Yachts", )" +
             kFeatures + R"(}]},
        {"url": ")" +
             kServer + R"(Photo/ImageServer", "bandCount": 3, "pixelType": 3},
        {"url": ")" +
             kServer + R"(Deep/ImageServer", "bandCount": 1, "pixelType": 5, "bandRanges": [[0, 4096]]},
        {"url": ")" +
             kServer + R"(World/GlobeServer"}, {"url": ")" + kServer + R"(Cached/MapServer", "tiled": true},
        {"url": "https://maps.example/wms", "layers": [{"name": "a"}, {"name": "b", "styles": ["Dark"]}, {"name": "c"}]},
        {"url": "https://maps.example/wmts", "layers": [{"name": "relief"}]},
        {"url": "https://a.tiles.example/{z}"}, {"url": "Bing", "token": "s3cret"}]})")};
};

TEST_F(Services, WmsSubLayersFollowTheLists) {
    const std::string wms = R"({"type": "WMS", "url": "https://maps.example/wms")";
    // The requested names come out in reverse, and "none", which the service lacks, is dropped.
    // "B" finds b in spite of its case. Styles pair with layers by position, so "dark" belongs to
    // b, the second name. JPEG cannot hold transparency, so the request for a transparent
    // background is overruled.
    EXPECT_TRUE(Matches(
        Layer(wms + R"(, "layers": ["a", {"name": "b"}, "c", "none"], "visibleLayers": ["B"],
                                       "styles": ["", "dark"], "format": "jpg", "transparentBackground": true})"),
        R"({"Connection": {"ConnectionProperties": {"Properties": {"URL": "https://maps.example/wms?"}}},
                            "ImageFormat": 1, "TransparentBackground": false, "Layers": [{"Name": "c", "Visible": false},
                            {"Name": "b", "Visible": true, "SelectedStyle": {}}, {"Name": "a", "Visible": false}]})"));
    // Without a layers list, the visible names alone decide which sub-layers are made.
    EXPECT_TRUE(Matches(
        Layer(wms + R"(, "visibleLayers": ["c"], "format": "gif"})"),
        R"({"ImageFormat": 4, "TransparentBackground": true, "Layers": [{"Name": "c", "Visible": true}]})"));
    // With neither list, everything the service offers is added.
    EXPECT_THAT(NamesOf(Query<ICompositeLayer>(Layer(wms + "}"))->Layers()), ElementsAre("c", "b", "a"));
}

TEST_F(Services, TiledLayers) {
    const auto json =
        Json(R"({"type": "WebTiledLayer", "style": "grey", "dimensions": [{"name": "Year", "value": "1990"}],
        "wmtsInfo": {"url": "https://maps.example/wmts", "layerIdentifier": "relief", "style": "inner"}})");
    // The wmtsInfo member turns a tiled layer into a WMTS one. Members of the outer object win
    // over the inner ones, so the style is grey and not inner.
    EXPECT_TRUE(Matches(converter->JSONToLayer(json, nullptr), R"({"$class": "WMTSLayer", "Style": "grey",
        "Dimensions": {"Properties": {"Year": "1990"}}, "TileSource": {"LayerName": "relief"}})"));
    // Laying the outer members over the inner object must not put wmtsInfo inside itself in the
    // caller's JSON.
    EXPECT_FALSE(json->GetObject(u"wmtsInfo")->HasMember(u"wmtsInfo"));

    // {SubDomain} is replaced by the first entry, a, which is the host the catalogue knows; {z}
    // stays for the tile requests. With no title the name falls back to the type, not to the id.
    EXPECT_TRUE(Matches(
        Layer(R"({"type": "WebTiledLayer", "id": "t", "templateUrl": "https://{SubDomain}.tiles.example/{z}",
                                  "subDomains": ["a", "b"], "tileInfo": {"tileWidth": 512}})"),
        R"({"Name": "WebTiledLayer", "LayerIndex": 1, "TilingScheme": {"TileWidth": 512},
                            "TileSource": {"URLTemplate": "https://a.tiles.example/{z}"}})"));
    // The type is matched in any case, and an empty token does not hide the key given beside it.
    EXPECT_TRUE(Matches(Layer(R"({"type": "bingmapshybrid", "token": "", "key": "s3cret"})"),
                        R"({"LayerIndex": 2})"));
    // This layer carries no key of its own, so the one filed under BING in the options has to be
    // used.
    options->SetProperty(u"Credentials", Variant(test::FromJson(R"({"$class": "PropertySet", "Properties":
        {"BING": {"$class": "PropertySet", "Properties": {"token": "s3cret"}}}})")));
    EXPECT_TRUE(Layer(R"({"type": "BingMapsRoad"})"));
}

// Addresses in messages keep their shape, but user names, passwords and token values become ***.
// The rows cover a user part, names in capitals, an address nested in a query, percent-encoded
// separators and a fragment. Ordinary pairs such as map=1 stay readable.
TEST_F(Services, AFailedConnectionGivesAMessageWithoutSecrets) {
    const std::string failed = "Failed to create layer from service at ";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"type": "wms", "url": "https://me:pw@no.example/wms?map=1&TOKEN=t"})",
         failed + "https://***@no.example/wms?map=1&TOKEN=***."},
        {R"({"type": "wms", "url": "https://no.example/p?url=https://me:pw@h/wms?token=t&pwd=p&a=1;auth=t"})",
         failed + "https://no.example/p?url=https://***@h/wms?token=***&pwd=***&a=1;auth=***."},
        {R"({"type": "wms", "url": "https://no.example/p?url=h%3Ftoken%3dt"})",
         failed + "https://no.example/p?url=h%3Ftoken%3d***."},
        {R"({"type": "wms", "url": "https://no.example/wms#access_token=t"})",
         failed + "https://no.example/wms#access_token=***."},
        {R"({"type": "wmts", "tileMatrixSet": "x"})", "Missing 'url'."},
        {R"({"type": "wmts", "url": "https://maps.example/wmts", "layer": "no"})",
         failed + "https://maps.example/wmts."},
        {R"({"type": "BingMapsAerial", "key": "wrong"})",
         "Unable to connect to Microsoft Bing service. Authentication failed."},
        {R"({"type": "WebTiledLayer", "urlTemplate": "https://no.example"})",
         "Web tiled layer failed to connect."},
        {R"({"type": "OpenStreetMap", "url": "https://no.example/{z}"})",
         "OpenStreetMap layer failed to connect."},
        {R"({"type": "WebTiledLayer"})", "'urlTemplate' parameter missing for WebTiledLayer."},
        {R"({"url": ")" + kServer + R"(Closed/MapServer/3", "token": "wrong"})",
         failed + kServer + "Closed/MapServer/3. The service does not take the layer's token."},
        {R"({"url": ")" + kServer + R"(Boats/FeatureServer/7"})",
         failed + kServer + "Boats/FeatureServer/7."},
        {R"({"url": ")" + kServer + R"(No/MapServer"})", failed + kServer + "No/MapServer."},
        {R"({"url": ")" + kServer + R"(No/ImageServer"})", failed + kServer + "No/ImageServer."},
    };
    for (const auto& [json, message] : cases) {
        // Messages pile up over the rows, so each row is measured against the count before it:
        // exactly one more is expected.
        const size_t before = Messages().size();
        EXPECT_FALSE(Layer(json)) << json;
        EXPECT_EQ(status, E_FAIL) << json;
        ASSERT_EQ(Messages().size(), before + 1) << json;
        EXPECT_EQ(Messages().back(), message);
    }
}

TEST_F(Services, ASubLayerIsOpenedByItsQueryWithItsToken) {
    const auto layer =
        ServiceLayer("Closed/MapServer/3", R"("token": "s3cret", "selectionObjectIds": [4, -1, "x"],
        "selectionSymbol": )" + Marker(5) + R"(, "layers": [{"id": 3, "layerDefinition": {"name": "Mine",
            "objectIds": [1, 2], "geometryType": "point", "definitionExpression": "A = 1", "timeInfo": {"endField": "gone"},
            "drawingInfo": {"renderer": {"type": "uniqueValue", "field1": "kind"}}}}])");
    // Object ids travel in the dataset name as a query, while the definition expression stays a
    // separate property. The web map gives no scale, so the service's 9000 applies. The start
    // field comes from the service and the end field from the web map, both in the service's
    // spelling. Of the selected ids just 4 is usable: -1 and "x" are skipped.
    EXPECT_TRUE(Matches(
        layer, R"({"Name": "Mine", "FeatureClass": {"Name": "3?&objectIds= 1,2 "}, "MinimumScale": 9000,
        "DefinitionQuery": "A = 1", "Renderer": {"FieldNames": ["KIND"]}, "StartTimeField": "SEEN", "EndTimeField": "GONE",
        "Selection": {"ObjectIDs": [4]}, "UseSelectionSymbol": true})"));
    // The token was needed to open the layer, yet it must not be written out with it.
    EXPECT_THAT(model::WriteJson(layer), Not(HasSubstr("s3cret")));
    EXPECT_THAT(model::WriteJson(ServiceLayer("Closed/MapServer", R"("token": "s3cret")")),
                testing::AllOf(HasSubstr("Closed"), Not(HasSubstr("s3cret"))));

    // A dynamic layer sends its source as JSON in the query. The web map's scale of 5 replaces the
    // service's 9000. The & in the version is escaped as %26, since it would otherwise begin a new
    // pair; the = may stay.
    EXPECT_TRUE(
        Matches(ServiceLayer("Town/MapServer/dynamicLayer", R"("layerDefinition": {"source": {"id": 3},
                                     "minScale": 5, "gdbVersion": "a&b=c"})"),
                R"({"MinimumScale": 5, "FeatureClass":
                            {"Name": "dynamicLayer?layer={\"source\":{\"id\":3}}&gdbVersion=a%26b=c"}})"));
    // A renderer that needs a field the service does not have refuses the layer as a whole.
    EXPECT_FALSE(ServiceLayer(
        "Boats/FeatureServer/0",
        R"("layerDefinition": {"drawingInfo": {"renderer": {"type": "classBreaks", "field": "none"}}})"));
}

TEST_F(Services, AWebMapCannotAddPairsToTheQuery) {
    // An id with query text of its own is not taken as a sub-layer number, so the layer fails
    // instead of sending the extra pair.
    EXPECT_FALSE(
        ServiceLayer("Boats/FeatureServer",
                     R"("layers": [{"id": "0?where=1&x=", "layerDefinition": {"objectIds": [1]}}])"));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Failed to create layer")));
    EXPECT_TRUE(Matches(
        ServiceLayer("Town/MapServer/dynamicLayer",
                     R"("layerDefinition": {"source": {"id": 3, "n": "a&b=c"}})"),
        R"({"FeatureClass": {"Name": "dynamicLayer?layer={\"source\":{\"id\":3,\"n\":\"a\\u0026b=c\"}}"}})"));
}

TEST_F(Services, SubLayersAreShownAndListedByID) {
    const std::string layers = R"("operationalLayers": [{"id": "town", "visibleLayers": [3, 77], "url": ")" +
                               kServer + R"(Town/MapServer"}])";
    // Layer 3 is listed as visible, and its parent, group 1, is shown with it; 77 matches nothing
    // and is ignored. The town layer appears twice in the legend options, and the entry naming
    // sub-layer 2 decides, so that one alone is flagged. Sub-layers keep the service's order here.
    EXPECT_TRUE(
        Matches(MapOf("{" + layers + R"(, "layoutOptions": {"legendOptions": {"operationalLayers":
                              [{"id": "town"}, {"id": "town", "subLayerIds": [2]}]}}})")
                    ->Layer(0),
                R"({"$class": "MapServiceLayer", "Layers": [{"Visible": true, "LegendFlag": false, "Layers": [
                            {"Visible": false, "LegendFlag": true}, {"Visible": true, "LegendFlag": false}]},
                            {"Visible": false}]})"));
    AsDesktop();
    // The desktop layer connects through a server connection, whose address drops the rest/ part.
    // Without legend options the legend flags stay unset.
    EXPECT_TRUE(Matches(MapOf("{" + layers + "}")->Layer(0), R"({"$class": "DesktopMapServiceLayer",
        "DataSourceName": {"URL": "https://maps.example/services/Town/MapServer", "ServerConnectionName":
            {"ConnectionProperties": {"Properties": {"CONNECTIONTYPE": 2, "HIDEUSERPROPERTY": false,
                "UseSSOIdentityIfPortalOwned": true, "checkForAuthentication": true}}}},
        "Layers": [{"Visible": true, "LegendFlag": null, "Layers": [{"Visible": false}, {"Visible": true}]},
                   {"Visible": false}]})"));
}

TEST_F(Services, ADesktopMapGroupsTheLayersOfAFeatureService) {
    AsDesktop();
    const auto url = [](const std::string& path) { return R"({"url": ")" + kServer + path + "\"}"; };
    // Sub-layers 0 and 2 are separate entries in the web map but share one group named after the
    // service, with the later one on top. Tugs was not asked for and is absent, while the
    // service's table is added to the map. The unknown service costs one message and not the map.
    EXPECT_TRUE(Matches(MapOf(R"({"operationalLayers": [)" + url("Boats/FeatureServer/0") + "," +
                              url("Boats/FeatureServer/2") + "," + url("No/FeatureServer/0") + "," +
                              url("Photo/ImageServer") + "]}"),
                        R"({"Tables": [{"Name": "Owners"}], "Layers": [{"Name": "Photo"},
                            {"Name": "Boats", "Layers": [{"Name": "Yachts"}, {"Name": "Ships"}]}]})"));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("No/FeatureServer")));
}

TEST_F(Services, ImageParameters) {
    AsDesktop();
    // Each noData entry is read as far as its digits go: "255x" gives 255, and "-" has none and
    // gives 0.
    EXPECT_TRUE(Matches(
        ServiceLayer("Photo/ImageServer", R"("format": "jpgpng", "compressionQuality": 60,
        "interpolation": "rsp_majority", "noData": "0, 255x,-", "noDataInterpretation": "olvanNoDataMatchAll",
        "bandIds": [3, 2, 1, 0], "mosaicRule": {"where": "1"})"),
        R"({"Compression": "JPEG", "CompressionQuality": 60, "Renderer": {"Resampling": 3, "Long5": 3, "Long9": 1},
            "Request": {"NoData": {"$items": [0, 255, 0]}, "NoDataInterpretation": 1}, "MosaicRule": {}, "RenderingRule": null})"));
    // The values of this service reach 4096, more than 8-bit JPEG can hold, and the layer uses
    // LZ77 although jpg was asked for. A single noData value stays a plain number instead of a
    // list.
    EXPECT_TRUE(Matches(ServiceLayer("Deep/ImageServer", R"("format": "jpg", "noData": "7")"),
                        R"({"Compression": "LZ77", "Request": {"NoData": 7}})"));
}

TEST_F(Services, AnAgerBecomesAgeBreaks) {
    // Wraps an ager in a layer with a plain marker of size 5 and hands back its renderer, or null
    // when no layer was made.
    const auto aged = [&](const std::string& ager) {
        const auto layer =
            Query<IRenderedLayer>(ServiceLayer("Boats/FeatureServer/0", R"("layerDefinition": {"drawingInfo":
            {"renderer": {"type": "simple", "symbol": )" + Marker(5) + R"(}, "observationAger": )" +
                                                                            ager + "}}"));
        return layer ? layer->Renderer() : nullptr;
    };
    // Each break starts where the one before ended: 0 to 10, 10 to 20, 20 to 30. A break that sets
    // a size uses it, here 9; the second gives just an alpha and so keeps the marker's 5.
    EXPECT_TRUE(Matches(aged(R"({"ageUnits": "decades", "agerClassBreakInfos":
                                 [{"oldestAge": 10, "size": 9}, {"oldestAge": 20, "alpha": 99}, {"oldestAge": 30}]})"),
                        R"({"Aging": {"AgingSwitch": false, "AgingMode": "Advanced_Aging", "AgeBreaks": [
            {"LowerAge": 0, "UpperAge": 10, "AgingFlags": 8, "UnitIndex": 2, "Symbol": {"Size": 9}},
            {"LowerAge": 10, "UpperAge": 20, "AgingFlags": 65546, "Symbol": {"Size": 5, "Color": {"Transparency": 99}}},
            {"LowerAge": 20, "UpperAge": 30, "AgingFlags": 65546}]}})"));
    // The lone break has no age, so the ranges are used instead. Ages given as 8, 2 are put in
    // rising order and each colour moves with its age: [2, 2, 2] belongs to age 2 and therefore
    // comes first.
    EXPECT_TRUE(Matches(
        aged(R"({"agerClassBreakInfos": [{}], "ageRange": [8, 2], "colorRange": [[1, 1, 1], [2, 2, 2]]})"),
        R"({"AgingFlags": 131073, "Aging": {"AgingSwitch": true, "AgingMode": "Advanced_Gradient_Aging", "AgeBreaks": [
            {"UpperAge": 2, "Symbol": {"Color": {"Red": 2}}}, {"UpperAge": 8}]}})"));
}

TEST_F(Services, EveryKindOfLayerHasAConverter) {
    // The plain run must come first, because nothing in this test undoes the desktop switch.
    for (const bool desktop : {false, true}) {
        if (desktop) AsDesktop();
        for (const auto& layer : {ServiceLayer(desktop ? "Town/MapServer" : "Cached/MapServer"),
                                  ServiceLayer("Town/MapServer/3"), ServiceLayer("Boats/FeatureServer/0"),
                                  ServiceLayer("Photo/ImageServer"), ServiceLayer("World/GlobeServer"),
                                  ServiceLayer("Boats/FeatureServer/0",
                                               R"("layerDefinition": {"drawingInfo": {"trackLinesRenderer":
                  {"type": "simple", "symbol": {"type": "olvanSLS"}}}})"),
                                  Layer(R"({"type": "wms", "url": "https://maps.example/wms"})"),
                                  Layer(R"({"type": "wmts", "url": "https://maps.example/wmts"})"),
                                  Layer(R"({"type": "OpenStreetMap"})")}) {
            // A missing layer ends the test, as there would be nothing to convert.
            ASSERT_TRUE(layer);
            // Each layer gets a fresh run, so one conversion cannot affect the next.
            test::Conversion run;
            run.InMap();
            EXPECT_TRUE(run.Convert(layer)) << model::WriteJson(layer);
        }
    }
}

}  // namespace
