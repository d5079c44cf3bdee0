/*
 * Builds service layers from JSON text, sends them through Conversion and matches the outcome
 * against a JSON pattern that lists just the members of interest. Layers that should convert with
 * S_OK go through ExpectConversions, which starts a new run inside a map for every case. Tests
 * that look at the status, the result codes or the stored definitions hold a Conversion of their
 * own. InMap has to come before Convert, because a run without a map answers S_FALSE even when it
 * yields a layer.
 */
#include "model/cim/layers.h"
#include "model/cim/service_connections.h"
#include "model/cim/service_layers.h"
#include "model/core/basics.h"
#include "model/library/service_layers.h"
#include "model/older/layers.h"
#include "model/older/services.h"
#include "support/Conversion.h"

namespace {

using test::Conversion;
using test::FromJson;
using test::Matches;
using testing::ElementsAre;

// This is a bare JSON member without braces or commas, so whoever splices it in has to supply the
// comma before or after it.
const std::string kService =
    R"("DataSourceName": {"$class": "ServerObjectName", "Name": "Roads", "URL": "http://h/Roads"})";

// A new Conversion per case keeps the status of one layer from colouring the next. The layer text
// goes into the failure message because the cases have no names.
void ExpectConversions(std::initializer_list<std::pair<std::string, std::string>> cases) {
    for (const auto& [layer, expected] : cases) {
        Conversion run;
        run.InMap();
        EXPECT_TRUE(Matches(run.Convert(layer), expected)) << layer;
        EXPECT_EQ(run.status, S_OK);
    }
}

// The name is pasted between quotes without escaping, so it must not contain quotes or
// backslashes.
std::string Provider(const std::string& name) {
    return R"({"$class": "TiledWebLayer", "DrawingMode": 2,
               "TileSource": {"$class": "TileSource", "ProviderName": ")" +
           name + R"("}})";
}

// The cases differ in the provider name alone, so every difference comes from it. DrawingMode 2
// arrives as Long41 2 for OPENSTREETMAP and Charts, but both Microsoft names turn it into 1.
// Double43 is 60 for OPENSTREETMAP and 5 for the others.
TEST(TiledServiceLayers, KnownProvidersGetTheirOwnValues) {
    ExpectConversions({
        {Provider("OPENSTREETMAP"),
         R"({"$class": "CIMTiledServiceLayer", "Long41": 2, "Double43": 60, "Sublayers": []})"},
        {Provider("Microsoft Bing"), R"({"Long41": 1, "Double43": 5})"},
        {Provider("microsoft virtual earth"), R"({"Long41": 1, "Double43": 5})"},
        {Provider("Charts"),
         R"({"Long41": 2, "Double43": 5, "ServiceConnection": {"ProviderName": "Charts"}})"},
    });
}

// The sublayer's text "t" is expected to be gone, whereas the dynamic layer below keeps its texts.
// The ID comes from the nested Info object and changes from the number 4 to the string "4".
TEST(TiledServiceLayers, ACachedMapServiceHasPlainSublayersAndColours) {
    ExpectConversions(
        {{R"({"$class": "DesktopMapServiceLayer", "UsesTiles": true, "TileCache": {"$class": "TileCache"},
        "DrawingMode": 2, "BackgroundColor": {"$class": "RgbColor", "Red": 9}, "Layers": [
            {"$class": "DesktopMapServiceSublayer", "SublayerText": "t", "Info": {"$class": "ServiceSublayerInfo", "SublayerID": 4}}]})",
          R"({"Long41": 2, "BackgroundColor": {"$class": "CIMRGBColor"}, "TransparentColor": null,
            "Sublayers": [{"SublayerID": "4", "SublayerText": null}]})"}});
}

// Role 1 is reached here with a globe as the map and a globe extension of kind 2 that has
// elevation properties. It is expected although the layer is marked as not valid.
TEST(TiledServiceLayers, OneThatLiesOnTheGroundIsABasemap) {
    Conversion run;
    run.InMap(FromJson(R"({"$class": "Globe"})"));
    EXPECT_TRUE(Matches(run.Convert(R"({"$class": "TiledWebLayer", "Valid": false, "Extensions": [
        {"$class": "GlobeLayerExtension", "ExtensionKind": 2, "ElevationProperties": {"$class": "ElevationProperties"}}]})"),
                        R"({"Role": 1})"));
    // The temporary run has no map; that affects its status, which is not looked at here, and not
    // whether a layer comes back.
    EXPECT_TRUE(Matches(Conversion().Convert(Provider("Charts")), R"({"Role": null})"));
}

