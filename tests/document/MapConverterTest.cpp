/*
 * Converts maps, scenes and globes of the older model, written as JSON, and compares the resulting
 * CIM maps with JSON that names just the members of interest. Of builds the source, a Conversion
 * runs it through the converters, and ExpectConversions does both for tables of cases, with a new
 * Conversion for each. Tests that look at report codes, stored layers or several maps in a row
 * keep their own Conversion, because the repository and the collected results belong to it. The
 * later tests cover the elevation surfaces that a map gathers from its layers.
 */
#include "document/Fixtures.h"
#include "layers/LayerFixtures.h"
#include "model/cim/elevation.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The name is fixed to "M", which is why the expected URIs start with "M/". Unlike the `more` of
// other helpers, `members` starts without a comma; an empty one adds none, so the JSON stays
// valid.
std::string Of(const std::string& className, const std::string& members) {
    return R"({"$class": ")" + className + R"(", "Name": "M")" + (members.empty() ? "" : ", ") + members +
           "}";
}

// A map lists its layers by URI only, so the names have to be looked up in the repository of the
// run that converted it.
std::vector<std::string> LayerNames(Conversion& run, IStringArray* uris) {
    std::vector<std::string> names;
    for (const String& uri : uris->Items())
        names.push_back(ToUtf8(run.repository->GetDefinition(uri)->Name()));
    return names;
}

// A new Conversion for each case keeps URIs and reports of one from affecting the next. A failure
// prints the members, which tell the cases apart.
void ExpectConversions(const std::string& className,
                       std::initializer_list<std::pair<std::string, const char*>> cases) {
    for (const auto& [members, expected] : cases) {
        EXPECT_TRUE(Matches(Conversion().Convert(Of(className, members)), expected)) << members;
    }
}

