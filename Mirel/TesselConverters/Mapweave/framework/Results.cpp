#include "framework/Results.h"

#include "framework/ObjectArray.h"
#include "model/core/basics.h"

namespace mapweave {
namespace {

bool IsReportedOnce(ResultCode code) {
    return code == ResultCode::UnrotatedMarkersNotSupported || code == ResultCode::NeatlinesDropped ||
           (code >= ResultCode::LegendsMayDiffer && code <= ResultCode::UnknownElementsDropped) ||
           (code >= ResultCode::DynamicTextChanged && code <= ResultCode::FrameClippingDropped);
}

bool HaveSameSubject(IPrepareResult* a, IPrepareResult* b) {
    const auto first = Query<IArray>(a->GetObject());
    const auto second = Query<IArray>(b->GetObject());
    return first && second && first->Count() > 0 && second->Count() > 0 &&
           IsSameObject(first->Item(0), second->Item(0));
}

}  // namespace

HRESULT PrepareResult::PutStatus(ResultStatus status) {
    if (status == ResultStatus::Resolved) m_option = nullptr;
    return Keep(m_status, status);
}

Ref<IPrepareResult> CResultsUpdaterBase::FirstWithCode(ResultCode code) {
    const auto order = Query<olvan::IArrayOrder>(m_results);
    if (!order || order->OrderChanges() != m_indexedOrder) {
        m_firstPositions.clear();
        m_indexedCount = 0;
        m_indexedOrder = order ? order->OrderChanges() : 0;
    }
    for (; m_indexedCount < m_results->GetCount(); ++m_indexedCount) {
        if (const auto stored = m_results->GetElement(m_indexedCount)) {
            m_firstPositions.try_emplace(stored->GetCode(), m_indexedCount);
        }
    }
    const auto found = m_firstPositions.find(code);
    return found == m_firstPositions.end() ? nullptr : m_results->GetElement(found->second);
}

bool CResultsUpdaterBase::IsDuplicate(IPrepareResult* result) {
    const ResultCode code = result->GetCode();
    if (IsReportedOnce(code)) return FirstWithCode(code) != nullptr;
    if (code != ResultCode::FauxFontStyle) return false;
    const auto first = FirstWithCode(code);
    return first && HaveSameSubject(first, result);
}

HRESULT SimplePrepareResultsUpdater::AddResult(IPrepareResult* result) {
    if (!result) return E_INVALIDARG;
    if (!m_results) return E_FAIL;
    return Guarded([&] { return IsDuplicate(result) ? S_OK : m_results->Add(result); });
}

HRESULT SimplePrepareResultsUpdater::HasResultOfType0(VARIANT_BOOL* found) {
    for (int32_t i = 0; m_results && i < m_results->GetCount(); ++i) {
        const auto result = m_results->GetElement(i);
        if (result && result->GetType() == ResultType::Error) return HandOut(true, found);
    }
    return HandOut(false, found);
}

}  // namespace mapweave
