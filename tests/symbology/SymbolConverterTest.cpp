/*
 * Checks the symbol converter as a whole: which classes it takes, what it gives and reports when
 * it fails, and how the surrounding layer and document change its output. Each source is written
 * as JSON, converted by a Conversion, and compared with a JSON pattern that names only the members
 * of interest. State set on the run's context before a conversion, such as symbol levels or the
 * use of the symbol, steers the result, so the order of those calls matters.
 */
#include "SymbolCases.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "platform/mapping/SymbolLevels.h"

using namespace test;
using enum ResultCode;
using testing::ElementsAre;

namespace {

TEST(SymbolConverter, AcceptsByClass) {
    const auto converter = Create<IObjectConverter>(CLSID_SymbolConverter);
    EXPECT_TRUE(converter->CanConvert(nullptr, FromJson(R"({"$class": "LineCallout"})"), nullptr, u"", 0));
    EXPECT_FALSE(converter->CanConvert(nullptr, FromJson(R"({"$class": "RgbColor"})"), nullptr, u"", 0));

    // Converting a class that CanConvert refuses still yields a reference object, with a null
    // symbol, and the failure is seen in the status alone.
    Conversion run;
    EXPECT_TRUE(
        Matches(run.Convert(R"({"$class": "RgbColor"})", CLSID_SymbolConverter), R"({"Symbol": null})"));
    EXPECT_EQ(run.status, E_FAIL);
}

TEST(SymbolConverter, GivesAnInvisiblePlaceholderWithItsFailure) {
    // Each kind of symbol has its own way to draw nothing: size 0 for markers, width 0 and alpha 0
    // for lines, alpha 0 for fills and height 0 for text. A source that lacks its interface is
    // also reported, while one that is merely empty, such as a multilayer fill without layers,
    // fails without a code.
    const SymbolCase cases[] = {
        {R"({"$class": "SimpleMarkerSymbol", "$without": ["ISimpleMarkerSymbol"]})",
         R"({"$class": "CIMPointSymbol", "SymbolLayers": [{"Size": 0}]})",
         {SymbolNotSupported}},
        {R"({"$class": "PictureMarkerSymbol"})",
         R"({"$class": "CIMPointSymbol", "SymbolLayers": [{"Size": 0}]})"},
        {R"({"$class": "MarkerLineSymbol"})",
         R"({"$class": "CIMLineSymbol", "SymbolLayers": [{"Width": 0, "Color": {"Alpha": 0}}]})"},
        {R"({"$class": "MultiLayerFillSymbol"})",
         R"({"$class": "CIMPolygonSymbol", "SymbolLayers": [{"Color": {"Alpha": 0}}]})"},
        {R"({"$class": "TextSymbol", "$without": ["ISimpleTextSymbol"]})",
         R"({"Height": 0})",
         {SymbolNotSupported}},
    };
    // ExpectSymbols cannot be used here, since it requires S_OK and these cases must end in
    // E_FAIL.
    for (const auto& [source, symbol, codes] : cases) {
        SCOPED_TRACE(source);
        Conversion run;
        EXPECT_TRUE(Matches(ConvertSymbol(run, source), symbol));
        EXPECT_EQ(run.status, E_FAIL);
        EXPECT_EQ(run.Codes(), codes);
    }
}

TEST(SymbolConverter, ReportsByWhereTheSymbolIsUsed) {
    const auto line = R"({"$class": "SimpleLineSymbol", "$without": ["ISimpleLineSymbol"]})";
    Conversion annotation;
    // An auxiliary object on the sharing layer is enough to turn the general code for an
    // unsupported symbol into the one for annotation.
    annotation.SharingLayer()->PutAuxiliaryObject(Create<FeatureLayer>());
    annotation.Convert(line);
    EXPECT_THAT(annotation.Codes(), ElementsAre(AnnotationSymbolNotSupported));

    // The same unsupported line is reported differently for each use, and for a raster catalog
    // layer not at all.
    const std::pair<SymbolUse, std::vector<ResultCode>> uses[] = {
        {SymbolUse::Plain, {SymbolNotSupported}},
        {SymbolUse::Background, {BackgroundNotSolidFill}},
        {SymbolUse::DrawGeometry, {AnnotationSymbolNotSupported}},
        {SymbolUse::RasterCatalogLayer, {}},
    };
    for (const auto& [use, codes] : uses) {
        Conversion run;
        run.documentContext->PutDocumentValue(use);
        run.Convert(R"({"$class": "SimpleLineSymbol", "$without": ["IPersistStream"]})");
        EXPECT_EQ(run.Codes(), codes);
    }
}

TEST(SymbolConverter, NamesLayersAfterTheirLevelsAndCollectsThose) {
    const auto named = [](int32_t level) {
        return R"({"Name": ")" + ToUtf8(Mirel::MapLevel2SymbolLayerName(level)) + R"("})";
    };
    Conversion run;
    // The context is shared by both conversions below, so the levels of the second are added to
    // those of the first.
    IConverterContextLayer* context = run.SharingLayer();
    context->PutUseSymbolLevels(true);
    context->PutAuxiliarySwitch(true);

    // The layer of level 9 draws nothing and is dropped.
    EXPECT_TRUE(Matches(ConvertSymbol(run, R"({"$class": "MultiLayerLineSymbol", "Layers": [
        {"$class": "SimpleLineSymbol", "MapLevel": 5}, {"$class": "SimpleLineSymbol"},
        {"$class": "SimpleLineSymbol", "MapLevel": 9, "Width": 0}]})"),
                        R"({"SymbolLayers": [)" + named(5) + R"(, {"Name": ""}]})"));
    // The inner layer has level 0 and takes the level 3 of the symbol around it.
    EXPECT_TRUE(Matches(ConvertSymbol(run, R"({"$class": "MultiLayerMarkerSymbol", "MapLevel": 3,
        "Layers": [{"$class": "SimpleMarkerSymbol", "MapLevel": 0}]})"),
                        R"({"SymbolLayers": [)" + named(3) + "]}"));
    // The levels come out in ascending order although 5 was met before 3, and 9 is absent because
    // its layer was dropped.
    EXPECT_THAT(context->GetMapLevels()->Items(), ElementsAre(3, 5));
}

