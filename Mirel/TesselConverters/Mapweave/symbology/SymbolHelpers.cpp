/*
 * Answers questions about symbols of the older model and builds small pieces of the CIM for the
 * symbol builders. Visibility and the halo mask are worked out from the layers that LayersOf
 * collects, and SymbolIsVisible comes back to itself for nested symbols. On the CIM side, the
 * functions that add a layer, effect or graphic go through their GetOrCreate counterpart, so a
 * missing array is made on first use and a failed creation comes back as E_FAIL.
 */
#include "symbology/SymbolHelpers.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "framework/ObjectConverter.h"
#include "model/cim/effects.h"
#include "model/older/colors.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Symbols.h"
#include "symbology/MarkerGeometry.h"

namespace mapweave {
namespace {

template <class MultiLayerSymbol>
void CollectLayers(IUnknown* symbol, std::vector<Ref<IUnknown>>& layers) {
    if (const auto stack = Query<MultiLayerSymbol>(symbol)) {
        for (const auto& layer : stack->Layers()) layers.emplace_back(layer);
    }
}

bool HasVisibleLayer(IUnknown* symbol) {
    return std::ranges::any_of(LayersOf(symbol), SymbolIsVisible);
}

bool Is3DMarker(IUnknown* symbol) {
    return Answers<ICharacterMarker3DSymbol>(symbol) || Answers<ISimpleMarker3DSymbol>(symbol) ||
           Answers<IMarker3DSymbol>(symbol);
}

// These settings belong to the symbol and not to its layer, so they would be lost if the layer
// were used alone.
bool IsPlain(ICIMPointSymbol* symbol) {
    return !symbol->Callout() && !symbol->HaloSymbol() && symbol->PrimitiveName().empty() &&
           symbol->ScaleX() == 1.0 && !symbol->Settings3D();
}

}  // namespace

int32_t GetSymbolMapLevel(IUnknown* symbol) {
    const auto level = Query<IMapLevel>(symbol);
    return level ? level->MapLevel() : -1;
}

bool IsDrawnColor(IColor* color) {
    return color && !color->NullColor();
}

// A symbol past the depth is taken to be visible, so that its conversion says that it is left out.
bool SymbolIsVisible(IUnknown* symbol) {
    // Bounds the recursion: HasVisibleLayer and the outline of a fill both lead back here, so a
    // deeply nested symbol could otherwise exhaust the stack.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return true;
    if (const auto marker = Query<IMarkerSymbol>(symbol)) {
        // The layers decide for a multi-layer symbol, and its own colour and size are not read.
        // With no layers it is not visible.
        if (Answers<IMultiLayerMarkerSymbol>(symbol)) return HasVisibleLayer(symbol);
        return IsDrawnColor(marker->Color()) && marker->Size() > 0;
    }
    if (const auto line = Query<ILineSymbol>(symbol)) {
        if (Answers<IMultiLayerLineSymbol>(symbol)) return HasVisibleLayer(symbol);
        return IsDrawnColor(line->Color()) && line->Width() > 0;
    }
    if (const auto fill = Query<IFillSymbol>(symbol)) {
        if (Answers<IMultiLayerFillSymbol>(symbol)) return HasVisibleLayer(symbol);
        // A fill without a drawn colour still counts when its outline can be seen.
        return IsDrawnColor(fill->Color()) || SymbolIsVisible(fill->Outline());
    }
    const auto text = Query<ITextSymbol>(symbol);
    return text && IsDrawnColor(text->Color()) && text->Size() > 0;
}

Ref<IMask> FindHaloMask(IUnknown* symbol) {
    const auto mask = Query<IMask>(symbol);
    if (!mask || mask->MaskStyle() != MaskStyle::Halo || !mask->MaskSymbol()) return nullptr;
    if (Is3DMarker(symbol)) return nullptr;
    // One layer that is not a 3D marker is enough to keep the mask. A multi-layer marker with no
    // layers gets none, since all_of is true for an empty list.
    if (Answers<IMultiLayerMarkerSymbol>(symbol) && std::ranges::all_of(LayersOf(symbol), Is3DMarker))
        return nullptr;
    return mask;
}

Ref<IColor> CreateNullColor() {
    const auto color = Create<RgbColor>();
    if (color) color->SetNullColor(true);
    return color;
}

Ref<IFillSymbol> CreateSolidFillSymbol(IColor* color) {
    const auto fill = Create<SimpleFillSymbol>();
    if (!fill) return nullptr;
    fill->SetStyle(SimpleFillStyle::Solid);
    fill->SetColor(color);
    fill->SetOutline(nullptr);
    return fill;
}

std::vector<Ref<IUnknown>> LayersOf(IUnknown* symbol) {
    std::vector<Ref<IUnknown>> layers;
    CollectLayers<IMultiLayerMarkerSymbol>(symbol, layers);
    CollectLayers<IMultiLayerLineSymbol>(symbol, layers);
    CollectLayers<IMultiLayerFillSymbol>(symbol, layers);
    return layers;
}

VARIANT_BOOL VisibilityOfLayer(IUnknown* symbol, int32_t index) {
    const auto layers = Query<ILayerVisibility>(symbol);
    VARIANT_BOOL visible = VARIANT_TRUE;
    // A failed call counts as visible, whatever it left in the variable.
    return layers && SUCCEEDED(layers->get_VisibleFlag(index, &visible)) ? visible : VARIANT_TRUE;
}

double GetLineOffset(IUnknown* line) {
    const auto properties = Query<ILineProperties>(line);
    return properties ? properties->Offset() : 0.0;
}

Ref<ISimpleLineDecorationElement> GetFirstDecorationElement(IUnknown* line) {
    const auto properties = Query<ILineProperties>(line);
    const auto decoration = properties ? properties->Decoration() : nullptr;
    if (!decoration || decoration->ElementCount() < 1) return nullptr;
    return Query<ISimpleLineDecorationElement>(decoration->Element(0));
}

Ref<IMarkerSymbol> GetLineMarkerSymbol(IUnknown* symbol) {
    if (auto marker = Query<IMarkerSymbol>(symbol)) return marker;
    if (const auto line = Query<IMarkerLineSymbol>(symbol)) return line->MarkerSymbol();
    const auto element = GetFirstDecorationElement(symbol);
    return element ? element->MarkerSymbol() : nullptr;
}

double SnapWidthToPixels(double width) {
    if (width <= 0) return 0;
    const double pixels = width * 96 / 72;
    // A width of 2 points is 2.67 pixels, which rounds to 3 and gives 2.25 points; a width of 1 is
    // 1.33 pixels and stays 1.
    return pixels < 1.5 ? width : std::floor(pixels + 0.5) * 72 / 96;
}

WKSPoint Turned(WKSPoint point, double degrees) {
    return geometry::Transform(point, geometry::Rotation(degrees * kRadiansPerDegree));
}

Ref<ICIMSymbolReference> CreateSymbolReference() {
    auto reference = Create<CIMSymbolReference>();
    if (reference) reference->SetSymbolName(u"");
    return reference;
}

Ref<ICIMSymbolLayerArray> GetOrCreateSymbolLayers(IUnknown* symbol) {
    const auto layered = Query<ICIMMultiLayerSymbol>(symbol);
    if (!layered) return nullptr;
    if (!layered->SymbolLayers()) layered->SetSymbolLayers(Create<CIMSymbolLayerArray>());
    return layered->SymbolLayers();
}

Ref<ICIMGeometricEffectArray> GetOrCreateSymbolLayerEffects(ICIMSymbolLayer* layer) {
    if (!layer) return nullptr;
    if (!layer->Effects()) layer->SetEffects(Create<CIMGeometricEffectArray>());
    return layer->Effects();
}

Ref<ICIMMarkerGraphicArray> GetOrCreateMarkerGraphics(ICIMVectorMarker* marker) {
    if (!marker) return nullptr;
    if (!marker->MarkerGraphics()) marker->SetMarkerGraphics(Create<CIMMarkerGraphicArray>());
    return marker->MarkerGraphics();
}

HRESULT AddSymbolLayer(IUnknown* symbol, ICIMSymbolLayer* layer) {
    // The array is made before the layer is checked, so a null layer still leaves an empty array
    // on a symbol that had none.
    const auto layers = GetOrCreateSymbolLayers(symbol);
    return layers && layer ? layers->Add(layer) : E_FAIL;
}

HRESULT AppendEffect(ICIMSymbolLayer* layer, ICIMGeometricEffect* effect) {
    const auto effects = GetOrCreateSymbolLayerEffects(layer);
    return effects && effect ? effects->Add(effect) : E_FAIL;
}

HRESULT AddMarkerGraphic(ICIMVectorMarker* marker, ICIMMarkerGraphic* graphic) {
    const auto graphics = GetOrCreateMarkerGraphics(marker);
    return graphics && graphic ? graphics->Add(graphic) : E_FAIL;
}

int32_t SeedOfTheMoment() {
    constexpr uint32_t kSeedCount = 32768;
    // The first number drawn from a generator seeded with the current time, reduced to the range 0
    // to 32767.
    return std::minstd_rand(std::time(nullptr))() % kSeedCount;
}

Ref<ICIMMarkerGraphic> CreateGraphicAtOrigin(ICIMSymbol* symbol) {
    const auto origin = CreateOrigin();
    auto graphic = Create<CIMMarkerGraphic>();
    if (!origin || !graphic) return nullptr;
    graphic->SetGeometry(origin);
    graphic->SetSymbol(symbol);
    return graphic;
}

Ref<ICIMMarker> ConvertPointSymbolToMarker(ICIMPointSymbol* symbol) {
    const auto layers = symbol ? symbol->SymbolLayers() : nullptr;
    if (!layers) return nullptr;
    // A plain symbol whose only layer is not a marker falls through and is wrapped like the rest.
    if (layers->Count() == 1 && IsPlain(symbol)) {
        if (auto only = Query<ICIMMarker>(layers->Item(0))) return only;
    }

    const auto marker = Create<CIMVectorMarker>();
    // Also covers a marker or graphic that could not be created, as AddMarkerGraphic gives E_FAIL
    // for either.
    if (FAILED(AddMarkerGraphic(marker, CreateGraphicAtOrigin(symbol)))) return nullptr;
    const double size = Mirel::GetSymbolSize(symbol);
    // The frame is a square centred on the origin, where the graphic draws the symbol, with sides
    // equal to the size: a size of 10 gives -5 to 5 both ways.
    marker->SetFrame(geometry::MakeEnvelope({-size / 2, -size / 2, size / 2, size / 2}));
    marker->SetSize(size);
    return marker;
}

}  // namespace mapweave
