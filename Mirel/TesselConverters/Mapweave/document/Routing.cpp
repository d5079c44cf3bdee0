/*
 * Entry points that turn a document path or a live object into definitions. A path goes through
 * ConvertDocument, which begins a run, lets RouteDocument choose a driver by file extension,
 * writes the import log and resets the converter. A live object goes through ConvertObject, which
 * takes the map document route or asks a converter found for that object. Both call
 * BeginConversion before any converting, and both work inside Guarded.
 */
#include "com/Format.h"
#include "document/Definitions.h"
#include "document/ImportLog.h"
#include "document/Mapweave.h"
#include "model/cim/definitions.h"
#include "model/older/documents.h"
#include "model/older/layers.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"

namespace mapweave {

HRESULT Mapweave::ConvertObject(IUnknown* source, IUnknown* target, TextView name, int32_t code,
                                IUnknown** result) {
    // Both budgets are declared outside the guarded lambda, so they last until the method returns.
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!source) return E_POINTER;
    // An empty reference is handed out first, so that no failure below leaves the caller's old
    // value in place.
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), result));
    return Guarded([&] {
        m_hasErrors = false;
        RETURN_IF_FAILED(BeginConversion(m_manager, target, {}, code));
        // A map document is tested before the converter lookup. It joins the path route at its
        // core step with an empty path, and `result` takes the place of the definitions.
        if (Answers<IHostMapDocument>(source) || Answers<IConvertiblePLD>(source)) {
            ClearConversionResults();
            return ConvertPldDocumentCore(source, {{}, name, result, nullptr});
        }

        const auto converter = FindConverterFor(source);
        if (!converter) {
            // Only a layer gets an entry in the results. Any other object without a converter just
            // answers E_FAIL.
            if (Answers<ILayer>(source)) AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, source);
            return E_FAIL;
        }
        if (m_ownContext) converter->AddContexts(m_contexts, m_ownContext);
        return converter->Convert(m_manager, source, target, name, code, result);
    });
}

HRESULT Mapweave::ConvertDocumentSimple(TextView path, ICIMRepository* target, TextView name, int32_t code,
                                        BSTR* logPath, IUnknown** definitions) {
    // The fourth output is caught in a local reference and released on return.
    Ref<IUnknown> extra;
    return ConvertDocument(path, target, name, code, logPath, definitions, extra.Put());
}

HRESULT Mapweave::ConvertDocument(TextView path, ICIMRepository* target, TextView name, int32_t code,
                                  BSTR* logPath, IUnknown** definitions, IUnknown** extra) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    // Each output is optional, and those given are null from here on, whatever fails later.
    if (logPath) *logPath = nullptr;
    if (definitions) *definitions = nullptr;
    if (extra) *extra = nullptr;

    const HRESULT result = Guarded([&] {
        RETURN_IF_FAILED(BeginConversion(m_manager, target, name, code));
        // An earlier holder of maps may have left its own updater there.
        if (m_ownContext) m_ownContext->PutResultsUpdater(m_resultsUpdater);
        return RouteDocument({path, name, definitions, extra});
    });
    // The log is written after a failed run too, and before Reset, while the results are still
    // there. Its own failure is dropped: the caller gets the result of the conversion.
    Guarded([&] { return WriteImportLog(path, target, m_resultsUpdater, logPath); });
    Reset();
    return result;
}

HRESULT Mapweave::RouteDocument(const DocumentRequest& request) {
    using Driver = HRESULT (Mapweave::*)(const DocumentRequest&);
    // The end of the path is compared without regard to case, so "Town.PLD" reaches
    // ConvertPldDocument. A new format needs a row here and a driver with the same signature.
    static constexpr std::pair<TextView, Driver> kRoutes[] = {
        {u".pld", &Mapweave::ConvertPldDocument},   {u".tgk", &Mapweave::ConvertGlobeDocument},
        {u".rvk", &Mapweave::ConvertSceneDocument}, {u".style", &Mapweave::AcceptStyleFile},
        {u".mirel", &Mapweave::ConvertMapFile},     {u".qorb", &Mapweave::ConvertLayoutFile},
        {u".ustd", &Mapweave::ConvertReportFile},
    };
    for (const auto& [extension, driver] : kRoutes) {
        if (EndsWithNoCase(request.path, extension)) return (this->*driver)(request);
    }
    return E_FAIL;
}

// There is nothing to convert in it.
HRESULT Mapweave::AcceptStyleFile(const DocumentRequest&) {
    return m_target ? S_OK : E_INVALIDARG;
}

HRESULT Mapweave::ConvertPldDocument(const DocumentRequest& request) {
    const auto document = Create<MapDocument>();
    if (!document) return E_FAIL;
    VARIANT_BOOL usable = VARIANT_FALSE;
    document->TestPath(request.path, &usable);
    // A path that fails the test yields S_FALSE, which FAILED does not catch, so a caller has to
    // compare with S_OK. Only S_OK from Open lets the conversion go on.
    if (const HRESULT opened = usable == VARIANT_TRUE ? document->Open(request.path, {}) : S_FALSE;
        opened != S_OK) {
        m_errorText = Format(u"(%s)", request.path);
        document->Close();
        return opened;
    }
    // A partial result counts as success; the import log tells what failed.
    RETURN_IF_FAILED(ConvertPldDocumentCore(document, request));
    return ApplyDefaultColorProfiles(request.definitions);
}

// Builds a new list with the main definition first, then the rest in their order. With results A,
// M, B and M as the main one, the caller gets M, A, B. A null main definition keeps the order as
// it is.
bool Mapweave::ReturnDefinitions(ICIMDefinition* mainDefinition, IUnknown** definitions) const {
    // Never the result list itself, which the end of the run empties.
    const auto list = definitions && m_resultList ? Create<DefinitionList>() : nullptr;
    if (!list) return false;
    if (mainDefinition) list->Add(mainDefinition);
    for (const auto& definition : m_resultList->Items()) {
        if (!IsSameObject(definition, mainDefinition)) list->Add(definition);
    }
    return SUCCEEDED(HandOut(Query<IUnknown>(list), definitions));
}

}  // namespace mapweave
