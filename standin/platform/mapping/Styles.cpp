#include "platform/mapping/Styles.h"

#include <algorithm>

#include "com/Creation.h"
#include "platform/mapping/Colors.h"

namespace StyleHelper {
namespace {

struct NamedRamp {
    TextView name;
    colors::Rgb from;
    colors::Rgb to;
};

// Those with a suffix are for statistical surfaces, which ask for a scheme by its use.
constexpr NamedRamp kRamps[] = {
    {kGreyRamp, {0, 0, 0}, {255, 255, 255}},
    {u"White to Black", {255, 255, 255}, {0, 0, 0}},
    {u"Blue to Red", {33, 102, 172}, {178, 24, 43}},
    {u"Yellow to Red", {255, 237, 160}, {189, 0, 38}},
    {u"Depth", {222, 240, 250}, {8, 58, 120}},
    {u"Elevation", {86, 148, 84}, {140, 98, 57}},
    {u"Error_Analytical_2", {255, 250, 220}, {120, 30, 20}},
    {u"Rainfall_Sequential_2", {240, 249, 255}, {10, 80, 160}},
    {u"Temperature_Diverging_2", {49, 54, 149}, {165, 0, 38}},
    {u"Temperature_Multi-hue_2_Default_1", {255, 255, 180}, {130, 0, 110}},
    {u"Soil_Qualitative_2", {230, 200, 140}, {90, 130, 60}},
};

Ref<ICIMColor> OpaqueColor(const colors::Rgb& rgb) {
    return Mirel::CreateRGBColor(rgb.red, rgb.green, rgb.blue, 100);
}

}  // namespace

Ref<ICIMColorRamp> FindColorRamp(TextView name, TextView style, TextView secondStyle, TextView rgbProfile,
                                 TextView) {
    const bool anyStyle = style.empty() && secondStyle.empty();
    if (!anyStyle && !EqualsNoCase(style, kColorStyle) && !EqualsNoCase(secondStyle, kColorStyle))
        return nullptr;

    const auto found =
        std::ranges::find_if(kRamps, [&](const NamedRamp& ramp) { return EqualsNoCase(ramp.name, name); });
    const auto ramp = found != std::end(kRamps) ? Create<CIMLinearColorRamp>() : nullptr;
    if (!ramp) return nullptr;
    ramp->SetColorSpace(
        Mirel::CreateColorSpace(rgbProfile.empty() ? Mirel::c_DefaultRGBColorURL : rgbProfile));
    ramp->SetFromColor(OpaqueColor(found->from));
    ramp->SetToColor(OpaqueColor(found->to));
    return ramp;
}

}  // namespace StyleHelper