// The text M(1) is set to differ from the map's name, and the name decides the URI. The derived
// spatial reference is replaced by its underlying one, 4326, and the rotation is found on the
// display's transformation. The envelope 0,0 to 2,1 becomes a closed ring of five points. A ground
// surface without sources is there even though the source has no elevation.
TEST(MapConverter, CopiesTheMapsOwnPropertiesAndStoresItUnderItsOwnName) {
    Conversion run;
    run.text = u"M(1)";
    const auto map = run.Convert(Of("Map", R"("Description": "d", "MapText": "t", "ReferenceScale": 5000,
        "SpatialReference": {"$class": "DerivedSpatialReference",
                             "Underlying": {"$class": "GeographicCoordinateSystem", "FactoryCode": 4326}},
        "Extent": {"$class": "Envelope", "XMin": 1, "YMin": 2, "XMax": 3, "YMax": 4},
        "ExtentShape": {"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 2, "YMax": 1}, "$without": ["IMapClipOptions"],
        "ScreenDisplay": {"$class": "ScreenDisplay", "Transformation": {"$class": "ScreenTransformation", "Rotation": 30}},
        "GeoTransformations": [{"$class": "GeoTransformation", "FactoryCode": 1314}], "UsesServiceLayerIDs": true)"));

    EXPECT_TRUE(Matches(map, R"({"Name": "M", "URI": "M/M.json", "Description": "d", "MapText": "t",
        "ReferenceScale": 5000, "SpatialReference": {"FactoryCode": 4326}, "Extent": {"XMax": 3}, "Rotation": 30,
        "ExtentShape": {"$class": "Polygon", "Coordinates": [0,0, 0,1, 2,1, 2,0, 0,0]}, "UsesExtentShape": true,
        "GeoTransformations": [{"FactoryCode": 1314}], "FirstFinalSwitch": true, "UsesServiceLayerIDs": true,
        "ElevationSurfaces": [{"Name": "Ground", "SurfaceKind": 0, "VerticalExaggeration": 1, "ElevationSources": []}],
        "Camera": null, "Illumination": null, "Bookmarks": null, "TimeDisplay": null, "ClipExemptLayers": null})"));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// Code 2 is below what the converter takes: it gives no result, yet the status is S_OK, so
// declining is not a failure.
TEST(MapConverter, AcceptsNothingForOldCodesAndFailsWhenTheTargetRefuses) {
    Conversion run;
    run.code = 2;
    EXPECT_FALSE(run.Convert(Of("Map", ""), CLSID_MapConverter));
    EXPECT_EQ(run.status, S_OK);

    run.code = 3;
    Ref<IUnknown> result;
    // A target that is present but is no repository fails, while a null target is allowed and
    // converts without storing.
    const auto notARepository = Create<PropertySet>();
    EXPECT_EQ(run.converter->ConvertObject(FromJson(Of("Map", "")), notARepository, {}, 3, result.Put()),
              E_FAIL);
    EXPECT_FALSE(result);
    EXPECT_EQ(run.converter->ConvertObject(FromJson(Of("Map", "")), nullptr, {}, 3, result.Put()), S_OK);
}

// Takes the place of the second map checker and records how it is used.
class Checker : public ComObject<IMapCheckerSetup, IMapChecker> {
public:
    HRESULT SetUp(IUID* targetKind) override {
        return HandOut(Query<IClassIdentity>(targetKind)->Guid(), &kind);
    }
    HRESULT Check(IMapCheckSource* map, IPrepareResultsUpdater* receiver) override {
        // Counts a call only if both the map and the receiver were passed.
        checked += map && receiver;
        // The failure is deliberate: a check that fails must not stop the map from being
        // converted.
        return E_FAIL;
    }

    GUID kind{};
    int checked = 0;
};

// The codes are compared in order, so the map's own reports have to come before those of its
// layers. The null layer adds no code; only the foreign one does.
TEST(MapConverter, ReportsWhatItCannotCarryOverUnlessResultsAreOff) {
    const auto checker = MakeObject<Checker>();
    // Holds for both rounds of the loop, so the count below covers them together.
    const ClassOverride override(CLSID_SecondMapChecker, [&] { return Query<IUnknown>(checker); });
    for (const bool enabled : {true, false}) {
        Conversion run;
        run.managerImpl->PutPrepareResultsEnabled(enabled);
        const auto map = run.Convert(Of("Map", R"("SelectedFeatureCount": 2, "UsesLegacySymbolLevels": true,
            "Background": {"$class": "FrameDecoration", "FillSymbol": {"$class": "GradientFillSymbol"}},
            "Layers": [{"$class": "ForeignLayer"}, null])"));
        // A gradient has no single colour to carry over, whether or not that is reported.
        EXPECT_TRUE(Matches(map, R"({"BackgroundColor": null})"));
        const std::vector all = {ResultCode::SelectionsNotSupported, ResultCode::LegacySymbolLevels,
                                 ResultCode::BackgroundNotSolidFill, ResultCode::LayerTypeNotSupported};
        EXPECT_EQ(run.Codes(), enabled ? all : std::vector<ResultCode>());
    }
    // One call in two rounds: with results off the checker is not asked.
    EXPECT_EQ(checker->checked, 1);
    EXPECT_EQ(checker->kind, GUID_MapTargetKind);
}

// Fractions are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127. A missing part
// counts as 0. Of a fill symbol only the colour is used; its outline has no effect.
TEST(MapConverter, Backgrounds) {
    ExpectConversions("Scene", {{R"("BackgroundRGB": {"$class": "ColorFractions", "Red": 1, "Green": 0.5})",
                                 R"({"BackgroundColor": {"Red": 255, "Green": 127, "Blue": 0}})"}});
    ExpectConversions("Map", {{R"("Background": {"$class": "FrameDecoration", "FillSymbol": {
                                   "$class": "SimpleFillSymbol", "Outline": {"$class": "SimpleLineSymbol"},
                                   "Color": {"$class": "RgbColor", "Blue": 200}}})",
                               R"({"BackgroundColor": {"Red": 0, "Green": 0, "Blue": 200}})"}});
}

// The numbers of the clip types do not carry over unchanged: 1 becomes 2 and 2 becomes 1. Type 2
// makes the shape the map's extent shape and stores no clip file, while 1 and 3 store it under
// Content. Type 4 is not known, so neither mode nor shape is set.
TEST(MapConverter, Clipping) {
    // Ends in a comma, so a further member has to follow it.
    const std::string shape =
        R"("ClipGeometry": {"$class": "Polygon", "Coordinates": [0,0, 0,1, 1,1, 0,0]}, )";
    ExpectConversions(
        "Map",
        {{shape + R"("ClipType": 0)", R"({"ClippingMode": 0, "UsesExtentShape": false, "ClipShapeURI": ""})"},
         {shape + R"("ClipType": 1)", R"({"ClippingMode": 2, "ClipShapeURI": "Content/ClipShape.json"})"},
         {R"("ClipType": 1)", R"({"ClippingMode": 2, "ClipShapeURI": ""})"},
         {shape + R"("ClipType": 2)", R"({"ClippingMode": 1, "UsesExtentShape": true, "ClipShapeURI": ""})"},
         {shape + R"("ClipType": 3)", R"({"ClippingMode": 3, "ClipShapeURI": "Content/ClipShape.json"})"},
         {shape + R"("ClipType": 4)", R"({"ClippingMode": null, "ClipShapeURI": null})"},
         {R"("ClipBorder": {"$class": "SymbolBorder", "LineSymbol": {"$class": "SimpleLineSymbol", "Width": 3}})",
          R"({"ClipBorder": {"Symbol": {"SymbolLayers": [{"Width": 3}]}}})"},
         {R"("ClipExemptLayers": [])", R"({"ClipExemptLayers": []})"},
         {R"("ClipExemptLayers": [{"$class": "ForeignLayer"}])", R"({"ClipExemptLayers": []})"}});

    Conversion run;
    // The second is a copy, which is known by its name and data; the third is converted for the list.
    const auto map = Query<ICIMMapDefinition>(
        run.Convert(Of("Map", R"("Layers": [)" + DataLayer("a") + "," + DataLayer("b", R"(, "$id": "b")") +
                                  R"(], "ClipExemptLayers": [{"$ref": "b"}, )" + DataLayer("a") + "," +
                                  DataLayer("outside") + "]")));
    const auto layers = Query<ICIMMap>(map)->Layers();
    // The result keeps the order of the exempt list, so "b" comes first although it is the second
    // layer of the map.
    EXPECT_THAT(map->ClipExemptLayers()->Items(),
                ElementsAre(layers->Item(1), layers->Item(0), u"M/outside.json"));
}

// A table has no drawing to clip: one in the list is neither converted again nor reported (it has no data).
TEST(MapConverter, AClipExemptTableIsConvertedOnce) {
    Conversion run;
    const auto map = Query<ICIMMapDefinition>(run.Convert(
        Of("Map", R"("Layers": [)" + DataLayer("a") +
                      R"(], "Tables": [{"$class": "StandaloneTable", "Name": "Tides", "$id": "tides"}],
                      "ClipExemptLayers": [{"$ref": "tides"}])")));
    ASSERT_TRUE(map);
    EXPECT_THAT(map->ClipExemptLayers()->Items(), IsEmpty());
    EXPECT_EQ(NamesOf(run.managerImpl->GetResultObject()), (std::vector<std::string>{"a", "Tides"}));
    // The two results and the map itself; a table converted again for the exempt list would make
    // it four.
    EXPECT_EQ(run.StoredDefinitions().size(), 3);
    // Converting the table twice would also report its missing data twice.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::TableDataSourceInaccessible));
}

// Values move between members here, not just between classes: Double12 arrives as Double5 and
// Flag14 as Flag7. Modes are renumbered, so EngineMode 3 becomes 2 and EntryType 3 becomes 0.
// Without TimeEnabled there is no time display, whatever else is set; with it, the extent is
// carried over only for TimeExtentMode 2. The {} expected for that extent matches any object, but
// not null.
TEST(MapConverter, LabelEngineAndTime) {
    ExpectConversions(
        "Map",
        {{R"("LabelEngine": {"$class": "GeneralPlacementProperties", "Double12": 2, "Flag14": true,
                             "Color": {"$class": "RgbColor", "Red": 9}})",
          R"({"GeneralPlacementProperties": {"$class": "CIMGeneralPlacementProperties", "Double5": 2, "Flag7": true,
                                             "Flag3": false, "Color": {"Red": 9, "Green": 0, "Blue": 0}}})"},
         {R"("LabelEngine": {"$class": "VardoGeneralProperties", "EngineMode": 3, "Flag5": true, "Dictionaries": [
              {"$class": "AbbreviationDictionary", "Name": "empty"}, {"$class": "AbbreviationDictionary", "Entries": [
                  {"$class": "AbbreviationEntry", "FirstText": "Street", "SecondText": "St", "EntryType": 3}]}],
              "KeyNumberGroups": [{"$class": "KeyNumberGroup", "Text3": "n", "Long5": 3, "Long7": 4, "Long13": -1}]})",
          R"({"GeneralPlacementProperties": {"EngineMode": 2, "Flag11": true, "Dictionaries": [
              {"Name": "empty", "Entries": null}, {"Entries": [{"FirstText": "Street", "EntryType": 0}]}],
              "KeyNumberGroups": [{"Text11": "n", "Long5": 0, "Long9": 4, "Long13": 2}]}})"},
         {R"("TimeExtentMode": 2, "FirstInterval": 1)", R"({"TimeDisplay": null})"},
         {R"("TimeEnabled": true, "TimeExtent": {"$class": "TimePoint"}, "FirstInterval": 6, "TimeOptionValue": 2)",
          R"({"TimeDisplay": {"TimeExtent": null, "FirstInterval": 6, "TimeOptionValue": 2}})"},
         {R"("TimeEnabled": true, "TimeExtent": {"$class": "TimePoint"}, "TimeExtentMode": 2)",
          R"({"TimeDisplay": {"TimeExtent": {}}})"}});
}

