/*
 * Runs the object command once for each symbol class in a table and checks which class of layer
 * comes out. A row holds a class name, the extra JSON members written with it and a pattern for
 * the result; the loop joins the first two into an input file, runs the program on it and compares
 * the file it writes with the pattern. The rows share one folder and the same two file names, so
 * they have to run one after another.
 */
#include "support/Test.h"

using namespace test;

namespace {

TEST(ObjectCommand, ConvertsEachKindOfSymbol) {
    const std::string dot = R"({"$class": "SimpleMarkerSymbol"})";
    const std::string line = R"({"$class": "SimpleLineSymbol"})";
    const std::string fill = R"({"$class": "SimpleFillSymbol"})";
    // Starts with a comma, as the other member strings below do, because it is spliced in straight
    // after the class name; a row that uses it adds its own symbol behind it.
    const std::string repeated = R"(, "Template": {"$class": "LineTemplate", "Elements": [[1, 2]]})";
    const std::string picture = R"(, "Picture": {"$class": "Picture", "Content":
        "Qk1CAAAAAAAAAD4AAAAoAAAAAgAAAAEAAAABAAEAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAP///wBAAAAA"})";
    // One pixel of three channels takes 3 bytes, which is what four Base64 characters hold, so the
    // sizes and Pixels must change together.
    const std::string texture =
        R"(, "Texture": {"$class": "TextureImage", "Channels": 3, "Width": 1, "Height": 1, "Pixels": "AAEC"})";
    const std::string model = R"(, "Model": {"$class": "MultiPatch", "Points": [0,0,0, 0,1,0, 1,0,1],
        "Parts": [{"$class": "MultiPatchPart", "Kind": 6}]})";
    const std::string rule = R"(, "GeometryType": 3, "Rule": {"$class": "RepresentationRule", "Layers": [{
        "$class": "BasicLineSymbol", "Stroke": {"$class": "BasicStroke", "Values": [2, 0, 0, {"$class": "RgbColor"}]}}]})";

    const auto object = [](const std::string& className) { return R"({"$class": ")" + className + R"("})"; };
    // For CIMSolidFill this gives {"Symbol": {"SymbolLayers": [{"$class": "CIMSolidFill"}]}}, so a
    // row names just the class it expects.
    const auto layer = [&](const std::string& className) {
        return R"({"Symbol": {"SymbolLayers": [)" + object(className) + "]}}";
    };
    // Names a class for the second layer only; the empty object holds the first place in the list.
    const std::string twoLayers = R"({"Symbol": {"SymbolLayers": [{}, {"$class": "CIMSolidFill"}]}})";

    const struct {
        std::string className, members, result;
    } kinds[] = {
        {"SimpleMarkerSymbol", "", layer("CIMVectorMarker")},
        {"ArrowMarkerSymbol", "", layer("CIMVectorMarker")},
        {"CharacterMarkerSymbol", "", layer("CIMCharacterMarker")},
        {"PictureMarkerSymbol", picture, layer("CIMPictureMarker")},
        {"MultiLayerMarkerSymbol", R"(, "Layers": [)" + dot + "]", layer("CIMVectorMarker")},
        {"CharacterMarker3DSymbol", "", layer("CIMCharacterMarker")},
        {"SimpleMarker3DSymbol", "", layer("CIMObjectMarker3D")},
        {"Marker3DSymbol", model, layer("CIMObjectMarker3D")},
        {"BarChartSymbol", "", layer("CIMBarChartMarker")},
        {"PieChartSymbol", "", layer("CIMPieChartMarker")},
        {"StackedChartSymbol", "", layer("CIMStackedChartMarker")},
        {"SimpleLineSymbol", "", layer("CIMSolidStroke")},
        {"CartographicLineSymbol", "", layer("CIMSolidStroke")},
        {"HashLineSymbol", repeated + R"(, "HashSymbol": )" + line, layer("CIMVectorMarker")},
        {"MarkerLineSymbol", repeated + R"(, "MarkerSymbol": )" + dot, layer("CIMVectorMarker")},
        {"PictureLineSymbol", picture, layer("CIMPictureFill")},
        {"MultiLayerLineSymbol", R"(, "Layers": [)" + line + "]", layer("CIMSolidStroke")},
        {"SimpleLine3DSymbol", "", layer("CIMSolidStroke")},
        {"TextureLineSymbol", texture, layer("CIMPictureStroke")},
        {"RepresentationSymbol", rule, layer("CIMSolidStroke")},
        {"SimpleFillSymbol", "", layer("CIMSolidFill")},
        {"LineFillSymbol", R"(, "LineSymbol": )" + line, layer("CIMHatchFill")},
        {"MarkerFillSymbol", R"(, "MarkerSymbol": )" + dot, layer("CIMVectorMarker")},
        {"GradientFillSymbol", "", layer("CIMGradientFill")},
        {"PictureFillSymbol", picture, layer("CIMPictureFill")},
        {"TextureFillSymbol", texture, layer("CIMPictureFill")},
        {"MultiLayerFillSymbol", R"(, "Layers": [)" + fill + "]", layer("CIMSolidFill")},
        {"DotDensityFillSymbol", R"(, "BackgroundColor": {"$class": "RgbColor"}, "Symbols": [)" + dot + "]",
         twoLayers},
        {"ColorSymbol", "", twoLayers},
        {"FrameDecoration", R"(, "FillSymbol": )" + fill, layer("CIMSolidFill")},
        {"TextSymbol", "", R"({"Symbol": )" + object("CIMTextSymbol") + "}"},
        {"MarkerTextBackground", "", object("CIMPointSymbolCallout")},
        {"TextBackground", "", object("CIMSimpleLineCallout")},
        {"LineCallout", "", object("CIMBackgroundCallout")},
        {"BalloonCallout", "", object("CIMBalloonCallout")},
    };

    const Folder folder;
    for (const auto& [className, members, result] : kinds) {
        SCOPED_TRACE(className);
        // The row of LineFillSymbol becomes {"$class": "LineFillSymbol", "LineSymbol": {"$class":
        // "SimpleLineSymbol"}}; empty members leave just the class.
        const String input =
            folder.Write(u"symbol.json", R"({"$class": ")" + className + '"' + members + "}");
        const ProgramResult run = RunProgram({u"object", input, u"--out", folder.Path(u"result.json")});
        // A failed expectation does not end the loop, so the other kinds are still tried. After a
        // failed run the result read below may be one that an earlier row wrote, so trust this
        // check first.
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_TRUE(Matches(FromJson(ReadText(folder.Path(u"result.json"))), result));
    }
}

}  // namespace
