#pragma once

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/ObjectConverter.h"
#include "model/library/results.h"

namespace mapweave {

// The converter at the root of a run. Every other converter gets it as its manager, to find further
// converters, store definitions, read the caller's options and report results.
class CConverterBaseAdmin
    : public ConverterObject<CConverterBase, IDocumentConverter, IConverterAdmin, IConverterAdminImpl> {
public:
    // Keeps the converters, the options, the switches and the log fields.
    HRESULT Reset() override;

    using CConverterBase::AddPrepareResult;
    using CConverterBase::GetOptionObjectSet;
    using CConverterBase::HasObjectOption;

    // Manager.cpp
    HRESULT RegisterConverter(IObjectConverter* converter) override;
    HRESULT UnregisterConverter(IObjectConverter* converter) override;
    HRESULT ClearConverters() override;
    HRESULT FindConverter(IUnknown* source, IObjectConverter** converter) override;
    HRESULT CheckObject(IUnknown* source) override;
    HRESULT StoreObject(IUnknown* cimObject, TextView name, IUnknown** stored) override;
    HRESULT GetEmptyObject(IUnknown** empty) override;
    HRESULT SetLogFolder(FlagValue enabled, TextView folder, TextView name) override;
    HRESULT PutConversionValue(uint32_t value) override;
    HRESULT GetConversionValue(uint32_t* value) override;
    HRESULT PutStoreFlag(FlagValue flag) override;
    HRESULT GetStoreFlag(VARIANT_BOOL* flag) override;
    HRESULT RegisterObjectMapping(IUnknown* source, IUnknown* cimObject, IMap* map, ILayer* layer) override;
    HRESULT LookupObjectMapping(IUnknown* cimObject, IMap** map, ILayer** layer, IUnknown** source) override;
    HRESULT FindObjectMappingBySource(IUnknown* source, IUnknown** cimObject) override;
    HRESULT GetResultObject(IDefinitionList** definitions) override;
    HRESULT FindResultByName(TextView name, IUnknown** definition) override;

    // ManagerResults.cpp
    HRESULT AddResultCode(ResultCode code, IArray* objects) override;
    HRESULT GetDocumentContextObject(IPrepareResultsUpdater** updater) override;
    HRESULT PutPrepareResultsEnabled(FlagValue enabled) override;
    HRESULT GetPrepareResultsEnabled(VARIANT_BOOL* enabled) override;
    HRESULT GetHasErrors(VARIANT_BOOL* found) override;
    HRESULT GetHasWarnings(VARIANT_BOOL* found) override;
    HRESULT AddPrepareResult(ResultCode code, IMap* map, IUnknown* object, IUnknown* extra1, IUnknown* extra2,
                             IUnknown* extra3, const VARIANT& value1, const VARIANT& value2) override;

    // An object that is looked up or converted again by the same class of converter costs work by its size;
    // the first time is free, so that the size of an honest document is not capped.
    bool SpendConversionWork(IUnknown* source, const CLSID& by);
    bool ConversionWorkSpent() const { return m_convertedObjects >= limits::kConvertedObjects; }

    // ManagerOptions.cpp
    HRESULT PutOptions(IArrayOfIObjectAndConverterOptions* options) override;
    HRESULT GetOptions(IArrayOfIObjectAndConverterOptions** options) override;
    HRESULT HasObjectOption(IUnknown* object, OptionKind kind, VARIANT_BOOL* found) override;
    HRESULT SetObjectOptionFlag(IUnknown* object, OptionKind kind, FlagValue flag) override;
    HRESULT GetOptionObjectSet(IArray** objects) override;
    HRESULT AddDataSourceOptions(IUnknown* holder) override;

protected:
    CConverterBaseAdmin();
    ~CConverterBaseAdmin() override;

    Ref<IArrayOfIObjectAndConverterOptions> m_options;
    Ref<IDefinitionList> m_resultList;  // the top-level definitions of the run
    bool m_hasErrors = false;
    bool m_hasWarnings = false;
    uint32_t m_conversionValue = 0;

private:
    struct ClassOrder {
        bool operator()(const CLSID& a, const CLSID& b) const;
    };
    struct Conversion {
        IUnknown* source;
        CLSID by;
        bool operator==(const Conversion&) const = default;
    };
    struct ConversionHash {
        size_t operator()(const Conversion& conversion) const;
    };
    struct ObjectMapping {
        Ref<IUnknown> cimObject, source, layer, map;
    };

    HRESULT FindSymbolConverter(IObjectConverter** converter) const;
    Ref<IObjectConverter> FindAcceptingConverter(IUnknown* source);
    // What the message of a stop names, when `repeated` was the object that spent the work.
    Ref<IUnknown> StopSubject(IUnknown* repeated) const;
    void AdjustResultForCode(IPrepareResult* result, ResultCode code);
    Ref<IObjectAndConverterOptions> GetObjectOptions(IUnknown* object) const;
    Ref<IConverterOption> FindOption(IUnknown* object, OptionKind kind) const;
    void AddDataSourceOption(IUnknown* layer);

    std::map<CLSID, Ref<IObjectConverter>, ClassOrder> m_converters;  // in the order in which they are asked
    std::map<IUnknown*, ObjectMapping> m_objectMappings;              // by CIM object
    std::unordered_map<IUnknown*, IUnknown*> m_firstMappedObjects;    // by source; the first in that order
    std::unordered_set<Conversion, ConversionHash> m_conversions;     // done in this run
    std::vector<Ref<IUnknown>> m_convertedSources;  // held, so that no later object takes the address of one
    size_t m_convertedObjects = 0;  // repeats of this conversion, against limits::kConvertedObjects
    Ref<IUnknown> m_lastRepeatedLayer;  // or table, which the message of a conversion stopped names
    bool m_storeFlag = false;
    bool m_prepareResultsEnabled = true;
    bool m_logEnabled = true;
    String m_logFolder;
    String m_logName = u"Log0";
};

// Whether the work of the manager's conversion is spent, after which nothing more is converted; false for a
// manager of another kind.
bool ConversionWorkSpent(IConverterAdmin* manager);

}  // namespace mapweave
