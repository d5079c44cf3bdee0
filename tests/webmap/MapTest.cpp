/*
 * Converts whole web maps, first into maps and then into map documents filled from a template. The
 * map cases follow layer order, the view, time and bad layers; the document cases write a template
 * to a folder, pass its path through the options and inspect the saved copy. Options and the
 * desktop switch belong to the fixture and stay set until the test ends, so the order of steps
 * inside a test matters.
 */
#include "model/older/documents.h"
#include "model/older/elements.h"
#include "model/older/geometry.h"
#include "model/older/layout.h"
#include "model/older/legends.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Paths.h"
#include "webmap/WebMapTest.h"

namespace {

// The title's closing quote sits in both endings, so each branch must supply it along with the
// closing brace.
std::string Tiles(const std::string& title, bool reference = false) {
    return R"({"type": "OpenStreetMap", "title": ")" + title +
           (reference ? R"(", "isReference": true})" : "\"}");
}

// The id is also used as the collection's name, so a test can refer to a layer by id in its input
// and find it by Name in the result.
std::string Points(const std::string& id) {
    return R"({"id": ")" + id + R"(", )" +
           Collection(R"("geometryType": "point", "name": ")" + id + "\"",
                      R"({"geometry": {"x": 1, "y": 2}, "symbol": )" + Marker(5) + "}") +
           "}";
}

class Maps : public WebMapTest {
protected:
    // The template path travels in the shared options, so it replaces the path of an earlier call
    // in the same test. The result is null when no document could be made.
    Ref<IHostMapDocument> DocumentOf(const std::string& json, TextView templatePath) {
        options->SetProperty(u"TemplatePLD", Variant(templatePath));
        return converter->WebMapToMapDocument(Json(json), options);
    }

    // GoogleTest builds a new fixture for each test, so files written here are not shared between
    // tests.
    const test::Folder folder;
};

// A web map lists layers from the bottom up and a map from the top down, so each list comes out
// reversed: Low, High becomes High, Low. Reference layers leave the basemap for a group of their
// own above the operational layers, while the basemap group goes to the bottom.
TEST_F(Maps, SeparatesTheBasemapFromItsReferenceLayers) {
    const auto json =
        Json(R"({"mapOptions": {"scale": 0, "referenceScale": 5000, "showAttribution": false},
        "operationalLayers": [)" +
             Tiles("Low") + "," + Tiles("High") + R"(], "baseMap": {"baseMapLayers": [)" + Tiles("A") + "," +
             Tiles("R1", true) + "," + Tiles("R2", true) + "," + Tiles("B") + "]}}");
    const auto map = Create<Map>();
    ASSERT_EQ(converter->WebMapToMap(json, nullptr, map), S_OK);
    // The scale of 0 is not usable, and the map ends up at the reference scale of 5000.
    EXPECT_TRUE(Matches(map, R"({"Name": "Webmap", "Scale": 5000, "AttributionHidden": true, "Layers": [
        {"Name": "Reference", "LegendFlag": false, "Layers": [{"Name": "R2"}, {"Name": "R1"}]},
        {"Name": "High", "DrawingMode": 2}, {"Name": "Low"},
        {"$class": "GroupLayer", "Name": "Basemap", "Layers": [{"Name": "B"}, {"Name": "A"}]}]})"));
    // The split changes the caller's JSON: R1 and R2 are taken out of the basemap list, and A and
    // B keep their order.
    EXPECT_EQ(json->GetObject(u"baseMap")->GetArray(u"baseMapLayers")->ToJSONString(),
              json::ParseArray("[" + Tiles("A") + "," + Tiles("B") + "]")->ToJSONString());

    // The switch lasts for the rest of the test, so the desktop case has to come second. It also
    // shows the spatial reference 3857 being used when the web map names none.
    AsDesktop();
    EXPECT_TRUE(Matches(MapOf(R"({"baseMap": {"baseMapLayers": [)" + Tiles("A") + "]}}"),
                        R"({"SpatialReference": {"FactoryCode": 3857},
                            "Layers": [{"$class": "DesktopGroupLayer", "Layers": [{"DrawingMode": 0}]}]})"));
}

