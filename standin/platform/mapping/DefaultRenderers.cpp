#include "platform/mapping/DefaultRenderers.h"

#include "model/cim/renderers.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"

namespace {

constexpr double kMarkerSize = 4;
constexpr double kStrokeWidth = 0.7;

Ref<ICIMSymbol> DefaultSymbol(olvanGeometryType shape) {
    const auto dark = Mirel::CreateRGBColor(110, 110, 110, 100);
    const auto light = Mirel::CreateRGBColor(215, 215, 215, 100);
    if (shape == olvanGeometryType::Point || shape == olvanGeometryType::Multipoint) {
        return Mirel::PointFromMarkerSymbol(
            Mirel::CreateSimpleMarker(light, kMarkerSize, dark, kStrokeWidth));
    }
    if (shape == olvanGeometryType::Polyline) return Mirel::CreateSimpleLineSymbol(dark, kStrokeWidth);
    return Mirel::CreateGenericPolygonSymbol(light, dark, kStrokeWidth);
}

}  // namespace

Ref<ICIMRenderer> FeatureLayerUtil::CreateFeatureRenderer(IFeatureClass* features) {
    const auto renderer = features ? Create<CIMSimpleRenderer>() : nullptr;
    if (renderer) renderer->SetSymbol(Mirel::WrapSymbol(DefaultSymbol(features->ShapeType())));
    return Query<ICIMRenderer>(renderer);
}