// ImageFormat 5 is not among the offered formats 13 and 1, so 13, the first offered, is expected.
// The null child vanishes without leaving a gap, and a sublayer that withholds IServiceSublayerID
// gets "0", while -5 is kept as "-5". A layer without sublayers gets one that bears its own name
// and the ID "0".
TEST(DynamicServiceLayers, KeepTheirSublayerTree) {
    ExpectConversions({
        {R"({"$class": "DesktopMapServiceLayer", "Name": "Roads", "OfferedFormats": [13, 1], "ImageFormat": 5, "TimeEnabled": true,
             "TransparentColor": {"$class": "RgbColor"}, )" +
             kService + R"(, "Layers": [
            {"$class": "MapServiceSublayer", "Name": "Group", "SublayerID": 1, "Layers": [
                {"$class": "DesktopMapServiceSublayer", "Name": "a", "Visible": false, "MinimumScale": 500, "SecondFlag": true,
                 "SublayerText": "LANES > 1", "TimeEnabled": true},
                null,
                {"$class": "MapServiceSublayer", "Name": "b", "$without": ["IServiceSublayerID"]}]},
            {"$class": "MapServiceSublayer", "SublayerID": -5}]})",
         R"({"$class": "CIMDynamicServiceLayer", "Name": "Roads", "Description": "", "Credits": null, "ImageFormat": 13,
             "UsesTime": true, "Double43": 5, "TransparentColor": {}, "ServiceConnection": {"ObjectName": "Roads"}, "Sublayers": [
            {"$class": "CIMServiceGroupSublayer", "Name": "Group", "SublayerID": "1", "Sublayers": [
                {"Name": "a", "Visible": false, "MinimumScale": 500, "FirstFlag": false, "SecondFlag": true,
                 "SublayerText": "LANES > 1", "TimeEnabled": true, "LastFlag": false},
                {"Name": "b", "SublayerID": "0"}]},
            {"$class": "CIMServiceSublayer", "SublayerID": "-5"}]})"},
        {R"({"$class": "DesktopMapServiceLayer", "Name": "Alone"})",
         R"({"Sublayers": [{"Name": "Alone", "SublayerID": "0"}]})"},
    });
}

TEST(ServiceSublayers, OneThatCannotBeMadeDoesNotTakeItsSiblingsAlong) {
    // The override has to outlive the conversions below, since it is what stops the group sublayer
    // from being made. The first entry is then dropped together with its child, and "later" moves
    // to the front.
    const ClassOverride noGroups(CLSID_CIMServiceGroupSublayer);
    ExpectConversions({
        {R"({"$class": "DesktopMapServiceLayer", "Layers": [
            {"$class": "MapServiceSublayer", "Layers": [{"$class": "MapServiceSublayer"}]},
            {"$class": "MapServiceSublayer", "Name": "later"}]})",
         R"({"Sublayers": [{"Name": "later"}]})"},
    });
}

// A selected style wins over the described ones: "night" is taken although the description offers
// "day" and "dusk". Without a selection the first described style, "day", is used, and a leaf
// without a description gets empty strings. TransparentColor appears in the case that sets
// TransparentBackground and is null in the one that does not.
TEST(WmsLayers, LeavesNameTheirLayerAndStyle) {
    // The outer object is neither opened nor closed here, so that a case can add SelectedStyle
    // before its closing brace.
    const std::string described =
        R"("$class": "WMSSublayer", "LayerDescription": {"$class": "WMSLayerDescription",
        "Name": "depths", "Styles": [{"$class": "WMSStyle", "Name": "day"}, {"$class": "WMSStyle", "Name": "dusk"}]})";
    ExpectConversions({
        {R"({"$class": "WMSMapLayer", "ImageFormat": 4, "BackgroundColor": {"$class": "RgbColor"}, "TransparentBackground": true,
             "LayerInfo": {"$class": "WMSLayerDescription"},
             "Connection": {"$class": "WMSConnection", "ConnectionProperties": {"$class": "PropertySet", "Properties":
                 {"CAPABILITIES_PARAMETERS": {"$class": "PropertySet"}}}},
             "Layers": [{"$class": "WMSGroupSublayer", "Name": "Sea", "Layers": [
                 {)" +
             described + R"(},
                 {)" +
             described + R"(, "SelectedStyle": {"$class": "WMSStyle", "Name": "night"}},
                 {"$class": "WMSSublayer"}]}]})",
         R"({"ImageFormat": 4, "Double43": 5, "TransparentColor": {}, "BackgroundColor": {},
             "ServiceConnection": {"CapabilitiesParameters": {}, "LayerInfo": {}},
             "Sublayers": [{"Name": "Sea", "SublayerID": "", "Sublayers": [
                 {"$class": "CIMWMSSublayer", "SublayerID": "depths", "StyleName": "day"}, {"StyleName": "night"},
                 {"SublayerID": "", "StyleName": ""}]}]})"},
        {R"({"$class": "WMSMapLayer", "BackgroundColor": {"$class": "RgbColor"}})",
         R"({"TransparentColor": null, "BackgroundColor": {}, "Sublayers": [{"$class": "CIMWMSSublayer"}]})"},
    });
}

