/*
 * Converts the maps of a source document one after another, then its page layout and geoprocessing
 * history, and returns the CIM definitions that come out. ConvertPldDocumentCore drives the run:
 * context, options and document info are set up first, and the page follows only when no map has
 * failed, because its frames refer to the converted maps. A MapDocumentRun carries what the steps
 * share, such as the link from definition URIs to source maps, the failure count and the
 * definition to be returned as the main one. E_ABORT from a step ends the run, though an open host
 * is still closed.
 */
#include <algorithm>

#include "com/Format.h"
#include "document/Definitions.h"
#include "document/DocumentMetadata.h"
#include "document/Mapweave.h"
#include "document/SourceDocument.h"
#include "model/cim/definitions.h"
#include "model/cim/layout.h"
#include "model/cim/live.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/display.h"
#include "model/older/layout.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/mapping/LayerTrees.h"
#include "platform/mapping/PrepareResults.h"
#include "strings/documents.h"

namespace mapweave {

// Holds references, so it must not outlive the document and the request. The const members are
// read from the document once, in order of declaration, so document has to stay ahead of them.
struct Mapweave::MapDocumentRun {
    const SourceDocument& document;
    const DocumentRequest& request;
    const String path = document.Path();
    const int32_t mapCount = document.GetDocumentMapCount();
    const bool duplicateNames = document.HasDuplicateMapNames();
    const Ref<IMap> focusMap = document.FocusMap();
    const Ref<IDisplayView> activeView = document.host ? document.host->ActiveView() : nullptr;
    // Filled as maps are converted, with the definition's URI as key and the source map's identity
    // as value. ConvertPldPageLayout receives it afterwards.
    const Ref<IPropertySet> mapsByUri = Create<PropertySet>();

