#include "platform/mapping/SymbolColors.h"

#include <algorithm>

#include "com/Persistence.h"
#include "platform/mapping/Symbols.h"

namespace Mirel {
namespace {

// A text is painted by its polygon symbol.
std::vector<Ref<ICIMSymbolLayer>> PaintLayers(ICIMSymbol* symbol) {
    const auto text = Query<ICIMTextSymbol>(symbol);
    return text ? GetSymbolLayers(text->Symbol()) : GetSymbolLayers(symbol);
}

bool IsVisible(ICIMColor* color) {
    return color && color->Alpha() > 0;
}

bool LayerDraws(ICIMSymbolLayer* layer) {
    if (!layer->Enable()) return false;
    if (const auto fill = Query<ICIMSolidFill>(layer)) return IsVisible(fill->Color());
    if (const auto stroke = Query<ICIMSolidStroke>(layer))
        return stroke->Width() != 0 && IsVisible(stroke->Color());

    const auto marker = Query<ICIMVectorMarker>(layer);
    if (!marker) return true;
    const auto graphics = marker->MarkerGraphics();
    return graphics && std::ranges::any_of(graphics->Items(), [](const auto& graphic) {
               return graphic && Draws(graphic->Symbol());
           });
}

}  // namespace

Ref<ICIMColor> GetSymbolColor(ICIMSymbol* symbol, ColorRole role) {
    // A point symbol paints with the symbols of its markers.
    const bool ofPoint = Answers<ICIMPointSymbol>(symbol);
    for (const auto& layer : PaintLayers(symbol)) {
        if (role == ColorRole::Fill) {
            if (const auto fill = Query<ICIMSolidFill>(layer)) return fill->Color();
        } else if (const auto stroke = Query<ICIMSolidStroke>(layer)) {
            return stroke->Color();
        }
        if (!ofPoint) continue;
        if (const auto marker = Query<ICIMCharacterMarker>(layer)) {
            if (auto color = GetSymbolColor(marker->Symbol(), role)) return color;
        }
        const auto vector = Query<ICIMVectorMarker>(layer);
        const auto graphics = vector ? vector->MarkerGraphics() : nullptr;
        for (const auto& graphic : graphics ? graphics->Items() : std::vector<Ref<ICIMMarkerGraphic>>()) {
            if (auto color = graphic ? GetSymbolColor(graphic->Symbol(), role) : nullptr) return color;
        }
    }
    return nullptr;
}

bool EqualColors(ICIMColor* a, ICIMColor* b) {
    return AreEqualObjects(a, b);
}

bool Draws(ICIMSymbol* symbol) {
    return std::ranges::any_of(PaintLayers(symbol), LayerDraws);
}

bool Draws(ICIMSymbol* symbol, std::span<const Ref<ICIMSymbolLayer>> layers) {
    if (Answers<ICIMTextSymbol>(symbol)) return Draws(symbol);
    return std::ranges::any_of(layers, LayerDraws);
}

}  // namespace Mirel
