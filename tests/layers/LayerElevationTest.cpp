#include "layers/LayerFixtures.h"
#include "model/cim/layer_parts.h"
#include "model/cim/maps.h"

namespace test {
namespace {

constexpr char kGlobe[] =
    R"({"$class": "Globe", "ScreenDisplay": {"$class": "GlobeDisplay", "VerticalFactor": 2}})";
constexpr char kScene[] = R"({"$class": "Scene", "ExaggerationFactor": 3})";

std::string GlobeExtension(const std::string& heights, const std::string& members = R"("ExtensionKind": 2)") {
    return R"({"$class": "GlobeLayerExtension", )" + members +
           R"(, "ElevationProperties": {"$class": "ElevationProperties", )" + heights + "}}";
}

std::string Extended(const std::string& extensions, const std::string& members = "") {
    return RoadsLayer(R"(, "Extensions": [)" + extensions + "]" + members, "FeatureLayer",
                      RoadsData(R"(, "HasZ": true)"));
}

Ref<ICIMFeatureLayerDefinition> ConvertIn(const char* map, const std::string& layer) {
    Conversion run;
    run.InMap(FromJson(map));
    return Query<ICIMFeatureLayerDefinition>(run.Convert(layer));
}

TEST(LayerElevation, TheZExpressionOfAGlobeLayer) {
    const std::pair<std::string, String> cases[] = {
        {GlobeExtension(R"("ElevationKind": 1, "ZExpression": "[H]")"), u"[H] * 2.000000"},
        {GlobeExtension(R"("ElevationKind": 1, "ZExpression": "-1.5")"), u"-1.5 * 2.000000"},
        {GlobeExtension(R"("ElevationKind": 1, "ZExpression": "[A] + [B]")"), u"([A] + [B]) * 2.000000"},
        {GlobeExtension(R"("ElevationKind": 0, "ZExpression": "[H]")"), u"[H]"},
        {GlobeExtension(R"("ElevationKind": 1, "ZExpression": "0")"), u"Shape.Z"},
        {GlobeExtension(R"("ElevationKind": 0, "ZExpression": "0")"), u""},
        {GlobeExtension(R"("ZExpression": "[H]", "AllowsZFromGeometry": true, "ZFromGeometry": true)"),
         u"Shape.Z"},
        {GlobeExtension(R"("ZExpression": "[H]", "ZFromGeometry": true)"), u"[H]"},
        {GlobeExtension(R"("ZExpression": "[H]")", R"("ExtensionKind": 6)"), u""},
        {GlobeExtension(R"("ZExpression": "[H]")", R"("ExtensionKind": 2, "ScaleSwitch": true)"), u""},
    };
    for (const auto& [extension, expected] : cases) {
        EXPECT_EQ(ConvertIn(kGlobe, Extended(extension))->ZExpression(), expected) << extension;
    }
}

TEST(LayerElevation, TheVerticalFactorOfAGlobeLayer) {
    const std::string ownZ = R"("AllowsZFromGeometry": true, "ZFromGeometry": true, )";
    const std::pair<std::string, std::string> cases[] = {
        {ownZ + R"("ElevationKind": 3, "ElevationFactor": 5)", "10"},
        {ownZ + R"("ElevationKind": 3, "ElevationFactor": 3.281)", "null"},
        {ownZ + R"("ElevationKind": 1, "ElevationFactor": 5)", "5"},
        {R"("ElevationKind": 3, "ElevationFactor": 5)", "2"},
        {R"("ElevationKind": 1, "ElevationFactor": 5)", "1"},
    };
    for (const auto& [heights, factor] : cases) {
        EXPECT_TRUE(Matches(ConvertIn(kGlobe, Extended(GlobeExtension(heights))),
                            R"({"Properties3D": {"VerticalFactor": )" + factor + "}}"))
            << heights;
    }
}

TEST(LayerElevation, AGlobeLayerInFeet) {
    const std::string extension = GlobeExtension(
        R"("Offset": 7, "UnitCode": 9, "UnitText": "ft", "ElevationFactor": 0.3048, "AllowsZFromGeometry": true,
           "ZFromGeometry": true)",
        R"("Double92": "Infinity")");
    const std::string feet = R"(, "SpatialReference": {"$class": "GeographicCoordinateSystem",
        "ZUnit": {"$class": "LinearUnit", "FactoryCode": 9002}})";
    EXPECT_TRUE(Matches(ConvertIn(kGlobe, Extended(extension, feet)), R"({"Draped": false,
        "ElevationSurface": {"Offset": 7, "SurfaceID": ""},
        "ElevationSettings": {"UnitCode": 0, "UnitText": "ft", "ZUnit": {"FactoryCode": 9002}},
        "Properties3D": {"LowerValue": 0, "UpperValue": -1, "UpperValue11": -1, "Double17": 0, "Double19": 0.25,
            "Double21": 0.25, "Double23": 1, "Exponent": 2147483647, "Long27": -1, "VerticalFactor": 1,
            "VerticalUnit": {"FactoryCode": 9002}}})"));
}

