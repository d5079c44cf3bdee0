/*
 * Converts raster layers whose renderers are written as JSON and compares the colorizer that comes
 * out with the members under test. One helper wraps a renderer in a layer, and the fixture's run
 * gathers result codes over the conversions of a test, so a check of the codes also covers the
 * conversions before it. Inputs are mostly distinct small numbers, so that a value which lands in
 * the wrong output property shows. The expected text gives null where a property is to stay unset,
 * as opposed to zero or an empty list.
 */
#include "RasterFixtures.h"
#include "model/cim/colorizers.h"
#include "model/cim/rasters.h"
#include "model/core/basics.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class Colorizers : public InMapTest {
protected:
    // Both member strings are pasted behind existing members, so they must start with a comma:
    // members goes inside the renderer, layerMembers beside it in the layer. The result is null
    // when the renderer gives no colorizer, which some tests expect.
    Ref<ICIMRasterColorizer> Colorize(const std::string& className, const std::string& members = "",
                                      const std::string& layerMembers = "") {
        const auto layer =
            Convert("RasterLayer", R"(, "Raster": )" + RasterOf("Depths") + R"(, "Renderer": )" +
                                       ObjectOf(className, members) + layerMembers);
        return Query<ICIMRasterLayer>(layer)->Colorizer();
    }
};

// Its colour stands for none, and is of no class that the colour converter takes.
const std::string kClearFill = R"({"$class": "SimpleFillSymbol",
    "Color": {"$class": "RgbColor", "NullColor": true, "$without": ["IPersistStream"]}})";
// What kClearFill has to become: white with zero alpha, rather than null, which stands for a
// colour that is absent or did not convert.
const std::string kClear = R"({"Red": 255, "Green": 255, "Blue": 255, "Alpha": 0})";
// The ends differ, 7 and 8, so a test that looks at only one of them still tells which end it got.
const std::string kRamp =
    ObjectOf("AlgorithmicColorRamp", R"(, "FromColor": )" + RedOf(7) + R"(, "ToColor": )" + RedOf(8));

// Gives a JSON array of three items, one value in each: BandItems(10) holds 10, 11 and 12. A
// renderer with one band should take the first, one with three bands an item for each.
std::string BandItems(int first) {
    std::string items;
    for (int i = first; i < first + 3; ++i) {
        items += (items.empty() ? "[" : ",") +
                 ObjectOf("RasterBandItem", R"(, "Values": [)" + std::to_string(i) + "]");
    }
    return items + "]";
}

// What stretch and RGB renderers share, all values distinct.
const std::string kEnhanced = R"(, "SettingsDouble6": 1, "SettingsFlag8": true, "SettingsValues": [2, 3, 4],
    "SettingsColor": )" + RedOf(5) +
                              R"(, "OptionInUse": true, "BandLong16": 6, "BandItems18": )" + BandItems(10) +
                              R"(, "BandItems20": )" + BandItems(20) +
                              R"(, "Limit4": 7, "Limit6": 8, "BandLimits8": [30, 31, 32],
    "BandLimits10": [40, 41, 42], "EnhancementTables": [
        {"$class": "EnhancementTable", "Entries": [-1, 50]}, {"$class": "EnhancementTable", "Entries": [0, 51]},
        {"$class": "EnhancementTable", "Entries": [0, 52]}, {"$class": "EnhancementTable", "Entries": [0, 53]}])";

TEST_F(Colorizers, SharedPropertiesAndTheGlobesResampling) {
    EXPECT_TRUE(Matches(
        Colorize("RasterColorRampRenderer", R"(, "Resampling": 3, "FirstDisplayValue": 4,
        "SecondDisplayValue": 5, "DisplayColor": )" +
                                                RedOf(6)),
        R"({"Resampling": 3, "FirstDisplayValue": 4, "SecondDisplayValue": 5, "DisplayColor": {"Red": 6}})"));

    // The renderer says 2 and the layer's globe extension says something else, so the result tells
    // which of them was heard. Outside a globe the extension is ignored and 2 stays. Once the map
    // is a globe the extension wins, and its value is translated: 1 stays 1, but 2 becomes 0.
    const auto onGlobe = [&](const std::string& resampling) {
        return Colorize(
            "RasterColorRampRenderer", R"(, "Resampling": 2)",
            R"(, "Extensions": [{"$class": "GlobeLayerExtension", "RasterResampling": )" + resampling + "}]");
    };
    EXPECT_TRUE(Matches(onGlobe("1"), R"({"Resampling": 2})"));
    // This has to come after the first check, since it changes the map for the conversions that
    // follow in this test.
    run.InMap(FromJson(R"({"$class": "Globe"})"));
    EXPECT_TRUE(Matches(onGlobe("1"), R"({"Resampling": 1})"));
    EXPECT_TRUE(Matches(onGlobe("2"), R"({"Resampling": 0})"));
}

