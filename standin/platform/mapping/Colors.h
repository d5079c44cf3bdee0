#pragma once

#include <array>

#include "model/cim/colors.h"
#include "platform/mapping/ColorModels.h"

enum class olvanPraxColorSpaceType { RGB = 1, HSV = 3 };

// CIM colours. Alpha runs from 0 to 100; each maker gives null when the object cannot be created.
namespace Mirel {

inline constexpr TextView c_DefaultRGBColorURL = u"Default RGB";
inline constexpr TextView c_DefaultCIELabColorURL = u"Default CIELab";

Ref<ICIMColor> CreateRGBColor(double red, double green, double blue, double alpha);
Ref<ICIMColor> CreateCMYKColor(double cyan, double magenta, double yellow, double black, double alpha);
Ref<ICIMColor> CreateSpotColor(TextView name, double cyan, double magenta, double yellow, double black,
                               double alpha, double tint);
Ref<ICIMColor> CreateGrayColor(double level, double alpha);
Ref<ICIMColor> CreateHSVColor(double hue, double saturation, double value, double alpha);
Ref<ICIMColor> CreateHSLColor(double hue, double saturation, double lightness, double alpha);
Ref<ICIMColor> CreateLABColor(double l, double a, double b, double alpha);

// "White" or "Black", opaque; null for any other name.
Ref<ICIMColor> CreatePredefinedColor(TextView name);

Ref<ICIMColorSpace> CreateColorSpace(TextView url);

// Whatever the colour's model; black for no colour.
colors::Rgb GetRGBValues(ICIMColor* color);

// The three components in that space, then the alpha; nothing for no colour.
std::optional<std::array<double, 4>> ConvertCIMColor2ColorSpaceType(ICIMColor* color,
                                                                    olvanPraxColorSpaceType space);

}  // namespace Mirel