// A feature bookmark is resolved to the extent of its feature, widened by a twentieth of its size
// on each side: a width of 100 gives -5 to 105, a height of 20 gives -1 to 21. An area bookmark
// keeps its extent as it is.
TEST(MapConverter, Bookmarks) {
    const std::string features =
        R"("FeatureClass": {"$class": "FeatureClass", "Features": [{"$class": "Feature",
        "ObjectID": 7, "Shape": {"$class": "Polyline", "Coordinates": [0,0, 100,20]}}]})";
    // Object 8 is not in the feature class, so this bookmark has no place to show. It is left out,
    // and if no other remains the list is null, not empty.
    const std::string lost = R"({"$class": "FeatureBookmark", "ObjectID": 8, )" + features + "}";
    ExpectConversions(
        "Map",
        {{R"("Bookmarks": [)" + lost + "]", R"({"Bookmarks": null})"},
         {R"("Bookmarks": [{"$class": "FeatureBookmark", "Name": "f", "ObjectID": 7, )" + features + "}," +
              lost + R"(, {"$class": "AreaBookmark", "Name": "a",
                                   "Extent": {"$class": "Envelope", "XMin": 1, "YMin": 1, "XMax": 2, "YMax": 2}}])",
          R"({"Bookmarks": [{"Name": "f", "Location": {"XMin": -5, "YMin": -1, "XMax": 105, "YMax": 21}},
                                                 {"Name": "a", "Location": {"XMax": 2}}]})"}});
}

