/*
 * Sets up the host's entry object, answers whether a source can be converted, and runs a
 * conversion through whichever converter fits the source. The constructor ties the object's own
 * context to the result list and the results updater; Convert begins a conversion, finds a
 * converter and hands out what that one made.
 */
#include "document/Mapweave.h"

#include "framework/Setters.h"
#include "model/cim/definitions.h"

namespace mapweave {
namespace {

// The only kind of source that IMapweaveImpl knows.
constexpr int32_t kSingleObjectKind = 3;

}  // namespace

Mapweave::Mapweave() : m_resultsUpdater(Create<IPrepareResultsUpdater>(CLSID_SimplePrepareResultsUpdater)) {
    m_converterName = kClassName;
    if (!m_ownContext) return;
    m_ownContext->PutCollector(m_resultList);
    m_ownContext->PutResultsUpdater(m_resultsUpdater);
    CConverterBase::AddContexts(nullptr, m_ownContext);
}

void Mapweave::ClearConversionResults() {
    if (m_resultList) m_resultList->RemoveAll();
    if (const auto results = m_resultsUpdater ? m_resultsUpdater->GetResults() : nullptr)
        results->RemoveAll();
}

HRESULT Mapweave::Reset() {
    ClearConversionResults();
    CConverterBaseAdmin::Reset();
    // Added after the base class has been reset, so that the document context is the one left
    // over.
    AddContexts(nullptr, m_ownContext);
    return S_OK;
}

HRESULT Mapweave::CanConvert(IUnknown* source, int32_t kind, VARIANT_BOOL* accepted) {
    if (!source) return E_INVALIDARG;
    // Set first, so that a wrong kind fails with the answer already at false.
    RETURN_IF_FAILED(HandOut(false, accepted));
    if (kind != kSingleObjectKind) return E_FAIL;
    return HandOut(FindConverterFor(source) != nullptr, accepted);
}

HRESULT Mapweave::Convert(IUnknown* source, int32_t code, IUnknown** result) {
    if (!source) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), result));
    return Guarded([&] {
        m_hasErrors = false;
        BeginConversion(m_manager, nullptr, {}, code);
        // A source object that is already set at this point stays.
        if (!m_sourceObject) m_sourceObject = source;
        return HandOutOr(E_FAIL, ConvertWith(FindConverterFor(source), source), result);
    });
}

HRESULT Mapweave::PutFirstValue(uint32_t value) {
    return Keep(m_firstValue, value);
}

HRESULT Mapweave::PutSecondValue(uint32_t value) {
    return Keep(m_secondValue, value);
}

}  // namespace mapweave
