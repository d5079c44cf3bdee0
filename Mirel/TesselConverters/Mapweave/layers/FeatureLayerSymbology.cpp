/*
 * Converts how a layer is drawn: its selection, renderer, related data, label classes and symbol
 * sizes. ConvertFeatureLayerSymbology runs the steps in turn, all on one shared definition.
 * Selection settings are converted even without a renderer, but then the label classes are only
 * reported as dropped and the rest is skipped. The size step needs the renderer in place, since it
 * collects the symbols from there, and it may change them.
 */
#include <algorithm>

#include "com/Creation.h"
#include "layers/FeatureLayerConverter.h"
#include "model/cim/colors.h"
#include "model/cim/label_classes.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/geometry.h"
#include "model/older/labels.h"
#include "model/older/renderers.h"
#include "model/older/scenes.h"
#include "model/older/symbols.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/Renderers.h"
#include "platform/mapping/Symbols.h"

namespace mapweave {
namespace {

// The caller says through the object of the parent's context that the layer is going into a scene.
bool NeedsMeshSymbols(IFeatureLayer* layer, ICIMRenderedLayer* definition, IConverterContextLayer* parent) {
    const auto map = Query<ICIMMap>(parent ? parent->GetObject() : nullptr);
    const auto features = layer->FeatureClass();
    // All four conditions have to hold. A draped layer keeps its polygon symbols, and so does one
    // without a feature class, whose shape type cannot be read here.
    return map && map->MapType() == CIMMapType::Scene && !definition->Draped() && features &&
           features->ShapeType() == olvanGeometryType::MultiPatch;
}

// The symbols of a layer are sized alike: all in the units of the world, or none.
void ConvertRealWorldSizes(IFeatureLayer* layer, ICIMRenderedLayer* definition) {
    const auto scene = ExtensionHelper::FindExtension<ISceneLayerExtension>(layer);
    const auto globe = ExtensionHelper::FindExtension<IGlobeLayerExtension>(layer);
    const auto symbols = RendererUtil::SymbolsOf(definition->Renderer());
    if (symbols.empty()) {
        if (!scene && !globe) return;
        // With no symbols to ask, the extensions decide. A scene extension alone gives true; once
        // there is a globe extension its two switches count, so with both off the value is false
        // even if a scene extension exists too.
        definition->SetRealWorldSymbolSizes(!globe || globe->ScaleSwitch() || globe->RealWorldSwitch());
        return;
    }
    // One symbol is enough to decide for all: if one of three uses world units, the other two are
    // switched over as well. In a scene without a globe extension, a polygon symbol counts as such
    // whatever its own setting.
    const bool realWorld = std::ranges::any_of(symbols, [&](ICIMSymbolReference* reference) {
        const auto symbol = Query<ICIMMultiLayerSymbol>(reference->Symbol());
        return (scene && !globe && Answers<ICIMPolygonSymbol>(symbol)) ||
               (symbol && symbol->UseRealWorldSymbolSizes());
    });
    definition->SetRealWorldSymbolSizes(realWorld);
    if (!realWorld) return;
    for (const auto& reference : symbols) Mirel::UseRealWorldSymbolSizes(reference, true);
}

}  // namespace

void FeatureLayerConverter::ConvertFeatureLayerSymbology(IRenderedLayer* layer,
                                                         ICIMRenderedLayer* definition) {
    definition->SetShowLabels(layer->ShowLabels());
    definition->SetIntegerList(CreateCIMIntegerList(layer->IntegerList()));
    ConvertSelectionProperties(layer, definition);
    const auto renderer = layer->Renderer();
    if (!renderer) {
        ReportLabelClassesWithoutRenderer(layer->LabelClasses());
        return;
    }

    if (Answers<ITrackingLayer>(layer)) {
        ConvertTrackingLayerSymbology(layer, definition);
    } else {
        Ref<ICIMRenderer> converted;
        ConvertFeatureRenderer(layer, renderer, converted);
        // The exchange happens before SetRenderer, so that the definition is given the renderer
        // with its final symbols.
        if (NeedsMeshSymbols(layer, definition, LayerContext()) &&
            RendererUtil::HasPolygonSymbol(converted)) {
            RendererUtil::ConvertPolygonSymbolsToMeshSymbols(converted);
        }
        definition->SetRenderer(converted);
    }
    ConvertRelatedData(renderer, definition);
    if (!Answers<IRendererWithoutLevels>(renderer)) SetSymbolLayerDrawing(definition);

    const auto shapes = Query<ILayerGeometryType>(layer);
    ConvertLabelClasses(layer->LabelClasses(), definition->LabelClasses(),
                        shapes ? shapes->GeometryType() : olvanGeometryType::None);
    definition->SetScaleSymbols(layer->ScaleSymbols());
    ConvertRealWorldSizes(layer, definition);
}

// Relies on the table that ConvertFeatureTable put into the definition. Called before that step,
// it would return without writing even the selection symbol and color.
void FeatureLayerConverter::ConvertSelectionProperties(IRenderedLayer* layer, ICIMRenderedLayer* definition) {
    const auto query = Query<ILayerDefinitionQuery>(layer);
    const auto selection = Query<ILayerSelection>(layer);
    const auto table = definition->FeatureTable();
    if (!query || !selection || !table) return;

    definition->SetUseSelectionSymbol(selection->UseSelectionSymbol());
    if (const auto symbol = selection->SelectionSymbol()) {
        // The scope ends with this block, so the label symbols converted later do not fall under
        // the selection use. Levels are not collected either, which keeps those of the selection
        // symbol out of the layer context.
        const ScopedSymbolUse use(*this, SymbolUse::Selection);
        definition->SetSelectionSymbol(ConvertSymbol(symbol, false));
    }
    if (const auto color = selection->SelectionColor()) definition->SetSelectionColor(ConvertColor(color));

    const auto shown = query->DefinitionSelection();
    const auto store = Query<ITargetStore>(m_target);
    // The selected set is stored as an object of its own in the target, and the table gets only
    // its URI. With no selection, no store or an empty URI, the table's value is left alone.
    const String uri = shown && store ? store->StoreNamedObject(shown, {}) : String();
    if (!uri.empty()) table->SetDefinitionSelectionURI(uri);
}

// Adds to the connections the definition already has and creates a list only when there is none. A
// relationship that yields no connection is passed over, and the others still go in.
void FeatureLayerConverter::ConvertRelatedData(IFeatureRenderer* renderer,
                                               ICIMRenderedLayer* definition) const {
    const auto related = Query<IRendererRelates>(renderer);
    if (!related) return;
    if (!definition->RelatedData()) definition->SetRelatedData(Create<CIMDataConnectionList>());
    const auto connections = definition->RelatedData();
    for (const auto& relationship : related->Relates()) {
        Ref<ICIMDataConnection> connection;
        Mirel::GetDataConnectionFromRelClass(relationship, GetOptionObjectSet(), connection);
        if (connection && connections) connections->Add(connection);
    }
}

}  // namespace mapweave
