#include "framework/Manager.h"

#include <algorithm>
#include <bit>
#include <tuple>

#include "com/Limits.h"
#include "com/Persistence.h"
#include "framework/Setters.h"
#include "model/cim/definitions.h"
#include "model/older/data.h"
#include "model/older/elements.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/symbols.h"
#include "platform/runtime/Files.h"

namespace mapweave {
namespace {

constexpr CLSID kDefaultConverterClasses[] = {
    CLSID_ColorConverter,
    CLSID_FeatureLayerConverter,
    CLSID_MapConverter,
    CLSID_LayoutConverter,
    CLSID_RasterLayerConverter,
    CLSID_SymbolConverter,
    CLSID_GroupLayerConverter,
    CLSID_ParcelFabricLayerConverter,
    CLSID_TopologyLayerConverter,
    CLSID_MosaicLayerConverter,
    CLSID_GraphicConverter,
    CLSID_TiledServiceLayerConverter,
    CLSID_DynamicServiceLayerConverter,
    CLSID_WMSServiceLayerConverter,
    CLSID_TinLayerConverter,
    CLSID_TerrainLayerConverter,
    CLSID_LASDatasetLayerConverter,
    CLSID_NetworkDatasetLayerConverter,
    CLSID_RoutewiseLayerConverter,
    CLSID_DovelLayerConverter,
    CLSID_RendererConverter,
    CLSID_GlobeServiceLayerConverter,
    CLSID_GlobeServerGroupLayerConverter,
    CLSID_StandaloneTableConverter,
};

bool IsSymbolKind(IUnknown* object) {
    return Answers<ISymbol>(object) || Answers<IFrameDecoration>(object) || Answers<ITextBackground>(object);
}

// What a conversion writes grows with what it reads, so a repeat costs by the size of its source: a shared
// layer or symbol with a large picture or model would otherwise be written out whole thousands of times. Only
// repeats are measured.
size_t RepeatCost(IUnknown* source) {
    uint64_t size = 0;
    const auto persisted = Query<IPersistStream>(source);
    if (!persisted || FAILED(persisted->GetSizeMax(&size))) return 1;
    return 1 + static_cast<size_t>(size / limits::kRepeatedSourceBytes);
}

String MakeDefaultLogFolder() {
    const String documents = DocumentsFolder();
    const String folder = documents + u"\\ConverterLogs\\";
    return !documents.empty() && CreateFolder(folder) ? folder : u"c:\\";
}

}  // namespace

bool CConverterBaseAdmin::ClassOrder::operator()(const CLSID& a, const CLSID& b) const {
    const auto key = [](const CLSID& id) {
        return std::tuple(id.Data1, id.Data2, id.Data3, std::bit_cast<int64_t>(id.Data4));
    };
    return key(a) < key(b);
}

CConverterBaseAdmin::CConverterBaseAdmin() : m_resultList(Create<DefinitionList>()) {
    m_manager = this;
    for (const CLSID& classID : kDefaultConverterClasses) {
        CConverterBaseAdmin::RegisterConverter(CreateObjectConverter(classID));
    }
}

CConverterBaseAdmin::~CConverterBaseAdmin() {
    CConverterBaseAdmin::ClearConverters();
    CConverterBaseAdmin::Reset();
    if (m_options) m_options->RemoveAll();
}

HRESULT CConverterBaseAdmin::Reset() {
    m_firstMappedObjects.clear();
    m_objectMappings.clear();
    m_conversions.clear();
    m_convertedSources.clear();
    m_convertedObjects = 0;
    m_lastRepeatedLayer = nullptr;
    if (m_resultList) m_resultList->RemoveAll();
    m_hasErrors = m_hasWarnings = false;
    return CConverterBase::Reset();
}

HRESULT CConverterBaseAdmin::RegisterConverter(IObjectConverter* converter) {
    if (!converter) return E_POINTER;
    return Guarded([&] {
        m_converters.try_emplace(converter->GetClassID(), converter);
        return S_OK;
    });
}

HRESULT CConverterBaseAdmin::UnregisterConverter(IObjectConverter* converter) {
    if (!converter) return E_POINTER;
    m_converters.erase(converter->GetClassID());
    return S_OK;
}

HRESULT CConverterBaseAdmin::ClearConverters() {
    m_converters.clear();
    m_hasErrors = m_hasWarnings = false;
    return S_OK;
}

HRESULT CConverterBaseAdmin::FindConverter(IUnknown* source, IObjectConverter** converter) {
    if (!converter) return E_INVALIDARG;
    *converter = nullptr;
    if (!SpendConversionWork(source, CLSID{})) return E_ABORT;
    if (IsSymbolKind(source)) return FindSymbolConverter(converter);

    return Guarded([&] {
        const auto accepting = FindAcceptingConverter(source);
        if (!accepting) return S_FALSE;
        VARIANT_BOOL reusable = VARIANT_FALSE;
        accepting->GetReusable(&reusable);
        if (reusable != VARIANT_TRUE) {
            return HandOutOr(S_FALSE, CreateObjectConverter(accepting->GetClassID()), converter);
        }
        accepting->Reset();
        return HandOut(accepting, converter);
    });
}

size_t CConverterBaseAdmin::ConversionHash::operator()(const Conversion& conversion) const {
    return std::hash<const void*>()(conversion.source) ^
           (size_t{conversion.by.Data1} * 0x9E3779B97F4A7C15ull);
}

// Every object that is converted is looked up here or converted by a converter that this manager hands out.
// Shared parts that name one another over and over make the same objects be converted again and again, which
// is what the count bounds; a document of many distinct layers or classes costs nothing. Once it is spent the
// conversion ends, as when it is cancelled: nothing more is converted, not even an object met for the first
// time, and the steps that look for a cancel see it, so a refusal deep inside a symbol cannot be taken for a
// missing part and passed over. The message names the shared layer or table that was repeating then, not the
// layer whose conversion it stops: one that was repeated since the last object converted anew; or else, for a
// symbol or a part of one repeated, the innermost layer or table being converted, whose classes or elements
// repeat it; or else the source itself.
bool CConverterBaseAdmin::SpendConversionWork(IUnknown* source, const CLSID& by) {
    if (ConversionWorkSpent()) return false;
    const auto identity = Query<IUnknown>(source);
    if (!identity) return true;
    if (m_conversions.insert({identity.Get(), by}).second) {
        m_convertedSources.push_back(identity);
        m_lastRepeatedLayer = nullptr;
        return true;
    }
    if (Answers<ILayer>(identity) || Answers<IStandaloneTable>(identity)) m_lastRepeatedLayer = identity;
    m_convertedObjects += RepeatCost(identity);
    if (m_convertedObjects < limits::kConvertedObjects) return true;
    AddPrepareResult(ResultCode::ConversionTooLarge, nullptr, StopSubject(identity));
    return false;
}

Ref<IUnknown> CConverterBaseAdmin::StopSubject(IUnknown* repeated) const {
    if (m_lastRepeatedLayer) return m_lastRepeatedLayer;
    const auto& [sources, count] = SourcesInConversion::OfThisThread();
    for (size_t i = count; i > 0; --i) {
        if (Answers<ILayer>(sources[i - 1]) || Answers<IStandaloneTable>(sources[i - 1]))
            return Ref<IUnknown>(sources[i - 1]);
    }
    return Ref<IUnknown>(repeated);
}

bool SpendConversionWork(IConverterAdmin* manager, IUnknown* source, const CLSID& by) {
    const auto admin = dynamic_cast<CConverterBaseAdmin*>(manager);
    return !admin || admin->SpendConversionWork(source, by);
}

bool ConversionWorkSpent(IConverterAdmin* manager) {
    const auto admin = dynamic_cast<CConverterBaseAdmin*>(manager);
    return admin && admin->ConversionWorkSpent();
}

HRESULT RefuseTooDeep(IConverterAdmin* manager, IUnknown* source) {
    const auto admin = dynamic_cast<CConverterBaseAdmin*>(manager);
    return admin ? admin->ReportTooDeep(source) : E_FAIL;
}

// It is neither asked nor reset: it may be in the middle of the symbol that holds this one.
HRESULT CConverterBaseAdmin::FindSymbolConverter(IObjectConverter** converter) const {
    const auto found = m_converters.find(CLSID_SymbolConverter);
    return found == m_converters.end() ? E_FAIL : HandOut(found->second, converter);
}

Ref<IObjectConverter> CConverterBaseAdmin::FindAcceptingConverter(IUnknown* source) {
    for (const auto& [classID, converter] : m_converters) {
        VARIANT_BOOL accepted = VARIANT_FALSE;
        converter->CanConvert(m_manager, source, m_target, m_conversionName, m_conversionCode, &accepted);
        if (accepted == VARIANT_TRUE) return converter;
    }
    return nullptr;
}

HRESULT CConverterBaseAdmin::CheckObject(IUnknown* source) {
    return source ? S_OK : E_INVALIDARG;
}

HRESULT CConverterBaseAdmin::StoreObject(IUnknown* cimObject, TextView name, IUnknown** stored) {
    if (!cimObject) return E_POINTER;
    if (stored) *stored = nullptr;
    if (!m_target) return S_FALSE;
    const auto repository = Repository();
    if (!repository) return E_NOINTERFACE;
    if (const auto options = Query<ITargetOptions>(m_target)) options->SetStoreMode(m_storeFlag);

    return Guarded([&] {
        BString uri;
        const TextView folder = name.empty() ? TextView(m_conversionName) : name;
        const HRESULT named = repository->MakeURI(cimObject, folder, uri.Put());
        if (FAILED(named) || uri.View().empty()) return named;

        Ref<IUnknown> entry;
        const HRESULT result = repository->StoreDefinition(cimObject, uri, entry.Put());
        if (stored) *stored = entry.Detach();
        return result;
    });
}

HRESULT CConverterBaseAdmin::GetEmptyObject(IUnknown** empty) {
    return HandOut(Ref<IUnknown>(), empty);
}

HRESULT CConverterBaseAdmin::SetLogFolder(FlagValue enabled, TextView folder, TextView name) {
    if (enabled == VARIANT_TRUE && name.IsNull()) return E_INVALIDARG;
    return Guarded([&] {
        m_logEnabled = enabled == VARIANT_TRUE;
        m_logName = name;
        m_logFolder = folder.empty() ? MakeDefaultLogFolder() : String(folder);
        return S_OK;
    });
}

HRESULT CConverterBaseAdmin::PutConversionValue(uint32_t value) {
    return Keep(m_conversionValue, value);
}

HRESULT CConverterBaseAdmin::GetConversionValue(uint32_t* value) {
    return HandOut(m_conversionValue, value);
}

HRESULT CConverterBaseAdmin::PutStoreFlag(FlagValue flag) {
    return Keep(m_storeFlag, flag == VARIANT_TRUE);
}

HRESULT CConverterBaseAdmin::GetStoreFlag(VARIANT_BOOL* flag) {
    return HandOut(m_storeFlag, flag);
}

HRESULT CConverterBaseAdmin::RegisterObjectMapping(IUnknown* source, IUnknown* cimObject, IMap* map,
                                                   ILayer* layer) {
    if (!source || !cimObject) return E_INVALIDARG;
    return Guarded([&] {
        if (!m_objectMappings.emplace(cimObject, ObjectMapping{cimObject, source, layer, map}).second) {
            return S_FALSE;
        }
        IUnknown*& first = m_firstMappedObjects.try_emplace(source, cimObject).first->second;
        first = std::min(first, cimObject, m_objectMappings.key_comp());
        return S_OK;
    });
}

HRESULT CConverterBaseAdmin::LookupObjectMapping(IUnknown* cimObject, IMap** map, ILayer** layer,
                                                 IUnknown** source) {
    if (!cimObject) return E_INVALIDARG;
    const auto found = m_objectMappings.find(cimObject);
    const ObjectMapping mapping = found == m_objectMappings.end() ? ObjectMapping() : found->second;
    if (map) *map = Query<IMap>(mapping.map).Detach();
    if (layer) *layer = Query<ILayer>(mapping.layer).Detach();
    if (source) HandOut(mapping.source, source);
    return mapping.source ? S_OK : S_FALSE;
}

HRESULT CConverterBaseAdmin::FindObjectMappingBySource(IUnknown* source, IUnknown** cimObject) {
    if (!source || !cimObject) return E_INVALIDARG;
    *cimObject = nullptr;
    if (m_objectMappings.empty()) return S_FALSE;
    const auto found = m_firstMappedObjects.find(source);
    return found == m_firstMappedObjects.end() ? E_FAIL : HandOut(Ref(found->second), cimObject);
}

HRESULT CConverterBaseAdmin::GetResultObject(IDefinitionList** definitions) {
    return HandOutOr(S_FALSE, m_resultList, definitions);
}

HRESULT CConverterBaseAdmin::FindResultByName(TextView name, IUnknown** definition) {
    if (name.empty()) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), definition));
    if (!m_resultList) return E_FAIL;
    return Guarded([&] {
        for (const auto& result : m_resultList->Items()) {
            if (result && EqualsNoCase(result->Name(), name))
                return HandOut(Query<IUnknown>(result), definition);
        }
        return S_FALSE;
    });
}

}  // namespace mapweave
