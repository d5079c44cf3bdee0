/*
 * Checks how text symbols, their fonts, halos and backgrounds are converted, mostly by pairs of
 * source and expected pattern given to ExpectSymbols. That helper also demands an S_OK status and
 * exactly the listed codes, so a case without codes asserts that nothing was reported. The later
 * tests drive a Conversion themselves, because they look at messages, at the document's state or
 * at the reference around the symbol.
 */
#include "SymbolCases.h"
#include "platform/mapping/Fonts.h"

using namespace test;
using enum ResultCode;

namespace {

// Enumerations are renumbered rather than copied: alignment 1 becomes 2, the unknown alignment 7
// becomes 0, and case 3 splits into text case 1 and the flag for small capitals.
TEST(TextSymbol, KeepsItsFormat) {
    // The halo depends on the mask style. With style 1 and no mask symbol it is white with the
    // mask's size of 2, and without a style the mask size of 2 is ignored, leaving size 1 and no
    // halo symbol. A fill symbol takes the place of the text's colour, and one that is not solid
    // is kept as a hatch but draws a warning. The font name is matched without regard to case and
    // comes out in the font's own spelling.
    ExpectSymbols({
        {R"({"$class": "TextSymbol", "HorizontalAlignment": 1, "Case": 3, "MaskStyle": 1, "MaskSize": 2,
             "Background": {"$class": "BalloonCallout", "Style": 3}})",
         R"({"$class": "CIMTextSymbol", "HorizontalAlignment": 2, "TextCase": 1, "SmallCapitals": true,
             "HaloSize": 2, "HaloSymbol": {"SymbolLayers": [{"Color": {"Red": 255, "Green": 255, "Blue": 255}}]},
             "Callout": {"$class": "CIMBalloonCallout", "BalloonStyle": 0}, "FontFamilyName": null})"},
        {R"({"$class": "TextSymbol", "Size": 14, "Color": {"$class": "RgbColor", "Red": 9}, "Angle": 10, "XOffset": 1,
             "HorizontalAlignment": 7, "VerticalAlignment": 3, "RightToLeft": true, "Position": 5, "Leading": 2,
             "Vertical": true, "MaskSize": 2, "ShadowColor": {"$class": "RgbColor", "Blue": 4},
             "Font": {"$class": "OleFont", "Name": "liberation serif", "Italic": true, "Underline": true}})",
         R"({"Height": 14, "Symbol": {"SymbolLayers": [{"Color": {"Red": 9}}]}, "Angle": 10, "OffsetX": 1,
             "HorizontalAlignment": 0, "VerticalAlignment": 3, "TextDirection": 1, "FontEffects": 1, "LineGap": 2,
             "BlockProgression": 1, "HaloSize": 1, "HaloSymbol": null, "ShadowColor": {"Blue": 4},
             "FontFamilyName": "Liberation Serif", "FontStyleName": "Italic", "FontEncoding": 1, "Underline": true,
             "CompatibilityMode": true, "DrawSoftHyphen": true})"},
        {R"({"$class": "TextSymbol", "MaskStyle": 1, "MaskSize": 3, "MaskSymbol": {"$class": "ColorSymbol"},
             "FillSymbol": {"$class": "SimpleFillSymbol", "Style": 2}})",
         R"({"Symbol": {"SymbolLayers": [{"$class": "CIMHatchFill"}]}, "HaloSymbol": {"SymbolLayers": [{}, {}]}})",
         {NonSolidSimpleFillWarning}},
    });
}

TEST(TextSymbol, WarnsOfAStyleThatItsFontDoesNotHave) {
    // DejaVu Math TeX Gyre has no bold face.
    const auto styled = [](const std::string& family) {
        return R"({"$class": "TextSymbol", "Font": {"$class": "OleFont", "Bold": true, "Name": ")" + family +
               R"("}})";
    };
    // Both families convert successfully, and the pattern {} asks nothing of the symbol, so the
    // code for the faux style is the only difference. Both fonts must be installed for this to
    // hold.
    ExpectSymbols(
        {{styled("Liberation Sans"), "{}"}, {styled("DejaVu Math TeX Gyre"), "{}", {FauxFontStyle}}});
}

