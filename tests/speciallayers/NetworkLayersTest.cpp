/*
 * Converts network layers whose dataset has two fixed sources and varies the list of renderers. A
 * renderer's RendererID decides which part of the CIM layer it fills, so the tests compare those
 * parts by name. Most conversions start from a fresh run, and the plain line test reuses one
 * source to compare settings.
 */
#include "support/Conversion.h"

namespace {

using test::Conversion;
using test::Matches;

// Locatable is the Boolean false on Roads and the number 0 on Ends. Without renderers, Roads gets
// SourceFlag false and Ends gets true.
const std::string kDataset = R"("NetworkDataset": {"$class": "NetworkDataset", "Name": "Streets", "Sources": [
    {"$class": "NetworkSource", "Name": "Roads", "ElementType": 2,
     "Properties": {"$class": "PropertySet", "Properties": {"Locatable": false}}},
    {"$class": "NetworkSource", "Name": "Ends", "ElementType": 1, "SourceType": 2,
     "Properties": {"$class": "PropertySet", "Properties": {"Locatable": 0}}}]})";

// `renderers` is a list separated by commas, without brackets; an empty string makes an empty
// array.
std::string LayerWith(const std::string& renderers) {
    return R"({"$class": "NetworkLayer", "Text5": "t", )" + kDataset + R"(, "Renderers": [)" + renderers +
           "]}";
}

