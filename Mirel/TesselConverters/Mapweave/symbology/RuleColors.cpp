/*
 * Converts single colours and the two ends of colour ramps to the CIM model. Ends that are CIM
 * colours already are kept, and older ones are converted: through HSV for a polar ramp, through
 * CIE Lab for the linear and Lab ones. On the HSV path an end without saturation first takes the
 * hue of the other end, so that the ramp does not run through unrelated hues. All conversions
 * share one converter object, which is created when first needed.
 */
#include "com/Numbers.h"
#include "model/library/converters.h"
#include "model/library/symbology.h"
#include "model/older/colors.h"
#include "platform/mapping/Colors.h"
#include "symbology/ColorRamps.h"
#include "symbology/RepresentationRuleConverter.h"

namespace mapweave {
namespace {

// Always a copy, because its hue may have to change.
Ref<IHSVColor> CopyAsHsv(IColor* color) {
    // Cloning keeps the exact hue and saturation of an HSV colour. Other models go through RGB,
    // which carries neither transparency nor the null state, so these two are copied separately.
    if (ClassIDOf(color) == CLSID_HsvColor) return Query<IHSVColor>(CloneOf(color));
    const auto copy = color ? Create<HsvColor>() : nullptr;
    if (!copy) return nullptr;
    copy->SetRGB(color->RGB());
    copy->SetTransparency(color->Transparency());
    copy->SetNullColor(color->NullColor());
    return copy;
}

}  // namespace

// If the object cannot be created this gives null, and the next call tries again.
IObjectConverter* RepresentationRuleConverter::ColorConverter() {
    if (!m_colorConverter) m_colorConverter = Create<IObjectConverter>(CLSID_ColorConverter);
    return m_colorConverter;
}

HRESULT RepresentationRuleConverter::ConvertColor(IUnknown* color, ICIMColor** result) {
    if (!result) return E_POINTER;
    // This call also fills m_colorConverter, which is used directly below.
    if (!ColorConverter()) return E_UNEXPECTED;
    Ref<IUnknown> converted;
    RETURN_IF_FAILED(
        m_colorConverter->Convert(nullptr, color, nullptr, u"", kCurrentDocumentVersion, converted.Put()));
    return HandOut(Query<ICIMColor>(converted), result);
}

HRESULT RepresentationRuleConverter::ConvertColorToLab(IColor* color, ICIMColor** result) {
    const auto converter = Query<IColorConverterImpl>(ColorConverter());
    return converter ? converter->ConvertToCIELabColor(color, result) : E_UNEXPECTED;
}

// Gives a colour without saturation the hue of the other one, then converts the older colour. With
// a grey `other` and a `color` of hue 240, `*adjusted` becomes a copy of `other` with hue 240. In
// every other case `*adjusted` is not written, so the caller must set it to null beforehand to
// tell the cases apart.
HRESULT RepresentationRuleConverter::MatchHuesCIMFirst(ICIMColor* other, IColor* color, ICIMColor** adjusted,
                                                       ICIMColor** converted) {
    if (!other || !color) return E_INVALIDARG;
    if (!adjusted || !converted) return E_POINTER;
    return Guarded([&] {
        const auto own = CopyAsHsv(color);
        const auto theirs = Query<ICIMHSVColor>(other);
        if (!own || !theirs) return E_INVALIDARG;

        if (theirs->Saturation() == 0 && own->Saturation() != 0) {
            // `other` belongs to the caller, so the new hue goes into a copy.
            const auto copy = CloneOf(theirs);
            if (!copy) return E_FAIL;
            copy->SetHue(own->Hue());
            HandOut(copy, adjusted);
        } else if (own->Saturation() == 0 && theirs->Saturation() != 0) {
            // The fraction of the CIM hue is dropped, so 210.7 becomes 210.
            own->SetHue(Truncate(theirs->Hue()));
        }
        return ConvertColor(own, converted);
    });
}

// Swaps the arguments and the results alike, so the rule for hues exists only once.
HRESULT RepresentationRuleConverter::MatchHuesColorFirst(IColor* color, ICIMColor* other,
                                                         ICIMColor** converted, ICIMColor** adjusted) {
    return MatchHuesCIMFirst(other, color, adjusted, converted);
}

HRESULT RepresentationRuleConverter::ConvertColorRamp(int32_t algorithm, IUnknown* from, IUnknown* to,
                                                      ICIMContinuousColorRamp** result) {
    if (!result) return E_POINTER;
    return Guarded([&] {
        Ref<ICIMContinuousColorRamp> ramp;
        RETURN_IF_FAILED(CreateColorRamp(RampAlgorithm(algorithm), from, to, ramp));
        return HandOut(ramp, result);
    });
}

// Both ends are converted before the ramp is made, so `ramp` stays untouched when an end or the
// algorithm is refused.
HRESULT RepresentationRuleConverter::CreateColorRamp(RampAlgorithm algorithm, IUnknown* from, IUnknown* to,
                                                     Ref<ICIMContinuousColorRamp>& ramp) {
    RampEnds ends;
    if (algorithm == RampAlgorithm::Polar) {
        RETURN_IF_FAILED(ConvertHSVRampEnds(from, to, ends));
    } else if (algorithm == RampAlgorithm::Linear || algorithm == RampAlgorithm::PolarLab) {
        RETURN_IF_FAILED(ConvertLabRampEnd(from, ends.from));
        RETURN_IF_FAILED(ConvertLabRampEnd(to, ends.to));
    } else {
        return E_FAIL;
    }

    ramp = CreateContinuousRamp(algorithm);
    if (!ramp) return E_FAIL;
    ramp->SetFromColor(ends.from);
    ramp->SetToColor(ends.to);
    return S_OK;
}

// A CIM colour is taken over in whatever colour model it has; only an older colour is converted to
// Lab.
HRESULT RepresentationRuleConverter::ConvertLabRampEnd(IUnknown* end, Ref<ICIMColor>& result) {
    result = Query<ICIMColor>(end);
    return result ? S_OK : ConvertColorToLab(Query<IColor>(end), result.Put());
}

// Two CIM ends are kept without matching their hues, and two older ends are matched before
// conversion. A mixed pair goes through MatchHuesCIMFirst, whichever end is the older one.
HRESULT RepresentationRuleConverter::ConvertHSVRampEnds(IUnknown* from, IUnknown* to, RampEnds& ends) {
    ends = {Query<ICIMColor>(from), Query<ICIMColor>(to)};
    if (ends.from && ends.to) return S_OK;
    if (!ends.from && !ends.to) return ConvertHSVRampColors(Query<IColor>(from), Query<IColor>(to), ends);

    const auto older = Query<IColor>(ends.from ? to : from);
    // These are references into `ends`, so writing to them fills the ramp's ends in place. If
    // `from` is the CIM colour, `given` is ends.from and `missing` is ends.to.
    Ref<ICIMColor>& given = ends.from ? ends.from : ends.to;
    Ref<ICIMColor>& missing = ends.from ? ends.to : ends.from;
    Ref<ICIMColor> adjusted;
    RETURN_IF_FAILED(MatchHuesCIMFirst(given, older, adjusted.Put(), missing.Put()));
    // Set only when the given end was grey and took over a hue.
    if (adjusted) given = adjusted;
    return S_OK;
}

HRESULT RepresentationRuleConverter::ConvertHSVRampColors(IColor* from, IColor* to, RampEnds& ends) {
    const auto first = CopyAsHsv(from);
    const auto last = CopyAsHsv(to);
    if (!first || !last) return E_INVALIDARG;
    // At most one of these two lines acts, since neither changes a saturation. With saturations 0
    // and 80 and a last hue of 120, the first colour gets hue 120; two greys keep their own hues.
    if (first->Saturation() == 0 && last->Saturation() != 0) first->SetHue(last->Hue());
    if (last->Saturation() == 0 && first->Saturation() != 0) last->SetHue(first->Hue());
    RETURN_IF_FAILED(ConvertColor(first, ends.from.Put()));
    return ConvertColor(last, ends.to.Put());
}

}  // namespace mapweave
