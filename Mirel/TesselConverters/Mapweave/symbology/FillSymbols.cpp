/*
 * Converts fill symbols into CIM polygon symbols. The simple, gradient, line and colour methods
 * share one path: get or create the polygon symbol in the reference, convert an outline into it,
 * then append the fill layers. A multilayer fill runs its layers through ConvertFillSymbol into
 * the same reference, so they gather in one symbol. Dot density instead assembles a symbol of its
 * own and puts it into the reference at the end.
 */
#include <cmath>

#include "com/ScopedValue.h"
#include "model/cim/colors.h"
#include "model/cim/effects.h"
#include "model/older/colors.h"
#include "platform/mapping/Symbols.h"
#include "symbology/PatternFills.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

constexpr double kHatchWidth = 1.0;
constexpr double kHatchSeparation = 5.25;
constexpr double kDefaultDotSpacing = 40.0;

// Each angle becomes one hatch layer, so the two crossed styles need two. A style without angles,
// such as an unknown one, leaves the symbol without a fill layer.
std::vector<double> HatchAnglesFor(SimpleFillStyle style) {
    switch (style) {
        case SimpleFillStyle::Horizontal:
            return {0};
        case SimpleFillStyle::Vertical:
            return {90};
        case SimpleFillStyle::Falling:
            return {135};
        case SimpleFillStyle::Rising:
            return {45};
        case SimpleFillStyle::Cross:
            return {0, 90};
        case SimpleFillStyle::DiagonalCross:
            return {45, 135};
        default:
            return {};
    }
}

// Makes one set of parallel lines. The two hatches of a crossed style differ only in rotation.
Ref<ICIMHatchFill> CreateSimpleHatch(double angle, ICIMColor* color) {
    const auto stroke = Mirel::CreateSolidStrokeSymbolLayer(color, kHatchWidth);
    const auto line = CreateCIMSymbolWithLayer<CIMLineSymbol>(stroke);
    auto hatch = CreateHatchFill();
    if (!line || !hatch) return nullptr;
    stroke->SetCapStyle(CIMCapStyle::Round);
    stroke->SetJoinStyle(CIMJoinStyle::Round);
    stroke->SetMiterLimit(10);
    hatch->SetEnable(true);
    hatch->SetLineSymbol(line);
    hatch->SetOffsetX(0);
    hatch->SetOffsetY(0);
    hatch->SetRotation(angle);
    hatch->SetSeparation(kHatchSeparation);
    return hatch;
}

Ref<IColor> SolidColorOf(IUnknown* symbol) {
    // Asked first because the background is wanted from a picture fill; the plain fill test below
    // would take its Color instead.
    if (const auto picture = Query<IPictureFillSymbol>(symbol)) return picture->BackgroundColor();
    if (const auto fill = Query<IFillSymbol>(symbol)) return fill->Color();
    const auto marker = Query<IMarkerSymbol>(symbol);
    return marker ? marker->Color() : nullptr;
}

// The product wraps around like an unsigned number, and the result is never negative.
int32_t DotSeed(int32_t base, int32_t markerIndex) {
    // The index is raised by one so that the first marker keeps the base seed: base 7 gives 7, 14
    // and 21 for markers 0, 1 and 2. A base of 0 gives 0 for them all.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(base) * (static_cast<uint32_t>(markerIndex) + 1));
    // Widened first because the absolute value of INT32_MIN doesn't fit in 32 bits; the mask then
    // turns that one case into 0. A product of -5 becomes 5.
    return static_cast<int32_t>(std::abs(int64_t{product}) & INT32_MAX);
}

Ref<ICIMMarkerPlacement> CreateDotPlacement(IDotDensityFillSymbol* fill, int32_t markerIndex) {
    const auto placement = Create<CIMMarkerPlacementInsidePolygon>();
    if (!placement) return nullptr;
    // Only an exact zero is replaced by the default.
    const double spacing = fill->DotSpacing() != 0 ? fill->DotSpacing() : kDefaultDotSpacing;
    const auto seeds = Query<IDotSeedSource>(fill);
    placement->SetStepX(spacing);
    placement->SetStepY(spacing);
    placement->SetClipping(1);
    placement->SetGridKind(CIMGridKind::Dots);
    placement->SetRandomness(2.0 / 3.0);
    // A fill without a seed source, or with a seed that can't be read as a number, counts as base
    // 0.
    placement->SetSeed(DotSeed(seeds ? seeds->Seed().ToLong().value_or(0) : 0, markerIndex));
    return placement;
}

}  // namespace

