/*
 * Joins the border, background and shadow symbols of a graphic frame, in that order, into the
 * layers of one polygon symbol. Gaps, rounded corners and the shadow's offset become geometric
 * effects on those layers. The effects find their layers by position, so the effects of one part
 * have to be added before the next part is appended.
 */
#include "layout/FrameSymbols.h"

#include <algorithm>

#include "com/Creation.h"
#include "model/cim/effects.h"
#include "model/cim/graphics.h"
#include "platform/mapping/Symbols.h"

namespace mapweave {
namespace {

// `holder` is a symbol or a symbol layer.
template <class Holder>
void AppendEffect(const Holder& holder, ICIMGeometricEffect* effect) {
    // The functions that create effects give null when there is nothing to do, and their results
    // are passed on unchecked, so null must be harmless here.
    if (!effect) return;
    if (!holder->Effects()) holder->SetEffects(Create<CIMGeometricEffectArray>());
    // Asks again rather than keeping the new array, which also covers an array that could not be
    // created.
    if (const auto effects = holder->Effects()) effects->Add(effect);
}

void AppendSymbolLayers(ICIMMultiLayerSymbol* target, ICIMSymbol* source) {
    const auto layers = target->SymbolLayers();
    if (!layers) return;
    for (const auto& layer : Mirel::GetSymbolLayers(source)) layers->Add(layer);
}

void AppendSymbolEffects(ICIMMultiLayerSymbol* target, ICIMSymbol* source) {
    const auto layered = Query<ICIMMultiLayerSymbol>(source);
    const auto effects = layered ? layered->Effects() : nullptr;
    if (!effects) return;
    for (const auto& effect : effects->Items()) AppendEffect(target, effect);
}

void AppendSymbol(ICIMMultiLayerSymbol* target, ICIMSymbolReference* source) {
    AppendSymbolLayers(target, Mirel::UnwrapSymbol(source));
    AppendSymbolEffects(target, Mirel::UnwrapSymbol(source));
}

void AddEffectToLastLayer(ICIMGeometricEffect* effect, ICIMSymbol* symbol) {
    const auto layers = Mirel::GetSymbolLayers(symbol);
    if (!layers.empty()) AppendEffect(layers.back(), effect);
}

void AddEffectToAllLayers(ICIMGeometricEffect* effect, ICIMSymbol* symbol) {
    // One effect object serves all the layers.
    for (const auto& layer : Mirel::GetSymbolLayers(symbol)) AppendEffect(layer, effect);
}

// Null when the outline is to stay as it is.
Ref<ICIMGeometricEffect> CreateGapEffect(double gapX, double gapY, double rounding) {
    // Rounding alone is reason enough for an effect: with both gaps at 0 it gives an offset of 0
    // with the rounded method.
    if (gapX == 0 && gapY == 0 && rounding == 0) return nullptr;
    const auto effect = Create<CIMGeometricEffectOffset>();
    if (!effect) return nullptr;
    // The effect has one distance for both directions, so the larger gap is used: 3 and 5 give 5.
    // The amount of rounding is not carried over, it just picks the method.
    effect->SetOffset(std::max(gapX, gapY));
    effect->SetMethod(rounding != 0 ? CIMOffsetMethod::Rounded : CIMOffsetMethod::Square);
    return effect;
}

Ref<ICIMGeometricEffect> CreateMoveEffect(double x, double y) {
    const auto effect = x != 0 || y != 0 ? Create<CIMGeometricEffectMove>() : nullptr;
    if (!effect) return nullptr;
    effect->SetXOffset(x);
    effect->SetYOffset(y);
    return effect;
}

}  // namespace

Ref<ICIMSymbolReference> BuildFrameSymbol(ICIMGraphicFrame* frame) {
    const auto symbol = frame ? Create<CIMPolygonSymbol>() : nullptr;
    if (!symbol) return nullptr;

    if (const auto border = frame->BorderSymbol()) {
        AppendSymbol(symbol, border);
        // At this point the symbol holds nothing but the border's layers. Done after the
        // background was appended, this would also move the background.
        AddEffectToAllLayers(
            CreateGapEffect(frame->BorderGapX(), frame->BorderGapY(), frame->BorderRounding()), symbol);
    }
    // The shadow is that of the background, so it has the same gaps.
    const double gapX = frame->BackgroundGapX(), gapY = frame->BackgroundGapY();
    if (const auto background = frame->BackgroundSymbol()) {
        AppendSymbol(symbol, background);
        AddEffectToLastLayer(CreateGapEffect(gapX, gapY, frame->BackgroundRounding()), symbol);
    }
    if (const auto shadow = frame->ShadowSymbol()) {
        AppendSymbol(symbol, shadow);
        AddEffectToLastLayer(CreateGapEffect(gapX, gapY, frame->ShadowRounding()), symbol);
        // Joins the gap effect on the same layer, after it. An offset of 0 in both directions adds
        // nothing.
        AddEffectToLastLayer(CreateMoveEffect(frame->ShadowOffsetX(), frame->ShadowOffsetY()), symbol);
    }
    return Mirel::WrapSymbol(symbol);
}

}  // namespace mapweave