// `camera` is a complete JSON object. `more` starts with a comma and lands on the display, beside
// the viewer and not inside it.
std::string Display(const std::string& className, const std::string& camera, const std::string& more = "") {
    return R"("ScreenDisplay": {"$class": ")" + className +
           R"(", "ActiveViewer": {"$class": "Viewer", "Camera": )" + camera + "}" + more + "}";
}

// Angles change their sense: azimuth 30 becomes heading 150 and inclination 20 pitch -20. With a
// view angle of 90 the scale is 3.2 times the height, so 100 gives 320. In a geographic system the
// height is first turned from degrees into metres, 100 times 111320. Light angles go from radians
// to degrees, so pi is 180, and level 3 of the light settings becomes 30.
TEST(MapConverter, SceneCamerasAndLight) {
    const std::string perspective =
        R"({"$class": "ViewCamera3D", "Azimuth": 30, "Inclination": 20, "RollAngle": 5,
        "ViewFieldAngle": 90, "Observer": {"$class": "Point", "X": 1, "Y": 2, "Z": 100}})";
    // The first bookmark has no camera and is dropped. The second has an azimuth that is not a
    // number, which must come out as heading 0 and not spread into the result. In a scene without
    // a display neither is kept.
    const std::string bookmarks = R"("Bookmarks": [{"$class": "CameraBookmark"},
        {"$class": "CameraBookmark", "Name": "b", "Camera": {"$class": "ViewCamera3D", "Azimuth": "NaN"}}])";
    ExpectConversions(
        "Scene",
        {{Display("SceneDisplay", perspective,
                  R"(, "LightLevel": 40, "Light": {"$class": "SceneLight", "LightAngleA": 3.14159265359})") +
              "," + bookmarks,
          R"({"Camera": {"Heading": 150, "Pitch": -20, "Roll": 5, "X": 1, "Y": 2, "Z": 100, "Scale": 320},
              "Illumination": {"LightLevel": 40, "FirstLightAngle": 0, "SecondLightAngle": 180},
              "Bookmarks": [{"Name": "b", "Camera": {"Heading": 0, "Scale": 1}}]})"},
         {bookmarks, R"({"Bookmarks": null})"},
         {Display("SceneDisplay", perspective) +
              R"(, "SpatialReference": {"$class": "GeographicCoordinateSystem"},
              "LightSettings": {"$class": "LightSettings", "Level": 3, "FirstAngle": 45})",
          R"({"Camera": {"Z": 11132000, "Scale": 35622400}, "Illumination": {"LightLevel": 30, "FirstLightAngle": 45}})"},
         {Display("SceneDisplay", R"({"$class": "ViewCamera3D", "ProjectionType": 2, "OrthoScale": 500,
              "OrthoExtent": {"$class": "Envelope", "XMin": 10, "YMin": 20, "XMax": 10, "YMax": 20}})"),
          R"({"Camera": {"X": 10, "Y": 20, "Z": 2.0719296, "Pitch": -90, "Scale": 500}})"},
         {Display("SceneDisplay", R"({"$class": "ViewCamera3D", "ProjectionType": 2})"),
          R"({"Camera": null})"}});

    // Camera bookmarks are converted beside the scene's own camera, so the source is compared
    // afterwards with a fresh reading of the same text.
    const std::string scene = Of("Scene", Display("SceneDisplay", perspective) + "," + bookmarks);
    const auto source = FromJson(scene);
    Conversion().Convert(source);
    EXPECT_TRUE(AreEqualObjects(source, FromJson(scene))) << "the bookmarks moved the scene's own camera";

    // Left without its closing brace, so that a case can add members before closing it.
    const std::string globe =
        R"({"$class": "GlobeViewCamera", "Latitude": 50, "Longitude": 8, "Altitude": 2.5,
        "Heading": 10, "Tilt": 60, "CameraSwitch": true)";
    // Longitude becomes X and latitude Y; the altitude of 2.5 kilometres becomes 2500 metres.
    // Heading and tilt count only with OrientationMode 1, otherwise the camera looks straight
    // down. The light angles 30 and 90 become a direction: cos 30 is 0.8660254, sin 30 is 0.5, and
    // the height part is 0. Without the lighting interface the light level is 0.
    ExpectConversions(
        "Globe",
        {{Display("GlobeDisplay", globe + "}", R"(, "LightingSwitch": true, "LightAngles": [30, 90])"),
          R"({"Camera": {"X": 8, "Y": 50, "Z": 2500, "Heading": 0, "Pitch": -90}, "Illumination": {"LightingMode": 2,
              "DirectionX": 0.8660254, "DirectionY": 0.5, "DirectionZ": 0, "CameraSwitch": true}})"},
         {Display("GlobeDisplay", globe + R"(, "OrientationMode": 1})",
                  R"(, "$without": ["IGlobeDisplayLighting"])"),
          R"({"Camera": {"Heading": -10, "Pitch": -60}, "Illumination": {"LightLevel": 0, "LightingMode": null}})"}});
}