TEST_F(Colorizers, ARendererWithoutWhatItsClassNeedsGivesNoneAndIsReported) {
    // Each case takes away a single interface, so none of them can hide behind another. The
    // classify renderer appears twice because it needs two.
    const std::pair<const char*, const char*> cases[] = {
        {"RasterClassifyRenderer", "IRasterClassifyRenderer"},
        {"RasterClassifyRenderer", "IRasterClassifyRanges"},
        {"RasterStretchRenderer", "IRasterRendererSettings"},
        {"RasterRGBRenderer", "IRasterRGBRenderer"},
        {"RasterUniqueValueRenderer", "IRasterUniqueValueRenderer"},
        {"RasterColormapRenderer", "IRendererLegend"},
        {"RasterColorRampRenderer", "IRasterColorRampRenderer"},
        {"RasterVectorFieldRenderer", "IRasterVectorFieldRenderer"},
    };
    for (const auto& [className, without] : cases) {
        EXPECT_FALSE(Colorize(
            className, R"(, "DynamicIllumination": true, "$without": [")" + std::string(without) + R"("])"))
            << without;
    }
    // One code for each case and nothing else: the dynamic illumination that is switched on in all
    // of them must not be reported for a renderer that gives no colorizer.
    EXPECT_EQ(run.Codes(), std::vector(std::size(cases), ResultCode::SymbologyNotSupported));
}

TEST_F(Colorizers, OtherMissingInterfacesOnlyLeaveTheirPropertiesUnset) {
    // The text stops inside the $without list, after a comma. Each case that uses it must add at
    // least one more name and close the bracket.
    const std::string shared = R"(, "$without": ["IRasterRendererDisplayOption", "IRasterRendererBandItems",
        "IRasterRendererEnhancement", "IRasterRendererLimits", )";
    // IRasterRendererSettings is not in the list, so Double53 still carries the 1 of
    // SettingsDouble6, while the properties fed by the absent interfaces are null. In the RGB case
    // below that interface is absent as well, and Double79, fed by the same member, is null.
    EXPECT_TRUE(Matches(
        Colorize("RasterStretchRenderer",
                 kEnhanced + shared + R"("IRasterStretchRenderer", "IRasterRendererRangeProps"])"),
        R"({"Double53": 1, "OptionInUse": null, "Long57": null, "EnhancementTable": null, "Limit51": null})"));
    EXPECT_TRUE(Matches(
        Colorize("RasterRGBRenderer", kEnhanced + shared + R"("IRasterRendererSettings",
        "IRasterRendererOptionFlag", "IRasterNoDataSettings"])"),
        R"({"Long31": 0, "Double79": null, "FirstTable": null, "NoDataLong": null, "OptionFlag": null})"));
    // Without its break interfaces a classify renderer still gives a colorizer, whose breaks are
    // an empty list starting at 0 and not null.
    EXPECT_TRUE(
        Matches(Colorize("RasterClassifyRenderer", R"(, "$without": ["IRendererColorRamp",
        "IRasterClassifyRendererProps", "IRendererClassification"])"),
                R"({"FirstBreak": 0, "Breaks": [], "Method": null, "Flag47": null, "ColorRamp": null})"));
}

