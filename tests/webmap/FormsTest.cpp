/*
 * Checks how symbols, colours, ramps, renderers and merged layers pass between web map JSON and
 * model objects. Inputs are written as JSON text, sent through the fixture's converter, and the
 * result is compared whole or by the few members a pattern names. The refusal cases look at three
 * things together: the status code, the output left untouched, and whether a message was recorded.
 */
#include "com/Persistence.h"
#include "model/older/colors.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/imaging/Codecs.h"
#include "webmap/WebMapTest.h"

namespace {

using Forms = WebMapTest;

TEST_F(Forms, SymbolsSurviveTheRoundTrip) {
    // The image is encoded at run time, so the picture symbols carry a real PNG of 2 by 2 pixels.
    const std::string picture = R"("Picture": {"$class": "Picture", "Content": ")" +
                                EncodeBase64(imaging::EncodePng(*imaging::Image::New(2, 2))) + "\"}";
    // Three different channels and an alpha that is neither 0 nor 255 make a swapped or dropped
    // component show up in the comparison.
    const std::string color =
        R"({"$class": "RgbColor", "Red": 1, "Green": 2, "Blue": 3, "Transparency": 51})";
    const std::string line =
        R"({"$class": "SimpleLineSymbol", "Style": 3, "Width": 1.5, "Color": )" + color + "}";
    for (
        const std::string& text : {
            R"({"$class": "SimpleMarkerSymbol", "Style": 4, "Size": 9.5, "Angle": 30, "XOffset": 1, "YOffset": 2,
                 "Outline": true, "OutlineSize": 2, "OutlineColor": )" +
                color + "}",
            line,
            R"({"$class": "SimpleFillSymbol", "Style": 5, "Outline": )" + line + "}",
            R"({"$class": "PictureMarkerSymbol", "Size": 20, )" + picture + "}",
            R"({"$class": "PictureFillSymbol", "XScale": 2, "Angle": 5, )" + picture + "}",
        }) {
        const auto symbol = test::FromJson<ISymbol>(text);
        const auto json = Create<JSONObject>();
        // A failure here ends the whole test, since comparing against a partly written object
        // would say nothing.
        ASSERT_EQ(converter->SymbolToJSON(symbol, json), S_OK) << text;
        EXPECT_TRUE(AreEqualObjects(converter->JSONToSymbol(json), symbol)) << ToUtf8(json->ToJSONString());
    }
}

TEST_F(Forms, ColorsAndRamps) {
    const auto json = Create<JSONArray>();
    // The single grey level fills all three channels; the fourth number is the alpha, opaque
    // because the text sets none.
    converter->ColorToJSON(test::FromJson<IColor>(R"({"$class": "GrayColor", "Level": 255})"), json);
    EXPECT_EQ(json->ToJSONString(), u"[255,255,255,255]");
    // 300 is clamped to 255; wrapping to a byte would give 44.
    EXPECT_TRUE(
        Matches(converter->JSONToColor(json::ParseArray("[300, 2, 3]")), R"({"Red": 255, "Blue": 3})"));
    // The 7 passed beside the JSON is the size of the ramp, and the one part becomes one ramp
    // inside it.
    EXPECT_TRUE(
        Matches(converter->JSONToColorRamp(Json(R"({"parts": [{"from": [1, 1, 1], "to": [2, 2, 2]}]})"), 7),
                R"({"Size": 7, "Ramps": [{"ToColor": {"Red": 2}, "Algorithm": 1}]})"));
}

TEST_F(Forms, RefusesWhatItCannotReadOrWrite) {
    const auto json = Create<JSONObject>();
    EXPECT_EQ(converter->SymbolToJSON(Create<TextSymbol, ISymbol>(), json), E_FAIL);
    // A refused symbol must not leave half its members in the caller's object.
    EXPECT_EQ(json->GetMemberCount(), 0);
    EXPECT_EQ(converter->SymbolToJSON(nullptr, json), E_POINTER);
    EXPECT_EQ(converter->ColorToJSON(Create<RgbColor>(), nullptr), E_POINTER);
    EXPECT_EQ(converter->MergedJSONToLayer(nullptr, nullptr, nullptr, nullptr), E_POINTER);
    Ref<ILayer> layer;
    // With somewhere to put the layer, the null JSON is what gets reported, hence a different code
    // from the call above.
    EXPECT_EQ(converter->MergedJSONToLayer(nullptr, nullptr, nullptr, layer.Put()), E_INVALIDARG);
    EXPECT_FALSE(converter->JSONToColor(json::ParseArray(R"([1, "2", 3])")));
    // Checked before the renderer is tried, so the single message expected below can only come
    // from the renderer.
    EXPECT_THAT(Messages(), IsEmpty());

    EXPECT_FALSE(converter->JSONToFeatureRenderer(Json(R"({"type": "simple", "symbol": {"type": "star"}})")));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("renderer")));
}

TEST_F(Forms, ALayerIsLaidOverItsDefaults) {
    const auto json = Json(R"({"title": "A", "opacity": 0.75})");
    const auto layer = converter->MergedJSONToLayer(
        json, Json(R"({"type": "OpenStreetMap", "opacity": 0.5, "visibility": false})"), nullptr);
    // Opacity 0.75 from the first object beats 0.5 from the second, giving (1 - 0.75) * 100 = 25.
    // Visibility is missing from the first, so the second supplies it.
    EXPECT_TRUE(Matches(layer, R"({"Name": "A", "Transparency": 25, "Visible": false})"));
    // The caller's object still has just its title and opacity: the defaults are not written into
    // it.
    EXPECT_EQ(json->GetMemberCount(), 2);
}

}  // namespace
