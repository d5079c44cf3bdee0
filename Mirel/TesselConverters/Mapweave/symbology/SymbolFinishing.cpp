/*
 * Adjusts a converted CIM symbol in place, through the reference that holds it. Two of the steps
 * read the older source symbol for 3D layers and real-world sizes and carry the answer over to the
 * CIM side. The third looks at the CIM layers alone: it fills an empty stack with a default layer,
 * then drops layers that draw nothing.
 */
#include "symbology/SymbolFinishing.h"

#include <algorithm>

#include "model/older/scenes.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/Symbols.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

bool Is3DSymbolLayer(IUnknown* symbol) {
    return Answers<I3DSymbol>(symbol);
}

bool SymbolHas3DLayer(IUnknown* symbol) {
    return Is3DSymbolLayer(symbol) || std::ranges::any_of(LayersOf(symbol), Is3DSymbolLayer);
}

bool SaysRealWorldSize(IUnknown* symbol) {
    const auto size = Query<IRealWorldSymbolSize>(symbol);
    return size && size->RealWorldSize();
}

bool HasRealWorldSize(IUnknown* symbol) {
    if (SaysRealWorldSize(symbol)) return true;
    // A 3D symbol answers for itself alone: when it says no, its layers are not asked.
    return !Is3DSymbolLayer(symbol) && std::ranges::any_of(LayersOf(symbol), SaysRealWorldSize);
}

Ref<ICIMSymbolLayer> CreateDefaultLayer(ICIMSymbol* symbol) {
    if (Answers<ICIMPolygonSymbol>(symbol)) {
        return Mirel::CreateSolidFillSymbolLayer(Mirel::CreateRGBColor(255, 255, 255, 0));
    }
    if (Answers<ICIMLineSymbol>(symbol)) {
        return Mirel::CreateSolidStrokeSymbolLayer(Mirel::CreateRGBColor(0, 0, 0, 100), 0);
    }
    if (Answers<ICIMPointSymbol>(symbol))
        return Mirel::CreateSimpleMarker(Mirel::CreateRGBColor(255, 255, 255, 0), 10);
    return nullptr;
}

// A layer without a colour is not known to be transparent.
bool IsTransparent(ICIMColor* color) {
    return color && color->Alpha() == 0;
}

bool DrawsNothing(ICIMSymbolLayer* layer) {
    if (const auto stroke = Query<ICIMSolidStroke>(layer))
        return stroke->Width() <= 0 || IsTransparent(stroke->Color());
    const auto fill = Query<ICIMSolidFill>(layer);
    return fill && IsTransparent(fill->Color());
}

}  // namespace

void ApplyRealWorldSizes(IUnknown* source, ICIMSymbolReference* reference, IUnknown* layer) {
    const auto globe = ExtensionHelper::FindExtension<IGlobeLayerExtension>(layer);
    if (!globe && !ExtensionHelper::FindExtension<ISceneLayerExtension>(layer)) return;

    const bool scaled = globe && globe->ScaleSwitch();
    if (!scaled && !SymbolHas3DLayer(source)) return;
    // The globe's scale switch forces real-world sizes on, and so does a scene layer without the
    // globe extension; otherwise the globe's RealWorldSwitch decides.
    Mirel::UseRealWorldSymbolSizes(reference, scaled || !globe || globe->RealWorldSwitch());
    if (scaled && globe->ScaleFactor() != 1.0) Mirel::ScaleSymbol(reference->Symbol(), globe->ScaleFactor());
}

void ApplyMarker3DMode(IUnknown* source, ICIMSymbolReference* reference) {
    const auto symbol = Query<ICIMPointSymbol>(reference->Symbol());
    if (!symbol || !SymbolHas3DLayer(source)) return;
    const int32_t mode = HasRealWorldSize(source) ? kRealWorldMarkerMode : kPlainMarkerMode;
    for (const auto& layer : Mirel::GetSymbolLayers(symbol)) {
        if (const auto marker = Query<ICIMMarker>(layer)) marker->SetMode3D(mode);
    }
}

void FinishSymbolLayers(ICIMSymbolReference* reference) {
    const auto symbol = reference->Symbol();
    const auto layers = GetOrCreateSymbolLayers(symbol);
    if (!layers) return;
    // For a symbol that is not a polygon, line or point the default is null, which AddSymbolLayer
    // refuses, so the stack stays empty.
    if (layers->Count() == 0) AddSymbolLayer(symbol, CreateDefaultLayer(symbol));

    // The index moves on only when a layer is kept, since removal brings the next layer to the
    // same index. The count is read again each turn, so the last layer left stays even if it draws
    // nothing: of two transparent fills, the first goes and the second remains.
    for (int32_t i = 0; i < layers->Count() && layers->Count() > 1;) {
        if (DrawsNothing(layers->Item(i))) {
            layers->Remove(i);
        } else {
            ++i;
        }
    }
}

}  // namespace mapweave