TEST(TextSymbol, BackgroundsBecomeCallouts) {
    // Leader styles are renumbered too, 7 to 6, and the unknown 9 falls back to 1. A callout
    // without the margins interface gets a null margin instead of one of zeros, while a margin
    // that is just not set, like the left one, is 0.
    ExpectSymbols({
        {R"({"$class": "LineCallout", "Style": 7, "Gap": 4, "LeaderTolerance": 15, "TopMargin": 2, "RightMargin": 3,
             "Border": {"$class": "SimpleFillSymbol"}, "LeaderLine": {"$class": "SimpleLineSymbol", "Width": 2}})",
         R"({"$class": "CIMBackgroundCallout", "LeaderLineStyle": 6, "Gap": 4, "LeaderTolerance": 15,
             "Margin": {"Left": 0, "Top": 2, "Right": 3}, "BackgroundSymbol": {"SymbolLayers": [{}]},
             "LeaderLineSymbol": {"SymbolLayers": [{"Width": 2}]}, "AccentBarSymbol": null})"},
        {R"({"$class": "LineCallout", "Style": 9, "$without": ["ITextMargins"]})",
         R"({"LeaderLineStyle": 1, "Margin": null})"},
        {R"({"$class": "TextBackground", "Flag5": true, "LineSymbol": {"$class": "SimpleLineSymbol"}})",
         R"({"$class": "CIMSimpleLineCallout", "LineFlag": true, "LineSymbol": {"SymbolLayers": [{}]}})"},
        {R"({"$class": "MarkerTextBackground", "ScaleToFit": true, "MarkerSymbol": {"$class": "SimpleMarkerSymbol"}})",
         R"({"$class": "CIMPointSymbolCallout", "ScaleToFit": true, "LeaderTolerance": 0,
             "PointSymbol": {"SymbolLayers": [{}]}})"},
    });
}

TEST(TextSymbol, SaysWhenAFaultIsInItsBackground) {
    Conversion run;
    // Remembered because the converter marks the document as being in a background while it works
    // on one, and has to put the former use back even when that background fails.
    const SymbolUse use = run.documentContext->GetDocumentValue();
    ConvertSymbol(run, R"({"$class": "TextSymbol", "Background": {"$class": "MarkerTextBackground",
        "MarkerSymbol": {"$class": "PieChartSymbol", "$without": ["IChartSymbol"]}}})");
    // Exactly one message is expected, so the fault in the marker is not reported a second time
    // for the text around it.
    EXPECT_THAT(run.Messages(), testing::ElementsAre(testing::HasSubstr("in Text Symbol Background")));
    EXPECT_EQ(run.documentContext->GetDocumentValue(), use);
}

// Under a sequence number renderer, a text with a marker behind it turns into a marker symbol that
// holds both as graphics.
TEST(TextSymbol, OnAMarkerShowsTheSequenceNumber) {
    const auto source = R"({"$class": "TextSymbol", "Background": {"$class": "MarkerTextBackground",
        "MarkerSymbol": {"$class": "SimpleMarkerSymbol", "Size": 12, "YOffset": 2}}})";
    Conversion run;
    run.InLayer(FromJson(R"({"$class": "FeatureLayer", "Renderer": {"$class": "SequenceNumberRenderer"}})"));
    // The frame is the marker's box: size 12 reaches 6 to each side of the centre, and the offset
    // of 2 shifts the vertical range from -6 and 6 to -4 and 8. The text no longer has a callout,
    // since its background is now a graphic of its own.
    EXPECT_TRUE(Matches(ConvertSymbol(run, source), R"({"SymbolLayers": [{
        "Frame": {"XMin": -6, "YMin": -4, "XMax": 6, "YMax": 8},
        "MarkerGraphics": [{"Symbol": {"$class": "CIMPointSymbol"}},
                           {"Symbol": {"$class": "CIMTextSymbol", "Callout": null}, "TextString": "9",
                            "PrimitiveName": "{B1F8D3E7-DC7A-4263-AB18-F669B1B5C326}"}]}]})"));
    // Converted directly, as ConvertSymbol would unwrap the reference that carries the overrides.
    // The primitive name ties the override to the text graphic above, whose "9" gives way to the
    // sequence number, so both must use the same one.
    EXPECT_TRUE(Matches(run.Convert(source), R"({"PrimitiveOverrides": [{"Expression": "[Sequence]",
        "PropertyName": "TextString", "PrimitiveName": "{B1F8D3E7-DC7A-4263-AB18-F669B1B5C326}"}]})"));
}

}  // namespace