void SymbolConverter::ConvertFillOutline(IFillSymbol* fill, ICIMSymbolReference* reference) {
    // The result is ignored on purpose of the callers' flow: a failed outline doesn't stop the
    // fill from being converted.
    ConvertLineSymbol(fill->Outline(), reference, false);
}

HRESULT SymbolConverter::AppendFillLayer(ICIMSymbol* symbol, ICIMSymbolLayer* layer) {
    // A layer that couldn't be created counts as success, so the symbol keeps its outline and
    // merely lacks this fill.
    if (!layer) return S_OK;
    InitSymbolLayer(layer);
    return AppendLayer(symbol, layer);
}

Ref<ICIMSolidFill> SymbolConverter::CreateSolidFillLayer(IUnknown* symbol) {
    auto layer = Create<CIMSolidFill>();
    if (!layer) return nullptr;
    InitSymbolLayer(layer);

    const auto simple = Query<ISimpleFillSymbol>(symbol);
    // A hollow fill still gets a solid layer, but with no colour set on it, and the case is
    // reported.
    if (simple && simple->Style() == SimpleFillStyle::Hollow) {
        AddSymbolPrepareResult(ResultCode::LevelsWithNonSimpleFill, m_sourceObject, symbol);
    } else {
        layer->SetColor(ConvertColorWithTransparency(SolidColorOf(symbol)));
    }
    return layer;
}

HRESULT SymbolConverter::ConvertSimpleFillSymbol(ISimpleFillSymbol* fill, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    ConvertFillOutline(fill, reference);
    if (fill->Style() == SimpleFillStyle::Solid || fill->Style() == SimpleFillStyle::Hollow) {
        return AppendFillLayer(symbol, CreateSolidFillLayer(fill));
    }

    // From here on the style is a hatch or an unknown one. The warning is added even if no hatch
    // comes of it.
    AddSymbolPrepareResult(ResultCode::NonSolidSimpleFillWarning, m_sourceObject, fill);
    const auto color = ConvertColorWithTransparency(fill->Color());
    // Without a colour the symbol keeps just its outline, and the conversion still succeeds.
    if (!color) return S_OK;
    for (const double angle : HatchAnglesFor(fill->Style())) {
        // Goes through AppendLayer, not AppendFillLayer, so InitSymbolLayer isn't applied and the
        // settings made in CreateSimpleHatch stand. A hatch that can't be created is skipped, but
        // a failed append ends the conversion.
        if (const auto hatch = CreateSimpleHatch(angle, color)) RETURN_IF_FAILED(AppendLayer(symbol, hatch));
    }
    return S_OK;
}

HRESULT SymbolConverter::ConvertGradientFillSymbol(IGradientFillSymbol* fill,
                                                   ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    ConvertFillOutline(fill, reference);

    if (const auto gradient = CreateGradientFill()) {
        gradient->SetAngle(fill->Angle());
        // A ramp that can't be converted isn't passed on as null; the gradient keeps what
        // CreateGradientFill gave it.
        if (const auto ramp = ConvertColorRamp(fill->ColorRamp())) gradient->SetColorRamp(ramp);
        // The style number is used directly as the gradient method, so only 0 to 3 pass; any other
        // leaves the method as created.
        if (fill->Style() >= 0 && fill->Style() <= 3) gradient->SetGradientMethod(fill->Style());
        // Rescaled from a fraction: 0.75 goes over as 75.
        gradient->SetGradientSize(fill->Percentage() * 100);
        gradient->SetSettingA(0);
        gradient->SetSettingB(0);
        gradient->SetInterval(fill->IntervalCount());
        RETURN_IF_FAILED(AppendFillLayer(symbol, gradient));
    }
    AddSymbolPrepareResult(ResultCode::GradientFill, m_sourceObject);
    return S_OK;
}

