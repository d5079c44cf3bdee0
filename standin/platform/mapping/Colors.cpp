/*
 * Makes the host's colour objects and reads them back as plain numbers. The colour makers go
 * through MakeColor, which creates the object, sets the alpha and runs a lambda for the
 * components. GetRGBValues goes the other way, asking the object for one colour interface after
 * another and leaving the arithmetic to ColorModels. ConvertCIMColor2ColorSpaceType builds on it,
 * so a colour of any model passes through RGB first.
 */
#include "platform/mapping/Colors.h"

namespace Mirel {
namespace {

// `fill` runs only once the object exists, so the lambdas can take it by reference and need no
// null check.
template <class Class, class Fill>
Ref<ICIMColor> MakeColor(double alpha, Fill fill) {
    const auto color = Create<Class>();
    if (!color) return nullptr;
    color->SetAlpha(alpha);
    fill(*color);
    return color;
}

// Serves spot colours too, as ICIMSpotColor converts to ICIMCMYKColor.
void SetInks(ICIMCMYKColor& color, const colors::Cmyk& inks) {
    color.SetCyan(inks.cyan);
    color.SetMagenta(inks.magenta);
    color.SetYellow(inks.yellow);
    color.SetBlack(inks.black);
}

}  // namespace

Ref<ICIMColor> CreateRGBColor(double red, double green, double blue, double alpha) {
    return MakeColor<CIMRGBColor>(alpha, [&](ICIMRGBColor& color) {
        color.SetRed(red);
        color.SetGreen(green);
        color.SetBlue(blue);
    });
}

Ref<ICIMColor> CreateCMYKColor(double cyan, double magenta, double yellow, double black, double alpha) {
    return MakeColor<CIMCMYKColor>(alpha, [&](ICIMCMYKColor& color) {
        SetInks(color, {cyan, magenta, yellow, black});
    });
}

Ref<ICIMColor> CreateSpotColor(TextView name, double cyan, double magenta, double yellow, double black,
                               double alpha, double tint) {
    return MakeColor<CIMSpotColor>(alpha, [&](ICIMSpotColor& color) {
        SetInks(color, {cyan, magenta, yellow, black});
        color.SetName(name);
        color.SetTint(tint);
    });
}

Ref<ICIMColor> CreateGrayColor(double level, double alpha) {
    return MakeColor<CIMGrayColor>(alpha, [&](ICIMGrayColor& color) { color.SetLevel(level); });
}

// The components are stored as given. GetRGBValues later reads them as degrees and per cent.
Ref<ICIMColor> CreateHSVColor(double hue, double saturation, double value, double alpha) {
    return MakeColor<CIMHSVColor>(alpha, [&](ICIMHSVColor& color) {
        color.SetHue(hue);
        color.SetSaturation(saturation);
        color.SetValue(value);
    });
}

Ref<ICIMColor> CreateHSLColor(double hue, double saturation, double lightness, double alpha) {
    return MakeColor<CIMHSLColor>(alpha, [&](ICIMHSLColor& color) {
        color.SetHue(hue);
        color.SetSaturation(saturation);
        color.SetLightness(lightness);
    });
}

Ref<ICIMColor> CreateLABColor(double l, double a, double b, double alpha) {
    return MakeColor<CIMLABColor>(alpha, [&](ICIMLABColor& color) {
        color.SetL(l);
        color.SetA(a);
        color.SetB(b);
    });
}

Ref<ICIMColor> CreatePredefinedColor(TextView name) {
    // Case is ignored, so "white" works as well.
    if (EqualsNoCase(name, u"White")) return CreateRGBColor(255, 255, 255, 100);
    return EqualsNoCase(name, u"Black") ? CreateRGBColor(0, 0, 0, 100) : nullptr;
}

Ref<ICIMColorSpace> CreateColorSpace(TextView url) {
    const auto space = Create<CIMColorSpace>();
    if (space) space->SetURL(url);
    return space;
}

colors::Rgb GetRGBValues(ICIMColor* color) {
    using namespace colors;
    // The first interface that answers decides the conversion.
    if (const auto c = Query<ICIMRGBColor>(color)) return {c->Red(), c->Green(), c->Blue()};
    if (const auto c = Query<ICIMCMYKColor>(color))
        return ToRgb(Cmyk{c->Cyan(), c->Magenta(), c->Yellow(), c->Black()});
    // The level stands for all three channels unscaled, so it runs from 0 to 255 as they do.
    if (const auto c = Query<ICIMGrayColor>(color)) return {c->Level(), c->Level(), c->Level()};
    if (const auto c = Query<ICIMHSVColor>(color)) return ToRgb(Hsv{c->Hue(), c->Saturation(), c->Value()});
    if (const auto c = Query<ICIMHSLColor>(color))
        return ToRgb(Hsl{c->Hue(), c->Saturation(), c->Lightness()});
    if (const auto c = Query<ICIMLABColor>(color)) return ToRgb(Lab{c->L(), c->A(), c->B()});
    // All zeros, which is black; an object that answers to none of these interfaces ends here too.
    return {};
}

std::optional<std::array<double, 4>> ConvertCIMColor2ColorSpaceType(ICIMColor* color,
                                                                    olvanPraxColorSpaceType space) {
    // Tested here because GetRGBValues would turn a null colour into black, and because the alpha
    // is read from the object below.
    if (!color) return std::nullopt;
    const colors::Rgb rgb = GetRGBValues(color);
    if (space == olvanPraxColorSpaceType::RGB)
        return std::array{rgb.red, rgb.green, rgb.blue, color->Alpha()};
    // Any space other than RGB is treated as HSV. Pure red gives 0, 100, 100 and then its alpha,
    // unchanged.
    const colors::Hsv hsv = colors::ToHsv(rgb);
    return std::array{hsv.hue, hsv.saturation, hsv.value, color->Alpha()};
}

}  // namespace Mirel