// An unreachable layer still yields a definition with whatever is known without the service. Its
// sublayers are null instead of an empty list.
TEST(ServiceLayers, OneThatIsOutOfReachIsReportedAndKept) {
    const std::pair<std::string, const char*> cases[] = {
        {R"("TiledWebLayer")", R"({"Sublayers": null, "Double43": null})"},
        {R"("WMSMapLayer")", R"({"Sublayers": null, "Double43": 5})"},
        {R"("DesktopMapServiceLayer", )" + kService,
         R"({"Sublayers": null, "Double43": null, "ServiceConnection": {}})"},
        {R"("ServiceMemberLayer", "ServiceLayerID": 1, )" + kService, R"({"ServiceConnection": null})"},
    };
    // Each case begins with the quoted class name because it is pasted directly after "$class",
    // and further members may follow it.
    for (const auto& [layer, expected] : cases) {
        Conversion run;
        run.InMap();
        EXPECT_TRUE(Matches(run.Convert(R"({"Valid": false, "$class": )" + layer + "}"), expected)) << layer;
        EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
        EXPECT_THAT(run.StoredDefinitions(), testing::SizeIs(1));
    }
}

// S_FALSE counts as success under COM rules, so a caller that tests for failure alone goes on with
// the layer.
TEST(ServiceLayers, WithoutAMapTheAnswerIsFalseButTheLayerComes) {
    Conversion run;
    EXPECT_TRUE(run.Convert(Provider("Charts")));
    EXPECT_EQ(run.status, S_FALSE);
}

// The names "outer" and "inner" differ so that a result shows which one was used. The extension
// text must hold at least one member, without a leading comma, because the comma is already
// written here.
std::string GlobeLayer(const std::string& extension) {
    return R"({"$class": "ServiceMemberLayer", "Name": "outer", "ServiceLayerName": "inner", "ServiceLayerID": 1,
               "DrawingMode": 2, "Extensions": [{"$class": "GlobeLayerExtension", )" +
           extension + "}], " + kService + "}";
}

// Kind 3 gives a globe layer, unless ScaleSwitch is set, and kind 6 gives a tiled one. The
// connection's URL is the service's own with the ID and the inner name appended, "/1/inner".
TEST(GlobeServiceLayers, TheGlobeExtensionChoosesTheClass) {
    ExpectConversions({
        {GlobeLayer(R"("ExtensionKind": 3)"),
         R"({"$class": "CIMGlobeServiceLayer", "Name": "inner", "Long41": 2,
            "Double43": null, "ServiceConnection": {"URL": "http://h/Roads/1/inner"}})"},
        {GlobeLayer(R"("ExtensionKind": 3, "ScaleSwitch": true)"), R"({"$class": "CIMTiledServiceLayer"})"},
        {GlobeLayer(R"("ExtensionKind": 6)"), R"({"$class": "CIMTiledServiceLayer"})"},
    });

    Conversion run;
    run.InMap();
    // Kind 1 yields no layer even inside a map, and the status is S_FALSE rather than an error.
    const auto heights = FromJson(GlobeLayer(R"("ExtensionKind": 1)"));
    EXPECT_FALSE(run.Convert(heights));
    EXPECT_EQ(run.status, S_FALSE);

    // The converter is asked directly because the data connection can be had even for a layer that
    // Convert turns down.
    const auto converter = Create<IGlobeServiceLayerConverter>(CLSID_GlobeServiceLayerConverter);
    EXPECT_TRUE(Matches(converter->GetServiceDataConnection(heights), R"({"ObjectName": "Roads"})"));
    EXPECT_EQ(converter->GetServiceDataConnection(heights, nullptr), E_POINTER);
}

// Of three children one is stored. The foreign layer is reported as not supported, while the one
// of kind 1 is left out without a code, hence the single code at the end.
TEST(GlobeServerGroups, ListTheChildrenThatConvert) {
    Conversion run;
    run.InMap();
    const auto group =
        run.Convert(R"({"$class": "GlobeServerGroupLayer", "Name": "World", "Layers": [
        {"$class": "ForeignLayer"}, )" +
                    GlobeLayer(R"("ExtensionKind": 1)") + "," + GlobeLayer(R"("ExtensionKind": 2)") + "]}");
    // An assertion that stops the test is needed here, as the group is queried and used right
    // after it.
    ASSERT_TRUE(Matches(
        group, R"({"$class": "CIMGroupLayer", "Name": "World", "ServiceLayerID": null, "Double43": null})"));
    const auto uris = Query<ICIMGroupLayer>(group)->Layers();
    ASSERT_EQ(uris->Count(), 1);
    EXPECT_TRUE(Matches(run.Stored(uris->Item(0)), R"({"$class": "CIMGlobeServiceLayer"})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LayerTypeNotSupported));
}

}  // namespace