// The null table is passed over in the same way as a failed layer.
TEST(MapConverter, AFailedLayerIsPassedOverButACancelEndsTheMap) {
    const std::string map =
        Of("Map", R"("Layers": [)" + DataLayer("a") + R"(, {"$class": "ForeignLayer"},)" + DataLayer("c") +
                      R"(], "Tables": [null, {"$class": "StandaloneTable", "Name": "table", "Table": )" +
                      RoadsData() + "}]");
    for (const HRESULT failure : {E_FAIL, E_ABORT}) {
        Conversion run;
        // Matches the foreign layer but not the two feature layers, so the script answers for that
        // one alone.
        const auto isForeign = [](IUnknown* source) {
            return Answers<ILayer>(source) && !Answers<IFeatureLayer>(source);
        };
        AddConverter(run, isForeign, [&](const Call&, Ref<IUnknown>&) { return failure; });
        EXPECT_EQ(run.Convert(map) != nullptr, failure == E_FAIL);
        EXPECT_EQ(run.status, failure == E_FAIL ? S_OK : E_ABORT);
        const std::vector<std::string> all = {"a", "c", "table"};
        // After a cancel, "a" stays among the results because it was converted before the foreign
        // layer; "c" and the table are not reached.
        EXPECT_EQ(NamesOf(run.managerImpl->GetResultObject()),
                  failure == E_FAIL ? all : std::vector<std::string>{"a"});
    }
}

