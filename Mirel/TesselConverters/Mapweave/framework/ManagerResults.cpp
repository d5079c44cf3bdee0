/*
 * Records the outcome codes of a conversion. AddResultCode finds the band of a code, sets the
 * manager's error or warning flag from it, and builds a result object that passes through text,
 * code-specific changes and solutions before the document context's updater receives it. The flags
 * are members that GetHasErrors and GetHasWarnings read back later, and they are set even when
 * there is no document context to take the result.
 */
#include <algorithm>

#include "framework/Manager.h"
#include "framework/ResultTexts.h"
#include "framework/Setters.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "platform/mapping/PrepareResults.h"

namespace mapweave {
namespace {

struct CodeBand {
    ResultCode last;
    ResultType type;
    ResultSeverity severity;
};

// Must stay sorted by ascending `last`, because BandOf does a binary search. Each band starts just
// above the `last` of the one before it, so moving one bound changes two bands.
constexpr CodeBand kCodeBands[] = {
    {ResultCode{10000}, ResultType::Error, ResultSeverity::High},
    {ResultCode{20000}, ResultType::Warning, ResultSeverity::Medium},
    {ResultCode{24000}, ResultType::ChangeWarning, ResultSeverity::Medium},
    {ResultCode{30000}, ResultType::OtherWarning, ResultSeverity::Medium},
    {ResultCode{40000}, ResultType::Information, ResultSeverity::Low},
};

// Null for a number that is no result code.
const CodeBand* BandOf(ResultCode code) {
    // Finds the first band whose `last` is not below the code: 10000 gives Error, 10001 gives
    // Warning, 24001 gives OtherWarning, and 40001 runs past the end and gives null.
    const auto band = std::ranges::lower_bound(kCodeBands, code, {}, &CodeBand::last);
    return code <= ResultCode::None || band == std::end(kCodeBands) ? nullptr : band;
}

// The two codes for an inaccessible data source get their own provider; any other code gets the
// general one.
void AttachSolutions(IPrepareResult* result, ResultCode code) {
    const bool aboutData =
        code == ResultCode::DataSourceInaccessible || code == ResultCode::TableDataSourceInaccessible;
    const auto provider =
        aboutData ? Create<DataSourceSolutionProvider>() : Create<GeneralSolutionProvider>();
    if (provider) {
        provider->AddSolutions(result, nullptr);
    } else {
        // With no provider to fill it in, the result still gets a solution array of its own.
        result->PutSecondObject(CreateRunning(CLSID_ArrayOfIPrepareSolution));
        result->PutTag1(-1);
    }
}

}  // namespace

HRESULT CConverterBaseAdmin::AddResultCode(ResultCode code, IArray* objects) {
    const CodeBand* band = BandOf(code);
    if (!objects || !band) return E_INVALIDARG;
    if (band->type == ResultType::Error) {
        m_hasErrors = true;
    } else if (band->type != ResultType::Information) {
        m_hasWarnings = true;
    }

    const auto context = Query<IConverterContextPLD>(ContextOf(ContextKind::Document));
    if (!context) return S_FALSE;
    return Guarded([&] {
        const auto result = Create<IPrepareResult>(CLSID_PrepareResult);
        if (!result) return E_FAIL;
        result->PutCode(code);
        result->PutObject(objects);
        result->PutType(band->type);
        result->PutStatus(ResultStatus::Open);
        result->PutSeverity(band->severity);
        FillResultText(result, objects);
        // Has to follow the band's type and severity, since it may overwrite both.
        AdjustResultForCode(result, code);
        AttachSolutions(result, code);
        if (const auto updater = context->GetResultsUpdater()) updater->AddResult(result);
        return S_OK;
    });
}

void CConverterBaseAdmin::AdjustResultForCode(IPrepareResult* result, ResultCode code) {
    if (code == ResultCode::VardoLabelEngine) result->PutSeverity(ResultSeverity::High);
    if (code != ResultCode::BasemapLayerNotPublishable && code != ResultCode::Error39) return;

    // These two are mere warnings when the caller has an option that lets the layer through.
    const OptionKind kind =
        code == ResultCode::Error39 ? OptionKind::WrappedBasemapLayer : OptionKind::BasemapLayer;
    const auto layer = ResultUtil::GetLayerAndCode(result).layer;
    if (!layer || !HasObjectOption(layer, kind)) return;
    // Marked only when the option really lets the layer through, not whenever it is present.
    MarkObjectOption(layer, kind);
    result->PutType(ResultType::Warning);
}

HRESULT CConverterBaseAdmin::GetDocumentContextObject(IPrepareResultsUpdater** updater) {
    // Clears the caller's pointer first, so that S_FALSE for a missing document context comes with
    // null.
    RETURN_IF_FAILED(HandOut(Ref<IPrepareResultsUpdater>(), updater));
    const auto context = Query<IConverterContextPLD>(ContextOf(ContextKind::Document));
    return context ? context->GetResultsUpdater(updater) : S_FALSE;
}

HRESULT CConverterBaseAdmin::PutPrepareResultsEnabled(FlagValue enabled) {
    return Keep(m_prepareResultsEnabled, enabled == VARIANT_TRUE);
}

HRESULT CConverterBaseAdmin::GetPrepareResultsEnabled(VARIANT_BOOL* enabled) {
    return HandOut(m_prepareResultsEnabled, enabled);
}

HRESULT CConverterBaseAdmin::GetHasErrors(VARIANT_BOOL* found) {
    return found ? HandOut(m_hasErrors, found) : E_INVALIDARG;
}

HRESULT CConverterBaseAdmin::GetHasWarnings(VARIANT_BOOL* found) {
    return found ? HandOut(m_hasWarnings, found) : E_INVALIDARG;
}

HRESULT CConverterBaseAdmin::AddPrepareResult(ResultCode code, IMap* map, IUnknown* object, IUnknown* extra1,
                                              IUnknown* extra2, IUnknown* extra3, const VARIANT& value1,
                                              const VARIANT& value2) {
    if (code <= ResultCode::None || !map) return E_INVALIDARG;
    return Guarded([&] {
        // The qualified name reaches the base class; an unqualified call would come straight back
        // here. This override adds the argument checks and the exception barrier.
        CConverterBase::AddPrepareResult(code, map, object, extra1, extra2, extra3, value1, value2);
        return S_OK;
    });
}

}  // namespace mapweave
