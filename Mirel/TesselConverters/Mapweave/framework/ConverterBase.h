#pragma once

#include <optional>
#include <vector>

#include "com/Variant.h"
#include "model/library/codes.h"
#include "model/library/contexts.h"
#include "model/library/converters.h"
#include "model/library/options.h"

struct ICIMColor;
struct ICIMColorRamp;
struct ICIMDataConnection;
struct ICIMDefinition;
struct ICIMSymbolReference;
struct ICIMTablePart;
struct IUnit;

namespace olvan {
struct IArrayOrder;
}

namespace mapweave {

// The state of one conversion run and the means to hand results back, which every converter shares.
// It is no COM class: ObjectConverter puts IObjectConverter in front of it.
//
// Where an operation takes an IUnknown it asks for the interfaces that it needs, and null is allowed.
class CConverterBase {
public:
    virtual ~CConverterBase();

    virtual HRESULT PutText(TextView text);

    // Takes clones of `contexts` in place of its own, then shares `context`, which replaces one of its kind.
    virtual HRESULT AddContexts(IArrayOfIConverterContext* contexts, IConverterContext* context);
    virtual HRESULT FindContext(ContextKind kind, IConverterContext** context);
    virtual HRESULT GetContexts(IArrayOfIConverterContext** contexts);
    virtual HRESULT RemoveContext(ContextKind kind);

    // Forgets the run, but not the target, the manager, the source object or the error text.
    virtual HRESULT Reset();
    virtual HRESULT GetConversionCode(int32_t* code);

    // Leaves in m_errorText why the object failed.
    virtual void GetErrorText(IUnknown* object, HRESULT error) = 0;
    virtual String GetDisplayName() const = 0;

    // The run. Each is null when there is none.
    IConverterAdmin* Manager() const { return m_manager; }
    Ref<IConverterAdminImpl> ManagerImpl() const { return Query<IConverterAdminImpl>(m_manager); }
    Ref<ICIMRepository> Repository() const;
    Ref<IConverterContext> ContextOf(ContextKind kind) const;
    Ref<IConverterContextMap> MapContext() const;
    Ref<IConverterContextLayer> LayerContext() const;
    Ref<IConverterContextLayout> LayoutContext() const;
    Ref<IConverterContextPLD> GetDocumentContext() const;

    // The context's map or layer; else the source object, if it is one.
    Ref<IMap> GetMapContextMap() const;
    Ref<ILayer> GetLayerContextLayer() const;

    // The layer and map that its results are about where neither the call nor a context names them: for a
    // converter that works for a layer converter without taking its contexts. Nulls forget them.
    void SetResultSubject(ILayer* layer, IMap* map);

    // Whether the map context's target kind is the one that accepts more than the others.
    bool GetMapContextObject() const;

    // Returns the value that it replaces; SymbolUse::None without a document context. See ScopedSymbolUse.
    SymbolUse SetDocumentContextValue(SymbolUse value);

    // Gives the object its URI. S_FALSE when storing is switched off, E_FAIL without a map context.
    HRESULT StoreConvertedObject(IUnknown* cimObject);

    // A missing map or layer is taken from the contexts.
    HRESULT RegisterConvertedObject(IUnknown* source, IUnknown* cimObject, IMap* map = nullptr,
                                    ILayer* layer = nullptr);

    // What was registered for the source.
    Ref<IUnknown> FindConvertedObject(IUnknown* source) const;

    // Adds a top-level definition to the document context's collector; false when there is none.
    bool ApplyDocumentContextObject(IUnknown* cimDefinition);

    // Says that the object lies too deep inside others to be converted, and gives E_FAIL. For a converter
    // that walks objects inside one another itself, past limits::kConversionDepth levels of
    // ConversionDepth().
    HRESULT ReportTooDeep(IUnknown* object);

    // A missing map is the context's; a missing object is the context's layer, else the map.
    void AddPrepareResult(ResultCode code, IMap* map = nullptr, IUnknown* object = nullptr,
                          IUnknown* extra1 = nullptr, IUnknown* extra2 = nullptr, IUnknown* extra3 = nullptr,
                          const Variant& value1 = {}, const Variant& value2 = {});
    bool ArePrepareResultsEnabled() const;

