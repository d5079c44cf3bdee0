/*
 * Converts five colour models to and from one common form, Rgb. Each model has a Read and a Write
 * overload, and DerivedValues picks the pair by the interface that it gets as Model. Components
 * are stored as whole numbers, so an RGB value that is set may come back slightly different.
 */
#include <cmath>

#include "model/older/colors.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/ColorModels.h"

// A colour stores the components of its own model, and derives its RGB and CIELab values from them.
namespace host {
namespace {

using namespace colors;

// Rounds before the conversion, as truncation alone would turn 254.9 into 254 instead of 255.
int32_t Whole(double component) {
    return Truncate(std::round(component));
}

Rgb Read(IRgbColor& color) {
    return {double(color.Red()), double(color.Green()), double(color.Blue())};
}

void Write(IRgbColor& color, const Rgb& rgb) {
    color.SetRed(Whole(rgb.red));
    color.SetGreen(Whole(rgb.green));
    color.SetBlue(Whole(rgb.blue));
}

Rgb Read(ICMYKColor& color) {
    return ToRgb(
        Cmyk{double(color.Cyan()), double(color.Magenta()), double(color.Yellow()), double(color.Black())});
}

void Write(ICMYKColor& color, const Rgb& rgb) {
    const Cmyk inks = ToCmyk(rgb);
    color.SetCyan(Whole(inks.cyan));
    color.SetMagenta(Whole(inks.magenta));
    color.SetYellow(Whole(inks.yellow));
    color.SetBlack(Whole(inks.black));
}

Rgb Read(IHSVColor& color) {
    return ToRgb(Hsv{double(color.Hue()), double(color.Saturation()), double(color.Value())});
}

void Write(IHSVColor& color, const Rgb& rgb) {
    const Hsv hsv = ToHsv(rgb);
    // A hue of 359.6 rounds to 360, which is the same angle as 0 and is stored as 0.
    color.SetHue(Whole(hsv.hue) % 360);
    color.SetSaturation(Whole(hsv.saturation));
    color.SetValue(Whole(hsv.value));
}

Rgb Read(IHLSColor& color) {
    return ToRgb(Hsl{double(color.Hue()), double(color.Saturation()), double(color.Lightness())});
}

void Write(IHLSColor& color, const Rgb& rgb) {
    const Hsl hsl = ToHsl(rgb);
    color.SetHue(Whole(hsl.hue) % 360);
    color.SetSaturation(Whole(hsl.saturation));
    color.SetLightness(Whole(hsl.lightness));
}

Rgb Read(IGrayColor& color) {
    const double level = color.Level();
    return {level, level, level};
}

void Write(IGrayColor& color, const Rgb& rgb) {
    // One level is all that is kept, so the hue is lost: reading back gives three equal channels.
    color.SetLevel(Whole(ToGray(rgb)));
}

template <class Model>
class DerivedValues : public model::Stored<IColor> {
    // The components belong to another interface of the same object, which As reaches; Model must
    // therefore be one that the bound class has.
    HRESULT get_RGB(int32_t* out) override { return HandOut(Pack(Read(*As<Model>())), out); }

    HRESULT put_RGB(int32_t packed) override {
        Write(*As<Model>(), Unpack(packed));
        return S_OK;
    }

    HRESULT GetCIELab(double* l, double* a, double* b) override {
        const Lab lab = ToLab(Read(*As<Model>()));
        // Handed out one after the other, so a failure leaves the later values unwritten.
        RETURN_IF_FAILED(HandOut(lab.l, l));
        RETURN_IF_FAILED(HandOut(lab.a, a));
        return HandOut(lab.b, b);
    }
};

// All five serve the same IColor, so each binding also names the class whose components it reads.
const model::Behaviour<DerivedValues<IRgbColor>, RgbColor> kRgb;
const model::Behaviour<DerivedValues<ICMYKColor>, CmykColor> kCmyk;
const model::Behaviour<DerivedValues<IHSVColor>, HsvColor> kHsv;
const model::Behaviour<DerivedValues<IHLSColor>, HlsColor> kHls;
const model::Behaviour<DerivedValues<IGrayColor>, GrayColor> kGray;

}  // namespace
}  // namespace host
