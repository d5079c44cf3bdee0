/*
 * Builds the CIM counterpart of random, algorithmic, preset and multipart ramps. BuildRamp picks
 * the builder by interface, and the multipart builder calls it again for each part, so a depth
 * limit guards the recursion. End and preset colours come from BuildColor or BuildLabColor, and a
 * part or preset colour that can't be built is left out without failing its ramp.
 */
#include "symbology/ColorRamps.h"

#include "model/core/basics.h"
#include "platform/mapping/Colors.h"
#include "strings/colors.h"
#include "symbology/ColorConverter.h"

namespace mapweave {
namespace {

// The most that a CIM multipart ramp takes; later parts are dropped.
constexpr int32_t kMostRampParts = 20;

Ref<ICIMColorRamp> BuildRandomRamp(IRandomColorRamp* ramp) {
    const auto result = Create<CIMRandomColorRamp>();
    if (!result) return nullptr;
    result->SetColorSpace(Mirel::CreateColorSpace(Mirel::c_DefaultRGBColorURL));
    result->SetC1(ramp->R5());
    result->SetC2(ramp->R6());
    result->SetC3(ramp->R3());
    result->SetC4(ramp->R4());
    result->SetC5(ramp->R1());
    result->SetC6(ramp->R2());
    result->SetC7(100);
    result->SetC8(100);
    // A stored seed counts only when it is in use: seed 42 with UseSeed off goes over as 0.
    result->SetSeed(ramp->UseSeed() ? ramp->Seed() : 0);
    return result;
}

}  // namespace

Ref<ICIMContinuousColorRamp> CreateContinuousRamp(RampAlgorithm algorithm) {
    const auto ramp =
        algorithm == RampAlgorithm::Linear ? Create<CIMLinearColorRamp>() : Create<CIMPolarColorRamp>();
    if (!ramp) return nullptr;
    // Class and colour space are chosen separately: Linear is a linear ramp in CIELab, PolarLab a
    // polar ramp in CIELab, and Polar a polar ramp in RGB.
    const bool rgb = algorithm == RampAlgorithm::Polar;
    ramp->SetColorSpace(
        Mirel::CreateColorSpace(rgb ? Mirel::c_DefaultRGBColorURL : Mirel::c_DefaultCIELabColorURL));
    if (const auto options = Query<ICIMContinuousColorRampOptions>(ramp)) {
        options->SetOptionA(rgb ? 4 : 8);
        options->SetOptionB(0);
    }
    return ramp;
}

Ref<ICIMColorRamp> ColorConverter::BuildRamp(IColorRamp* ramp) {
    // Counts one level for each BuildRamp call in progress. A ramp nested too deeply gives null,
    // and the multipart builder then drops that part.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) {
        ReportTooDeep(ramp);
        return nullptr;
    }
    Ref<ICIMColorRamp> result;
    if (const auto algorithmic = Query<IAlgorithmicColorRamp>(ramp)) {
        result = BuildAlgorithmicRamp(algorithmic);
        // Set after the build because BuildColor writes its own text to m_errorText while the
        // ramp's end colours are converted.
        m_errorText = LoadText(strings::AlgorithmicColorRamp);
    }
    // A null result doesn't end the search: a ramp that answers several interfaces gets a try with
    // each until one yields a result.
    if (const auto random = Query<IRandomColorRamp>(ramp); random && !result) {
        result = BuildRandomRamp(random);
        m_errorText = LoadText(strings::RandomColorRamp);
    }
    if (const auto preset = Query<IPresetColorRamp>(ramp); preset && !result) {
        result = BuildPresetRamp(preset);
        m_errorText = LoadText(strings::PresetColorRamp);
    }
    if (const auto multipart = Query<IMultipartColorRamp>(ramp); multipart && !result) {
        result = BuildMultipartRamp(multipart);
        m_errorText = LoadText(strings::MultipartColorRamp);
    }
    return result;
}

Ref<ICIMColorRamp> ColorConverter::BuildAlgorithmicRamp(IAlgorithmicColorRamp* ramp) {
    const RampAlgorithm algorithm = ramp->Algorithm();
    const auto result = CreateContinuousRamp(algorithm);
    if (!result) return nullptr;
    // Must agree with CreateContinuousRamp: ramps in CIELab get CIELab ends, while Polar keeps
    // each end in its own colour model. An algorithm outside these three leaves both ends unset.
    if (algorithm == RampAlgorithm::Polar) {
        result->SetFromColor(BuildColor(ramp->FromColor()));
        result->SetToColor(BuildColor(ramp->ToColor()));
    } else if (algorithm == RampAlgorithm::Linear || algorithm == RampAlgorithm::PolarLab) {
        result->SetFromColor(BuildLabColor(ramp->FromColor()));
        result->SetToColor(BuildLabColor(ramp->ToColor()));
    }
    return result;
}

Ref<ICIMColorRamp> ColorConverter::BuildPresetRamp(IPresetColorRamp* ramp) {
    const auto result = Create<CIMPresetColorRamp>();
    if (!result) return nullptr;
    result->SetColorSpace(Mirel::CreateColorSpace(Mirel::c_DefaultRGBColorURL));
    for (const auto& color : ramp->Colors()) {
        // Null colours are skipped, so five colours with one null give a ramp of four.
        if (!color || color->NullColor()) continue;
        if (const auto converted = BuildColor(color)) result->Colors()->Add(converted);
    }
    return result;
}

Ref<ICIMColorRamp> ColorConverter::BuildMultipartRamp(IMultipartColorRamp* ramp) {
    const auto result = Create<CIMMultipartColorRamp>();
    const auto proportions = Create<DoubleArray>();
    if (!result || !proportions) return nullptr;
    const auto shares = Query<IMultipartColorRampProportions>(ramp);
    // Without proportions the ramp is returned empty, which still counts as a success.
    if (!shares) return result;

    const auto append = [&](IColorRamp* part, double proportion) {
        // Ramps and proportions are added in pairs, so this count is also the number of ramps and
        // the two lists match by index. Once the limit is reached, parts aren't even converted.
        const auto converted = proportions->Count() < kMostRampParts ? BuildRamp(part) : nullptr;
        if (!converted) return;
        result->Ramps()->Add(converted);
        proportions->Add(proportion);
    };
    // One level of nesting is flattened, the inner parts sharing the proportion of the outer one.
    for (int32_t i = 0; i < ramp->RampCount(); ++i) {
        if (const auto nested = Query<IMultipartColorRamp>(ramp->Ramp(i))) {
            // An outer part of 0.6 with three inner parts gives each 0.2. An inner part that is
            // itself multipart goes through BuildRamp and stays nested. If an inner part is
            // dropped, its 0.2 is lost and the others keep theirs.
            for (const auto& part : nested->Ramps())
                append(part, shares->Proportion(i) / nested->RampCount());
        } else {
            append(ramp->Ramp(i), shares->Proportion(i));
        }
    }
    result->SetProportions(proportions);
    return result;
}

}  // namespace mapweave
