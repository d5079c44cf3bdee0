/*
 * Builds the renderer for one layer of a feature collection and the map layers that draw its
 * feature class. CreateFeatureCollectionRenderer makes the renderer, and
 * CreateFeatureCollectionLayer later picks the layer by the feature class: an annotation layer, a
 * pair of layers for polygons, or a single feature layer. The context passed along carries the
 * renderer, the override symbols and the field renames between these steps. The polygon path
 * builds new renderers from the JSON and leaves the last one in the context, so a caller must not
 * count on finding its own renderer there afterwards.
 */
#include <mutex>

#include "com/Format.h"
#include "com/Persistence.h"
#include "model/older/colors.h"
#include "model/older/editing.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/SymbolForms.h"
#include "strings/webmaps.h"
#include "webmap/FeatureCollectionContext.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"

// The renderer and the layers over the feature class of a collection's layer.
namespace mapweave {
namespace {

constexpr TextView kPopupStyleFile = u"HTMLPopup\\VelmoraOnlineWebmap.xsl";

// Loaded once for the process; a failed load is tried again.
String PopupStyleSheet() {
    static std::mutex mutex;
    static String text;
    // The lock covers the load as well as the test, and the return value is copied before it is
    // released, so no thread sees a half-loaded text.
    const std::scoped_lock lock(mutex);
    // Once the text is there, product stays null and the load is skipped.
    if (const auto product = text.empty() ? Create<ProductInformation>() : nullptr)
        HTMLPopupInfoHelper::LoadXSLFromFile(product->ProductFolder().append(kPopupStyleFile), text);
    return text;
}

void ApplyWebMapPopupStyle(ILayer* layer) {
    const auto popup = Query<IHTMLPopupInfo>(layer);
    if (!popup) return;
    popup->SetPopupKind(PopupKind::StyleSheet);
    popup->SetPopupStyleSheet(PopupStyleSheet());
}

// The style sheet and the filter apply to layers that have both fields; tips are switched on for
// the others too. The feature class must already be set, because the field lookup and the SQL
// syntax depend on it.
void ApplyPopupAndVisibility(IFeatureLayer* layer, const FeatureCollectionContext& context) {
    const auto fields = Query<ILayerFieldLookup>(layer);
    if (fields && fields->FindField(kVisibleField) >= 0 && fields->FindField(u"Image_Link_URL") >= 0) {
        ApplyWebMapPopupStyle(layer);
        String field(kVisibleField);
        DataCoreUtil::AddDelimitersToIdentifier(SQLSyntaxOf(layer->FeatureClass()), field);
        // With double quotes as delimiters the clause reads "Visible" = 1. It is added to a query
        // the layer may already have and does not replace it.
        if (!context.allVisible) AddToDefinitionQuery(layer, Format(u"%s = 1", field));
    }
    if (const auto tips = Query<ILayerTips>(layer)) tips->SetShowTips(true);
}

// The renderer is left to the caller, since annotation layers get none from the context.
template <class I>
Ref<I> CreateLayerOver(const CLSID& classID, TextView name, IFeatureClass* features,
                       const FeatureCollectionContext& context) {
    const auto layer = Create<I>(classID);
    if (!layer) return nullptr;
    layer->SetName(name);
    layer->SetFeatureClass(features);
    ApplyPopupAndVisibility(layer, context);
    return layer;
}

// The name in the JSON wins; the dataset's name stands in when that is empty.
String LayerNameOf(IJSONObject* json, IFeatureClass* features) {
    const String name = GetJSONStringByPath(json, u"layerDefinition.name");
    const auto dataset = Query<IDataset>(features);
    return name.empty() && dataset ? dataset->Name() : name;
}

// Under the values that were written into the symbol field.
void AddOverrideSymbolsToRenderer(const FeatureCollectionContext& context) {
    const auto renderer = Query<IUniqueValueRenderer>(context.renderer);
    if (!renderer) return;
    // The numbers are taken before the loop adds anything, because they start at the renderer's
    // value count. With the values 0, 1 and 2 and two overrides they are 3 and 4; asked for again
    // after the loop they would be different.
    const auto numbers = OverrideNumbers(context.renderer, context.overrideSymbols.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        const OverrideSymbol& own = context.overrideSymbols[i];
        const String value = context.numericSymbolValues ? Format(u"%d", numbers[i]) : OverrideText(i);
        // The clone keeps the context's symbol as it was. The polygon pair adds the same overrides
        // to two renderers, and ChangeFills then alters fills in place, which could otherwise
        // spoil the symbol for the second one.
        renderer->AddValue(value, u"", CloneOf(own.symbol));
        // A number tells a reader of the legend nothing, so a numeric value is labelled with the
        // symbol's title; a text value is its own label.
        if (const auto added = renderer->GetClassOfValue(value))
            added->SetLabel(context.numericSymbolValues ? own.title : value);
    }
}

// Renderers offer the field through one of two interfaces; a renderer with neither is left
// unchanged.
void SetTransparencyField(const FeatureCollectionContext& context, TextView field) {
    if (!context.hasTransparency) return;
    if (const auto renderer = Query<ITransparencyRenderer>(context.renderer)) {
        renderer->SetTransparencyField(field);
    } else if (const auto holder = Query<ITransparencyFieldHolder>(context.renderer)) {
        holder->SetTransparencyField(field);
    }
}

Ref<IFillSymbol> OutlineOnly(Ref<IFillSymbol> fill) {
    // Read before the fill may be replaced, since a new simple fill would not have this outline.
    const auto outline = fill->Outline();
    if (!Answers<ISimpleFillSymbol>(fill)) fill = Create<SimpleFillSymbol>();
    fill->SetOutline(outline);
    // A null colour leaves the interior undrawn. It is set back on the fill, so the change also
    // takes effect if Color() hands out a copy.
    if (const auto color = fill->Color()) {
        color->SetNullColor(true);
        fill->SetColor(color);
    }
    return fill;
}

Ref<IFillSymbol> WithoutOutline(Ref<IFillSymbol> fill) {
    fill->SetOutline(nullptr);
    return fill;
}

// Symbols that are not fills, such as lines, are passed over. A renderer without a legend is left
// as it is, default symbol included.
void ChangeFills(IFeatureRenderer* renderer, Ref<IFillSymbol> (*change)(Ref<IFillSymbol>)) {
    const auto legend = Query<IRendererLegend>(renderer);
    if (!legend) return;
    for (const auto& group : legend->LegendGroups()) {
        for (const auto& legendClass : group->Classes()) {
            if (const auto fill = Query<IFillSymbol>(legendClass->Symbol()))
                legendClass->SetSymbol(Query<ISymbol>(change(fill)));
        }
    }
    // It is drawn like the symbols of the classes, but has no place in the legend.
    const auto unique = Query<IUniqueValueRenderer>(renderer);
    // For other kinds of renderer unique is null, the query gets a null symbol and the branch is
    // not entered.
    if (const auto fill = Query<IFillSymbol>(unique ? unique->DefaultSymbol() : nullptr))
        unique->SetDefaultSymbol(Query<ISymbol>(change(fill)));
}

}  // namespace

HRESULT JSONDeserializerWebMap::CreateFeatureCollectionRenderer(IJSONObject* json, ISQLSyntax* syntax,
                                                                olvanGeometryType type,
                                                                Ref<IFeatureRenderer>& renderer) {
    // Without a renderer in the JSON, features are told apart by the text field SymbolID. That
    // renderer starts without values and gets them later from the override symbols.
    if (const auto given = GetJSONObjectByPath(json, kCollectionRendererPath)) {
        RETURN_IF_FAILED(ToIFeatureRendererEx(given, syntax, renderer.Put()));
    } else if (const auto bySymbolID = Create<UniqueValueRenderer>()) {
        bySymbolID->AddFieldName(kSymbolIDField);
        bySymbolID->AddTextFieldFlag(true);
        renderer = Query<IFeatureRenderer>(bySymbolID);
    }
    // A renderer that already uses a default symbol keeps it; otherwise a random one for the
    // geometry type is set.
    if (const auto unique = Query<IUniqueValueRenderer>(renderer); unique && !unique->UseDefaultSymbol())
        unique->SetDefaultSymbol(CreateRandomSymbol(type));
    return renderer ? S_OK : E_FAIL;
}

Ref<ILayer> JSONDeserializerWebMap::CreateFeatureCollectionLayer(IJSONObject* json, IFeatureClass* features,
                                                                 FeatureCollectionContext& context) {
    if (!features) return nullptr;
    // Tested before the shape type, so that an annotation class with polygon shapes is not taken
    // for ordinary polygons and split into a pair.
    if (FeatureKind{features->FeatureType()} == FeatureKind::Annotation)
        return CreateLayerOver<IFeatureLayer>(CLSID_AnnotationLayer, LayerNameOf(json, features), features,
                                              context);
    if (features->ShapeType() == olvanGeometryType::Polygon)
        return CreatePolygonLayerPair(json, features, context);

    const auto layer =
        CreateLayerOver<IRenderedLayer>(CLSID_FeatureLayer, LayerNameOf(json, features), features, context);
    if (!layer) return nullptr;
    AddOverrideSymbolsToRenderer(context);
    SetTransparencyField(context, kTransparencyField);
    layer->SetRenderer(context.renderer);
    return layer;
}

// A renderer has one transparency field, and outlines and fills each need their own.
Ref<ILayer> JSONDeserializerWebMap::CreatePolygonLayerPair(IJSONObject* json, IFeatureClass* features,
                                                           FeatureCollectionContext& context) {
    const auto group = Create<GroupLayer, ILayer>();
    if (!group) return nullptr;
    group->SetName(LayerNameOf(json, features));
    // The outlines go first, which places them above the fills in the group.
    for (const bool outline : {true, false}) {
        const auto layer = CreateLayerOver<IRenderedLayer>(
            CLSID_FeatureLayer, outline ? LoadText(strings::OutlineName) : group->Name(), features, context);
        if (!layer) return nullptr;
        // Both layers have the same classes, so the outline layer is kept out of the legend to
        // avoid listing them twice.
        if (outline) m_legendExcludedLayers.insert(Identity(layer));
        AddToGroup(group, layer);

        // Each pass needs a fresh renderer from the JSON, because ChangeFills alters the symbols:
        // fills emptied for the outline pass would be of no use to the second. The fresh renderer
        // has the field names of the JSON again, so the renames are repeated too.
        context.renderer = nullptr;
        CreateFeatureCollectionRenderer(json, SQLSyntaxOf(features),
                                        outline ? olvanGeometryType::Polyline : olvanGeometryType::Polygon,
                                        context.renderer);
        RenameRendererFields(context.renderer, context.fieldRenames);
        AddOverrideSymbolsToRenderer(context);
        ChangeFills(context.renderer, outline ? OutlineOnly : WithoutOutline);
        SetTransparencyField(context, outline ? kOutlineTransparencyField : kFillTransparencyField);
        layer->SetRenderer(context.renderer);
    }
    return group;
}

}  // namespace mapweave