    // How many results the run has so far. A layer that did not come out is reported by ReportLayerLeftOut,
    // unless a result since that count is about it already, or its converter answered S_FALSE: that one left
    // it out on purpose (a globe's elevation layer gives the map a surface instead).
    int32_t CountPrepareResults() const;
    void ReportLayerLeftOut(IUnknown* layer, HRESULT answer, int32_t resultsBefore, IMap* map = nullptr);

    // A class of a renderer or colorizer that is kept without the symbol that did not convert: its label, and
    // its place among the classes, from 0, which names it when the label is empty. The default class of a
    // unique-value renderer has no place.
    struct ClassWithoutSymbol {
        static constexpr int32_t kDefault = -1;
        int32_t place;
        String label;
    };
    // Adds the class to `classes` when a symbol was given and nothing that draws came of it: a conversion
    // that fails may still leave an empty reference. A class without a symbol to begin with loses nothing.
    static void NoteClassSymbol(IUnknown* symbol, ICIMSymbolReference* reference, ClassWithoutSymbol entry,
                                std::vector<ClassWithoutSymbol>& classes);
    // Once for the renderer, naming every such class; nothing when there is none.
    void ReportClassesWithoutSymbol(IUnknown* layer, IUnknown* renderer,
                                    const std::vector<ClassWithoutSymbol>& classes);

    // Options for all objects count too.
    bool HasObjectOption(IUnknown* object, OptionKind kind) const;
    void MarkObjectOption(IUnknown* object, OptionKind kind);  // sets the option's flag
    Ref<IArray> GetOptionObjectSet() const;

    // SubObjects.cpp

    Ref<IObjectConverter> FindConverterFor(IUnknown* source) const;

    // The converter's Convert with this run's manager, target, name and code. It hands down no contexts.
    HRESULT ConvertWith(IObjectConverter* converter, IUnknown* source, Ref<IUnknown>& result) const;
    Ref<IUnknown> ConvertWith(IObjectConverter* converter, IUnknown* source) const;

    // E_INVALIDARG for no source, E_FAIL when nothing comes of it; the short forms give null.
    HRESULT ConvertColor(IUnknown* color, Ref<ICIMColor>& result);
    HRESULT ConvertColorRamp(IUnknown* ramp, Ref<ICIMColorRamp>& result);
    Ref<ICIMColor> ConvertColor(IUnknown* color);
    Ref<ICIMColorRamp> ConvertColorRamp(IUnknown* ramp);

    // An empty `cache` is filled with the manager's converter for the source.
    Ref<ICIMSymbolReference> ConvertSubObject(IUnknown* source, Ref<IObjectConverter>& cache);

    // Converts and stores a layer that another refers to, but that was not converted with its map.
    Ref<ICIMDefinition> ConvertReferencedLayer(IUnknown* layer);

    // LayerReferences.cpp and Masking.cpp: for a map whose layers have all been converted.

    HRESULT ResolveDotDensityReferences(std::span<const Ref<ILayer>> layers,
                                        std::span<const Ref<ILayer>> candidates);
    void ConvertMaskingDefinitions(IUnknown* masking, IMap* map);

    // Whether two layers have the same name, data source and query.
    static bool CompareDataConnectionNames(IUnknown* a, IUnknown* b);

    // DataConnections.cpp and ServiceConnections.cpp. A source that cannot be used is reported.