// An element renderer whose symbol does not convert keeps an empty reference; one without a symbol has none.
TEST(NetworkLayers, AnElementSymbolThatDoesNotConvertLeavesAnEmptyReference) {
    // Without IPersistStream the line symbol cannot convert. RendererID 5 goes to Renderer5 and 1
    // to JunctionRenderer1.
    const auto layer = Conversion().Convert(LayerWith(R"(
        {"$class": "NetworkElementRenderer", "RendererID": 5,
         "Symbol": {"$class": "SimpleLineSymbol", "$without": ["IPersistStream"]}},
        {"$class": "NetworkElementRenderer", "RendererID": 1})"));
    EXPECT_TRUE(Matches(layer, R"({"Renderer5": {"Symbol": {"SymbolName": "", "Symbol": null}},
        "JunctionRenderer1": {"Symbol": null}})"));
}

TEST(NetworkLayers, WithoutRenderersKeepTheirSources) {
    // The renderer for missing elements is made even when the source has none, but it is hidden
    // and has no plain line.
    EXPECT_TRUE(Matches(Conversion().Convert(LayerWith("")),
                        R"({"DataConnection": {"Dataset": "Streets"}, "Text7": "t",
        "Sources": [{"Name": "Roads", "SourceFlag": false, "SourceText": ""}, {"SourceFlag": true}],
        "EdgeRenderer": null, "OneWayRenderer": null, "EdgeAttributeNames": null,
        "MissingElementRenderer": {"Name": "Missing Element", "Visible": false, "PlainLineClass": null}})"));
}

TEST(NetworkLayers, PlainLinesComeWithTheSetting) {
    // Three visibilities but only two symbols: the entries belong in turn to one-way, traversable
    // and restricted edges, so the restricted ones are visible without a symbol. The text for Ends
    // reaches that source alone.
    const std::string layer = LayerWith(R"(
        {"$class": "NetworkEdgeRenderer", "RendererID": 3, "Name": "Edges", "AttributeName": "Oneway", "DisplaySwitch": 1,
         "Symbol": {"$class": "SimpleLineSymbol"}, "KindVisibilities": [true, false, true],
         "KindSymbols": [{"$class": "SimpleLineSymbol"}, {"$class": "SimpleLineSymbol"}]},
        {"$class": "NetworkElementRenderer", "RendererID": 2, "Name": "Junctions", "Visible": false,
         "SourceTexts": {"$class": "PropertySet", "Properties": {"Ends": "ID > 1"}}},
        {"$class": "NetworkElementRenderer", "RendererID": 5, "Symbol": {"$class": "SimpleFillSymbol", "Style": 1}})");
    const auto source = test::FromJson(layer);
    // By default an edge kind has its symbol in ConvertedClass and no PlainLineClass, and its
    // visibility follows KindVisibilities: true for one-way, false for traversable. The hollow
    // fill of Renderer5 becomes a solid one.
    EXPECT_TRUE(Matches(Conversion().Convert(source), R"({"EdgeAttributeNames": ["Oneway"],
        "Sources": [{}, {"SourceText": "ID > 1"}], "EdgeRenderer": {"Name": "Edges", "Visible": true, "Symbol": {}},
        "JunctionRenderer1": null, "JunctionRenderer2": {"Name": "Junctions", "Visible": false, "Symbol": null},
        "OneWayRenderer": {"Visible": true, "PlainLineClass": null, "ConvertedClass": {"Description": "OneWay", "Symbol": {}}},
        "TraversableRenderer": {"Visible": false, "ConvertedClass": {"Visible": true}},
        "Renderer5": {"Symbol": {"Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}},
        "MissingElementRenderer": {"Visible": false}})"));
    // Compares with a fresh object from the same text to show that converting changes nothing in
    // the source, which the conversions below use again.
    EXPECT_TRUE(AreEqualObjects(source, test::FromJson(layer)));

    // The setting is read from the installation's own key and from the key as it is documented.
    for (const bool versioned : {true, false}) {
        // Lives for one pass of the loop, so each pass tries one of the two keys.
        const test::Setting shown(u"Software\\OLVAN\\NetworkDataset", u"ShowCIMOnlyRenderers", Variant(1),
                                  versioned);
        // With the setting on, the one-way edges gain a plain line of width 2.5. The restricted
        // edges get none, as they have no symbol, and the renderer for missing elements becomes
        // visible with a plain line of width 3.
        EXPECT_TRUE(Matches(Conversion().Convert(source), R"({
            "OneWayRenderer": {"PlainLineClass": {"Description": null, "Symbol": {"Symbol": {"SymbolLayers": [{"Width": 2.5}]}}}},
            "RestrictedRenderer": {"Visible": true, "PlainLineClass": null},
            "MissingElementRenderer": {"Visible": true, "ConvertedClass": null,
                "PlainLineClass": {"Symbol": {"Symbol": {"SymbolLayers": [{"Width": 3}]}}}}})"))
            << versioned;
    }
    // The installation's own key comes first.
    const test::Setting off(u"Software\\OLVAN\\NetworkDataset", u"ShowCIMOnlyRenderers", Variant(0));
    // Both keys now hold a value and they disagree: 0 in the first and 1 in this one. The missing
    // plain line shows that the first decides.
    const test::Setting on(u"Software\\OLVAN\\NetworkDataset", u"ShowCIMOnlyRenderers", Variant(1), false);
    EXPECT_TRUE(Matches(Conversion().Convert(source), R"({"OneWayRenderer": {"PlainLineClass": null}})"));
}

// Breaks and legend classes pair up by index: -1 with "No data", -0.5 with the unlabelled class
// and 50 with "Slow". The first pair becomes the lower class, so two breaks remain. SourceFlags
// also turns on the flag of Roads, which its Locatable of false otherwise leaves off.
TEST(NetworkLayers, VisibleClassBreaksTakeOverTheEdges) {
    EXPECT_TRUE(
        Matches(Conversion().Convert(LayerWith(R"(
        {"$class": "NetworkEdgeRenderer", "RendererID": 3, "Visible": false},
        {"$class": "NetworkClassBreaksRenderer", "RendererID": 6, "Field": "Speed", "Breaks": [-1, -0.5, 50],
         "SourceFlags": {"$class": "PropertySet", "Properties": {"Roads": true}},
         "Setting1": true, "Setting6": 2.5, "Setting9": {"$class": "RgbColor"},
         "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [
             {"$class": "RendererLegendClass", "Label": "No data", "Symbol": {"$class": "SimpleLineSymbol"}},
             {"$class": "RendererLegendClass"}, {"$class": "RendererLegendClass", "Label": "Slow"}]}]})")),
                R"({"Sources": [{"SourceFlag": true}, {}], "EdgeBreaksField": "Speed", "EdgeBreaksRenderer": {
            "HasLowerClass": true, "LowerLabel": "No data", "LowerSymbol": {}, "Setting1": true, "Setting6": 2.5, "Setting9": {},
            "Breaks": [{"UpperBound": -0.5}, {"UpperBound": 50, "Label": "Slow"}]}})"));
}

}  // namespace