TEST(LayerElevation, ASceneIgnoresTheGlobeExtension) {
    const std::string globe = GlobeExtension(R"("ZExpression": "[H]")");
    const std::string scene = R"({"$class": "SurfaceLayerExtension", "ExtensionKind": 2, "Offset": " +2.5m",
        "OffsetFactor": 4, "UnitCode": 3, "Mode": 2, "Flag22": true, "Double39": 1000})";
    EXPECT_TRUE(
        Matches(ConvertIn(kScene, Extended(globe + "," + scene, R"(, "$without": ["ILayerSpatialInfo"])")),
                R"({"ZExpression": "Shape.Z", "Draped": null,
        "ElevationSurface": {"Offset": 10, "SurfaceID": null},
        "ElevationSettings": {"UnitCode": 3, "ZUnit": {"FactoryCode": 9001}},
        "Properties3D": {"Mode": 0, "Flag5": true, "Double17": 0.5, "Double19": 1, "Exponent": 9,
            "VerticalFactor": 12, "VerticalUnit": {"FactoryCode": 9001}}})"));
    EXPECT_TRUE(Matches(ConvertIn(kScene, Extended(globe)), R"({"Draped": true, "Properties3D": null})"));
    EXPECT_TRUE(Matches(ConvertIn(kScene, Extended(R"({"$class": "SurfaceLayerExtension", "Long44": 1})")),
                        R"({"Properties3D": {"Mode": 2, "Double23": 0, "Exponent": -2147483648}})"));
}

TEST(LayerElevation, AnUnreachableSurfaceLeavesTheLayerWithoutHeights) {
    const std::string onGroup =
        GlobeExtension(R"("ElevationKind": 2, "SurfaceLayer": {"$class": "GroupLayer"})");
    EXPECT_TRUE(Matches(ConvertIn(kGlobe, Extended(onGroup)),
                        R"({"Name": "Roads", "ElevationSurface": null, "Properties3D": null})"));
}

TEST(LayerElevation, ALayerOnAnotherNamesTheSurfaceByItsData) {
    const auto surfaceOn = [](const std::string& dataset) {
        const std::string heights = R"("ElevationKind": 2, "SurfaceLayer": {"$class": "TinLayer",
            "DataSourceName": {"$class": "DatasetName", "Name": ")" +
                                    dataset + R"("}})";
        return ConvertIn(kGlobe, Extended(GlobeExtension(heights)))->ElevationSurface()->SurfaceID();
    };
    EXPECT_EQ(surfaceOn("Hills"), surfaceOn("Hills"));
    EXPECT_NE(surfaceOn("Hills"), surfaceOn("Seabed"));
}

TEST(LayerElevation, ALayerOfASceneNamesTheSurfaceThatTheMapMadeForIt) {
    const std::string layer = Extended(R"({"$class": "SurfaceLayerExtension", "ExtensionKind": 1,
        "BaseSurface": {"$class": "RasterSurface", "Raster": {"$class": "Raster", "RasterDataset":
            {"$class": "RasterDataset", "Name": "Hills", "WorkspaceName": {"$class": "WorkspaceName", "PathName": "a"}}}}})");
    Conversion run;
    const auto map = Query<ICIMMap>(run.Convert(R"({"$class": "Scene", "Layers": [)" + layer + "]}"));

    const auto stored = Query<ICIMLayerDefinition>(run.repository->GetDefinition(map->Layers()->Item(0)));
    const std::string id = ToUtf8(stored->ElevationSurface()->SurfaceID());
    EXPECT_TRUE(
        Matches(map, R"({"ElevationSurfaces": [{"Name": "Ground"}, {"SurfaceID": ")" + id + R"("}]})"));
}

TEST(LayerElevation, ADrapedLayerOffTheGroundGoesFirstInTheMap) {
    Conversion run;
    run.InMap(FromJson(kGlobe));
    const auto uriOf = [&](const char* heights) {
        const std::string layer = Extended(GlobeExtension(heights, R"("ScaleSwitch": true)"));
        return Query<ICIMDefinition>(run.Convert(layer))->URI();
    };
    const String first = uriOf(R"("ElevationKind": 0)");
    const String second = uriOf(R"("ElevationKind": 0)");
    const String floating = uriOf(R"("ElevationKind": 1)");
    EXPECT_THAT(Query<ICIMMap>(run.cimMap)->Layers()->Items(), testing::ElementsAre(floating, first, second));
}

}  // namespace
}  // namespace test