    // `about` names the layer's source in the message of a failure, where the layer is one made here.
    HRESULT GetFeatureDataConnection(IUnknown* source, IUnknown* layer, Ref<ICIMDataConnection>& connection,
                                     const Variant& about = {});
    HRESULT GetRasterDataConnection(IUnknown* raster, IUnknown* layer, Ref<ICIMDataConnection>& connection);
    HRESULT GetTerrainDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection);
    HRESULT GetTinDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection);
    HRESULT GetLasDatasetDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection);
    HRESULT GetDatasetDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection);
    HRESULT GetDataConnectionForSource(IUnknown* source, Ref<ICIMDataConnection>& connection);
    HRESULT GetImageServiceDataConnection(IUnknown* layer, Ref<ICIMDataConnection>& connection);

    // S_OK with no connection for a layer that does not name its service.
    static HRESULT GetServiceDataConnection(IUnknown* layer, Ref<IUnknown>& connection);
    static bool IsMapServiceLayer(IUnknown* layer);

    // Tables.cpp. `source` is a layer or a standalone table.

    static HRESULT ConvertFieldDescriptions(IUnknown* source, IUnknown* cimTable);
    HRESULT CopySourcePartToCIM(IUnknown* source, IUnknown* cimTable);  // the relates

    // The table's list of relates, which is made when it has none.
    static Ref<ICIMTablePart> CreateDefaultCIMPart(IUnknown* cimTable);

    // LayerTests.cpp

    struct LayerExtensions {
        Ref<IUnknown> scene;  // the layer's 3D properties
        Ref<IUnknown> globe;
    };
    static LayerExtensions FindLayerExtensions(IUnknown* layer);

    // The unit of the layer's heights, and the metres in it; `value` stays when there is none.
    static Ref<IUnit> GetLayerElevationUnit(IUnknown* layer);
    static void GetLayerElevationValue(IUnknown* layer, double& value);

    // True when the layer is to be converted.
    bool CheckBasemapLayer(IMap* map, ILayer* layer);

    // True when an extension says that the layer is to be left out.
    static bool HasLayerExtension(IUnknown* layer);

    // True for a text symbol with a marker behind it in a layer that draws sequence numbers.
    static bool ResolveRendererSymbolSource(IUnknown* layer, IUnknown* symbol);

protected:
    CConverterBase();

    HRESULT BeginConversion(IConverterAdmin* manager, IUnknown* target, TextView name, int32_t code);

    void ReleaseColorConverter() { m_subConverter = nullptr; }

    bool AllowsInMemoryData() const;

    bool m_converting = false;
    int32_t m_conversionCode = -1;
    String m_errorText;
    String m_text;
    String m_conversionName;
    String m_converterName = u"<Converter Name - Must be set by derived Class>";
    Ref<IUnknown> m_sourceObject;
    Ref<IUnknown> m_target;
    IConverterAdmin* m_manager = nullptr;  // not counted: the manager owns its converters
    Ref<IArrayOfIConverterContext> m_contexts;

private:
    Ref<ILayer> m_resultLayer;
    Ref<IMap> m_resultMap;

    // -1 when there is no context of the kind.
    int32_t IndexOfContext(ContextKind kind) const;

    // Every symbol and colour asks for the map and layer contexts, so the answers are kept while the list
    // has the count and the order changes (any change but an append) that it had when they were found.
    struct ContextLookups {
        int32_t count = -1;
        uint64_t orderChanges = 0;
        std::optional<Ref<IConverterContextMap>> map;
        std::optional<Ref<IConverterContextLayer>> layer;
    };

    // Null when the list cannot tell its changes.
    ContextLookups* CurrentLookups() const;

    // Returns the URIs of the masking layers; one that cannot be converted is reported and left out.
    std::vector<String> ConvertMasksOf(ILayer* masked, IUnknown* masking, IMap* map);

    HRESULT KeepOrConnectByName(IUnknown* layer, Ref<ICIMDataConnection>& connection);

    // Fills m_subConverter on first use; false when no colour can be converted.
    bool FindColorConverter(IUnknown* source);

    Ref<IObjectConverter> m_subConverter;  // for colours and colour ramps
    mutable Ref<IConverterContextPLD> m_documentContext;
    Ref<olvan::IArrayOrder> m_contextsOrder;  // of m_contexts
    mutable ContextLookups m_lookups;
};

// False when the caller's cancel object asks to stop, and also without a document context or its updater.
bool ShouldContinueConversion(CConverterBase& converter);

// The document context's value for the length of a scope.
class ScopedSymbolUse {
public:
    ScopedSymbolUse(CConverterBase& converter, SymbolUse use)
        : m_converter(converter), m_earlier(converter.SetDocumentContextValue(use)) {}
    ScopedSymbolUse(const ScopedSymbolUse&) = delete;
    ~ScopedSymbolUse() { m_converter.SetDocumentContextValue(m_earlier); }

private:
    CConverterBase& m_converter;
    SymbolUse m_earlier;
};

// Each is null when its class cannot be created.
Ref<IObjectConverter> CreateObjectConverter(const CLSID& classID);
Ref<IConverterContextMap> CreateConverterContextMap();
Ref<IConverterContextLayer> CreateConverterContextLayer();
Ref<IConverterContextPLD> CreateConverterContextPLD();
Ref<IConverterContextLayout> CreateConverterContextLayout();

}  // namespace mapweave
