#include "model3d/ColorMixing.h"

#include <algorithm>
#include <cmath>

#include "model3d/Tessellation.h"
#include "platform/mapping/Colors.h"

namespace mapweave {
namespace {

using Space = olvanPraxColorSpaceType;

// Red, green and blue, or hue, saturation and value; then alpha. All run from 0 to 1.
using Components = std::array<double, 4>;

// How far the channels of a grey may differ, and the least value that a grey keeps when it is tinted.
constexpr double kGrayTolerance = 0.03;

// All ones for a colour that cannot be read.
Components GetColorComponents(ICIMColor* color, Space space) {
    const auto values = Mirel::ConvertCIMColor2ColorSpaceType(color, space);
    if (!values) return {1, 1, 1, 1};
    const auto [first, second, third, alpha] = *values;
    const double opacity = std::min(alpha, 100.0) / 100;
    if (space == Space::HSV) return {first / 360, second / 100, third / 100, opacity};
    return {first / 255, second / 255, third / 255, opacity};
}

Components ToHsv(const Components& rgb) {
    return GetColorComponents(Mirel::CreateRGBColor(rgb[0] * 255, rgb[1] * 255, rgb[2] * 255, rgb[3] * 100),
                              Space::HSV);
}

bool IsGrayColor(const Components& rgb) {
    return std::abs(rgb[0] - rgb[1]) < kGrayTolerance && std::abs(rgb[0] - rgb[2]) < kGrayTolerance;
}

Components Multiply(const Components& a, const Components& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

// The hue and saturation of the external colour, with both values and both alphas multiplied.
Components Tint(Components own, const Components& external) {
    if (IsGrayColor(external)) {
        if (IsGrayColor(own)) return Multiply(own, external);
        const double level = ToHsv(own)[2] * external[0];
        return {level, level, level, own[3] * external[3]};
    }
    if (IsGrayColor(own)) own = {std::max(own[0], kGrayTolerance), 0, 0, own[3]};
    const auto [ownHue, ownSaturation, ownValue, ownAlpha] = ToHsv(own);
    const auto [hue, saturation, value, alpha] = ToHsv(external);
    return GetColorComponents(
        Mirel::CreateHSVColor(hue * 360, saturation * 100, value * ownValue * 100, alpha * ownAlpha * 100),
        Space::RGB);
}

Components Mix(ICIMColor* ownColor, ICIMColor* externalColor, ColorMixMode mode) {
    const Components own = GetColorComponents(ownColor, Space::RGB);
    if (!externalColor || mode == ColorMixMode::Ignore) return own;
    const Components external = GetColorComponents(externalColor, Space::RGB);
    return mode == ColorMixMode::Multiply ? Multiply(own, external) : Tint(own, external);
}

}  // namespace

int32_t AddMixedMaterial(IMultiPatchMaterialList* list, ICIMColor* externalColor, ICIMColor* ownColor,
                         TextView texturePath, ColorMixMode mixMode) {
    Components mixed = Mix(ownColor, externalColor, mixMode);
    for (double& component : mixed) component = std::clamp(component, 0.0, 1.0);
    const auto [red, green, blue, alpha] = mixed;

    // A texture brings its own transparency.
    const double transparency = texturePath.empty() ? 1 - alpha : 0;
    const int32_t count = list->Count();
    for (int32_t i = 0; i < count; ++i) {
        const auto known = list->Item(i);
        if (IsNearlyEqual(known->Red(), red) && IsNearlyEqual(known->Green(), green) &&
            IsNearlyEqual(known->Blue(), blue) && IsNearlyEqual(known->Transparency(), transparency) &&
            EqualsNoCase(known->TexturePath(), texturePath))
            return i;
    }

    const auto material = Create<MultiPatchMaterial>();
    if (!material) return -1;
    material->SetRed(red);
    material->SetGreen(green);
    material->SetBlue(blue);
    material->SetTransparency(transparency);
    if (!texturePath.empty()) material->SetTexturePath(texturePath);
    return SUCCEEDED(list->Add(material)) ? count : -1;
}

}  // namespace mapweave
