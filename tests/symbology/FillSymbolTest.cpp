/*
 * Converts fill symbols given as JSON into polygon symbols and compares their layers and result
 * codes. A case is a source, the members its result must have and, as a third item, the codes it
 * reports. An outline comes out as a stroke ahead of the fill. What is not part of the symbol,
 * such as the group transparency, is put into the Conversion by a callback.
 */
#include "SymbolCases.h"

using namespace test;
using enum ResultCode;

namespace {

TEST(FillSymbol, BecomesItsOutlineAndFillLayers) {
    // Percentage is a fraction and GradientSize is in percent, so 0.25 gives 25. A line fill's
    // single Offset becomes a shift across its lines: with Angle 0, an Offset of 2 gives OffsetX 0
    // and OffsetY -2. A ColorSymbol names no outline but still gets a stroke of width 1.
    ExpectSymbols({
        {R"({"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "Blue": 9},
             "Outline": {"$class": "SimpleLineSymbol"}})",
         R"({"$class": "CIMPolygonSymbol", "SymbolLayers": [{"$class": "CIMSolidStroke"},
             {"$class": "CIMSolidFill", "Color": {"Blue": 9}}]})"},
        {R"({"$class": "SimpleFillSymbol", "Style": 1, "Outline": {"$class": "SimpleLineSymbol"}})",
         R"({"SymbolLayers": [{}, {"$class": "CIMSolidFill", "Color": null}]})",
         {LevelsWithNonSimpleFill}},
        {R"({"$class": "SimpleFillSymbol", "Style": 8})",
         R"({"SymbolLayers": [{"Color": {"Red": 255, "Alpha": 0}}]})",
         {NonSolidSimpleFillWarning}},
        {R"({"$class": "GradientFillSymbol", "Style": 4, "Angle": 30, "Percentage": 0.25, "IntervalCount": 6,
             "ColorRamp": {"$class": "PresetColorRamp", "Colors": [{"$class": "RgbColor"}]}})",
         R"({"SymbolLayers": [{"Angle": 30, "GradientSize": 25, "GradientMethod": null, "Interval": 6,
             "ColorRamp": {"$class": "CIMPresetColorRamp"}}]})",
         {GradientFill}},
        {R"({"$class": "LineFillSymbol", "Angle": 0, "Offset": 2, "Separation": 7,
             "LineSymbol": {"$class": "SimpleLineSymbol", "Width": 3}})",
         R"({"SymbolLayers": [{"Rotation": 0, "OffsetX": 0, "OffsetY": -2, "Separation": 7,
             "LineSymbol": {"SymbolLayers": [{"Width": 3}]}}]})"},
        {R"({"$class": "ColorSymbol", "Color": {"$class": "RgbColor", "Green": 5}})",
         R"({"SymbolLayers": [{"Width": 1}, {"Color": {"Green": 5}}]})"},
        // A layer that fails leaves the others.
        {R"({"$class": "MultiLayerFillSymbol", "VisibleFlags": [false, true, true], "Layers": [
             {"$class": "SimpleFillSymbol"}, {"$class": "MultiLayerFillSymbol"}, {"$class": "SimpleFillSymbol"}]})",
         R"({"SymbolLayers": [{"Enable": false}, {"Enable": true}]})"},
        {R"({"$class": "FrameDecoration", "FillSymbol": {"$class": "SimpleFillSymbol"}})",
         R"({"$class": "CIMPolygonSymbol", "SymbolLayers": [{"$class": "CIMSolidFill"}]})"},
    });
}

TEST(FillSymbol, HatchesTakeTheGroupTransparency) {
    // Alpha is what the transparency leaves, 100 - 30 = 70, and it reaches the line symbol inside
    // a hatch as well as the outline. Style 6 needs two hatch layers, one at 0 and one at 90
    // degrees. A null color stays at Alpha 0.
    ExpectSymbols(
        {{R"({"$class": "SimpleFillSymbol", "Style": 6, "Outline": {"$class": "SimpleLineSymbol"}})",
          R"({"SymbolLayers": [{"$class": "CIMSolidStroke", "Color": {"Alpha": 70}},
                        {"Rotation": 0, "Separation": 5.25,
                         "LineSymbol": {"SymbolLayers": [{"Width": 1, "Color": {"Alpha": 70}}]}},
                        {"Rotation": 90, "Separation": 5.25}]})",
          {NonSolidSimpleFillWarning}},
         {R"({"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "NullColor": true}})",
          R"({"SymbolLayers": [{"Color": {"Alpha": 0}}]})"}},
        [](Conversion& run) { run.InLayer()->PutGroupTransparency(30); });
}

TEST(FillSymbol, DropsInvisibleLayersButTheLast) {
    // A stroke of width 0 and a fill with a null color are dropped while another layer remains.
    // When both are invisible the fill stays, because it is the last layer, and the symbol is not
    // left empty.
    ExpectSymbols({
        {R"({"$class": "SimpleFillSymbol", "Outline": {"$class": "SimpleLineSymbol", "Width": 0}})",
         R"({"SymbolLayers": [{"$class": "CIMSolidFill"}]})"},
        {R"({"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "NullColor": true},
             "Outline": {"$class": "SimpleLineSymbol"}})",
         R"({"SymbolLayers": [{"$class": "CIMSolidStroke"}]})"},
        {R"({"$class": "SimpleFillSymbol", "Color": {"$class": "RgbColor", "NullColor": true},
             "Outline": {"$class": "SimpleLineSymbol", "Width": 0}})",
         R"({"SymbolLayers": [{"$class": "CIMSolidFill"}]})"},
    });
}

TEST(FillSymbol, ScattersDotsWithASeedForEachMarker) {
    // The members go in after a comma, so there must be at least one.
    const auto dots = [](const std::string& members) {
        return R"({"$class": "DotDensityFillSymbol", "Symbols": [{"$class": "SimpleMarkerSymbol"},
            {"$class": "SimpleMarkerSymbol"}, {"$class": "SimpleMarkerSymbol"}], )" +
               members + "}";
    };
    // The n-th marker's seed is the absolute Seed times n: -7 gives 7, 14 and 21. Products wrap at
    // 2^31, so for 2^30 the second seed is 0 and the third is 2^30 again. Without the
    // IDotSeedSource interface the seed is 0, although the JSON holds 5.
    ExpectSymbols({
        {dots(R"("Seed": -7, "Outline": {"$class": "SimpleLineSymbol"})"),
         R"({"SymbolLayers": [{"Placement": {"StepX": 40, "StepY": 40, "Seed": 7, "GridKind": 2}},
             {"Placement": {"Seed": 14}}, {"Placement": {"Seed": 21}},
             {"$class": "CIMSolidStroke"}, {"Color": {"Alpha": 0}}]})"},
        {dots(R"("Seed": 1073741824, "DotSpacing": 9)"),
         R"({"SymbolLayers": [{"Placement": {"StepX": 9, "Seed": 1073741824}}, {"Placement": {"Seed": 0}},
             {"Placement": {"Seed": 1073741824}}, {}]})"},
        {dots(R"("Seed": 5, "$without": ["IDotSeedSource"])"),
         R"({"SymbolLayers": [{"Placement": {"Seed": 0}}, {}, {}, {}]})"},
    });
}

}  // namespace
