/*
 * Builds one map document as JSON text, runs the convert command on it and checks the layer files
 * that come out. Raster layers go into the text first and surface layers after them, and a layer's
 * name is also the name of its output file. The lists of colorizers and surfaces drive both the
 * input and the checks, so a kind added to either is written and checked.
 */
#include "support/Test.h"

namespace {

TEST(ConvertCommand, WritesEveryKindOfColorizerAndSurfaceRenderer) {
    const std::string colorizers[] = {"Classify", "Stretch",   "RGB",        "UniqueValue",
                                      "Colormap", "ColorRamp", "VectorField"};
    std::string layers;
    for (const std::string& kind : colorizers) {
        layers += R"({"$class": "RasterLayer", "Name": ")" + kind + R"(", "Renderer": {"$class": "Raster)" +
                  kind + R"(Renderer", "LegendGroups": [{"$class": "RendererLegendGroup"}]}},)";
    }
    // Goes first without a comma; each of the sixteen names below brings one in front of it.
    std::string renderers = R"({"$class": "LasPointRenderer"})";
    for (const std::string name :
         {"SingleSymbolSurfaceRendererA", "SingleSymbolSurfaceRendererB", "SingleSymbolSurfaceRendererC",
          "SingleSymbolTerrainRenderer", "TwoSymbolSurfaceRenderer", "ClassBreaksSurfaceRenderer3",
          "ClassBreaksSurfaceRenderer7", "ClassBreaksSurfaceRenderer8", "ClassBreaksSurfaceRenderer9",
          "ClassBreaksTerrainRenderer11", "ClassBreaksTerrainRenderer12", "ClassBreaksLasRenderer",
          "UniqueValueSurfaceRendererA", "UniqueValueSurfaceRendererB", "UniqueValueSurfaceRendererC",
          "UniqueValueTerrainRenderer"}) {
        renderers += R"(, {"$class": ")" + name + R"("})";
    }
    // Each surface layer is given all seventeen renderers; the number is how many its stored file
    // should hold.
    const std::pair<std::string, int> surfaces[] = {{"Tin", 11}, {"Terrain", 15}, {"LasDataset", 9}};
    for (const auto& [kind, count] : surfaces) {
        layers += R"({"$class": ")" + kind + R"(Layer", "Name": ")" + kind + R"(", "Renderers": [)" +
                  renderers + "]},";
    }
    // Every layer above ends in a comma, and JSON allows none before the closing bracket.
    layers.pop_back();

    const test::Folder folder;
    const String input =
        folder.Write(u"relief.pld", R"({"$class": "MapDocument", "PageLayout": {"$class": "PageLayout"},
        "Maps": [{"$class": "Map", "Name": "Relief", "Layers": [)" +
                                        layers + "]}]}");
    const auto result = test::RunProgram({u"convert", input, u"--out", folder.Path()});
    ASSERT_EQ(result.status, 0) << result.errors;

    const auto stored = [&](const std::string& name) {
        return test::FromJson(test::ReadText(folder.Path(FromUtf8("Relief/" + name + ".json"))));
    };
    for (const std::string& kind : colorizers) {
        EXPECT_TRUE(
            test::Matches(stored(kind), R"({"Colorizer": {"$class": "CIMRaster)" + kind + R"(Colorizer"}})"));
    }
    for (const auto& [kind, count] : surfaces) {
        // A count of 11 gives one empty pattern here and ten more from the loop.
        std::string pattern = "{}";
        for (int i = 1; i < count; ++i) pattern += ", {}";
        EXPECT_TRUE(test::Matches(stored(kind), R"({"Renderers": [)" + pattern + "]}")) << kind;
    }
}

}  // namespace