// The converter is looked up with a table of the same class as the one in the map, then removed,
// so that the map's table finds no taker. The layer must still be converted.
TEST(MapConverter, ATableThatNothingConvertsIsNamed) {
    Conversion run;
    const auto table = FromJson(R"({"$class": "StandaloneTable", "Name": "Ledger"})");
    ASSERT_EQ(run.manager->UnregisterConverter(run.manager->FindConverter(table)), S_OK);
    ASSERT_TRUE(
        run.Convert(Of("Map", R"("Layers": [)" + DataLayer("a") +
                                  R"(], "Tables": [{"$class": "StandaloneTable", "Name": "Ledger"}])")));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::TableTypeNotSupported));
    EXPECT_EQ(NamesOf(run.managerImpl->GetResultObject()), std::vector<std::string>{"a"});
}

// "plain" has no priority; the others are lettered in the order of their numbers. In the scene, 3,
// 1, 0, -2, 0 are drawn as 1, -2, 0, 0, 3, and the two zeros keep their order. In the globe, 5 and
// 2 rise above "plain" while 1, -3 and 0 stay below. INT32_MIN is there because it cannot be
// negated in 32 bits.
TEST(MapConverter, ReordersLayersByDrawingPriority) {
    const struct {
        const char* map;
        const char* extension;
        std::vector<int> priorities;
        std::vector<std::string> expected;
    } cases[] = {
        {"Scene", "SurfaceLayerExtension", {3, 1, 0, -2, 0}, {"plain", "b", "d", "c", "e", "a"}},
        {"Globe", "GlobeLayerExtension", {2, 5, 0, -3, 1}, {"b", "a", "plain", "e", "d", "c"}},
        {"Globe", "GlobeLayerExtension", {1, INT32_MIN}, {"plain", "a", "b"}},
    };
    for (const auto& [className, extension, priorities, expected] : cases) {
        std::string layers = DataLayer("plain");
        // Each priority gets the next letter; {name++} makes a string of that one character.
        for (char name = 'a'; const int priority : priorities) {
            layers +=
                "," + DataLayer({name++}, R"(, "Extensions": [{"$class": ")" + std::string(extension) +
                                              R"(", "DrawingPriority": )" + std::to_string(priority) + "}]");
        }
        Conversion run;
        const auto map = Query<ICIMMap>(run.Convert(Of(className, R"("Layers": [)" + layers + "]")));
        EXPECT_EQ(LayerNames(run, map->Layers()), expected);
        // The comparison serves as the number of elements: one code for the two longer cases, none
        // for the last, whose layers are in order already.
        EXPECT_EQ(run.Codes(), std::vector(priorities.size() > 2, ResultCode::LayersReordered));
    }
}

// The two groups come from the same text, so only their position tells them apart. The upper one
// gets role 2, which its inner layer has to share, and the lower one role 1.
TEST(MapConverter, TheTopmostOfSeveralBasemapsIsTheReference) {
    const std::string basemap = R"({"$class": "DesktopGroupLayer", "Layers": [)" + RoadsLayer() + "]}";
    Conversion run;
    run.AddOption(OptionKind::BasemapLayer);
    const auto map = Query<ICIMMap>(run.Convert(Of("Map", R"("Layers": [)" + basemap + "," + basemap + "]")));
    const Ref<IUnknown> groups[] = {run.Stored(map->Layers()->Item(0)), run.Stored(map->Layers()->Item(1))};
    EXPECT_TRUE(Matches(groups[0], R"({"Role": 2})"));
    EXPECT_TRUE(Matches(run.Stored(Query<ICIMGroupLayer>(groups[0])->Layers()->Item(0)), R"({"Role": 2})"));
    EXPECT_TRUE(Matches(groups[1], R"({"Role": 1})"));
}