HRESULT SymbolConverter::ConvertLineFillSymbol(ILineFillSymbol* fill, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    CheckPictureReferenceScale(fill);
    ConvertFillOutline(fill, reference);

    const auto line = Query<ICIMLineSymbol>(ConvertNestedSymbol(fill->LineSymbol()));
    const auto hatch = line ? CreateHatchFill() : nullptr;
    // A nested symbol that doesn't come out as a line symbol gives no hatch; the fill then
    // succeeds with its outline alone.
    if (!hatch) return S_OK;
    hatch->SetLineSymbol(line);
    hatch->SetRotation(fill->Angle());
    SetHatchOffset(hatch, fill->Angle(), fill->Offset());
    hatch->SetSeparation(fill->Separation());
    return AppendFillLayer(symbol, hatch);
}

HRESULT SymbolConverter::ConvertColorSymbol(IFillSymbol* fill, ICIMSymbolReference* reference) {
    const auto symbol = GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon);
    if (!symbol) return E_FAIL;
    // The fill's own outline isn't read here; a newly created simple line takes its place.
    ConvertLineSymbol(Create<SimpleLineSymbol>(), reference, false);
    return AppendFillLayer(symbol, CreateSolidFillLayer(fill));
}

HRESULT SymbolConverter::ConvertMultiLayerFillSymbol(IMultiLayerFillSymbol* fill,
                                                     ICIMSymbolReference* reference, bool topLevel) {
    if (fill->LayerCount() < 1) return E_FAIL;
    for (int32_t i = 0; i < fill->LayerCount(); ++i) {
        const auto layer = fill->Layer(i);
        // Holds for this layer's conversion, nested layers included, and is undone at the end of
        // each pass so that the next layer starts from the outer flags.
        const ScopedValue flags(m_layerFlags, FlagsOfLayer(fill, i));
        // The result is ignored, so one failed layer doesn't stop the rest. A layer that is itself
        // multilayer is never passed on as top level.
        ConvertFillSymbol(layer, reference, topLevel && !Answers<IMultiLayerFillSymbol>(layer));
    }
    return S_OK;
}

HRESULT SymbolConverter::ConvertDotDensityFillSymbol(IDotDensityFillSymbol* fill,
                                                     ICIMSymbolReference* reference) {
    RETURN_IF_FAILED(EnterFamily(fill, reference, true));
    const auto symbol = Create<CIMPolygonSymbol>();
    // A missing background becomes a null colour, so there is always a backdrop to carry the
    // outline.
    const auto backdrop =
        CreateSolidFillSymbol(fill->BackgroundColor() ? fill->BackgroundColor() : CreateNullColor());
    if (!symbol || !backdrop) return E_FAIL;
    // The outline is set on the temporary backdrop, so converting that one fill covers both the
    // background and the outline.
    backdrop->SetOutline(fill->Outline());
    const auto background = ConvertFillPart(backdrop);

    const auto dots = Query<ISymbolArray>(fill);
    if (!dots) return E_FAIL;
    for (int32_t i = 0; i < dots->SymbolCount(); ++i) {
        const auto dot = Query<IMarkerSymbol>(dots->Symbol(i));
        ReportMarkerRotationOption(dot);
        const auto marker = ConvertPointSymbolToMarker(ConvertMarkerPart(dot, false));
        if (!marker) continue;
        // Uses the position in the source, not the number of markers added, so a skipped marker
        // doesn't change the seeds of those after it.
        marker->SetPlacement(CreateDotPlacement(fill, i));
        AddSymbolLayer(symbol, marker);
    }
    // Added after the markers, so the dots come before the background and outline in the order of
    // the calls.
    for (const auto& layer : Mirel::GetSymbolLayers(background)) AddSymbolLayer(symbol, layer);
    // The reference receives the new symbol only here, so the failures above return before it is
    // set.
    return reference->put_Symbol(symbol);
}

}  // namespace mapweave