// Converts a source, then a marker with transparency, levels and a mask in a layer, then the
// source again. Both results for the source must be equal, or something of the layer or the marker
// has leaked into the next conversion.
TEST(SymbolConverter, ForgetsTheLayerAndSymbolBefore) {
    const auto decoration = R"({"$class": "FrameDecoration", "FillSymbol": {"$class": "SimpleFillSymbol"}})";
    const auto background =
        R"({"$class": "MarkerTextBackground", "MarkerSymbol": {"$class": "SimpleMarkerSymbol"}})";
    for (const auto source : {decoration, background}) {
        Conversion run;
        const auto first = ConvertSymbol(run, source);

        IConverterContextLayer* context = run.InLayer();
        context->PutGroupTransparency(30);
        context->PutUseSymbolLevels(true);
        ConvertSymbol(run, R"({"$class": "SimpleMarkerSymbol", "MapLevel": 2, "MaskStyle": 1,
            "MaskSymbol": {"$class": "SimpleFillSymbol"}})");

        // Starts another layer, which must not inherit the transparency of 30 or the use of symbol
        // levels set on the one before.
        run.InLayer();
        EXPECT_TRUE(AreEqualObjects(ConvertSymbol(run, source), first));
    }
}

TEST(SymbolConverter, TakesRealWorldSizesFromA3DLayer) {
    const auto inLayer = [](const std::string& extension) {
        return [=](Conversion& run) {
            run.InLayer(FromJson(R"({"$class": "FeatureLayer", "Extensions": [)" + extension + "]}"));
        };
    };
    // The factor 2.5 applies to every length: width 2 becomes 5 and offset 4 becomes 10.
    ExpectSymbols(
        {{R"({"$class": "CartographicLineSymbol", "Width": 2, "Offset": 4})",
          R"({"UseRealWorldSymbolSizes": true, "SymbolLayers": [{"Width": 5, "Effects": [{"Offset": 10}]}]})"}},
        inLayer(R"({"$class": "GlobeLayerExtension", "ScaleSwitch": true, "ScaleFactor": 2.5})"));
    // Without the switch the factor has no effect, and even a 3D line does not get real-world
    // sizes.
    ExpectSymbols({{R"({"$class": "SimpleLine3DSymbol"})", R"({"UseRealWorldSymbolSizes": false})"}},
                  inLayer(R"({"$class": "GlobeLayerExtension", "ScaleFactor": 2.5})"));
    // In a surface layer the symbol decides: a plain line leaves the setting null, and a 3D line
    // turns it on even from inside a multilayer symbol.
    ExpectSymbols({{R"({"$class": "SimpleLineSymbol"})", R"({"UseRealWorldSymbolSizes": null})"},
                   {R"({"$class": "MultiLayerLineSymbol", "Layers": [{"$class": "SimpleLine3DSymbol"}]})",
                    R"({"UseRealWorldSymbolSizes": true})"}},
                  inLayer(R"({"$class": "SurfaceLayerExtension"})"));
}

}  // namespace
