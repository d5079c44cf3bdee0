/*
 * Takes one packed colour through each colour model and back, then through Lab, comparing the
 * components on the way.
 */
#include "model/older/colors.h"
#include "platform/mapping/ColorModels.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Colors, EachModelConvertsFromAndToPackedRgb) {
    // Red sits in the low byte: 0x33 is 51, 0x66 is 102 and 0x99 is 153.
    constexpr int32_t kSteelBlue = 0x996633;
    const std::pair<CLSID, const char*> cases[] = {
        {CLSID_RgbColor, R"({"Red": 51, "Green": 102, "Blue": 153})"},
        {CLSID_HlsColor, R"({"Hue": 210, "Lightness": 40, "Saturation": 50})"},
        {CLSID_HsvColor, R"({"Hue": 210, "Saturation": 67, "Value": 60})"},
        {CLSID_CmykColor, R"({"Cyan": 67, "Magenta": 33, "Yellow": 0, "Black": 40})"},
    };
    for (const auto& [classID, components] : cases) {
        const auto color = Create<IColor>(classID);
        color->SetRGB(kSteelBlue);
        EXPECT_TRUE(Matches(color, components));
        const colors::Rgb back = colors::Unpack(color->RGB());
        // Whole percentages lose a little: value 60 and saturation 67 give a red of 153 × 0.33 =
        // 50.49 instead of 51.
        EXPECT_LE(std::abs(back.red - 51) + std::abs(back.green - 102) + std::abs(back.blue - 153), 2)
            << components;
    }

    const colors::Lab lab = colors::ToLab(colors::Unpack(kSteelBlue));
    EXPECT_NEAR(lab.l, 42.01, 0.01);
    EXPECT_NEAR(lab.b, -32.84, 0.01);
    EXPECT_EQ(colors::Pack(colors::ToRgb(lab)), kSteelBlue);
}

}  // namespace
}  // namespace test