TEST_F(Colorizers, Classified) {
    // Four break numbers bound three classes: the first, 5, becomes FirstBreak, and class i takes
    // the number at i + 1, so "low" ends at 10. The third class has no symbol; it keeps its value
    // 30 and gets a null colour, unlike the second, whose clear fill gives a transparent one.
    EXPECT_TRUE(Matches(
        Colorize("RasterClassifyRenderer", R"(, "Text3": "a", "NormalizationField": "b", "Flag17": true,
        "LegendGroups": [{"$class": "RendererLegendGroup", "Heading": "c"}], "Text12": "d", "Text14": "e",
        "Color10": )" + RedOf(9) + R"(, "Numbers4": {"$type": "R8", "$items": [1.5]},
        "Numbers6": {"$type": "R8", "$items": [2.5, 3.5]}, "Flag9": true, "ColorRamp": )" +
                                               kRamp + R"(,
        "NumberFormat": {"$class": "NumericFormat"}, "Breaks": [5, 10, 20, 30], "Classes": [
            {"$class": "RendererLegendClass", "Label": "low", "Description": "shoal", "Symbol": )" +
                                               FillOf(1) + R"(},
            {"$class": "RendererLegendClass", "Symbol": )" +
                                               kClearFill + R"(}, {"$class": "RendererLegendClass"}])"),
        R"({"Text37": "a", "NormalizationField": "b", "Heading": "c", "Text31": "d", "Text29": "e", "Flag45": true,
        "Flag47": false, "Flag43": true, "Color27": {"Red": 9}, "Numbers35": [1.5], "Numbers33": [2.5, 3.5],
        "ColorRamp": {"FromColor": {"Red": 7}}, "NumberFormat": {}, "FirstBreak": 5, "Breaks": [
            {"Value": 10, "Label": "low", "Description": "shoal", "Color": {"Red": 1}},
            {"Value": 20, "Color": )" +
            kClear + R"(}, {"Value": 30, "Color": null}]})"));

    // With no ramp object, the ramp is found by its name, and a name that is not known leaves it
    // null. The number arrays are taken only as R8 with something in them: an I4 array and an
    // empty R8 array both give null.
    EXPECT_TRUE(Matches(Colorize("RasterClassifyRenderer", R"(, "RampName": "Blue to Red",
        "Numbers4": {"$type": "I4", "$items": [1]}, "Numbers6": {"$type": "R8", "$items": []})"),
                        R"({"ColorRamp": {"ToColor": {"Red": 178}}, "Numbers35": null, "Numbers33": null})"));
    EXPECT_TRUE(
        Matches(Colorize("RasterClassifyRenderer", R"(, "RampName": "Plaid")"), R"({"ColorRamp": null})"));
}

TEST_F(Colorizers, Stretched) {
    // A stretch has one band, so of the lists in kEnhanced it takes the first element: 2 of the
    // settings values, items 10 and 20, limits 30 and 40. The second label is left out on purpose;
    // it must come out as an empty text in the middle, or "z" would move to the wrong position.
    const auto colorizer =
        Colorize("RasterStretchRenderer", kEnhanced + R"(, "OptionValue": 9, "Long4": 60, "Text5": "a",
        "Range6": 61, "Range8": 62, "RangeFlag": true, "EnhancementKind": 8, "Resampling": 4, "DynamicIllumination": true,
        "FirstLabel": "x", "ThirdLabel": "z", "LegendGroups": [{"$class": "RendererLegendGroup", "Heading": "b"}],
        "ColorRamp": )" + kRamp);
    EXPECT_TRUE(Matches(colorizer, R"({"Double53": 1, "Flag45": true, "Flag35": false, "SettingsValue": 2,
        "SettingsColor": {"Red": 5}, "OptionInUse": true, "OptionValue": 9, "Long57": 6, "BandItem61": {"Values": [10]},
        "BandItem55": {"Values": [20]}, "Limit51": 7, "Limit49": 8, "BandLimit39": 30, "BandLimit37": 40, "Long25": 60,
        "Text29": "a", "Heading": "b", "Range33": 61, "Range31": 62, "RangeFlag": true, "EnhancementKind": 9,
        "Resampling": 0, "ColorRamp": {"ToColor": {"Red": 8}}, "Labels": [{"Text": "x"}, {"Text": ""}, {"Text": "z"}]})"));
    const auto stretch = Query<ICIMRasterStretchColorizer>(colorizer);
    // The two entries given are widened to a full table of 256. Only the first of the four tables
    // begins with -1, so the next check also tells which one was taken.
    EXPECT_EQ(stretch->EnhancementTable()->Count(), 256);
    EXPECT_EQ(stretch->EnhancementTable()->Item(0), -1);
    // Labels without values of their own are spread evenly: label i of three stands at (i + 1) *
    // 100 / 3, which puts the last at 100.
    EXPECT_EQ(stretch->Labels()->Item(0)->Position(), 33.333333333333336);
    EXPECT_EQ(stretch->Labels()->Item(1)->Position(), 66.66666666666667);
    EXPECT_EQ(stretch->Labels()->Item(2)->Position(), 100.0);
    // Dynamic illumination is reported but does not cost the layer its colorizer, which was
    // compared above.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DynamicHillshade));

    // With UsesLabels the positions come from the label values, and the pairs come out last first:
    // "b" at 2, then "a" at 1. EnhancementKind is translated and not copied: 9 gives 0 here, where
    // 8 gave 9 above. An empty limit list leaves the limit null.
    EXPECT_TRUE(Matches(
        Colorize("RasterStretchRenderer", R"(, "UsesLabels": true, "LabelTexts": ["a", "b"],
        "LabelValues": [1, 2], "BandLimits8": [], "EnhancementKind": 9)"),
        R"({"Labels": [{"Text": "b", "Position": 2}, {"Text": "a", "Position": 1}], "BandLimit39": null,
        "ColorRamp": null, "EnhancementKind": 0})"));
}

TEST_F(Colorizers, RGB) {
    // Here the lists are dealt out by band: the settings values 2, 3 and 4 go to the first, second
    // and third property, and so do the items from 10 and 20 and the limits from 30 and 40.
    const auto colorizer = Colorize("RasterRGBRenderer",
                                    kEnhanced + R"(, "Long5": 60, "Long7": 61, "Long9": 62,
        "OptionValue": {"$type": "R8", "$items": [70, 71, 72]}, "Flag11": true, "NoDataLong17": 63, "NoDataFlag19": true,
        "EnhancementKind": 10, "UsesAuxiliaryRasters": true, "AuxiliaryRasters": {"$class": "AuxiliaryRasterSettings",
            "Kind": 3, "Numbers": [1, 2, 3, 4], "MainRaster": )" +
                                        RasterOf("Sharp") + R"(, "SecondRaster": )" + RasterOf("Heat") + "}");
    EXPECT_TRUE(
        Matches(colorizer, R"({"Double79": 1, "Flag59": true, "Flag35": false, "FirstSettingsValue": 2,
        "SecondSettingsValue": 3, "ThirdSettingsValue": 4, "SettingsColor": {"Red": 5}, "Long87": 6, "Limit65": 7,
        "Limit63": 8, "FirstItem85": {"Values": [10]}, "SecondItem83": {"Values": [11]}, "ThirdItem81": {"Values": [12]},
        "FirstItem77": {"Values": [20]}, "SecondItem75": {"Values": [21]}, "ThirdItem73": {"Values": [22]},
        "FirstLimit47": 30, "SecondLimit45": 31, "ThirdLimit43": 32, "FirstLimit41": 40, "SecondLimit39": 41,
        "ThirdLimit37": 42, "Long69": 60, "Long55": 61, "Long31": 62, "NoDataLong": 63, "NoDataFlag": true,
        "FirstOptionValue": 70, "SecondOptionValue": 71, "ThirdOptionValue": 72, "OptionInUse": true, "Flag101": true,
        "Flag99": false, "Flag93": false, "OptionFlag": false, "EnhancementKind": 8,
        "AuxiliaryRasters": {"Kind": 3, "FirstNumber": 1, "SecondNumber": 2, "ThirdNumber": 3, "FourthNumber": 4,
            "MainRaster": {"Dataset": "Sharp"}, "SecondRaster": {"Dataset": "Heat"}}})"));
    const auto rgb = Query<ICIMRasterRGBColorizer>(colorizer);
    // The second entries of the four tables are 50 to 53 in order, so counting up shows that no
    // table was swapped or used twice.
    int32_t expected = 50;
    for (const auto& table : {rgb->FirstTable(), rgb->SecondTable(), rgb->ThirdTable(), rgb->FourthTable()}) {
        EXPECT_EQ(table->Count(), 256);
        EXPECT_EQ(table->Item(1), expected++);
    }
    // Checked before the conversions below, of which the last does report something.
    EXPECT_THAT(run.Codes(), IsEmpty());

    // The option value is taken only as an R8 array of three: one that is too short, one of
    // integers and a bare number each leave it null. Two band limits for three bands are likewise
    // dropped whole, and without UsesAuxiliaryRasters that property stays null.
    for (const std::string value :
         {R"({"$type": "R8", "$items": [1, 2]})", R"({"$type": "I4", "$items": [1, 2, 3]})", "1.5"}) {
        EXPECT_TRUE(
            Matches(Colorize("RasterRGBRenderer", R"(, "BandLimits8": [1, 2], "OptionValue": )" + value),
                    R"({"FirstOptionValue": null, "FirstLimit47": null, "AuxiliaryRasters": null})"));
    }
    EXPECT_TRUE(Matches(Colorize("RasterRGBRenderer", R"(, "UsesAuxiliaryRasters": true,
        "AuxiliaryRasters": {"$class": "AuxiliaryRasterSettings", "Kind": 4})"),
                        R"({"AuxiliaryRasters": {"Kind": null, "MainRaster": null, "FirstNumber": 0}})"));
    // Both auxiliary rasters are absent, yet a single code is expected. The settings object is
    // still made, with null rasters and zero numbers.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

TEST_F(Colorizers, UniqueValues) {
    // Values of a class become texts: 7 gives "7" and 1.5 gives "1.5". An object that has no text
    // gives an empty one and is not skipped, so the list keeps its length. A group without classes
    // has an empty list, whereas a renderer without groups, as below, has null.
    EXPECT_TRUE(Matches(
        Colorize("RasterUniqueValueRenderer", R"(, "Flag4": true, "Text10": "a",
        "DefaultSymbol": {"$class": "SimpleLineSymbol", "Color": )" +
                                                  RedOf(3) + R"(}, "Groups": [
            {"$class": "RasterValueGroup", "Heading": "Bed", "Classes": [{"$class": "RasterValueClass", "Label": "b",
                "Description": "c", "Values": [7, 1.5, "mud", {"$class": "RgbColor"}], "Symbol": )" +
                                                  kClearFill + R"(}]},
            {"$class": "RasterValueGroup"}])"),
        R"({"Flag23": true, "Text25": "a", "DefaultColor": {"Red": 3}, "Groups": [{"Heading": "Bed", "Classes": [
            {"Label": "b", "Description": "c", "Values": ["7", "1.5", "mud", ""], "Color": )" +
            kClear + R"(}]},
            {"Classes": []}]})"));
    EXPECT_TRUE(Matches(Colorize("RasterUniqueValueRenderer"), R"({"Groups": null})"));
}

TEST_F(Colorizers, ColormapAndRamp) {
    // Class "b" has a line symbol with Red 2, but its entry is Red 0: the colour is not read from
    // that symbol, and the place is still filled so that "c" stays third. The unique value
    // renderer above does read its default colour from a line symbol.
    EXPECT_TRUE(Matches(
        Colorize("RasterColormapRenderer", R"(, "Values": [4], "Long7": 5, "Long9": 6, "LegendGroups": [
        {"$class": "RendererLegendGroup", "Classes": [
            {"$class": "RendererLegendClass", "Label": "a", "Symbol": )" +
                                               FillOf(1) + R"(},
            {"$class": "RendererLegendClass", "Label": "b", "Symbol": {"$class": "SimpleLineSymbol", "Color": )" +
                                               RedOf(2) + R"(}},
            {"$class": "RendererLegendClass", "Label": "c", "Symbol": )" +
                                               kClearFill + "}]}]"),
        R"({"Values": [4], "Long27": 5, "Long29": 6, "Labels": ["a", "b", "c"],
        "Colors": [{"Red": 1}, {"Red": 0}, )" +
            kClear + "]}"));

    // A colour that does not convert keeps its place, or the later ones would go to the wrong values.
    EXPECT_TRUE(Matches(Colorize("RasterColormapRenderer",
                                 R"(, "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
            {"$class": "RendererLegendClass", "Symbol": {"$class": "SimpleFillSymbol", "Color": null}},
            {"$class": "RendererLegendClass", "Symbol": )" +
                                     FillOf(1) + "}]}]"),
                        R"({"Colors": [null, {"Red": 1}]})"));
    EXPECT_TRUE(Matches(
        Colorize("RasterColorRampRenderer",
                 R"(, "Long4": -2, "AttachedObject": )" + RedOf(3) + R"(, "ColorRamp": )" + kRamp),
        R"({"Long21": -2, "AttachedObject": {"$class": "RgbColor", "Red": 3}, "ColorRamp": {"FromColor": {"Red": 7}}})"));
}

TEST_F(Colorizers, VectorField) {
    // InOrder is false, so the classes are turned round, each with its own bound: L1 with 20 comes
    // before L0 with 10. Codes and names are looked up and not copied: code 9 becomes 4, 104
    // becomes 5, "vector average" becomes resampling 10 and "wind barb" symbology 2.
    EXPECT_TRUE(Matches(
        Colorize(
            "RasterVectorFieldRenderer",
            R"(, "Long3": 11, "Long5": 12, "Flag7": true, "Long9": 1,
        "Long11": 0, "Double13": 13, "Code15": 9, "AggregationName": "vector average", "SymbologyName": "wind barb",
        "Double29": 14, "Double31": 15, "Double33": 16, "Double35": 17, "Code37": 104, "Code39": 100, "Symbol": )" +
                FillOf(9) +
                R"(, "Classification": {"$class": "VectorFieldClasses", "Double17": 18, "InOrder": false, "UpperBounds": [10, 20],
            "Classes": )" +
                LegendClasses(2) + "}"),
        R"({"Long21": 11, "Long23": 12, "Flag25": true, "Long27": 1, "Long29": 0, "Double31": 13, "Code33": 4,
        "Resampling": 10, "Symbology": 2, "Double43": 14, "Double45": 15, "Double47": 16, "Double49": 17, "Code51": 5,
        "Code53": 1, "Double41": 18, "Symbol": )" +
            FilledWith(9) + R"(, "Breaks": [
            {"Label": "L1", "Description": "D1", "UpperBound": 20, "Symbol": )" +
            FilledWith(101) + R"(},
            {"Label": "L0", "UpperBound": 10, "Symbol": )" +
            FilledWith(100) + "}]}"));

    // Values outside the lookups: most leave null, but Code37 falls back to 0. "Mean" is not a
    // known aggregation name, so the renderer's own Resampling of 2 stands. None of this is
    // reported, as the empty codes show.
    EXPECT_TRUE(Matches(
        Colorize("RasterVectorFieldRenderer", R"(, "Long9": 2, "Code15": 4, "Code37": 99,
        "SymbologyName": "Wind Barbs", "AggregationName": "Mean", "Resampling": 2)"),
        R"({"Long27": null, "Code33": null, "Code51": 0, "Symbology": null, "Resampling": 2, "Symbol": null, "Breaks": null})"));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// A class whose symbol does not convert keeps its place and range, and is named, after the error of its
// symbol; one that has no symbol to begin with loses nothing and is not.
TEST_F(Colorizers, AVectorFieldClassWhoseSymbolDoesNotConvertKeepsItsPlaceAndIsNamed) {
    const auto colorizer = Colorize(
        "RasterVectorFieldRenderer",
        R"(, "Classification": {"$class": "VectorFieldClasses", "UpperBounds": [10, 20, 30], "Classes": [
            {"$class": "RendererLegendClass", "Label": "calm",
             "Symbol": {"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]}},
            {"$class": "RendererLegendClass", "Label": "breeze"},
            {"$class": "RendererLegendClass", "Label": "gale", "Symbol": )" +
            FillOf(4) + "}]}");
    // The two ways to lack a symbol look different: "calm" keeps a symbol reference with nothing
    // in it, "breeze" has no reference at all. InOrder is not given, and the classes stay in the
    // order written.
    EXPECT_TRUE(
        Matches(colorizer, R"({"Breaks": [{"Label": "calm", "UpperBound": 10, "Symbol": {"Symbol": null}},
        {"Label": "breeze", "UpperBound": 20, "Symbol": null},
        {"Label": "gale", "UpperBound": 30, "Symbol": )" +
                               FilledWith(4) + "}]}"));
    EXPECT_THAT(run.Codes(),
                ElementsAre(ResultCode::SymbolNotSupported, ResultCode::ClassSymbolsNotConverted));
    EXPECT_THAT(run.Messages(),
                ElementsAre("Layer uses a symbol that is not supported: (Simple Fill Symbol)",
                            "Layer's symbology has classes whose symbol could not be converted, "
                            "which are kept without a symbol: \"calm\""));
}

}  // namespace