TEST_F(Maps, TakesItsViewFromTheOptions) {
    const std::string json =
        R"({"exportOptions": {"dpi": -1, "outputSize": [800, 600]}, "mapOptions": {"rotation": 15,
        "spatialReference": {"code": 3857},
        "extent": {"xmin": 0, "ymin": 0, "xmax": 1, "ymax": 1, "spatialReference": {"code": 4326}}},
        "bookmarks": [{"name": "No extent"}, 5, {"name": "Pier", "extent": {"xmin": 0, "ymin": 0, "xmax": 2, "ymax": 2}}]})";
    // The extent is given in degrees (4326) but the map is in 3857, so one degree of longitude
    // becomes 111319.490793 metres. A dpi of -1 falls back to 96. The bookmark without an extent
    // and the bare number 5 are dropped, leaving Pier.
    EXPECT_TRUE(Matches(MapOf(json), R"({"Extent": {"XMax": 111319.490793}, "Bookmarks": [{"Name": "Pier"}],
        "ScreenDisplay": {"Transformation": {"DeviceFrame": [0, 0, 800, 600], "Resolution": 96, "Rotation": 15}}})"));

    // A frame in the options wins over the 800 by 600 output size in the JSON. Its fractions are
    // cut towards zero: -5.5 becomes -5, where rounding down would give -6, and 300.99 becomes
    // 300.
    options->SetProperty(
        u"DeviceFrame",
        Variant(test::FromJson(
            R"({"$class": "Envelope", "XMin": -5.5, "YMin": 20.2, "XMax": 10.9, "YMax": 300.99})")));
    EXPECT_TRUE(
        Matches(MapOf(json), R"({"ScreenDisplay": {"Transformation": {"DeviceFrame": [-5, 20, 10, 300]}}})"));
}

TEST_F(Maps, TheMapsOwnTimeOverridesTheSlider) {
    const std::string slider =
        R"("widgets": {"timeSlider": {"properties": {"startTime": 0, "endTime": 172800000,
        "timeStopInterval": {"interval": 6, "units": "hours"}}}})";
    // Times are milliseconds since 1970 and dates are day numbers in which 1970-01-01 is 25569.
    // The slider's end, 172800000 ms, is two days later: 25571. The slider alone sets the extent
    // but does not turn time on, and its six-hour interval is not taken over.
    EXPECT_TRUE(
        Matches(MapOf("{" + slider + "}"), R"({"TimeEnabled": false, "FirstInterval": 0, "IntervalUnits": 0,
        "TimeExtent": {"Start": {"Date": 25569}, "End": {"Date": 25571}}})"));
    // The map's own start, 86400000 ms, is day 25570. Its span, 88200000 - 86400000 = 1800000 ms,
    // is 30 minutes, which gives the first interval of 30.
    EXPECT_TRUE(Matches(MapOf(R"({"mapOptions": {"time": [86400000, 88200000]}, )" + slider + "}"),
                        R"({"TimeEnabled": true, "FirstInterval": 30, "IntervalUnits": 3, "TimeExtentMode": 2,
                            "TimeExtent": {"Start": {"Date": 25570}}})"));
}

TEST_F(Maps, OneBadLayerDoesNotLoseTheOthers) {
    // The error store is static, so what earlier work left there is taken out first; otherwise the
    // count of three below could be off.
    MappingErrorUtil::TakeErrorMessages();
    const auto map =
        MapOf(R"({"mapOptions": 7, "baseMap": [], "operationalLayers": [null, {"title": "Odd", "url": 5},
        {"title": "Bare", "type": "WebTiledLayer"}, {"featureCollection": {"layers": [3]}, "id": "notes"}, )" +
              Tiles("Good") + "]}");
    // Dropping layers does not fail the conversion, nor do the mapOptions and baseMap of the wrong
    // type.
    EXPECT_EQ(status, S_OK);
    EXPECT_THAT(NamesOf(map->Layers()), ElementsAre("Good"));
    // The converter's own text names just the layer with a missing parameter. The unreadable ones,
    // Odd and notes, are found through MappingErrorUtil instead. A layer is named by its title or,
    // failing that, by its id.
    EXPECT_EQ(converter->GetErrorMessages(u"\n", true),
              u"Bare: 'urlTemplate' parameter missing for WebTiledLayer.");
    const auto silent = MappingErrorUtil::TakeErrorMessages();
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(silent.size(), 3);
    EXPECT_EQ(silent[0].text, u"The layer 'Odd' could not be read.");
    EXPECT_EQ(silent[2].text, u"The layer 'notes' could not be read.");
}