// The group holds one layer on the surface and one with an extension that names no base surface,
// so it becomes two groups. Both layers are called Roads; the suffix _2 tells them apart, and the
// group that holds it comes first.
TEST(MapConverter, ASceneSplitsAGroupOfDrapedAndFreeLayers) {
    const std::string inSpace = RoadsLayer(R"(, "Extensions": [{"$class": "SurfaceLayerExtension"}])");
    Conversion run;
    const auto scene =
        Query<ICIMMap>(run.Convert(Of("Scene", R"("Layers": [{"$class": "GroupLayer", "Layers": [)" +
                                                   RoadsLayer() + "," + inSpace + "]}]")));
    ASSERT_EQ(scene->Layers()->Count(), 2);
    EXPECT_TRUE(Matches(run.Stored(scene->Layers()->Item(0)), R"({"Layers": ["M/Roads_2.json"]})"));
    EXPECT_TRUE(Matches(run.Stored(scene->Layers()->Item(1)), R"({"Layers": ["M/Roads.json"]})"));
}

// Gives members without braces, so that it fits into a dataset name as well as into a raster
// dataset. The path is the same for all, which leaves the dataset's name and the factory kind to
// tell sources apart.
std::string Named(const std::string& dataset, int factory = 6) {
    return R"("Name": ")" + dataset + R"(", "WorkspaceName": {"$class": "WorkspaceName", "PathName": "data",
        "Factory": {"$class": "FileWorkspaceFactory", "Kind": )" +
           std::to_string(factory) + "}}";
}

std::string Tin(const std::string& dataset, const std::string& more = "") {
    return R"({"$class": "TinLayer", "DataSourceName": {"$class": "DatasetName", )" + Named(dataset) + "}" +
           more + "}";
}

// Starts with a comma, to be used as `more`. `properties` must not be empty, as a comma stands
// before it.
std::string Elevation(const std::string& properties, int kind = 1) {
    return R"(, "Extensions": [{"$class": "GlobeLayerExtension", "ExtensionKind": )" + std::to_string(kind) +
           R"(,
        "ElevationProperties": {"$class": "ElevationProperties", )" +
           properties + "}}]";
}

// The factor is passed as text, so it appears in the JSON exactly as written, with no rounding by
// a number format.
std::string ZUnit(const std::string& factor) {
    return R"(, "SpatialReference": {"$class": "ProjectedCoordinateSystem",
        "ZUnit": {"$class": "LinearUnit", "ConversionFactor": )" +
           factor + "}}";
}

// Ground sources are found inside groups as well. The second ground "a" is the same dataset and
// adds nothing, but "a" with kind 3 is no ground: it opens Surface 1, where its factor 4 becomes
// the exaggeration. The ground keeps exaggeration 1 despite its factor of 0.3048. The vector layer
// has no heights to give, and the draped one brings the surface it lies on, "c".
TEST(ElevationSurfaces, OfAGlobeComeFromItsLayersOncePerDataset) {
    const std::string ground = Elevation(R"("ElevationKind": 0, "ElevationFactor": 0.3048)");
    const std::string own = Elevation(R"("ElevationKind": 3, "ElevationFactor": 4)");
    Conversion run;
    // Without registered converters no layer is converted, so the surfaces have to come from the
    // source layers. The map converter is therefore asked for by its class id below.
    run.manager->ClearConverters();
    const auto map = run.Convert(
        Of("Globe",
           R"("Layers": [{"$class": "GroupLayer", "Layers": [)" + Tin("a", ground + ZUnit("3.281")) + "]}," +
               Tin("a", ground) + "," + Tin("b", ground + ZUnit("0.3048") + R"(, "Visible": false)") + "," +
               Tin("a", own + ZUnit("0.5")) + "," + Tin("a", own) + "," + Layer("vector", own) + "," +
               Layer("draped", Elevation(R"("ElevationKind": 2, "SurfaceLayer": )" + Tin("c"))) + "]"),
        CLSID_MapConverter);

    EXPECT_TRUE(Matches(map, R"({"ElevationSurfaces": [
        {"Name": "Ground", "VerticalExaggeration": 1, "ElevationSources": [
            {"Name": "a", "Unit": {"FactoryCode": 9001}, "Visible": true},
            {"Name": "b", "Unit": {"FactoryCode": 9002}, "Visible": false}]},
        {"Name": "Surface 1", "SurfaceKind": 1, "VerticalExaggeration": 4,
         "ElevationSources": [{"Name": "a", "Unit": {"ConversionFactor": 0.5}}]},
        {"Name": "Surface 2", "VerticalExaggeration": 1, "ElevationSources": [{"Name": "c"}]}]})"));
}

