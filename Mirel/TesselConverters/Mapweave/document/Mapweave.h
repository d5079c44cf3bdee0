#pragma once

#include "framework/Manager.h"
#include "model/library/results.h"

struct IHostMapDocument;
struct IJSONObject;
struct IPropertySet;
enum class CIMMapType : int32_t;

namespace mapweave {

class SourceDocument;

// The class through which the host uses the library, and the manager of every conversion that it starts.
class Mapweave : public olvan::Extends<CConverterBaseAdmin, IMapweaveImpl> {
public:
    static constexpr CLSID kClassID = CLSID_Mapweave;
    static constexpr TextView kClassName = u"Mapweave";

    Mapweave();

    // Leaves the document context as the only context.
    HRESULT Reset() override;
    void GetErrorText(IUnknown*, HRESULT) override {}
    String GetDisplayName() const override { return u"Olvan Mapweave"; }

    HRESULT CanConvert(IUnknown* source, int32_t kind, VARIANT_BOOL* accepted) override;
    HRESULT Convert(IUnknown* source, int32_t code, IUnknown** result) override;
    HRESULT PutFirstValue(uint32_t value) override;
    HRESULT PutSecondValue(uint32_t value) override;

    // Routing.cpp
    HRESULT ConvertObject(IUnknown* source, IUnknown* target, TextView name, int32_t code,
                          IUnknown** result) override;
    HRESULT ConvertDocumentSimple(TextView path, ICIMRepository* target, TextView name, int32_t code,
                                  BSTR* logPath, IUnknown** definitions) override;
    HRESULT ConvertDocument(TextView path, ICIMRepository* target, TextView name, int32_t code, BSTR* logPath,
                            IUnknown** definitions, IUnknown** extra) override;

private:
    // A document to convert. Only a document from a file has a path, and either out may be null.
    struct DocumentRequest {
        TextView path;
        TextView name;
        IUnknown** definitions;
        IUnknown** extra;
    };
    struct MapDocumentRun;
    struct JsonDocument;

    void ClearConversionResults();

    // Routing.cpp
    HRESULT RouteDocument(const DocumentRequest& request);
    HRESULT ConvertPldDocument(const DocumentRequest& request);
    HRESULT AcceptStyleFile(const DocumentRequest& request);

    // Hands out a new list of the run's top-level definitions, the main one first.
    bool ReturnDefinitions(ICIMDefinition* mainDefinition, IUnknown** definitions) const;

    // MapDocuments.cpp. The steps answer E_ABORT when the conversion is to stop.
    HRESULT ConvertPldDocumentCore(IUnknown* source, const DocumentRequest& request);
    void LoadDocumentOptions(const SourceDocument& document);
    HRESULT ConvertDocumentMap(MapDocumentRun& run, int32_t index);
    HRESULT RunMapConverter(IObjectConverter* converter, IMap* map, TextView text, TextView name,
                            Ref<IUnknown>& result);
    void FinishMapDefinition(MapDocumentRun& run, ICIMDefinition* definition);
    HRESULT ConvertLayoutAndHistory(MapDocumentRun& run);
    void FinishLayoutDefinition(MapDocumentRun& run, ICIMDefinition* layout);

    // PageLayouts.cpp and History.cpp
    void ReportSkippedLayout(IHostMapDocument* document, ResultCode code);
    void ReportUnreadMap(int32_t index);
    HRESULT ConvertPldPageLayout(IHostMapDocument* document, TextView name, IPropertySet* maps,
                                 Ref<ICIMDefinition>& layout);
    HRESULT ConvertGeoprocessingHistory(TextView path, IUnknown** history);

    // SceneDocuments.cpp. `file` is the request's path in a form that no longer depends on the current
    // folder.
    HRESULT ConvertGlobeDocument(const DocumentRequest& request);
    HRESULT ConvertSceneDocument(const DocumentRequest& request);
    HRESULT ConvertSceneMap(IMap* map, const DocumentRequest& request, TextView file, CIMMapType type);
    void FinishSceneMap(ICIMDefinition* definition, IPropertySet* metadata, CIMMapType type);

    // JsonDocuments.cpp. An import answers false when the document is of no use.
    using MainImport = bool (Mapweave::*)(JsonDocument& document, IUnknown** definitions);
    HRESULT ConvertMapFile(const DocumentRequest& request);
    HRESULT ConvertLayoutFile(const DocumentRequest& request);
    HRESULT ConvertReportFile(const DocumentRequest& request);
    HRESULT ConvertJsonDocument(const DocumentRequest& request, MainImport importMain);
    void ImportLayerDefinitions(const JsonDocument& document);
    void ImportStandaloneTableDefinitions(const JsonDocument& document);
    void ImportLinkChartDefinitions(const JsonDocument& document);
    void ImportDefinitions(IDefinitionList* definitions);
    bool ImportMapDefinitions(JsonDocument& document, IUnknown** definitions);
    bool ImportLayoutDefinition(JsonDocument& document, IUnknown** definitions);
    bool ImportReportDefinition(JsonDocument& document, IUnknown** definitions);
    bool ImportPagedDefinition(JsonDocument& document, TextView member, const CLSID& classID,
                               IUnknown** definitions);
    HRESULT StoreImportedDefinitions(JsonDocument& document, bool inOwnFolders);
    void ReportUnreadDefinition(IJSONObject* json, const CLSID& classID, TextView member);

    // The host sets these; no conversion reads them.
    uint32_t m_firstValue = 2;
    uint32_t m_secondValue = 0;

    const Ref<IConverterContextPLD> m_ownContext = CreateConverterContextPLD();
    Ref<IPrepareResultsUpdater> m_resultsUpdater;
};

}  // namespace mapweave
