#pragma once

#include <unordered_map>

#include "framework/Setters.h"
#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/codes.h"
#include "model/library/options.h"
#include "model/library/results.h"

namespace mapweave {

// One message of a conversion. Its object is the array of what it concerns, its second object its solutions.
class PrepareResult : public olvan::Implements<IPrepareResult, IPrepareResultConverterOption> {
public:
    static constexpr CLSID kClassID = CLSID_PrepareResult;
    static constexpr TextView kClassName = u"PrepareResult";

    HRESULT PutMessage(TextView message) override { return Keep(m_message, message); }
    HRESULT GetMessage(BSTR* message) override { return HandOut(m_message, message); }
    HRESULT PutCode(ResultCode code) override { return Keep(m_code, code); }
    HRESULT GetCode(ResultCode* code) override { return HandOut(m_code, code); }
    HRESULT PutObject(IUnknown* object) override { return Keep(m_object, object); }
    HRESULT GetObject(IUnknown** object) override { return HandOut(m_object, object); }
    HRESULT PutType(ResultType type) override { return Keep(m_type, type); }
    HRESULT GetType(ResultType* type) override { return HandOut(m_type, type); }
    HRESULT PutSecondObject(IUnknown* object) override { return Keep(m_secondObject, object); }
    HRESULT GetSecondObject(IUnknown** object) override { return HandOut(m_secondObject, object); }
    HRESULT PutStatus(ResultStatus status) override;
    HRESULT GetStatus(ResultStatus* status) override { return HandOut(m_status, status); }
    HRESULT GetTag1(int32_t* tag) override { return HandOut(m_tag1, tag); }
    HRESULT PutTag1(int32_t tag) override { return Keep(m_tag1, tag); }
    HRESULT PutSeverity(ResultSeverity severity) override { return Keep(m_severity, severity); }
    HRESULT GetSeverity(ResultSeverity* severity) override { return HandOut(m_severity, severity); }
    HRESULT PutTag2(int32_t tag) override { return Keep(m_tag2, tag); }
    HRESULT GetTag2(int32_t* tag) override { return HandOut(m_tag2, tag); }
    HRESULT PutDetail(TextView detail) override { return Keep(m_detail, detail); }
    HRESULT GetDetail(BSTR* detail) override { return HandOut(m_detail, detail); }

    HRESULT GetConverterOption(IConverterOption** option) override { return HandOut(m_option, option); }
    HRESULT PutConverterOption(IConverterOption* option) override { return Keep(m_option, option); }

private:
    String m_message;
    String m_detail;
    ResultCode m_code = ResultCode::None;
    Ref<IUnknown> m_object;
    ResultType m_type = ResultType::Error;
    Ref<IUnknown> m_secondObject;
    ResultStatus m_status = ResultStatus::Open;
    int32_t m_tag1 = -1;
    Ref<IConverterOption> m_option;
    ResultSeverity m_severity = ResultSeverity::Medium;
    int32_t m_tag2 = -1;
};

// The collected results, and the test for those that are reported only once.
class CResultsUpdaterBase {
protected:
    bool IsDuplicate(IPrepareResult* result);

    Ref<IUnknown> m_cancelObject;
    const Ref<IArrayOfIPrepareResult> m_results = Create<IArrayOfIPrepareResult>(CLSID_ArrayOfIPrepareResult);

private:
    Ref<IPrepareResult> FirstWithCode(ResultCode code);

    // Callers hold the array too, so the index catches up with it before each use.
    std::unordered_map<ResultCode, int32_t> m_firstPositions;
    int32_t m_indexedCount = 0;
    uint64_t m_indexedOrder = 0;
};

class SimplePrepareResultsUpdater : public olvan::Implements<IPrepareResultsUpdater>, CResultsUpdaterBase {
public:
    static constexpr CLSID kClassID = CLSID_SimplePrepareResultsUpdater;
    static constexpr TextView kClassName = u"SimplePrepareResultsUpdater";

    HRESULT AddResult(IPrepareResult* result) override;
    HRESULT GetResults(IArrayOfIPrepareResult** results) override { return HandOut(m_results, results); }
    HRESULT GetObject(IUnknown** cancel) override { return HandOut(m_cancelObject, cancel); }
    HRESULT PutObject(IUnknown* cancel) override { return Keep(m_cancelObject, cancel); }
    HRESULT HasResultOfType0(VARIANT_BOOL* found) override;
};

}  // namespace mapweave
