/*
 * Supplies feature layer properties that follow from something else the layer has. Field lookups
 * go to the layer's field list, the geometry type comes from the feature class, the legend from
 * the renderer and the selection count from the object IDs. Geometry type and legend fall back to
 * the stored value when there is no such source.
 */
#include "model/older/data.h"
#include "model/older/layers.stored.h"
#include "model/older/raster_catalogs.h"
#include "model/older/renderers.stored.h"
#include "model/runtime/Behaviour.h"

// What a feature layer derives from its data and its renderer.
namespace host {
namespace {

class FieldLookup : public model::Stored<ILayerFieldLookup> {
    HRESULT GetField(int32_t index, IField** out) override {
        return As<ILayerFieldList>()->GetField(index, out);
    }
    HRESULT FindField(TextView name, int32_t* out) override {
        return As<ILayerFieldList>()->FindField(name, out);
    }
};

class GeometryTypeOfData : public model::Stored<ILayerGeometryType> {
    HRESULT get_GeometryType(olvanGeometryType* out) override {
        IFeatureLayer* layer = As<IFeatureLayer>();
        // A geometry type that was set explicitly wins; the feature class is asked only when none
        // was set.
        const auto features = layer && !IsSet(kGeometryType) ? layer->FeatureClass() : nullptr;
        return features ? features->get_ShapeType(out) : Stored::get_GeometryType(out);
    }
};

class LegendOfRenderer : public model::Stored<IRendererLegend> {
    HRESULT get_LegendGroupCount(int32_t* out) override {
        const auto legend = RendererLegend();
        return legend ? legend->get_LegendGroupCount(out) : Stored::get_LegendGroupCount(out);
    }
    HRESULT get_LegendGroup(int32_t index, IRendererLegendGroup** out) override {
        const auto legend = RendererLegend();
        return legend ? legend->get_LegendGroup(index, out) : Stored::get_LegendGroup(index, out);
    }

    // Queried anew on each call, so a replaced renderer shows its own legend at once. A renderer
    // without a legend leads to the stored groups.
    Ref<IRendererLegend> RendererLegend() { return Query<IRendererLegend>(As<IRenderedLayer>()->Renderer()); }
};

class SelectionCount : public model::Stored<ISelectionSet> {
    HRESULT get_Count(int32_t* out) override {
        // Counted from the IDs themselves, so the count follows each change to them.
        return HandOut(static_cast<int32_t>(ObjectIDs().size()), out);
    }
};

const model::Behaviour<FieldLookup> kFieldLookup;
const model::Behaviour<GeometryTypeOfData> kGeometryTypeOfData;
const model::Behaviour<LegendOfRenderer, FeatureLayer, DrawingFeatureLayer, TrackingLayer,
                       ImageServiceFeatureLayer, CatalogFeatureLayer, RasterCatalogDisplayLayer>
    kLegendOfRenderer;
const model::Behaviour<SelectionCount> kSelectionCount;

}  // namespace
}  // namespace host
