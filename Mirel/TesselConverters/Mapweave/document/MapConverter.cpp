/*
 * Runs the conversion of a map, globe or scene into a CIM map definition, from accepting the
 * source to storing and registering the result. ConvertMap fixes the order: context and checks,
 * name and properties, layers and tables, then what depends on the whole map. The map context is
 * shared with other converters through ShareContexts and is refilled during the run.
 */
#include "document/MapConverter.h"

#include "com/Format.h"
#include "model/cim/live.h"
#include "model/core/basics.h"
#include "model/library/results.h"
#include "model/older/layers.h"
#include "model/older/scenes.h"
#include "platform/mapping/Checkers.h"
#include "platform/mapping/LayerTrees.h"

namespace mapweave {
namespace {

// Requests with code 2 or lower are declined with S_FALSE, whatever their source is.
constexpr int32_t kFirstCodeWithMaps = 3;
constexpr CLSID kMapClasses[] = {CLSID_Map, CLSID_Globe, CLSID_Scene};
constexpr CLSID kMapCheckers[] = {CLSID_FirstMapChecker, CLSID_SecondMapChecker, CLSID_ThirdMapChecker};

std::vector<Ref<ILayer>> LayersIn(IEnumLayer* layers) {
    return layers ? layers->Items() : std::vector<Ref<ILayer>>();
}

// A checker that cannot be created is passed over, and the others still run.
void RunMapChecker(const CLSID& classID, IMap* map, IPrepareResultsUpdater* receiver) {
    const auto checker = Query<IMapChecker>(Mirel::CreateChecker(classID, GUID_MapTargetKind));
    if (checker) checker->Check(Query<IMapCheckSource>(map), receiver);
}

}  // namespace

// A map that answers ILayerSource supplies the list itself; otherwise its layers are enumerated
// without descending into groups.
std::vector<Ref<ILayer>> ContentLayersOf(IMap* map) {
    const auto source = Query<ILayerSource>(map);
    return LayersIn(source ? source->GetLayers() : map->EnumerateLayers(GUID_NULL, false));
}

std::vector<Ref<ILayer>> NestedLayersOf(IMap* map, const IID& kind) {
    return LayersIn(map->EnumerateLayers(kind, true));
}

HRESULT MapConverter::Accepts(const ConversionRequest& request) {
    return request.code < kFirstCodeWithMaps ? S_FALSE : AcceptsClass(request.source, kMapClasses);
}

HRESULT MapConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    if (!m_sourceObject) m_sourceObject = source;
    const auto map = Query<IMap>(source);
    if (!map) return E_FAIL;

    const auto cimMap = Create<CIMMap>();
    const HRESULT answer = cimMap ? ConvertMap(map, cimMap) : E_POINTER;
    // A stop is passed on unchanged so that the caller can tell it from a failure. Other errors
    // become E_FAIL, with the original code kept in the error text.
    if (answer == E_ABORT) return E_ABORT;
    if (FAILED(answer)) {
        GetErrorText(source, answer);
        return E_FAIL;
    }
    result = cimMap;
    RegisterConvertedObject(source, cimMap, map);
    return S_OK;
}

HRESULT MapConverter::ConvertMap(IMap* map, ICIMMapDefinition* cimMap) {
    SetUpMapContext(cimMap, map);
    CheckMapFeatures(map);
    // A name set beforehand wins over the map's own.
    if (m_text.empty()) m_text = map->Name();
    cimMap->SetName(m_text);
    if (m_manager) m_manager->CheckObject(cimMap);
    ConvertMapProperties(map, cimMap);

    // Now that the map has its name, its layers can be stored under it.
    SetUpMapContext(cimMap, map);
    RETURN_IF_FAILED(ConvertLayers(map, cimMap));
    RETURN_IF_FAILED(ConvertStandaloneTables(map));
    cimMap->SetReferenceScale(map->ReferenceScale());
    ConvertLayerMasking(map);
    LinkLayerReferences(map);
    ConvertClipExcludedLayers(map, cimMap);

    // Storing comes first because the split below finds the live map by the definition's URI. Only
    // scenes have their mixed groups split.
    if (m_manager) RETURN_IF_FAILED(StoreConvertedObject(cimMap));
    if (const auto repository = Repository(); repository && Answers<IScene>(map)) {
        LayerUtil::SplitMixedGroupLayers(Query<IMEMap>(repository->GetObjectByURI(cimMap->URI())),
                                         repository);
    }
    return S_OK;
}

// Called twice for each map: the first time the definition has no name yet, the second time its
// name becomes the store name. The context object is created once and reused.
HRESULT MapConverter::SetUpMapContext(ICIMMapDefinition* cimMap, IMap* map) {
    if (!m_mapContext) m_mapContext = CreateConverterContextMap();
    if (!m_mapContext) return E_FAIL;
    m_mapContext->PutCIMMap(cimMap);
    m_mapContext->PutSourceMap(map);
    m_mapContext->PutStoreName(cimMap->Name());
    return AddContexts(nullptr, m_mapContext);
}

void MapConverter::ShareContexts(IObjectConverter* converter) const {
    converter->AddContexts(m_contexts, m_mapContext);
}

void MapConverter::CheckMapFeatures(IMap* map) {
    if (!ArePrepareResultsEnabled()) return;
    const auto receiver = m_manager->GetDocumentContextObject();
    for (const CLSID& checker : kMapCheckers) RunMapChecker(checker, map, receiver);

    // A selection is reported only when there is no map context object.
    if (map->SelectedFeatureCount() > 0 && !GetMapContextObject()) {
        AddPrepareResult(ResultCode::SelectionsNotSupported, map, map);
    }
    if (const auto levels = Query<ISymbolLevelSettings>(map); levels && levels->UsesLegacySymbolLevels()) {
        AddPrepareResult(ResultCode::LegacySymbolLevels, map, map);
    }
}

// An object that is no map leaves the earlier text as it was. The code is written in hexadecimal,
// so E_FAIL appears as 80004005.
void MapConverter::GetErrorText(IUnknown* object, HRESULT error) {
    if (const auto map = Query<IMap>(object)) m_errorText = Format(u"(%s) - Error: %x ", map->Name(), error);
}

}  // namespace mapweave
