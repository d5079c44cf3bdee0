/*
 * Runs colors and color ramps written as JSON through one converter and compares the CIM objects,
 * the color text and the result codes that come back. The fixture holds that converter through two
 * interfaces, so a conversion made through one decides the text read through the other. The text
 * therefore belongs to the latest conversion and can no longer be read after a reset.
 */
#include "model/cim/colors.h"
#include "model/library/converters.h"
#include "model/library/symbology.h"
#include "model/older/colors.h"
#include "support/Test.h"

namespace test {
namespace {

class ColorConverterTest : public testing::Test {
protected:
    Ref<IUnknown> Convert(IUnknown* source) {
        return m_converter->Convert(nullptr, source, nullptr, {}, 206);
    }
    Ref<IUnknown> Convert(std::string_view json) { return Convert(FromJson(json)); }

    // Members are initialized in the order they are declared, so this must stay ahead of m_colors,
    // which is queried from it. Each test gets a fresh fixture and with it a new converter.
    const Ref<IObjectConverter> m_converter = Create<IObjectConverter>(CLSID_ColorConverter);
    const Ref<IColorConverterImpl> m_colors = Query<IColorConverterImpl>(m_converter);
};

// Transparency out of 255 comes out as Alpha in percent: 128 / 255 * 100 is 50.196, which the text
// shows as 50. Without a Transparency the text leaves the alpha out. IsSpot alone does not make a
// spot color, as a Tint of -1 gives plain CMYK. An HSV source that lacks its interface falls back
// to RGB, where 240, 100, 100 is pure blue.
TEST_F(ColorConverterTest, EachModelKeepsItsComponentsAndGivesItsText) {
    const struct {
        const char* source;
        const char* expected;
        String text;
    } cases[] = {
        {R"({"$class": "RgbColor", "Green": 128, "Blue": 255})",
         R"({"$class": "CIMRGBColor", "Red": 0, "Green": 128, "Blue": 255, "Alpha": 100})",
         u"RGB(0, 128, 255)"},
        {R"({"$class": "RgbColor", "Green": 128, "Blue": 255, "Transparency": 128})",
         R"({"Alpha": 50.196079254})", u"RGBA(0, 128, 255, 50)"},
        {R"({"$class": "RgbColor", "NullColor": true})", R"({"Alpha": 0})", u"NullColor"},
        {R"({"$class": "HlsColor", "Hue": 120, "Lightness": 40, "Saturation": 60})",
         R"({"$class": "CIMHSLColor", "Hue": 120, "Saturation": 60, "Lightness": 40})", u"HSL(120, 60, 40)"},
        {R"({"$class": "HsvColor", "Hue": 10, "Saturation": 20, "Value": 30, "Transparency": 0})",
         R"({"$class": "CIMHSVColor", "Hue": 10, "Saturation": 20, "Value": 30})", u"HSVA(10, 20, 30, 0)"},
        {R"({"$class": "GrayColor", "Level": 7})", R"({"$class": "CIMGrayColor", "Level": 7})",
         u"Grayscale(7)"},
        {R"({"$class": "CmykColor", "Cyan": 1, "Magenta": 2, "Yellow": 3, "Black": 4, "Transparency": 51,
             "IsSpot": true, "SpotName": "Sea", "Tint": 80})",
         R"({"$class": "CIMSpotColor", "Name": "Sea", "Black": 4, "Tint": 80})",
         u"SpotA(Sea, 1, 2, 3, 4, 20, 80)"},
        {R"({"$class": "CmykColor", "Cyan": 1, "Black": 4, "IsSpot": true, "SpotName": "Sea", "Tint": 100})",
         R"({"$class": "CIMSpotColor", "Name": "Sea", "Tint": 100})", u"Spot(Sea, 1, 0, 0, 4, 100)"},
        {R"({"$class": "CmykColor", "Cyan": 1, "IsSpot": true, "SpotName": "Sea", "Tint": -1})",
         R"({"$class": "CIMCMYKColor", "Cyan": 1})", u"CMYK(1, 0, 0, 0)"},
        {R"({"$class": "HsvColor", "$without": ["IHSVColor"], "Hue": 240, "Saturation": 100, "Value": 100})",
         R"({"$class": "CIMRGBColor"})", u"RGB(0, 0, 255)"},
    };
    for (const auto& [source, expected, text] : cases) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(Matches(Convert(source), expected));
        EXPECT_EQ(m_colors->GetColorText(), text);
    }

    m_converter->Reset();
    EXPECT_EQ(m_colors->GetColorText(BString().Put()), E_FAIL);
}

