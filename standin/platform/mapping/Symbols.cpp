/*
 * Builds CIM symbols from layers and reads or changes the layers of existing ones. The makers for
 * layers feed those for symbols: colours become solid fills and strokes, which are added to a new
 * polygon, line or point symbol. The functions that work on a finished symbol go through
 * GetSymbolLayers, which spares them the checks for null symbols, lists and layers. What they set
 * on a layer reaches the symbol, because the layers are shared by reference.
 */
#include "platform/mapping/Symbols.h"

#include <algorithm>

#include "model/cim/effects.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Arrays.h"
#include "platform/mapping/Colors.h"

namespace Mirel {
namespace {

// Dashes and gaps in turn, in line widths.
std::vector<double> DashPatternFor(SimpleLineStyle style) {
    switch (style) {
        case SimpleLineStyle::Dash:
            return {5, 3};
        case SimpleLineStyle::Dot:
            return {1, 3};
        case SimpleLineStyle::DashDot:
            return {5, 3, 1, 3};
        case SimpleLineStyle::DashDotDot:
            return {5, 3, 1, 3, 1, 3};
        // An empty pattern tells the caller that the style needs no dash effect.
        default:
            return {};
    }
}

}  // namespace

Ref<ICIMSymbolReference> WrapSymbol(ICIMSymbol* symbol) {
    auto reference = Create<CIMSymbolReference>();
    if (reference) reference->SetSymbol(symbol);
    return reference;
}

Ref<ICIMSymbol> UnwrapSymbol(ICIMSymbolReference* reference) {
    return reference ? reference->Symbol() : nullptr;
}

std::vector<Ref<ICIMSymbolLayer>> GetSymbolLayers(ICIMSymbol* symbol) {
    // A symbol that is not made of layers gives an empty list, so that callers' loops simply do
    // nothing.
    const auto layered = Query<ICIMMultiLayerSymbol>(symbol);
    const auto list = layered ? layered->SymbolLayers() : nullptr;
    if (!list) return {};
    // This vector is a copy: dropping the null entries below does not touch the symbol's own list.
    auto layers = list->Items();
    std::erase(layers, nullptr);
    return layers;
}

Ref<ICIMSolidFill> CreateSolidFillSymbolLayer(ICIMColor* color) {
    auto fill = Create<CIMSolidFill>();
    if (fill) fill->SetColor(color);
    return fill;
}

Ref<ICIMSolidStroke> CreateSolidStrokeSymbolLayer(ICIMColor* color, double width) {
    auto stroke = Create<CIMSolidStroke>();
    if (!stroke) return nullptr;
    stroke->SetColor(color);
    stroke->SetWidth(width);
    return stroke;
}

Ref<ICIMPolygonSymbol> CreateSimpleCIMPaintSymbol(ICIMColor* color) {
    auto symbol = Create<CIMPolygonSymbol>();
    if (symbol) symbol->SymbolLayers()->Add(CreateSolidFillSymbolLayer(color));
    return symbol;
}

Ref<ICIMPointSymbol> PointFromMarkerSymbol(ICIMSymbolLayer* marker) {
    // Without a marker no symbol is made at all, rather than one with a null layer.
    auto symbol = marker ? Create<CIMPointSymbol>() : nullptr;
    if (symbol) symbol->SymbolLayers()->Add(marker);
    return symbol;
}

Ref<ICIMPolygonSymbol> CreateMultiLayerPolygonSymbol(ICIMSymbolLayer* fill, ICIMSymbolLayer* stroke) {
    auto symbol = Create<CIMPolygonSymbol>();
    // Layers are listed from the top, so the stroke has to be added first. The other way round,
    // the fill would cover the inner half of the outline.
    if (symbol && stroke) symbol->SymbolLayers()->Add(stroke);
    if (symbol && fill) symbol->SymbolLayers()->Add(fill);
    return symbol;
}

Ref<ICIMPolygonSymbol> CreateGenericPolygonSymbol(ICIMColor* fill, ICIMColor* outline, double width) {
    return CreateMultiLayerPolygonSymbol(CreateSolidFillSymbolLayer(fill),
                                         CreateSolidStrokeSymbolLayer(outline, width));
}

Ref<ICIMLineSymbol> CreateSimpleLineSymbol(ICIMColor* color, double width) {
    auto symbol = Create<CIMLineSymbol>();
    if (symbol) symbol->SymbolLayers()->Add(CreateSolidStrokeSymbolLayer(color, width));
    return symbol;
}

Ref<ICIMTextSymbol> CreateDefaultTextSymbol(double size) {
    auto text = Create<CIMTextSymbol>();
    if (!text) return nullptr;
    text->SetFontFamilyName(u"Arial");
    text->SetFontStyleName(u"Regular");
    text->SetHeight(size);
    text->SetLetterWidth(100);
    text->SetWordSpacing(100);
    // Letters are painted as areas, so the text takes its colour from a polygon symbol with a
    // solid fill.
    text->SetSymbol(CreateSimpleCIMPaintSymbol(CreateRGBColor(0, 0, 0, 100)));
    return text;
}

void ApplySymbolCapStyle(ICIMSymbol* symbol, CIMCapStyle style) {
    for (const auto& layer : GetSymbolLayers(symbol)) {
        if (const auto stroke = Query<ICIMStroke>(layer)) stroke->SetCapStyle(style);
    }
}

void ApplySymbolJoinStyle(ICIMSymbol* symbol, CIMJoinStyle style) {
    for (const auto& layer : GetSymbolLayers(symbol)) {
        if (const auto stroke = Query<ICIMStroke>(layer)) stroke->SetJoinStyle(style);
    }
}

Ref<ICIMVectorMarker> CreateSimpleMarker(ICIMColor* fillColor, double size, ICIMColor* outlineColor,
                                         double outlineWidth) {
    const auto symbol = Create<CIMPolygonSymbol>();
    const auto graphic = Create<CIMMarkerGraphic>();
    auto marker = Create<CIMVectorMarker>();
    // All three objects are made before any is filled in, so a failure leaves nothing half built.
    if (!symbol || !graphic || !marker) return nullptr;

    if (outlineColor && outlineWidth > 0) {
        // As in CreateMultiLayerPolygonSymbol, the outline goes in before the fill in order to lie
        // above it.
        symbol->SymbolLayers()->Add(CreateSolidStrokeSymbolLayer(outlineColor, outlineWidth));
    }
    symbol->SymbolLayers()->Add(CreateSolidFillSymbolLayer(fillColor));

    // The disc fills a frame one unit wide around the origin. The marker's size stretches that
    // frame, so it becomes the diameter of the disc, and the centre stays on the marker's point.
    constexpr WKSEnvelope kFrame{-0.5, -0.5, 0.5, 0.5};
    geometry::Path disc;
    disc.AddEllipse(kFrame);
    graphic->SetGeometry(geometry::MakePolygon(disc));
    graphic->SetSymbol(symbol);
    marker->MarkerGraphics()->Add(graphic);
    marker->SetFrame(geometry::MakeEnvelope(kFrame));
    marker->SetSize(size);
    return marker;
}

// The pattern counts in line widths and is turned into lengths here. Dash at width 2 gives {10,
// 6}; at width 0.5 the width counts as 1, which gives {5, 3}.
Ref<ICIMGeometricEffect> CreateGeometricEffectFromSimpleLineStyle(SimpleLineStyle style, double width) {
    std::vector<double> lengths = DashPatternFor(style);
    const auto effect = lengths.empty() ? nullptr : Create<CIMGeometricEffectDashes>();
    if (!effect) return nullptr;

    // The dashes of a hairline would be too short to see.
    for (double& length : lengths) length *= std::max(width, 1.0);
    effect->SetDashTemplate(CreateDoubleArray(lengths));
    return effect;
}

double GetSymbolSize(ICIMSymbol* symbol) {
    if (const auto text = Query<ICIMTextSymbol>(symbol)) return text->Height();
    // Starting from 0 means that a symbol with neither markers nor strokes, such as a plain fill,
    // has size 0. A marker of 8 over a stroke of 2 gives 8.
    double size = 0;
    for (const auto& layer : GetSymbolLayers(symbol)) {
        if (const auto marker = Query<ICIMMarker>(layer)) size = std::max(size, marker->Size());
        if (const auto stroke = Query<ICIMStroke>(layer)) size = std::max(size, stroke->Width());
    }
    return size;
}

void UseRealWorldSymbolSizes(ICIMSymbolReference* reference, bool realWorld) {
    // A missing reference, an empty one and a symbol without layers all end as null here and are
    // passed over.
    const auto symbol = Query<ICIMMultiLayerSymbol>(UnwrapSymbol(reference));
    if (symbol) symbol->SetUseRealWorldSymbolSizes(realWorld);
}

}  // namespace Mirel