// Extension kind 2 leaves "a" without a surface. The two layers on "b" share one, and "c", which
// differs by its factory kind 14, gets its own with SurfaceFlag set. The scene's exaggeration of 2
// goes to these surfaces and not to the ground.
TEST(ElevationSurfaces, OfASceneAreTheSurfacesItsLayersAreDrapedOn) {
    const auto draped = [](int kind, const std::string& dataset, int factory) {
        return Layer("l", R"(, "Extensions": [{"$class": "SurfaceLayerExtension", "ExtensionKind": )" +
                              std::to_string(kind) +
                              R"(, "BaseSurface": {"$class": "RasterSurface", "Raster": {
                              "$class": "Raster", "RasterDataset": {"$class": "RasterDataset", )" +
                              Named(dataset, factory) + "}}}}]");
    };
    Conversion run;
    const auto map = run.Convert(Of("Scene", R"("ExaggerationFactor": 2, "Layers": [)" + draped(2, "a", 6) +
                                                 "," + draped(1, "b", 6) + "," + draped(1, "b", 6) + "," +
                                                 draped(1, "c", 14) + "]"));
    EXPECT_TRUE(Matches(map, R"({"ElevationSurfaces": [{"Name": "Ground", "VerticalExaggeration": 1},
        {"Name": "Surface 1", "VerticalExaggeration": 2, "SurfaceFlag": false,
         "ElevationSources": [{"Name": "b", "Visible": true, "Unit": {"FactoryCode": 9001}}]},
        {"Name": "Surface 2", "SurfaceFlag": true}]})"));
}

// A globe's elevation service gives the ground its heights instead of becoming a layer; that is no loss.
TEST(ElevationSurfaces, AGlobesElevationServiceIsAGroundSourceAndNoDroppedLayer) {
    const std::string heights =
        R"({"$class": "ServiceMemberLayer", "Name": "Heights", "ServiceLayerName": "heights", "ServiceLayerID": 1, "Extensions": [
            {"$class": "GlobeLayerExtension", "ExtensionKind": 1,
             "ElevationProperties": {"$class": "ElevationProperties", "ElevationKind": 0}}],
            "DataSourceName": {"$class": "ServerObjectName", "Name": "Heights", "URL": "http://h/Heights"}})";
    Conversion run;
    const auto map = run.Convert(Of("Globe", R"("Layers": [)" + heights + "]"));
    EXPECT_TRUE(Matches(map, R"({"Layers": null, "ElevationSurfaces": [
        {"Name": "Ground", "ElevationSources": [{"Visible": true}]}]})"));
    // A service passed over as an unsupported layer would leave a code here.
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// Both maps go through one Conversion, so a ground remembered from the first would show up as a
// wrong surface id in the second.
TEST(ElevationSurfaces, TheLayersOfEachMapSeeTheirOwnGround) {
    Conversion run;
    // ExtensionKind 0, unlike the 1 of the elevation sources, leaves this an ordinary layer that
    // lies on the ground.
    const std::string layer = DataLayer("a", Elevation(R"("ElevationKind": 0)", 0));
    for (int i = 0; i < 2; ++i) {
        const auto map = Query<ICIMMapDefinition>(run.Convert(Of("Globe", R"("Layers": [)" + layer + "]")));
        const auto stored = Query<ICIMLayerDefinition>(run.Stored(Query<ICIMMap>(map)->Layers()->Item(0)));
        EXPECT_EQ(stored->ElevationSurface()->SurfaceID(), map->ElevationSurfaces()->Item(0)->SurfaceID());
    }
}

}  // namespace
}  // namespace test
