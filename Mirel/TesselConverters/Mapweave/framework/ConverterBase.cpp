#include "framework/ConverterBase.h"

#include "com/Format.h"
#include "com/Persistence.h"
#include "framework/Contexts.h"
#include "framework/ObjectArray.h"
#include "framework/Manager.h"
#include "framework/Resources.h"
#include "model/cim/definitions.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/library/results.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/PrepareResults.h"
#include "strings/results.h"

namespace mapweave {

CConverterBase::CConverterBase() {
    CConverterBase::Reset();
}

CConverterBase::~CConverterBase() = default;

HRESULT CConverterBase::PutText(TextView text) {
    m_text = text;
    return S_OK;
}

HRESULT CConverterBase::AddContexts(IArrayOfIConverterContext* contexts, IConverterContext* context) {
    if (!m_contexts) return E_FAIL;
    if (contexts) {
        // The clones are made first, since `contexts` may be this converter's own list.
        std::vector<Ref<IConverterContext>> clones;
        for (int32_t i = 0; i < contexts->GetCount(); ++i) {
            if (auto clone = CloneOf(contexts->GetElement(i))) clones.push_back(std::move(clone));
        }
        m_contexts->RemoveAll();
        for (const auto& clone : clones) m_contexts->Add(clone);
    }
    if (const Ref<IConverterContext> shared = context) {
        RemoveContext(shared->GetContextType());
        m_contexts->Add(shared);
    }
    m_documentContext = nullptr;
    m_lookups = {};
    return S_OK;
}

int32_t CConverterBase::IndexOfContext(ContextKind kind) const {
    for (int32_t i = 0; m_contexts && i < m_contexts->GetCount(); ++i) {
        const auto context = m_contexts->GetElement(i);
        if (context && context->GetContextType() == kind) return i;
    }
    return -1;
}

CConverterBase::ContextLookups* CConverterBase::CurrentLookups() const {
    if (!m_contextsOrder) return nullptr;
    const int32_t count = m_contexts->GetCount();
    const uint64_t orderChanges = m_contextsOrder->OrderChanges();
    if (count != m_lookups.count || orderChanges != m_lookups.orderChanges) m_lookups = {count, orderChanges};
    return &m_lookups;
}

Ref<IConverterContext> CConverterBase::ContextOf(ContextKind kind) const {
    const int32_t index = IndexOfContext(kind);
    return index < 0 ? nullptr : m_contexts->GetElement(index);
}

HRESULT CConverterBase::FindContext(ContextKind kind, IConverterContext** context) {
    if (kind == ContextKind::None) return E_INVALIDARG;
    if (!context) return E_POINTER;
    *context = ContextOf(kind).Detach();
    return *context ? S_OK : S_FALSE;
}

HRESULT CConverterBase::GetContexts(IArrayOfIConverterContext** contexts) {
    RETURN_IF_FAILED(HandOut(m_contexts, contexts));
    return m_contexts ? S_OK : S_FALSE;
}

HRESULT CConverterBase::RemoveContext(ContextKind kind) {
    const int32_t index = kind == ContextKind::Unmatched ? -1 : IndexOfContext(kind);
    return index < 0 ? S_FALSE : m_contexts->Remove(index);
}

HRESULT CConverterBase::Reset() {
    m_conversionCode = -1;
    m_converting = false;
    m_text.clear();
    m_conversionName.clear();
    if (!m_contexts) {
        m_contexts = Create<IArrayOfIConverterContext>(CLSID_ArrayOfIConverterContext);
        m_contextsOrder = Query<olvan::IArrayOrder>(m_contexts);
    }
    if (m_contexts) m_contexts->RemoveAll();
    m_lookups = {};
    return S_OK;
}

HRESULT CConverterBase::GetConversionCode(int32_t* code) {
    return HandOut(m_conversionCode, code);
}

HRESULT CConverterBase::BeginConversion(IConverterAdmin* manager, IUnknown* target, TextView name,
                                        int32_t code) {
    m_target = target;
    m_conversionCode = code;
    m_manager = manager;
    m_conversionName = name;
    m_converting = true;
    return S_OK;
}

Ref<ICIMRepository> CConverterBase::Repository() const {
    return Query<ICIMRepository>(m_target);
}

namespace {

// `known` is null where nothing can be kept.
template <class I>
Ref<I> Remembered(std::optional<Ref<I>>* known, const CConverterBase& converter, ContextKind kind) {
    if (known && *known) return **known;
    auto found = Query<I>(converter.ContextOf(kind));
    if (known) *known = found;
    return found;
}

}  // namespace

Ref<IConverterContextMap> CConverterBase::MapContext() const {
    const auto lookups = CurrentLookups();
    return Remembered(lookups ? &lookups->map : nullptr, *this, ContextKind::Map);
}

Ref<IConverterContextLayer> CConverterBase::LayerContext() const {
    const auto lookups = CurrentLookups();
    return Remembered(lookups ? &lookups->layer : nullptr, *this, ContextKind::Layer);
}

Ref<IConverterContextLayout> CConverterBase::LayoutContext() const {
    return Query<IConverterContextLayout>(ContextOf(ContextKind::Layout));
}

Ref<IConverterContextPLD> CConverterBase::GetDocumentContext() const {
    if (!m_documentContext) m_documentContext = Query<IConverterContextPLD>(ContextOf(ContextKind::Document));
    return m_documentContext;
}

Ref<IMap> CConverterBase::GetMapContextMap() const {
    const auto context = MapContext();
    const auto map = context ? context->GetSourceMap() : nullptr;
    return map ? map : Query<IMap>(m_sourceObject);
}

Ref<ILayer> CConverterBase::GetLayerContextLayer() const {
    const auto context = LayerContext();
    const auto layer = context ? context->GetLayer() : nullptr;
    return layer ? layer : Query<ILayer>(m_sourceObject);
}

void CConverterBase::SetResultSubject(ILayer* layer, IMap* map) {
    m_resultLayer = layer;
    m_resultMap = map;
}

bool CConverterBase::GetMapContextObject() const {
    return ConverterContextMap::TargetKindOf(MapContext()) == GUID_PermissiveTargetKind;
}

SymbolUse CConverterBase::SetDocumentContextValue(SymbolUse value) {
    const auto context = GetDocumentContext();
    if (!context) return SymbolUse::None;
    const SymbolUse earlier = context->GetDocumentValue();
    context->PutDocumentValue(value);
    return earlier;
}

HRESULT CConverterBase::StoreConvertedObject(IUnknown* cimObject) {
    if (!m_manager) return E_FAIL;
    if (const auto document = GetDocumentContext(); document && !document->GetStoreSwitch()) return S_FALSE;
    const auto map = MapContext();
    return map ? m_manager->StoreObject(cimObject, map->GetStoreName(), nullptr) : E_FAIL;
}

HRESULT CConverterBase::RegisterConvertedObject(IUnknown* source, IUnknown* cimObject, IMap* map,
                                                ILayer* layer) {
    if (!source || !cimObject) return E_FAIL;
    const auto manager = ManagerImpl();
    if (!manager) return S_FALSE;

    Ref<IMap> sourceMap = map;
    if (const auto context = MapContext(); context && !map) sourceMap = context->GetSourceMap();
    Ref<ILayer> sourceLayer = layer;
    if (const auto context = LayerContext(); context && !layer) sourceLayer = context->GetLayer();

    // The manager compares pointers.
    return manager->RegisterObjectMapping(Identity(source), Identity(cimObject), sourceMap, sourceLayer);
}

Ref<IUnknown> CConverterBase::FindConvertedObject(IUnknown* source) const {
    const auto manager = ManagerImpl();
    return manager ? manager->FindObjectMappingBySource(Identity(source)) : nullptr;
}

bool CConverterBase::ApplyDocumentContextObject(IUnknown* cimDefinition) {
    const auto definition = Query<ICIMDefinition>(cimDefinition);
    const auto context = GetDocumentContext();
    const auto collector = definition && context ? context->GetCollector() : nullptr;
    if (collector) collector->Add(definition);
    return collector != nullptr;
}

void CConverterBase::AddPrepareResult(ResultCode code, IMap* map, IUnknown* object, IUnknown* extra1,
                                      IUnknown* extra2, IUnknown* extra3, const Variant& value1,
                                      const Variant& value2) {
    const auto objects = ArePrepareResultsEnabled() ? Create<ObjectSet>() : nullptr;
    if (!objects) return;

    Ref<IMap> concernedMap = map ? Ref(map) : GetMapContextMap();
    if (!concernedMap) concernedMap = Query<IMap>(object);
    if (!concernedMap) concernedMap = m_resultMap;
    Ref<IUnknown> subject = object;
    if (!subject) subject = GetLayerContextLayer();
    if (!subject) subject = m_resultLayer;
    if (!subject) subject = concernedMap;

    objects->Add(subject);
    objects->Add(concernedMap);
    for (IUnknown* extra : {extra1, extra2, extra3}) {
        if (extra) objects->Add(extra);
    }
    for (const Variant* value : {&value1, &value2}) {
        const auto holder = value->IsEmpty() ? nullptr : Create<IParamContainer>(CLSID_ParamContainer);
        if (holder && SUCCEEDED(holder->PutValue(*value))) objects->Add(holder);
    }
    m_manager->AddResultCode(code, objects);
}

HRESULT CConverterBase::ReportTooDeep(IUnknown* object) {
    AddPrepareResult(ResultCode::ObjectNestedTooDeeply, nullptr, object);
    return E_FAIL;
}

bool CConverterBase::ArePrepareResultsEnabled() const {
    const auto manager = ManagerImpl();
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (manager) manager->GetPrepareResultsEnabled(&enabled);
    return enabled == VARIANT_TRUE;
}

namespace {

Ref<IArrayOfIPrepareResult> ResultsOf(const CConverterBase& converter) {
    const auto context = converter.GetDocumentContext();
    const auto updater = context ? context->GetResultsUpdater() : nullptr;
    return updater ? updater->GetResults() : nullptr;
}

}  // namespace

int32_t CConverterBase::CountPrepareResults() const {
    const auto results = ResultsOf(*this);
    return results ? results->GetCount() : 0;
}

void CConverterBase::ReportLayerLeftOut(IUnknown* layer, HRESULT answer, int32_t resultsBefore, IMap* map) {
    if (answer == S_FALSE) return;
    const auto results = ResultsOf(*this);
    for (int32_t i = resultsBefore; results && i < results->GetCount(); ++i) {
        const auto result = results->GetElement(i);
        if (result && IsSameObject(ResultUtil::GetLayerAndCode(result).layer, layer)) return;
    }
    AddPrepareResult(ResultCode::LayerNotConverted, map, layer);
}

void CConverterBase::NoteClassSymbol(IUnknown* symbol, ICIMSymbolReference* reference,
                                     ClassWithoutSymbol entry, std::vector<ClassWithoutSymbol>& classes) {
    if (symbol && (!reference || !reference->Symbol())) classes.push_back(std::move(entry));
}

void CConverterBase::ReportClassesWithoutSymbol(IUnknown* layer, IUnknown* renderer,
                                                const std::vector<ClassWithoutSymbol>& classes) {
    // A stopped conversion writes no layer, so no class of one is kept without its symbol.
    if (classes.empty() || ConversionWorkSpent(m_manager)) return;
    String names;
    for (const auto& [place, label] : classes) {
        if (!names.empty()) names += u", ";
        if (!label.empty()) {
            names += u'"' + label + u'"';
        } else {
            names += place == ClassWithoutSymbol::kDefault
                         ? LoadText(strings::ResultUnlabelledDefaultClass)
                         : Format(LoadText(strings::ResultUnlabelledClass), place + 1);
        }
    }
    AddPrepareResult(ResultCode::ClassSymbolsNotConverted, nullptr, layer, renderer, nullptr, nullptr,
                     Variant(names));
}

bool CConverterBase::HasObjectOption(IUnknown* object, OptionKind kind) const {
    const auto manager = ManagerImpl();
    VARIANT_BOOL found = VARIANT_FALSE;
    if (manager) manager->HasObjectOption(object, kind, &found);
    return found == VARIANT_TRUE;
}

void CConverterBase::MarkObjectOption(IUnknown* object, OptionKind kind) {
    if (const auto manager = ManagerImpl()) manager->SetObjectOptionFlag(object, kind, true);
}

Ref<IArray> CConverterBase::GetOptionObjectSet() const {
    const auto manager = ManagerImpl();
    return manager ? manager->GetOptionObjectSet() : nullptr;
}

bool ShouldContinueConversion(CConverterBase& converter) {
    if (ConversionWorkSpent(converter.Manager())) return false;
    const auto context = Query<IConverterContextPLD>(converter.ContextOf(ContextKind::Document));
    const auto updater = context ? context->GetResultsUpdater() : nullptr;
    if (!updater) return false;

    VARIANT_BOOL goOn = VARIANT_TRUE;
    if (const auto cancel = Query<ICancelObject>(updater->GetObject())) cancel->ShouldGoOn(&goOn);
    return goOn != VARIANT_FALSE;
}

Ref<IConverterContextMap> CreateConverterContextMap() {
    return Create<IConverterContextMap>(CLSID_ConverterContextMap);
}

Ref<IConverterContextLayer> CreateConverterContextLayer() {
    return Create<IConverterContextLayer>(CLSID_ConverterContextLayer);
}

Ref<IConverterContextPLD> CreateConverterContextPLD() {
    return Create<IConverterContextPLD>(CLSID_ConverterContextPLD);
}

Ref<IConverterContextLayout> CreateConverterContextLayout() {
    return Create<IConverterContextLayout>(CLSID_ConverterContextLayout);
}

Ref<IObjectConverter> CreateObjectConverter(const CLSID& classID) {
    return Create<IObjectConverter>(classID);
}

}  // namespace mapweave