TEST_F(Maps, AnUnusableTemplateGivesNoDocumentAndLeavesNoCopy) {
    // Listed before the attempts, so that a working copy left behind by a failed one shows as a
    // difference.
    const auto before = ListFolder(TemporaryFolder());
    EXPECT_FALSE(DocumentOf("{}", u"/x/no.pld"));
    EXPECT_FALSE(DocumentOf("{}", folder.Write(u"bad.pld", "nonsense")));
    EXPECT_THAT(Messages(), ElementsAre("The template map document \"no.pld\" does not exist.",
                                        HasSubstr("\"bad.pld.\" The file is not a valid")));
    EXPECT_EQ(ListFolder(TemporaryFolder()), before);
}

// The tests rely on the order of these five elements: map frame, text, two scale bars, legend. The
// frame, the bars and the legend all refer to the one map through its id. The path data/coast is
// relative to wherever the template is stored.
const std::string kTemplate = R"({"$class": "MapDocument", "RelativePaths": true,
    "Maps": [{"$class": "Map", "$id": "map", "Layers": [{"$class": "FeatureLayer", "Name": "Coast", "FeatureClass":
        {"$class": "FeatureClass", "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data/coast"}}}]}],
    "PageLayout": {"$class": "PageLayout", "FocusMap": {"$ref": "map"}, "Elements": [
        {"$class": "MapFrame", "Map": {"$ref": "map"}},
        {"$class": "TextElement", "Name": "Date", "Text": "?"},
        {"$class": "MapSurroundFrame", "Surround": {"$class": "SingleSymbolScaleBar", "Units": 9, "Map": {"$ref": "map"}}},
        {"$class": "MapSurroundFrame", "Surround": {"$class": "SingleSymbolScaleBar", "Units": 3, "Map": {"$ref": "map"}}},
        {"$class": "MapSurroundFrame", "Surround": {"$class": "Legend", "Map": {"$ref": "map"}}}]}})";

TEST_F(Maps, FillsACopyOfTheTemplate) {
    const String path = folder.Write(u"page.pld", kTemplate);
    const auto document =
        DocumentOf(R"({"mapOptions": {"scale": 25000}, "operationalLayers": [)" + Points("shown") + "," +
                       Points("other") + R"(], "layoutOptions": {"titleText": "Town", "authorText": "Me",
        "customTextElements": [{"Date": "May"}, {"Date": "June"}, {"Date": 3}],
        "scaleBarOptions": {"metricUnit": "centimeters", "metricLabel": "m", "nonMetricUnit": "miles"},
        "legendOptions": {"operationalLayers": [{"id": "shown"}]}}})",
                   path);
    ASSERT_TRUE(document);
    // The template itself must stay as written; the changes belong to the copy.
    EXPECT_EQ(test::ReadText(path), kTemplate);

    // Reads the document back from disk, so the checks cover what was saved and not just the
    // object in memory.
    const auto saved = test::FromJson<IHostMapDocument>(test::ReadText(document->GetPath()));
    // The copy lies elsewhere, so the relative data path is made absolute from the template's
    // folder and RelativePaths is turned off. Web map layers go above the template's own. Of the
    // repeated Date entries the last text wins: June replaces May, and the number 3 is ignored.
    // Each bar takes its own settings: the first gets the metric label, the second goes from units
    // 3 to 5 for miles. The legend lists the one layer named in its options.
    EXPECT_TRUE(Matches(
        saved,
        R"({"Title": "Town", "RelativePaths": false, "Maps": [{"ExtentType": 1, "FixedScale": 25000, "Layers": [
        {"Name": "other"}, {"Name": "shown"}, {"FeatureClass": {"WorkspaceName": {"PathName": ")" +
            ToUtf8(ResolvePath(folder.Path(u"data/coast"))) + R"("}}}]}],
        "PageLayout": {"DocumentInfo": {"Title": "Town", "Author": "Me"}, "Elements": [{}, {"Text": "June"},
            {"Surround": {"Units": 9, "UnitLabel": "m"}}, {"Surround": {"Units": 5}},
            {"Surround": {"Items": [{"Name": "shown"}]}}]}})"));
}

TEST_F(Maps, AnEmptiedLegendLeavesThePage) {
    const auto document = DocumentOf(R"({"operationalLayers": [)" + Points("unlisted") + "]}",
                                     folder.Write(u"page.pld", kTemplate));
    ASSERT_TRUE(document);
    // No legend options list the layer, so the legend has nothing to show and its frame is
    // removed: five elements become four.
    EXPECT_EQ(Query<IGraphicsContainer>(document->PageLayout())->ElementCount(), 4);
}

}  // namespace
