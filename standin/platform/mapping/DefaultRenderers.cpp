/*
 * Builds single-symbol renderers for feature classes and works out two facts about a layer's
 * surroundings that bear on them. A caller can take the layer type and the basemap state from
 * LayerUtil and pass them to the longer CreateFeatureRenderer. Both overloads go through
 * SimpleRendererFor, which lets the shape type choose the symbol; the longer one also adjusts the
 * fill's opacity and the kind of symbol.
 */
#include "platform/mapping/DefaultRenderers.h"

#include "model/cim/definitions.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/cim/renderers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Renderers.h"
#include "platform/mapping/Symbols.h"

namespace {

constexpr double kMarkerSize = 4;
constexpr double kStrokeWidth = 0.7;
constexpr double kOpaque = 100;
constexpr double kAlphaOverBasemap = 50;

// The alpha reaches the light fill alone, so outlines stay opaque and polylines ignore it.
Ref<ICIMSymbol> DefaultSymbol(olvanGeometryType shape, double fillAlpha) {
    const auto dark = Mirel::CreateRGBColor(110, 110, 110, kOpaque);
    const auto light = Mirel::CreateRGBColor(215, 215, 215, fillAlpha);
    if (shape == olvanGeometryType::Point || shape == olvanGeometryType::Multipoint) {
        return Mirel::PointFromMarkerSymbol(
            Mirel::CreateSimpleMarker(light, kMarkerSize, dark, kStrokeWidth));
    }
    if (shape == olvanGeometryType::Polyline) return Mirel::CreateSimpleLineSymbol(dark, kStrokeWidth);
    // Shapes not handled above, multipatches among them, get a polygon symbol, which the mesh
    // conversion below starts from.
    return Mirel::CreateGenericPolygonSymbol(light, dark, kStrokeWidth);
}

Ref<ICIMRenderer> SimpleRendererFor(IFeatureClass* features, double fillAlpha) {
    const auto renderer = features ? Create<CIMSimpleRenderer>() : nullptr;
    if (renderer) renderer->SetSymbol(Mirel::WrapSymbol(DefaultSymbol(features->ShapeType(), fillAlpha)));
    return Query<ICIMRenderer>(renderer);
}

}  // namespace

olvanSceneLayerType LayerUtil::GetSceneLayerType(IMELayer* layer) {
    const auto features = Query<ICIMFeatureLayerDefinition>(layer);
    return features && !features->Draped() ? olvanSceneLayerType::InSpace : olvanSceneLayerType::Draped;
}

olvanBasemap LayerUtil::GetBasemapInfo(ICIMRepository* repository, ICIMMap* map) {
    const auto uris = repository && map ? map->Layers() : nullptr;
    if (!uris || uris->Count() == 0) return olvanBasemap::None;
    // The list runs from top to bottom: of 3 layers, Item(2) is the lowest. The count test above
    // keeps the index from becoming -1.
    const auto lowest = Query<ICIMLayerDefinition>(repository->GetDefinition(uris->Item(uris->Count() - 1)));
    return lowest && lowest->Role() != MapLayerRole::Operational ? olvanBasemap::Present : olvanBasemap::None;
}

Ref<ICIMRenderer> FeatureLayerUtil::CreateFeatureRenderer(IFeatureClass* features) {
    return SimpleRendererFor(features, kOpaque);
}

Ref<ICIMRenderer> FeatureLayerUtil::CreateFeatureRenderer(IFeatureClass* features, IPropertySet* properties,
                                                          olvanBasemap basemap, CIMMapType mapType,
                                                          olvanSceneLayerType layerType) {
    const Variant type = properties ? properties->GetProperty(u"type") : Variant();
    // The value must be a VT_I4 holding 1. Without a property set the Variant is empty, so the
    // answer is null.
    if (!features || type.vt != VT_I4 || type.integer != kSimpleRendererType) return nullptr;
    const olvanGeometryType shape = features->ShapeType();
    const bool coversBasemap = basemap == olvanBasemap::Present && shape == olvanGeometryType::Polygon;
    const auto renderer = SimpleRendererFor(features, coversBasemap ? kAlphaOverBasemap : kOpaque);
    // In a map of type CIMMapType::Map, or for a draped layer, a multipatch keeps its polygon
    // symbol.
    if (shape == olvanGeometryType::MultiPatch && mapType != CIMMapType::Map &&
        layerType == olvanSceneLayerType::InSpace) {
        RendererUtil::ConvertPolygonSymbolsToMeshSymbols(renderer);
    }
    return renderer;
}