TEST_F(ColorConverterTest, TheAlgorithmChoosesClassColorSpaceAndEndColors) {
    // Black to white, so in the CIELab case the ends have L 0 and L 100. Only the algorithm
    // changes in the loop below, so a difference between the results comes from it.
    const auto ramp = FromJson<IAlgorithmicColorRamp>(R"({"$class": "AlgorithmicColorRamp",
        "FromColor": {"$class": "RgbColor"}, "ToColor": {"$class": "GrayColor", "Level": 255}})");
    const std::pair<int32_t, const char*> cases[] = {
        {0,
         R"({"$class": "CIMPolarColorRamp", "ColorSpace": {"URL": "Default RGB"}, "OptionA": 4, "OptionB": 0,
                "ToColor": {"$class": "CIMGrayColor"}})"},
        {1, R"({"$class": "CIMLinearColorRamp", "ColorSpace": {"URL": "Default CIELab"}, "OptionA": null,
                "FromColor": {"L": 0}, "ToColor": {"L": 100}})"},
        {2, R"({"$class": "CIMPolarColorRamp", "OptionA": 8, "ToColor": {"$class": "CIMLABColor"}})"},
        {3, R"({"OptionA": 8, "FromColor": null, "ToColor": null})"},
    };
    for (const auto& [algorithm, expected] : cases) {
        ramp->SetAlgorithm(RampAlgorithm{algorithm});
        EXPECT_TRUE(Matches(Convert(ramp), expected)) << algorithm;
    }
}

TEST_F(ColorConverterTest, RandomRampsReorderTheirLimitsAndPresetRampsDropNullColors) {
    // The limits move in pairs: R5 and R6 become C1 and C2, R3 and R4 keep their places, and R1
    // and R2 become C5 and C6. The seed of 9 is not carried over.
    EXPECT_TRUE(Matches(
        Convert(
            R"({"$class": "RandomColorRamp", "Seed": 9, "R1": 1, "R2": 2, "R3": 3, "R4": 4, "R5": 5, "R6": 6})"),
        R"({"C1": 5, "C2": 6, "C3": 3, "C4": 4, "C5": 1, "C6": 2, "C7": 100, "C8": 100, "Seed": 0})"));
    EXPECT_TRUE(Matches(Convert(R"({"$class": "PresetColorRamp", "Colors": [
                            null, {"$class": "RgbColor", "NullColor": true}, {"$class": "RgbColor", "Red": 9}]})"),
                        R"({"Colors": [{"Red": 9}]})"));
}

TEST_F(ColorConverterTest, MultipartRampsFlattenOneLevelAndStopAtTwentyParts) {
    // The inner ramp's four parts share the outer proportion evenly: 0.5 / 4 is 0.125 each. They
    // are one object used four times, and it still counts as four parts.
    const auto ramp =
        FromJson<IMultipartColorRamp>(R"({"$class": "MultipartColorRamp", "Proportions": [0.5], "Ramps": [
        {"$class": "MultipartColorRamp",
         "Ramps": [{"$class": "PresetColorRamp", "$id": "p"}, {"$ref": "p"}, {"$ref": "p"}, {"$ref": "p"}]}]})");
    EXPECT_TRUE(
        Matches(Convert(ramp), R"({"Proportions": [0.125, 0.125, 0.125, 0.125], "ColorSpace": null})"));

    ramp->RemoveAllRamps();
    for (int i = 0; i < 25; ++i) ramp->AddRamp(Create<RandomColorRamp>());
    const auto result = Query<ICIMMultipartColorRamp>(Convert(ramp));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Ramps()->Count(), 20);
}

TEST_F(ColorConverterTest, WhatCannotBeConvertedGivesNoObject) {
    // Lasts for the whole test and is what makes the plain RgbColor end in E_FAIL; without it such
    // a source converts, as in the first test.
    const ClassOverride noRgbColors(CLSID_CIMRGBColor);
    const std::pair<const char*, HRESULT> cases[] = {
        {R"({"$class": "PropertySet"})", S_OK},
        {R"({"$class": "RgbColor", "$without": ["IPersistStream"]})", E_NOINTERFACE},
        {R"({"$class": "RgbColor", "$without": ["IColor"]})", E_INVALIDARG},
        {R"({"$class": "RgbColor"})", E_FAIL},
    };
    for (const auto& [source, expected] : cases) {
        Ref<IUnknown> result;
        // The six-argument form is needed here for its HRESULT. S_OK does not prove that there is
        // an object: a PropertySet gives S_OK and leaves the result empty.
        EXPECT_EQ(m_converter->Convert(nullptr, FromJson(source), nullptr, {}, 206, result.Put()), expected)
            << source;
        EXPECT_FALSE(result) << source;
    }
}

}  // namespace
}  // namespace test
