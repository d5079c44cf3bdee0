/*
 * Turns a feature collection into layers, going from the whole collection to its members and then
 * to the conversion of one member. For a member the order is fixed: workspace, renderer, feature
 * class, renaming of the renderer's fields, features, and at last the layer. Later steps read what
 * earlier ones left in a FeatureCollectionContext that lives for that one member. The end is a
 * tracking layer, a group that sets apart the features with symbols of their own, or the usual
 * layer for the geometry.
 */
#include "com/Format.h"
#include "com/ScopedValue.h"
#include "model/older/editing.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/LayerSearch.h"
#include "webmap/FeatureCollectionContext.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"
#include "webmap/TrackAging.h"

// Features that a web map carries itself. Each layer of a collection gets a feature class of its own.
namespace mapweave {
namespace {

constexpr TextView kInMemoryWorkspace = u"WebMapInMemoryWorkspace";

HRESULT OpenOrCreateWorkspace(IWorkspaceFactory* factory, TextView path, Ref<IWorkspace>& workspace) {
    const auto creation = Query<IWorkspaceCreation>(factory);
    if (!creation) return E_FAIL;
    // Opening is tried first, and a null result is taken to mean that the workspace must be
    // created.
    workspace = factory->OpenFromFile(path, 0);
    if (workspace) return S_OK;

    Ref<IName> name;
    RETURN_IF_FAILED(creation->CreateWorkspace(FolderOf(path), FileNameOf(path), name.Put()));
    Ref<IUnknown> opened;
    // Creation yields just a name, which has to be opened to get the workspace itself.
    RETURN_IF_FAILED(name->Open(opened.Put()));
    workspace = Query<IWorkspace>(opened);
    return Answers<IFeatureClassWorkspace>(workspace) ? S_OK : E_INVALIDARG;
}

void AnnounceInMemoryFeatureClass(IFeatureClass* features) {
    const auto dataset = Query<IDataset>(features);
    const auto workspace = dataset ? dataset->Workspace() : nullptr;
    // The dataset cannot be null inside the branch: without it the workspace is null too, and
    // IsInMemoryWorkspace answers false.
    if (const auto announced =
            IsInMemoryWorkspace(workspace) ? Query<IAnnouncedDatasets>(workspace) : nullptr)
        announced->AddAnnouncedName(dataset->Name());
}

void ExcludeFeaturesWithOwnSymbols(ILayer* layer, const FeatureCollectionContext& context) {
    std::vector<Ref<IFeatureLayer>> parts;
    // A polygon layer is a group of an outline and a fill layer, and the filter has to reach both.
    FindMatchingLayers(layer, parts);
    for (const auto& part : parts) {
        const auto features = Query<IEditableFeatureClass>(part->FeatureClass());
        // Without any IDs there is nothing to exclude, and the joined clause would be empty.
        if (!features || context.ownSymbolObjectIds.empty()) continue;
        String field = features->ObjectIDFieldName();
        DataCoreUtil::AddDelimitersToIdentifier(SQLSyntaxOf(part->FeatureClass()), field);
        std::vector<String> clauses;
        // The IDs 4 and 7 give "OBJECTID <> 4 AND OBJECTID <> 7", with the field name delimited
        // for the workspace. Joined by OR, the clauses would let each row through.
        for (const int32_t id : context.ownSymbolObjectIds) clauses.push_back(Format(u"%s <> %d", field, id));
        AddToDefinitionQuery(part, Join(clauses, u" AND "));
    }
}

// Only a unique-value renderer can take further symbols.
bool NeedsSplit(IJSONObject* json, const FeatureCollectionContext& context) {
    // A layer without a renderer in its JSON has an empty type here and is not split, since the
    // renderer made for it takes the override symbols itself.
    const String type = json::TextOf(GetJSONObjectByPath(json, kCollectionRendererPath), u"type");
    return !context.overrideSymbols.empty() &&
           (EqualsNoCase(type, u"simple") || EqualsNoCase(type, u"classBreaks"));
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToFeatureCollectionGroup(IJSONObject* collection, double mapScale,
                                                         Ref<ILayer>& layer) {
    const auto group = Create<GroupLayer, ILayer>();
    if (!group) return E_FAIL;
    const auto entries = json::ObjectsOf(json::ArrayOf(collection, u"layers"));
    // A member that cannot be read is named and left out; the collection fails only when nothing is left.
    HRESULT failure = S_OK;
    // Runs from the last entry to the first, because what is added first lies on top and later
    // entries belong above earlier ones. Testing before the decrement keeps the unsigned index
    // from wrapping, also for an empty list.
    for (size_t i = entries.size(); i-- > 0;) {
        Ref<ILayer> member;
        const HRESULT result = ToFeatureCollectionMember(entries[i], i, mapScale, member);
        if (FAILED(result)) {
            failure = result;
            continue;
        }
        AddToGroup(group, member);
    }
    // A single member is returned without a group around it. When no member failed, failure is
    // still S_OK, so a collection with nothing to draw succeeds without a layer.
    layer = ChildrenOf(group).size() > 1 ? group : FirstChildOf(group);
    return layer ? S_OK : failure;
}

// A member without a name is named by its place in the list.
HRESULT JSONDeserializerWebMap::ToFeatureCollectionMember(IJSONObject* json, size_t index, double mapScale,
                                                          Ref<ILayer>& layer) {
    const auto definition = json::ObjectOf(json, u"layerDefinition");
    const String name = json::TextOf(definition, u"name");
    PushLayerName(name.empty() ? Format(u"layers[%d]", static_cast<int32_t>(index)) : name);
    // The early returns leave just the lambda, so PopLayerName still runs for the name pushed
    // above and gets the result.
    const HRESULT result = Guarded([&] {
        if (!json) return E_POINTER;
        Ref<IWorkspace> workspace;
        RETURN_IF_FAILED(ToFeatureCollectionLayer(json, workspace, mapScale, layer));
        return layer && definition ? InitCommonLayerProperties(definition, layer) : S_OK;
    });
    PopLayerName(result);
    // A layer may exist already when setting its common properties fails; it is not handed out
    // with an error.
    if (FAILED(result)) layer = nullptr;
    return result;
}

HRESULT JSONDeserializerWebMap::ToFeatureCollectionLayer(IJSONObject* json, Ref<IWorkspace>& workspace,
                                                         double mapScale, Ref<ILayer>& layer) {
    // S_FALSE is a success code, so a member without features is not reported as failed; it simply
    // has no layer.
    if (json::CountOf(GetJSONArrayByPath(json, u"featureSet.features")) == 0) return S_FALSE;
    RETURN_IF_FAILED(OpenFeatureCollectionWorkspace(workspace));
    FeatureCollectionContext context;
    RETURN_IF_FAILED(CreateFeatureCollectionRenderer(json, Query<ISQLSyntax>(workspace),
                                                     CollectionGeometryType(json), context.renderer));

    const auto features = CreateFeatureCollectionClass(json, context, workspace, mapScale);
    // The rename list is empty until CreateFeatureCollectionClass has run, so this cannot come
    // earlier. It must also precede PrepareFilter, which brings the renderer together with the
    // class and its validated names.
    RenameRendererFields(context.renderer, context.fieldRenames);
    if (features) {
        AnnounceInMemoryFeatureClass(features);
        context.renderer->PrepareFilter(features, Create<QueryFilter>());
        // A failed write is reported, but the layer is still made over the features that were
        // written.
        if (FAILED(WriteFeatureCollectionFeatures(json, features, context)))
            AddError(u"Not all features of this feature collection could be written.", true);
    } else {
        // The conversion goes on here as well; CreateFeatureCollectionLayer returns null for a
        // missing class.
        AddError(u"Failed to create a feature class for this feature collection.", true);
    }

    if (const auto definition = json::ObjectOf(json, u"layerDefinition");
        IsTrackingLayerDefinition(definition)) {
        Ref<IRenderedLayer> tracking;
        RETURN_IF_FAILED(ToTrackingLayer(features, definition, nullptr, tracking));
        layer = tracking;
        return S_OK;
    }
    if (NeedsSplit(json, context)) return SplitOffOwnSymbols(json, features, context, layer);
    layer = CreateFeatureCollectionLayer(json, features, context);
    return S_OK;
}

HRESULT JSONDeserializerWebMap::OpenFeatureCollectionWorkspace(Ref<IWorkspace>& workspace) const {
    // A workspace that the caller has already opened is used as it is.
    if (workspace) return S_OK;
    const String path = PropertyOf(m_conversionProperties, u"NotesWorkspace").AsText().value_or(u"");
    // Without a path in the properties the feature classes live in memory; with one they go to a
    // file workspace.
    return path.empty()
               ? OpenOrCreateWorkspace(Create<InMemoryWorkspaceFactory>(), kInMemoryWorkspace, workspace)
               : OpenOrCreateWorkspace(Create<FileWorkspaceFactory>(), path, workspace);
}

// Two layers over one class: the features with symbols of their own, and below them all others.
HRESULT JSONDeserializerWebMap::SplitOffOwnSymbols(IJSONObject* json, IFeatureClass* features,
                                                   FeatureCollectionContext& context, Ref<ILayer>& layer) {
    // Made while the JSON still holds its own renderer, because the polygon path reads it from
    // there again.
    const auto base = CreateFeatureCollectionLayer(json, features, context);
    const auto drawing = GetJSONObjectByPath(json, u"layerDefinition.drawingInfo");
    const auto group = Create<GroupLayer, ILayer>();
    if (!drawing || !group) return E_FAIL;
    {
        // A layer without a renderer gets one on the symbol field.
        const Variant given = drawing->GetValue(u"renderer");
        // Clearing the context's renderer alone would not do: for polygons CreatePolygonLayerPair
        // builds its renderers from the JSON. With null here, both paths arrive at the renderer on
        // the SymbolID field.
        drawing->SetMember(u"renderer", Variant::Null());
        // Restores the member when the block is left, also by an exception, so the caller's JSON
        // ends up unchanged.
        const OnExit putBack([&] { drawing->SetMember(u"renderer", given); });
        const ScopedValue<Ref<IFeatureRenderer>> kept(context.renderer, nullptr);
        CreateFeatureCollectionRenderer(json, SQLSyntaxOf(features), CollectionGeometryType(json),
                                        context.renderer);
        RenameRendererFields(context.renderer, context.fieldRenames);
        AddToGroup(group, CreateFeatureCollectionLayer(json, features, context));
    }
    // Applied to the base layer alone; otherwise the features with their own symbols would vanish
    // from the upper layer as well.
    ExcludeFeaturesWithOwnSymbols(base, context);
    AddToGroup(group, base);
    if (base) group->SetName(base->Name());
    InitCommonLayerProperties(json, group);
    layer = group;
    return S_OK;
}

}  // namespace mapweave