    Ref<ICIMDocumentInfo> info;
    Ref<IPropertySet> metadata;
    Ref<IObjectConverter> mapConverter;  // the first that is found serves every map
    Ref<ICIMDefinition> mainDefinition;
    int32_t failures = 0;
};

namespace {

// A layout without an element container or element list counts as holding only frames. With two
// maps, two map frames pass, three elements fail on the count, and a frame beside a text element
// fails on the type.
bool LayoutHoldsOnlyMapFrames(ICIMDefinition* layout, int32_t mapCount) {
    const auto container = Query<ICIMElementContainer>(layout);
    const auto elements = container ? container->Elements() : nullptr;
    return !elements || (elements->Count() <= mapCount &&
                         std::ranges::all_of(elements->Items(), Answers<ICIMMapFrame, Ref<ICIMElement>>));
}

// A holder's options name no object, so they hold for every one.
Ref<IArrayOfIObjectAndConverterOptions> OptionsForAll(IArrayOfIConverterOption* options) {
    const auto list = Create<IArrayOfIObjectAndConverterOptions>(CLSID_ArrayOfIObjectAndConverterOptions);
    const auto entry = Create<IObjectAndConverterOptions>(CLSID_ObjectAndConverterOptions);
    if (!options || !list || !entry) return nullptr;
    entry->PutOptions(options);
    list->Add(entry);
    return list;
}

// The first extension that is a prepare-results container decides the answer, and later ones are
// not looked at. Null means that nothing was found to read from.
Ref<IArrayOfIObjectAndConverterOptions> PersistedOptionsOf(IHostMapDocument* document) {
    const auto extensions = Query<ILayoutExtensions>(document->PageLayout());
    if (!extensions) return nullptr;
    for (const auto& extension : extensions->Extensions()) {
        const auto container = Query<IPrepareResultsContainer>(extension);
        if (!container) continue;
        return CPrepareResultsContainer::GetObjectAndConverterOptions(
            container->GetPersistedPrepareResults());
    }
    return nullptr;
}

}  // namespace

// Answers S_FALSE for a document without maps, E_ABORT after a cancelled step, and otherwise a
// code built from the number of failed maps and the fate of the layout.
HRESULT Mapweave::ConvertPldDocumentCore(IUnknown* source, const DocumentRequest& request) {
    const SourceDocument document(source);
    if (!document.host && !document.holder) return E_INVALIDARG;
    MapDocumentRun run{document, request};
    if (run.mapCount == 0) return S_FALSE;

    if (m_ownContext) {
        m_ownContext->PutStoreSwitch(m_target != nullptr);
        const auto updater = document.holder ? document.holder->GetResultsUpdater() : nullptr;
        if (updater) m_ownContext->PutResultsUpdater(updater);
    }
    // The options have to be in place before the loop below, since the map conversions run under
    // them.
    LoadDocumentOptions(document);
    run.info = PutDocumentInfo(document, Repository());
    if (m_conversionValue == kConversionWithMetadata) run.metadata = LoadDocumentMetadata(source, run.path);

    HRESULT step = S_OK;
    // The loop stops on E_ABORT only. A map that fails is counted in run.failures and the next one
    // still gets its turn.
    for (int32_t i = 0; i < run.mapCount && step != E_ABORT; ++i) step = ConvertDocumentMap(run, i);
    bool layoutFailed = false;
    // A document that has only a holder has no page, so it enters neither branch and reports no
    // skipped layout.
    if (step != E_ABORT && run.failures == 0 && document.host) {
        step = ConvertLayoutAndHistory(run);
        // The maps are of use without their page, so a page that fails is named and the maps are kept.
        layoutFailed = step != S_OK && step != E_ABORT;
        if (layoutFailed) ReportSkippedLayout(document.host, ResultCode::LayoutConversionFailed);
    } else if (step != E_ABORT && document.host) {
        // Its frames would show what is not there, so it is left out, but not in silence.
        ReportSkippedLayout(document.host, ResultCode::LayoutNotConverted);
    }
    // Runs for a partly failed document too, so the caller still gets the maps that did convert.
    if (step != E_ABORT) ReturnDefinitions(run.mainDefinition, request.definitions);
    // Closing comes last because the layout step and the skip reports above still use the host. It
    // also happens after an abort.
    if (document.host) document.host->Close();

    if (step == E_ABORT) return E_ABORT;
    if (run.failures == 0) return layoutFailed ? S_FALSE : S_OK;
    // With three maps, no failure gives S_OK, or S_FALSE if the layout failed; one or two failures
    // give S_FALSE, and three give E_FAIL.
    return run.failures == run.mapCount ? E_FAIL : S_FALSE;
}

// A holder's options replace the current ones outright. A host document's persisted options are
// merged with a general entry that is already set, and if there are none, m_options stays as it
// was.
void Mapweave::LoadDocumentOptions(const SourceDocument& document) {
    if (document.holder) {
        m_options = OptionsForAll(document.holder->GetOptions());
        return;
    }
    const auto persisted = PersistedOptionsOf(document.host);
    if (!persisted) return;
    const auto only = m_options && m_options->GetCount() == 1 ? m_options->GetElement(0) : nullptr;
    // Only a single entry that names no object is carried over, and it goes in front. With three
    // persisted entries the new list has four, the general one first.
    if (only && !only->GetObject()) persisted->Insert(0, only);
    PutOptions(persisted);
}

// Returns only S_OK or E_ABORT. Failure of a single map travels through run.failures, so the
// caller's loop goes on.
HRESULT Mapweave::ConvertDocumentMap(MapDocumentRun& run, int32_t index) {
    const auto map = run.document.MapAt(index);
    if (!map) {
        ++run.failures;
        m_errorText = Format(u"%d", index);
        ReportUnreadMap(index);
        return S_OK;
    }
    if (!run.mapConverter) run.mapConverter = FindConverterFor(map);
    if (!run.mapConverter) {
        m_errorText = Format(u"(%s)", run.path);
        return S_OK;
    }

    const String text = MakeMapText(MakeDocumentTitle(run.path), map, run.duplicateNames);
    Ref<IUnknown> result;
    const HRESULT answer = RunMapConverter(run.mapConverter, map, text, run.request.name, result);
    if (answer == E_ABORT) return E_ABORT;

    const auto definition = Query<ICIMDefinition>(result);
    // Recorded before the answer is checked, so a map that gave a definition along with a failure
    // code is linked as well.
    if (definition && run.mapsByUri) run.mapsByUri->SetProperty(definition->URI(), Variant(Identity(map)));
    if (definition) FinishMapDefinition(run, definition);

    if (answer != S_OK) {
        ++run.failures;
        AddPrepareResult(ResultCode::MapNotConverted, map, map);
    } else if (definition && m_resultList) {
        const bool inFocus = IsSameObject(map, run.focusMap);
        if (inFocus && run.info) run.info->SetMainDefinitionURI(definition->URI());
        // The focus map goes to index 0 and the others to the end. Starting from an empty list,
        // maps A, B and C with C in focus end up as C, A, B.
        m_resultList->Insert(inFocus ? 0 : m_resultList->Count(), definition);
        // Matches only when the active view is this map itself. If the page is active,
        // FinishLayoutDefinition sets the main definition.
        if (IsSameObject(map, run.activeView)) run.mainDefinition = definition;
    }
    return ShouldContinueConversion(*this) ? S_OK : E_ABORT;
}

// A map that cannot be read has no name, so the log names it by its place among the document's maps.
void Mapweave::ReportUnreadMap(int32_t index) {
    const auto named = Create<CIMMap>();
    if (!named) return;
    // The index counts from zero and the name from one, so index 0 is shown as 1.
    named->SetName(Format(LoadText(strings::UnreadMapName), index + 1));
    AddPrepareResult(ResultCode::MapNotConverted, nullptr, named);
}

// One converter serves all maps of the run, so it is reset and given its contexts again before
// each use.
HRESULT Mapweave::RunMapConverter(IObjectConverter* converter, IMap* map, TextView text, TextView name,
                                  Ref<IUnknown>& result) {
    converter->Reset();
    converter->AddContexts(nullptr, m_ownContext);
    if (!text.empty()) converter->PutText(text);
    const HRESULT answer = converter->Convert(m_manager, map, m_target, name, m_conversionCode, result.Put());
    if (answer != S_OK && answer != E_ABORT) m_errorText = Format(u"\n### %s ###", map->Name());
    return answer;
}

void Mapweave::FinishMapDefinition(MapDocumentRun& run, ICIMDefinition* definition) {
    const auto map = Query<ICIMMap>(definition);
    if (map) map->SetMapType(CIMMapType::Map);
    StoreMapMetadata(run.metadata, definition, m_target);
    if (const auto repository = Repository(); map && repository) {
        // The layers are looked up through the repository's stored object for this URI, not
        // through the definition in hand. Nothing is done if the definition is no map or there is
        // no repository.
        const auto stored = Query<IMELayerContainer>(repository->GetObjectByURI(definition->URI()));
        LayerUtil::ForEachLayer(stored,
                                [&](IMELayer* layer) { EnsureFeatureRenderer(layer, map, repository); });
    }
}

HRESULT Mapweave::ConvertLayoutAndHistory(MapDocumentRun& run) {
    Ref<ICIMDefinition> layout;
    const HRESULT answer = ConvertPldPageLayout(run.document.host, run.request.name, run.mapsByUri, layout);
    if (layout) FinishLayoutDefinition(run, layout);
    // A layout that came out is finished whatever the answer, but the history is converted only
    // after a clean S_OK. Any other answer is passed up unchanged.
    return answer == S_OK ? ConvertGeoprocessingHistory(run.path, run.request.extra) : answer;
}

void Mapweave::FinishLayoutDefinition(MapDocumentRun& run, ICIMDefinition* layout) {
    StoreLayoutMetadata(run.metadata, layout, m_target);
    if (m_resultList) m_resultList->Add(layout);
    // An active page makes the layout the main definition. Only otherwise is it checked for
    // elements beyond the map frames, which then brings a warning.
    if (Answers<IPageLayout>(run.activeView)) {
        run.mainDefinition = layout;
    } else if (!LayoutHoldsOnlyMapFrames(layout, run.mapCount)) {
        m_errorText = Format(u"(%s) - Warning", LoadText(strings::LayoutName));
        AddPrepareResult(ResultCode::LayoutMapScales, nullptr, layout);
    }
}

}  // namespace mapweave
