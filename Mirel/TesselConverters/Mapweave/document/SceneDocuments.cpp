/*
 * Opens globe and scene files and converts the one map each holds. Both drivers load the map in
 * their own way, then share ConvertSceneMap, which sets up the document information, runs the map
 * converter and puts the definition at the head of the result list. FinishSceneMap then marks the
 * map as a globe or scene and adapts its stored layers for 3D. Default colour profiles come last,
 * once the definitions have been returned.
 */
#include "com/Format.h"
#include "document/Definitions.h"
#include "document/DocumentMetadata.h"
#include "document/Mapweave.h"
#include "document/SourceDocument.h"
#include "document/StorageDocuments.h"
#include "model/cim/definitions.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/display.h"
#include "model/older/geometry.h"
#include "model/older/globe_documents.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/mapping/LayerTrees.h"
#include "platform/mapping/Maps.h"
#include "platform/mapping/Renderers.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

// Globe and scene documents, each of which holds a single map.
namespace mapweave {
namespace {

constexpr int32_t kMapSettingIn3D = 1;

Ref<IMap> OpenGlobe(TextView path) {
    const auto settings = Create<GlobeSettings>();
    // The switch is a setting that outlives this call, so its value is kept and put back whether
    // or not the globe opens. Keep early returns out of the steps between.
    const bool earlier = settings && settings->OpeningSwitch();
    if (settings) settings->SetOpeningSwitch(true);
    const auto document = Create<GlobeDocument>();
    const auto globe = document && SUCCEEDED(document->Open(path, 0)) ? document->Globe() : nullptr;
    if (settings) settings->SetOpeningSwitch(earlier);
    return Query<IMap>(globe);
}

// A view only takes up its stored extent when it is given it.
void ApplyStoredExtent(IMap* globe) {
    const auto view = Query<IDisplayView>(globe);
    const auto extent = view ? view->Extent() : nullptr;
    // Starts as true, so that a missing view or extent skips SetExtent as an empty extent does.
    VARIANT_BOOL empty = VARIANT_TRUE;
    if (extent) extent->IsEmpty(&empty);
    if (!empty) view->SetExtent(extent);
}

void PrepareLayerFor3D(IMELayer* layer, ICIMMapDefinition* map, CIMMapType type) {
    const auto source = Query<IMELayerDefinitionSource>(layer);
    const auto definition = source ? source->GetDefinition() : nullptr;
    // The symbols of a globe are converted as those of a scene are.
    RendererUtil::ConvertPolygonSymbolsToMeshSymbols(CIMMapType::Scene, definition);
    // Only a scene gets a default geotransform, which needs the map as well as the layer. For a
    // globe the flag is set on the layer's 3D properties, if it has them.
    if (type == CIMMapType::Scene) {
        MapAndSceneUtil::SetDefaultGeotransform(map, layer);
    } else if (const auto properties = definition ? definition->Properties3D() : nullptr) {
        properties->SetFlag5(true);
    }
}

}  // namespace

HRESULT Mapweave::ConvertGlobeDocument(const DocumentRequest& request) {
    const auto globe = OpenGlobe(request.path);
    if (!globe) return E_FAIL;
    ApplyStoredExtent(globe);
    RETURN_IF_FAILED(ConvertSceneMap(globe, request, request.path, CIMMapType::Globe));
    return ApplyDefaultColorProfiles(request.definitions);
}

HRESULT Mapweave::ConvertSceneDocument(const DocumentRequest& request) {
    if (!CSceneDocument::IsSceneDocument(request.path)) return E_FAIL;
    // The path is made absolute before loading, because LoadScene changes the current folder and
    // the path is used again afterwards. With C:\work as the current folder, "maps\a.rvk" becomes
    // "C:\work\maps\a.rvk".
    const String file =
        IsAbsolutePath(request.path) ? String(request.path) : JoinPath(CurrentFolder(), request.path);
    // Has to live until ConvertSceneMap is done, since its end also ends the stay in the
    // document's folder.
    CSceneDocument document(file);
    Ref<IMap> scene;
    RETURN_IF_FAILED(document.LoadScene(scene));
    // Loading can succeed and still give no map, so success alone is not enough.
    if (!scene) return E_FAIL;
    RETURN_IF_FAILED(ConvertSceneMap(scene, request, file, CIMMapType::Scene));
    return ApplyDefaultColorProfiles(request.definitions);
}

HRESULT Mapweave::ConvertSceneMap(IMap* map, const DocumentRequest& request, TextView file, CIMMapType type) {
    if (m_ownContext) m_ownContext->PutStoreSwitch(m_target != nullptr);
    const auto info = Create<CIMDocumentInfo>();
    if (info) info->SetTitle(request.path);
    if (const auto repository = Repository(); repository && info) repository->SetDocumentInfo(info);
    // Metadata is read only in the one conversion mode that asks for it. Otherwise it stays null
    // and FinishSceneMap stores none.
    const auto metadata =
        m_conversionValue == kConversionWithMetadata ? LoadDocumentMetadata(info, file) : nullptr;

    const auto converter = FindConverterFor(map);
    if (!converter) {
        m_errorText = Format(u"(%s)", request.path);
        return E_FAIL;
    }
    Ref<IUnknown> result;
    // The document has a single map, so its name is never marked as a repeated one.
    const HRESULT answer =
        RunMapConverter(converter, map, MakeMapText(request.path, map, false), request.name, result);
    // An abort leaves at once. Other failures go on, so that definitions already gathered still
    // reach the caller.
    if (answer == E_ABORT) return E_ABORT;

    if (const auto definition = Query<ICIMDefinition>(result); answer == S_OK && definition && m_resultList) {
        if (info) info->SetMainDefinitionURI(definition->URI());
        FinishSceneMap(definition, metadata, type);
        // The map goes to the front here, which is why ReturnDefinitions below gets no main
        // definition.
        m_resultList->Insert(0, definition);
    }
    if (!ShouldContinueConversion(*this)) return E_ABORT;
    ReturnDefinitions(nullptr, request.definitions);
    // Every failure other than an abort reaches the caller as E_FAIL.
    return answer == S_OK ? S_OK : E_FAIL;
}

void Mapweave::FinishSceneMap(ICIMDefinition* definition, IPropertySet* metadata, CIMMapType type) {
    const auto map = Query<ICIMMap>(definition);
    if (!map) return;
    map->SetMapType(type);
    map->SetMapSetting(kMapSettingIn3D);
    if (const auto store = Query<ICIMRepositoryMetadata>(m_target); store && metadata) {
        store->SetMetadata(definition->URI(), metadata);
    }

    const auto repository = Repository();
    // The layers are reached through the definition that the repository holds under the same URI.
    // If it holds none, the map type and setting are still set, but the layers are left alone.
    const auto stored =
        repository ? Query<ICIMMapDefinition>(repository->GetObjectByURI(definition->URI())) : nullptr;
    if (!stored) return;
    LayerUtil::ForEachLayer(Query<IMELayerContainer>(stored), [&](IMELayer* layer) {
        PrepareLayerFor3D(layer, stored, type);
        EnsureFeatureRenderer(layer, map, repository);
    });
    MapAndSceneUtil::UpdateAllElevationSourceNameAndIDs(stored);
}

}  // namespace mapweave
