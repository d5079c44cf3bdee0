#include <algorithm>

#include "model/older/representations.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/MappingErrors.h"
#include "strings/representations.h"
#include "symbology/PatternFills.h"
#include "symbology/RepresentationRuleConverter.h"
#include "symbology/RuleEffects.h"
#include "symbology/RulePlacements.h"
#include "symbology/RuleValues.h"

namespace mapweave {
namespace {

using namespace attribute;

enum HatchAttribute { kHatchColor, kHatchWidth, kHatchRotation, kHatchSeparation, kHatchOffset };

constexpr int32_t kNestedSubIndex = 1;  // of the line of a hatch and the ramp of a gradient
constexpr double kMiterLimit = 10;

void ReportError(StringID message) {
    MappingErrorUtil::SetErrorMsg(MappingErrorUtil::kConversionError, LoadText(message));
}

Attribute PlacementValue(IUnknown* placement, int32_t index) {
    const auto values = Query<IMarkerPlacement>(placement);
    return Attribute(values ? values->Value(index) : Variant());
}

// A marker on a point needs no placement; only its offsets are kept.
void PlaceOnPoint(IUnknown* placement, const RuleWalk& walk, TextView markerName, ICIMMarker* marker) {
    MappedAttributes source(walk, placement);
    source.Map(0, Mirel::Marker::OffsetX);
    source.Map(1, Mirel::Marker::OffsetY);
    source.RecordMappings(markerName);
    marker->SetOffsetX(PlacementValue(placement, 0).Real());
    marker->SetOffsetY(PlacementValue(placement, 1).Real());
}

double MarkerRotation(double rotation, IUnknown* placement) {
    constexpr int32_t kFlipAll = 3;
    if (ClassIDOf(placement) != CLSID_MarkerPlacementAtRatioPositions ||
        !PlacementValue(placement, kFlipAll).Flag())
        return rotation;
    const double turned = rotation + 180;
    return turned >= 360 ? turned - 360 : turned;
}

}  // namespace

void RepresentationRuleConverter::ConvertLayer(IUnknown* layer, const RuleWalk& walk,
                                               ICIMMultiLayerSymbol* symbol) {
    using Self = RepresentationRuleConverter;
    struct LayerKind {
        CLSID sourceClass;
        Ref<ICIMSymbolLayer> (Self::*convert)(IUnknown*, const RuleWalk&);
        StringID failure;
    };
    static constexpr LayerKind kKinds[] = {
        {CLSID_BasicFillSymbol, &Self::ConvertFillLayer, strings::RuleFillLayerFailed},
        {CLSID_BasicLineSymbol, &Self::ConvertLineLayer, strings::RuleLineLayerFailed},
        {CLSID_BasicMarkerSymbol, &Self::ConvertMarkerLayer, strings::RuleMarkerLayerFailed},
    };

    if (!Answers<IPersistStream>(layer)) return ReportError(strings::RuleObjectWithoutClass);
    const auto kind = std::ranges::find(kKinds, ClassIDOf(layer), &LayerKind::sourceClass);
    if (kind == std::end(kKinds)) return ReportError(strings::RuleUnsupportedLayer);

    const auto converted = (this->*kind->convert)(layer, walk);
    const auto layers = symbol->SymbolLayers();
    if (!converted || !layers) return ReportError(kind->failure);
    converted->SetEnable(true);
    layers->Add(converted);
    if (FAILED(ConvertEffectList(layer, walk, converted->Effects()))) ReportError(kind->failure);
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertFillLayer(IUnknown* layer, const RuleWalk& walk) {
    const auto fill = Query<IBasicFillSymbol>(layer);
    const auto pattern = fill ? fill->Pattern() : nullptr;
    if (!Answers<IPersistStream>(pattern) || !Answers<IGraphicAttributes>(pattern)) return nullptr;

    const CLSID kind = ClassIDOf(pattern);
    if (kind == CLSID_SolidFillPattern) return ConvertSolidPattern(pattern, walk);
    if (kind == CLSID_HatchFillPattern) return ConvertHatchPattern(pattern, walk);
    if (kind == CLSID_GradientFillPattern) return ConvertGradientPattern(pattern, walk);
    return nullptr;
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertSolidPattern(IUnknown* pattern,
                                                                      const RuleWalk& walk) {
    const auto fill = Create<CIMSolidFill>();
    if (!fill) return nullptr;
    MappedAttributes source(walk, pattern);
    Ref<ICIMColor> color;
    ConvertColor(source.Map(kFillColor, Mirel::SolidFill::Color).Object<IColor>(), color.Put());
    fill->SetColor(color);
    source.Register(fill);
    return fill;
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertHatchPattern(IUnknown* pattern,
                                                                      const RuleWalk& walk) {
    const auto hatch = CreateHatchFill();
    const auto line = Create<CIMLineSymbol>();
    if (!hatch || !line || !line->SymbolLayers()) return nullptr;

    MappedAttributes source(walk, pattern);
    hatch->SetRotation(source.Map(kHatchRotation, Mirel::HatchFill::Rotation).Real());
    hatch->SetSeparation(source.Map(kHatchSeparation, Mirel::HatchFill::Separation).Real());
    SetHatchOffset(hatch, hatch->Rotation(), source.Map(kHatchOffset, Mirel::HatchFill::OffsetX).Real());
    source.Register(hatch);

    MappedAttributes lineSource(walk, pattern, kNestedSubIndex);
    const StrokeStyle style{lineSource.Map(kHatchWidth, Mirel::Stroke::Width).Real(), CIMCapStyle::Butt,
                            CIMJoinStyle::Round,
                            lineSource.Map(kHatchColor, Mirel::SolidStroke::Color).Object<IColor>()};
    const auto stroke = CreateStrokeLayer(style, lineSource);
    if (!stroke) return nullptr;
    line->SymbolLayers()->Add(stroke);
    hatch->SetLineSymbol(line);
    return hatch;
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertGradientPattern(IUnknown* pattern,
                                                                         const RuleWalk& walk) {
    using Kind = Mirel::GradientFill;
    const auto gradient = CreateGradientFill();
    if (!gradient) return nullptr;

    MappedAttributes source(walk, pattern);
    gradient->SetGradientMethod(source.Map(kMethod, Kind::GradientMethod).Integer());
    gradient->SetInterval(source.Map(kInterval, Kind::Interval).Integer());
    gradient->SetGradientSize(source.Map(kGradientSize, Kind::GradientSize).Real());
    gradient->SetAngle(source.Map(kGradientAngle, Kind::Angle).Real());
    gradient->SetSettingA(0);
    gradient->SetSettingB(0);
    const auto algorithm = RampAlgorithm(source.Map(kAlgorithm, Kind::Algorithm).Integer());
    source.Register(gradient);

    // The ramp runs from the second colour to the first, though the mappings name them the other way round.
    MappedAttributes rampSource(walk, pattern, kNestedSubIndex);
    const auto first = rampSource.Map(kFirstColor, Mirel::ContinuousColorRamp::FromColor).Object<IColor>();
    const auto second = rampSource.Map(kSecondColor, Mirel::ContinuousColorRamp::ToColor).Object<IColor>();
    Ref<ICIMContinuousColorRamp> ramp;
    if (FAILED(CreateColorRamp(algorithm, second, first, ramp))) return nullptr;
    rampSource.Register(ramp);
    gradient->SetColorRamp(ramp);
    return gradient;
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertLineLayer(IUnknown* layer, const RuleWalk& walk) {
    const auto line = Query<IBasicLineSymbol>(layer);
    const auto stroke = line ? line->Stroke() : nullptr;
    if (!Answers<IGraphicAttributes>(stroke)) return nullptr;

    MappedAttributes source(walk, stroke);
    const StrokeStyle style{
        source.Map(kStrokeWidth, Mirel::Stroke::Width).Real(),
        ToCapStyle(source.Map(kStrokeCap, Mirel::Stroke::CapStyle).Integer()).value_or(CIMCapStyle::Round),
        ToJoinStyle(source.Map(kStrokeJoin, Mirel::Stroke::JoinStyle).Integer())
            .value_or(CIMJoinStyle::Round),
        source.Map(kStrokeColor, Mirel::SolidStroke::Color).Object<IColor>()};
    return CreateStrokeLayer(style, source);
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::CreateStrokeLayer(const StrokeStyle& style,
                                                                    const MappedAttributes& source) {
    const auto stroke = Create<CIMSolidStroke>();
    if (!stroke) return nullptr;
    // Also inside a marker drawing: a layer switched off there would leave the marker blank.
    stroke->SetEnable(true);
    stroke->SetWidth(style.width);
    stroke->SetCapStyle(style.cap);
    stroke->SetJoinStyle(style.join);
    stroke->SetMiterLimit(kMiterLimit);
    Ref<ICIMColor> color;
    ConvertColor(style.color, color.Put());
    stroke->SetColor(color ? color : Mirel::CreateRGBColor(0, 0, 0, 100));
    source.Register(stroke);
    return stroke;
}

Ref<ICIMSymbolLayer> RepresentationRuleConverter::ConvertMarkerLayer(IUnknown* layer, const RuleWalk& walk) {
    const auto basic = Query<IBasicMarkerSymbol>(layer);
    const auto placement = basic ? basic->Placement() : nullptr;
    const auto marker = Create<CIMVectorMarker>();
    if (!marker || !Answers<IPersistStream>(placement) || !Answers<IGraphicAttributes>(layer)) return nullptr;

    MappedAttributes source(walk, layer);
    if (ClassIDOf(placement) == CLSID_MarkerPlacementOnPoint) {
        PlaceOnPoint(placement, walk, source.PrimitiveName(), marker);
    } else {
        ConvertMarkerPlacement(placement, walk, marker);
    }
    marker->SetSize(source.Map(kMarkerSize, Mirel::Marker::Size).NotNegative());
    marker->SetRotation(
        MarkerRotation(source.Map(kMarkerRotation, Mirel::Marker::Rotation).Real(), placement));
    marker->SetRotateClockwise(source.Map(kRotateClockwise, Mirel::Marker::RotateClockwise).Flag());
    const Attribute drawing = source.Map(kDrawing, Mirel::VectorMarker::MarkerGraphics);
    source.Register(marker);
    ConvertRepresentationMarker(drawing.Object<IRepresentationMarker>(), marker);
    return marker;
}

}  // namespace mapweave
