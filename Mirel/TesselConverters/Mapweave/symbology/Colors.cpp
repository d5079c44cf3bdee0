/*
 * Builds CIM colours from source colours, along with the pieces of a text that describes them.
 * BuildColor tries the colour models in a fixed order and keeps the pattern and values in
 * m_colorText, which Write formats later. BuildLabColor goes straight to the CIELab values and
 * doesn't touch that text. Both take their opacity from Alpha, which also decides whether the text
 * shows it.
 */
#include "model/older/colors.h"

#include <vector>

#include "com/Format.h"
#include "platform/mapping/Colors.h"
#include "strings/colors.h"
#include "symbology/ColorConverter.h"

namespace mapweave {
namespace {

using ColorText = ColorConverter::ColorText;

constexpr uint8_t kOpaque = 255;
constexpr uint16_t kFullTint = 100;

class Alpha {
public:
    // A null colour counts as fully transparent, whatever its own transparency byte says.
    explicit Alpha(IColor* color) : m_byte(color->NullColor() ? 0 : color->Transparency()) {}

    // From 0 to 100, in single precision.
    float Value() const { return static_cast<float>(m_byte / 255.0 * 100.0); }

    // The pattern `translucent` has the alpha after the components.
    template <class... Components>
    ColorText Text(TextView opaque, TextView translucent, Components... components) const {
        // The number of components must match the placeholders of the opaque pattern; the
        // translucent one needs one more, for the alpha.
        if (IsOpaque()) return {opaque, {}, {components...}, sizeof...(components)};
        return {translucent, {}, {components..., Whole()}, sizeof...(components) + 1};
    }

    bool IsOpaque() const { return m_byte == kOpaque; }
    // Cuts off the fraction: byte 128 is 50.2 and prints as 50, and byte 254 prints as 99, so 100
    // never appears for a colour that isn't opaque.
    int32_t Whole() const { return static_cast<int32_t>(Value()); }

private:
    uint8_t m_byte;
};

struct BuiltColor {
    Ref<ICIMColor> color;
    ColorText text;
};

BuiltColor FromCmyk(ICMYKColor* color, Alpha alpha) {
    const int32_t c = color->Cyan(), m = color->Magenta(), y = color->Yellow(), k = color->Black();
    const auto spot = Query<ISpotColor>(color);
    // A spot colour needs the flag, a name and a tint from 0 to 100; otherwise it becomes plain
    // CMYK. The cast turns a tint of -1 into 65535, so one comparison rejects both ends.
    if (!spot || !spot->IsSpot() || spot->SpotName().empty() ||
        static_cast<uint16_t>(spot->Tint()) > kFullTint) {
        return {Mirel::CreateCMYKColor(c, m, y, k, alpha.Value()),
                alpha.Text(u"CMYK(%d, %d, %d, %d)", u"CMYKA(%d, %d, %d, %d, %d)", c, m, y, k)};
    }

    const String name = spot->SpotName();
    const int16_t tint = spot->Tint();
    // Alpha::Text can't serve here, since it takes no name and puts the alpha last, while SpotA
    // has the tint after the alpha.
    BuiltColor built{
        Mirel::CreateSpotColor(name, c, m, y, k, alpha.Value(), tint),
        alpha.IsOpaque()
            ? ColorText{u"Spot(%s, %d, %d, %d, %d, %d)", name, {c, m, y, k, tint}, 5}
            : ColorText{u"SpotA(%s, %d, %d, %d, %d, %d, %d)", name, {c, m, y, k, alpha.Whole(), tint}, 6}};
    return built;
}

BuiltColor FromGray(IGrayColor* color, Alpha alpha) {
    return {Mirel::CreateGrayColor(color->Level(), alpha.Value()),
            alpha.Text(u"Grayscale(%d)", u"GrayscaleA(%d, %d)", color->Level())};
}

BuiltColor FromHsv(IHSVColor* color, Alpha alpha) {
    const int32_t h = color->Hue(), s = color->Saturation(), v = color->Value();
    return {Mirel::CreateHSVColor(h, s, v, alpha.Value()),
            alpha.Text(u"HSV(%d, %d, %d)", u"HSVA(%d, %d, %d, %d)", h, s, v)};
}

BuiltColor FromHls(IHLSColor* color, Alpha alpha) {
    // The HLS source is built and written in HSL order, with saturation before lightness.
    const int32_t h = color->Hue(), s = color->Saturation(), l = color->Lightness();
    return {Mirel::CreateHSLColor(h, s, l, alpha.Value()),
            alpha.Text(u"HSL(%d, %d, %d)", u"HSLA(%d, %d, %d, %d)", h, s, l)};
}

BuiltColor FromRgb(IColor* color, Alpha alpha) {
    const auto [r, g, b] = colors::Unpack(color->RGB());
    return {Mirel::CreateRGBColor(r, g, b, alpha.Value()),
            alpha.Text(u"RGB(%d, %d, %d)", u"RGBA(%d, %d, %d, %d)", int32_t(r), int32_t(g), int32_t(b))};
}

}  // namespace

Ref<ICIMColor> ColorConverter::BuildColor(IColor* color) {
    if (!color) return nullptr;

    BuiltColor built;
    // Does nothing once a colour has been built. A build that gives null lets the next model try,
    // and m_errorText then names the last model tried.
    const auto attempt = [&]<class Model>(BuiltColor (*build)(Model*, Alpha), StringID kind) {
        const auto model = Query<Model>(color);
        if (built.color || !model) return;
        built = build(model, Alpha(color));
        m_errorText = LoadText(kind);
    };
    attempt(FromCmyk, strings::CmykColor);
    attempt(FromGray, strings::GrayColor);
    attempt(FromHsv, strings::HsvColor);
    attempt(FromHls, strings::HlsColor);
    // Has to stay last: the source is an IColor itself, so this catches colours that no earlier
    // model took.
    attempt(FromRgb, strings::RgbColor);

    // A null colour still yields a colour object, with zero alpha; only its text is replaced.
    m_colorText = color->NullColor() ? ColorText{u"NullColor"} : std::move(built.text);
    return built.color;
}

String ColorConverter::ColorText::Write() const {
    std::vector<FormatArgument> arguments;
    // The name goes first because the spot patterns begin with %s. FromCmyk admits no empty spot
    // name, so the arguments can't shift.
    if (!name.empty()) arguments.emplace_back(name);
    for (size_t i = 0; i < count; ++i) arguments.emplace_back(values[i]);
    return FormatList(pattern, arguments);
}

Ref<ICIMColor> ColorConverter::BuildLabColor(IColor* color) {
    if (!color) return nullptr;
    double l = 0, a = 0, b = 0;
    color->GetCIELab(&l, &a, &b);
    return Mirel::CreateLABColor(l, a, b, Alpha(color).Value());
}

}  // namespace mapweave
