#include "platform/mapping/DefaultRenderers.h"

#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"

namespace {

constexpr double kMarkerSize = 4;
constexpr double kStrokeWidth = 0.7;

template <class Class>
Ref<ICIMSymbol> SymbolOf(std::initializer_list<Ref<ICIMSymbolLayer>> layers) {
    const auto symbol = Create<Class, ICIMMultiLayerSymbol>();
    if (!symbol) return nullptr;
    for (const auto& layer : layers) symbol->SymbolLayers()->Add(layer);
    return symbol;
}

Ref<ICIMSymbol> DefaultSymbol(olvanGeometryType shape) {
    const auto dark = Mirel::CreateRGBColor(110, 110, 110, 100);
    const auto light = Mirel::CreateRGBColor(215, 215, 215, 100);
    if (shape == olvanGeometryType::Point || shape == olvanGeometryType::Multipoint) {
        return SymbolOf<CIMPointSymbol>({Mirel::CreateSimpleMarker(light, kMarkerSize, dark, kStrokeWidth)});
    }
    const auto stroke = Mirel::CreateSolidStrokeSymbolLayer(dark, kStrokeWidth);
    if (shape == olvanGeometryType::Polyline) return SymbolOf<CIMLineSymbol>({stroke});
    return SymbolOf<CIMPolygonSymbol>({stroke, Mirel::CreateSolidFillSymbolLayer(light)});
}

}  // namespace

Ref<ICIMRenderer> FeatureLayerUtil::CreateFeatureRenderer(IFeatureClass* features) {
    const auto renderer = features ? Create<CIMSimpleRenderer>() : nullptr;
    if (renderer) renderer->SetSymbol(Mirel::WrapSymbol(DefaultSymbol(features->ShapeType())));
    return Query<ICIMRenderer>(renderer);
}
