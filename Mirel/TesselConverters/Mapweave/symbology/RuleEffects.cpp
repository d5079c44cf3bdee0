#include "symbology/RuleEffects.h"

#include <algorithm>
#include <cmath>

#include "com/Persistence.h"
#include "model/core/basics.h"
#include "model/older/representations.h"
#include "platform/mapping/MappingErrors.h"
#include "strings/representations.h"
#include "symbology/RuleValues.h"

namespace mapweave {
namespace {

using namespace MappingErrorUtil;

// Each Fill copies the attributes of one kind of effect. Only dashes can fail.

HRESULT Fill(ICIMGeometricEffectAddControlPoints& effect, MappedAttributes& source) {
    effect.SetAngleTolerance(
        source.Map(0, Mirel::GeometricEffectAddControlPoints::AngleTolerance).NotNegative());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectBuffer& effect, MappedAttributes& source) {
    const double size = source.Map(0, Mirel::GeometricEffectBuffer::Size).Real();
    effect.SetSize(source.ForPolygons() ? size : std::abs(size));
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectDashes& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectDashes;
    Ref<IDoubleArray> dashes;
    RETURN_IF_FAILED(ToDashTemplate(source.Map(0, Kind::DashTemplate).Value(), dashes));
    const int32_t ending = ToLineDashEnding(source.Map(1, Kind::LineDashEnding).Integer());
    effect.SetDashTemplate(dashes);
    effect.SetLineDashEnding(ending);
    effect.SetCustomEndingOffset(source.Map(3, Kind::CustomEndingOffset).Real());
    effect.SetOffsetAlongLine(-source.Map(2, Kind::OffsetAlongLine).Real());
    effect.SetSecondEnding(ending == 3 ? 1 : ending == 4 ? 2 : ending);
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectDonut& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectDonut;
    effect.SetWidth(source.Map(0, Kind::Width).NotNegative());
    effect.SetOption(source.Map(1, Kind::Option).Flag() == VARIANT_TRUE ? 1 : 0);
    const int32_t method = source.Map(2, Kind::Method).Integer();
    effect.SetMethod(method == 3 ? 4 : method);
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectOffset& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectOffset;
    effect.SetOffset(source.Map(0, Kind::Offset).Real());
    effect.SetMethod(CIMOffsetMethod(source.Map(1, Kind::Method).Integer()));
    effect.SetOption(source.Map(3, Kind::Option).Integer());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectWave& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectWave;
    constexpr int32_t kRandomWaveform = 3;
    effect.SetPeriod(std::abs(source.Map(0, Kind::Period).Real()));
    effect.SetAmplitude(std::abs(source.Map(1, Kind::Amplitude).Real()));
    effect.SetWaveform(source.Map(2, Kind::Waveform).Integer());
    const int64_t seed = source.Map(3, Kind::Seed).Integer();
    effect.SetSeed(effect.Waveform() == kRandomWaveform ? std::abs(seed) & INT32_MAX : seed);
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectRegularPolygon& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectRegularPolygon;
    effect.SetAngle(source.Map(2, Kind::Angle).Real());
    const int32_t edges = source.Map(1, Kind::Edges).Integer();
    effect.SetEdges(edges < 3 ? 1 : edges);
    effect.SetRadius(source.Map(0, Kind::Radius).NotNegative());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectCut& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectCut;
    effect.SetBeginCut(source.Map(0, Kind::BeginCut).NotNegative());
    effect.SetEndCut(source.Map(1, Kind::EndCut).NotNegative());
    effect.SetInvert(source.Map(2, Kind::Invert).Flag());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectEnclosingPolygon& effect, MappedAttributes& source) {
    effect.SetMethod(source.Map(0, Mirel::GeometricEffectEnclosingPolygon::Method).Integer());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectMove& effect, MappedAttributes& source) {
    effect.SetXOffset(source.Map(0, Mirel::GeometricEffectMove::XOffset).Real());
    effect.SetYOffset(source.Map(1, Mirel::GeometricEffectMove::YOffset).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectReverse& effect, MappedAttributes& source) {
    effect.SetReverse(source.Map(0, Mirel::GeometricEffectReverse::Reverse).Flag());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectRotate& effect, MappedAttributes& source) {
    effect.SetAngle(source.Map(0, Mirel::GeometricEffectRotate::Angle).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectScale& effect, MappedAttributes& source) {
    effect.SetXScaleFactor(source.Map(0, Mirel::GeometricEffectScale::XScaleFactor).Real());
    effect.SetYScaleFactor(source.Map(1, Mirel::GeometricEffectScale::YScaleFactor).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectTaperedPolygon& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectTaperedPolygon;
    effect.SetFromWidth(source.Map(0, Kind::FromWidth).NotNegative());
    effect.SetToWidth(source.Map(1, Kind::ToWidth).NotNegative());
    effect.SetLength(source.Map(2, Kind::Length).NotNegative());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectRadial& effect, MappedAttributes& source) {
    effect.SetAngle(source.Map(0, Mirel::GeometricEffectRadial::Angle).Real());
    effect.SetLength(source.Map(1, Mirel::GeometricEffectRadial::Length).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectArrow& effect, MappedAttributes& source) {
    effect.SetType(source.Map(0, Mirel::GeometricEffectArrow::Type).Integer());
    effect.SetWidth(source.Map(1, Mirel::GeometricEffectArrow::Width).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectJog& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectJog;
    effect.SetAngle(source.Map(1, Kind::Angle).Real());
    effect.SetLength(source.Map(0, Kind::Length).Real());
    effect.SetPosition(source.Map(2, Kind::Position).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectExtension& effect, MappedAttributes& source) {
    using Kind = Mirel::GeometricEffectExtension;
    effect.SetOrigin(source.Map(0, Kind::Origin).Integer());
    effect.SetDeflection(source.Map(1, Kind::Deflection).Real());
    effect.SetLength(source.Map(2, Kind::Length).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectOffsetTangent& effect, MappedAttributes& source) {
    effect.SetMethod(source.Map(0, Mirel::GeometricEffectOffsetTangent::Method).Integer());
    effect.SetOffset(source.Map(1, Mirel::GeometricEffectOffsetTangent::Offset).Real());
    return S_OK;
}

HRESULT Fill(ICIMGeometricEffectSuppress& effect, MappedAttributes& source) {
    effect.SetSuppress(source.Map(0, Mirel::GeometricEffectSuppress::Suppress).Flag());
    effect.SetInvert(source.Map(1, Mirel::GeometricEffectSuppress::Invert).Flag());
    return S_OK;
}

struct EffectKind {
    CLSID sourceClass;
    CLSID targetClass;
    HRESULT (*fill)(ICIMGeometricEffect* effect, MappedAttributes& source);
    TextView reportName;
};

template <class Source, class Target>
constexpr EffectKind KindOf(TextView reportName) {
    const auto fill = [](ICIMGeometricEffect* effect, MappedAttributes& source) {
        const auto own = Query<typename Target::Interface>(effect);
        return own ? Fill(*own, source) : E_NOINTERFACE;
    };
    return {Source::kClassID, Target::kClassID, fill, reportName};
}

constexpr EffectKind kEffectKinds[] = {
    KindOf<GeometricEffectAddControlPoints, CIMGeometricEffectAddControlPoints>(
        u"GeometricEffectAddControlPoints"),
    KindOf<GeometricEffectBuffer, CIMGeometricEffectBuffer>(u"GeometricEffectBuffer"),
    KindOf<GeometricEffectCut, CIMGeometricEffectCut>(u"GeometricEffectCut"),
    KindOf<GeometricEffectDashes, CIMGeometricEffectDashes>(u"GeometricEffectDash"),
    KindOf<GeometricEffectDonut, CIMGeometricEffectDonut>(u"GeometricEffectDonut"),
    KindOf<GeometricEffectEnclosingPolygon, CIMGeometricEffectEnclosingPolygon>(
        u"GeometricEffectEnclosingPolygon"),
    KindOf<GeometricEffectMove, CIMGeometricEffectMove>(u"GeometricEffectMove"),
    KindOf<GeometricEffectOffset, CIMGeometricEffectOffset>(u"GeometricEffectOffset"),
    KindOf<GeometricEffectReverse, CIMGeometricEffectReverse>(u"GeometricEffectReverse"),
    KindOf<GeometricEffectRotate, CIMGeometricEffectRotate>(u"GeometricEffectRotate"),
    KindOf<GeometricEffectScale, CIMGeometricEffectScale>(u"GeometricEffectScale"),
    KindOf<GeometricEffectTaperedPolygon, CIMGeometricEffectTaperedPolygon>(u"GeometricEffectTaperedPolygon"),
    KindOf<GeometricEffectWave, CIMGeometricEffectWave>(u"GeometricEffectWave"),
    KindOf<GeometricEffectRadial, CIMGeometricEffectRadial>(u"GeometricEffectRadial"),
    KindOf<GeometricEffectRegularPolygon, CIMGeometricEffectRegularPolygon>(u"GeometricEffectRegularPolygon"),
    KindOf<GeometricEffectArrow, CIMGeometricEffectArrow>(u"GeometricEffectArrow"),
    KindOf<GeometricEffectJog, CIMGeometricEffectJog>(u"GeometricEffectJog"),
    KindOf<GeometricEffectExtension, CIMGeometricEffectExtension>(u"GeometricEffectExtension"),
    KindOf<GeometricEffectOffsetTangent, CIMGeometricEffectOffsetTangent>(u"GeometricEffectOffsetTangent"),
    KindOf<GeometricEffectSuppress, CIMGeometricEffectSuppress>(u"GeometricEffectSuppress"),
};

// Null when the effect is to be left out. `unsupported` collects those whose CIM class cannot be created.
Ref<ICIMGeometricEffect> ConvertEffect(IUnknown* effect, const RuleWalk& walk,
                                       std::vector<String>& unsupported) {
    if (!effect) return nullptr;
    if (!Answers<IPersistStream>(effect)) {
        SetErrorMsg(kConversionError, LoadText(strings::RuleObjectWithoutClass));
        return nullptr;
    }
    if (!Answers<IGraphicAttributes>(effect)) return nullptr;

    const auto kind = std::ranges::find(kEffectKinds, ClassIDOf(effect), &EffectKind::sourceClass);
    if (kind == std::end(kEffectKinds)) {
        SetErrorMsg(kConversionNote, LoadText(strings::RuleCustomEffect));
        return nullptr;
    }
    const auto result = Create<ICIMGeometricEffect>(kind->targetClass);
    if (!result) {
        unsupported.push_back(String(kind->reportName) + u' ');
        return nullptr;
    }

    MappedAttributes source(walk, effect);
    if (FAILED(kind->fill(result, source))) return nullptr;
    source.Register(result);
    return result;
}

}  // namespace

HRESULT ConvertEffectList(IUnknown* owner, const RuleWalk& walk, ICIMGeometricEffectArray* target) {
    const auto effects = Query<IGeometricEffects>(owner);
    if (!effects) return S_FALSE;
    if (!target) return E_POINTER;

    std::vector<String> unsupported;
    for (const auto& effect : effects->Effects())
        if (const auto converted = ConvertEffect(effect, walk, unsupported)) target->Add(converted);
    if (unsupported.empty()) return S_OK;

    const bool global = IsSameObject(owner, walk.rule);
    const String label = LoadText(global ? strings::RuleGlobalEffectsLabel : strings::RuleLocalEffectsLabel);
    SetErrorMsg(kConversionNote,
                label + Join(unsupported, u",") + LoadText(strings::RuleUnconvertedEffectsNote));
    return S_OK;
}

}  // namespace mapweave
