/*
 * Turns the stroke and the fill of a canvas into CIM symbol layers. Each of the two picks its
 * layer by the kind of pattern: a solid colour, a brush with a picture, or something else, which
 * adds no layer. Solid strokes also take width, caps, joins and dashes, except for text. Brushes
 * in either role share one conversion, which counts picture bytes in a total kept by the object.
 * Losses are reported through Unsupported, whose result goes back to the caller.
 */
#include <algorithm>
#include <cmath>

#include "com/Limits.h"
#include "markers/BaseToVMFunctions.h"
#include "markers/PaintConversion.h"
#include "model/cim/effects.h"

namespace mapweave {
namespace {

constexpr int32_t kEndOnFullDash = 3;

// In the order of Prax::Cap and Prax::Join.
constexpr CIMCapStyle kCapStyles[] = {CIMCapStyle::Round, CIMCapStyle::Square, CIMCapStyle::Butt};
constexpr CIMJoinStyle kJoinStyles[] = {CIMJoinStyle::Round, CIMJoinStyle::Bevel, CIMJoinStyle::Miter};

// The effect is given only lengths, one offset and an ending. The phases must therefore be
// absolute and the same at both ends, so that one number can stand for them, and other endings,
// adjusted patterns and values that are not finite are refused.
bool CanBeDashEffect(const Prax::DashTemplate& dashes) {
    using Ending = Prax::DashTemplate::Ending;
    return std::ranges::all_of(dashes.lengths, [](double length) { return std::isfinite(length); }) &&
           std::isfinite(dashes.offset) &&
           (dashes.ending == Ending::Free || dashes.ending == Ending::FullDash) &&
           !dashes.relativeStartPhase && !dashes.relativeEndPhase && dashes.startPhase == dashes.endPhase &&
           !dashes.adjusted;
}

// Into the first period, where an odd list is repeated once more.
double PatternOffset(const Prax::DashTemplate& dashes) {
    // Lengths of 3, 1 and 2 add up to 6, but dashes and gaps swap on the second round, so the
    // period is 12. An offset of 29 then becomes 5, and -5 becomes 7.
    double period = 0;
    for (const double length : dashes.lengths) period += length;
    if (dashes.lengths.size() % 2 == 1) period *= 2;
    // Without a period fmod would divide by 0 and give NaN.
    if (!(period > 0)) return 0;
    const double offset = std::fmod(dashes.offset, period);
    return offset < 0 ? offset + period : offset;
}

}  // namespace

// Layers are listed topmost first.
HRESULT BaseToVMFunctions::convertOperationsToSymbolLayers(const IPraxCanvas& canvas,
                                                           Prax::DrawOperations kind,
                                                           ICIMSymbolLayerArray* layers, bool text) {
    if (!layers) return E_FAIL;
    // The stroke is added first and so lies over the fill.
    if (kind & Prax::kStroke) RETURN_IF_FAILED(AddStrokeLayer(canvas, layers, text));
    return kind & Prax::kFill ? AddFillLayer(canvas.Fill().pattern, layers) : S_OK;
}

HRESULT BaseToVMFunctions::AddFillLayer(const Prax::Pattern& pattern, ICIMSymbolLayerArray* layers) {
    if (const auto* brush = std::get_if<IPraxBrush>(&pattern)) {
        Ref<ICIMPictureFill> fill;
        const HRESULT result = ConvertPraxBrushToCIMPictureFill(*brush, fill);
        // Compared with S_OK and not merely tested for failure, because an unsupported picture
        // leaves the fill unset and there is nothing to add.
        return result == S_OK ? layers->Add(fill) : result;
    }
    const auto* solid = std::get_if<IPraxSolidPattern>(&pattern);
    if (!solid) return S_OK;

    const auto color = convertPraxtoCIMColor(solid->color);
    const auto fill = Create<CIMSolidFill>();
    if (!color || !fill) return E_FAIL;
    fill->SetColor(color);
    return layers->Add(fill);
}

HRESULT BaseToVMFunctions::AddStrokeLayer(const IPraxCanvas& canvas, ICIMSymbolLayerArray* layers,
                                          bool text) {
    const IPraxStroke& stroke = canvas.Stroke();
    const double width = Prax::MatrixScale(canvas.Transformation(), stroke.width);
    // Stands before the choice of pattern, so it covers the band of a picture as well as the solid
    // line.
    if (!std::isfinite(width)) return Unsupported(u"stroke out of range");

    // A patterned stroke is a band around the line, filled with the picture.
    if (const auto* brush = std::get_if<IPraxBrush>(&stroke.pattern)) {
        Ref<ICIMPictureFill> band;
        if (const HRESULT result = ConvertPraxBrushToCIMPictureFill(*brush, band); result != S_OK)
            return result;
        const auto buffer = Create<CIMGeometricEffectBuffer>();
        if (!buffer) return E_FAIL;
        // The buffer reaches out to both sides of the line, so a width of 6 needs a size of 3.
        buffer->SetSize(width / 2);
        RETURN_IF_FAILED(band->Effects()->Add(buffer));
        return layers->Add(band);
    }
    const auto* solid = std::get_if<IPraxSolidPattern>(&stroke.pattern);
    if (!solid) return S_OK;

    const auto color = convertPraxtoCIMColor(solid->color);
    const auto layer = Create<CIMSolidStroke>();
    if (!color || !layer) return E_FAIL;
    // A dash that cannot be carried over leaves a solid line of the same width.
    if (!text) {
        // An outline of text skips this block and keeps the new layer's own width, caps and joins.
        RETURN_IF_FAILED(convertStrokeTemplate(canvas.Transformation(), stroke, layer));
        layer->SetWidth(width);
        layer->SetCapStyle(kCapStyles[static_cast<size_t>(stroke.cap)]);
        layer->SetJoinStyle(kJoinStyles[static_cast<size_t>(stroke.join)]);
        layer->SetMiterLimit(stroke.miterLimit);
    }
    layer->SetColor(color);
    return layers->Add(layer);
}

HRESULT BaseToVMFunctions::convertStrokeTemplate(const AffineMatrix& device, const IPraxStroke& stroke,
                                                 ICIMStroke* layer) {
    const Prax::DashTemplate& dashes = stroke.dashes;
    if (dashes.lengths.empty()) return S_OK;
    if (!CanBeDashEffect(dashes)) return Unsupported(u"pattern of dashes that a dash effect cannot express");

    const auto effect = Create<CIMGeometricEffectDashes>();
    const auto lengths = Create<DoubleArray>();
    if (!effect || !lengths) return E_FAIL;
    if (dashes.ending == Prax::DashTemplate::Ending::FullDash) effect->SetLineDashEnding(kEndOnFullDash);
    // The offset is folded in the brushless units of the stroke and scaled afterwards, as the
    // lengths are. For lengths of 3 and 1, an offset of 5 folds to 1, and a scale of 2 makes that
    // 2.
    effect->SetOffsetAlongLine(dashes.startPhase + Prax::MatrixScale(device, PatternOffset(dashes)));
    for (const double length : dashes.lengths) lengths->Add(Prax::MatrixScale(device, length));
    effect->SetDashTemplate(lengths);
    return layer->Effects()->Add(effect);
}

// The brush's rotation, shear and translation are not carried over.
HRESULT BaseToVMFunctions::ConvertPraxBrushToCIMPictureFill(const IPraxBrush& brush,
                                                            Ref<ICIMPictureFill>& fill) {
    const AffineMatrix scale = splitTransformation(brush.transformation).scale;
    const double height = std::abs(scale.E);
    // One test refuses 0, infinity and NaN, so it catches a height of 0 as well as a width of 0,
    // and the division for the x scale below can rely on it.
    if (!std::isnormal(scale.A / height)) return Unsupported(u"fill with a picture out of range");
    // Asked after the check of the scale because asking already counts the bytes; a picture
    // refused for its scale uses up none of the budget.
    if (!MayEmbed(brush.picture.image)) return Unsupported(u"fill with a picture beyond the budget of embedded pictures");

    fill = Create<CIMPictureFill>();
    if (!fill) return E_FAIL;
    fill->SetTextureFilter(static_cast<int32_t>(brush.filter));
    fill->SetHeight(height);
    fill->SetURL(imageToDataURL(brush.picture.image));
    // The width is given relative to the height: scales of 4 and -2 give a height of 2 and an x
    // scale of 2, so mirroring in y is dropped.
    fill->SetScaleX(scale.A / height);
    fill->SetOffsetX(0);
    fill->SetOffsetY(0);
    return convertPraxColorMap(brush.picture.colorMap, fill->ColorSubstitutions());
}

bool BaseToVMFunctions::MayEmbed(const IPraxImage& image) {
    // Added before the comparison and not taken back on a refusal. The same picture counts again
    // each time it is used.
    m_pictureBytes += image.File().size();
    return m_pictureBytes <= limits::kMarkerPictureBytes;
}

}  // namespace mapweave
