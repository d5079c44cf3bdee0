#include "platform/mapping/PrepareResults.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/core/basics.h"
#include "model/library/classes.h"

namespace {

Ref<IUnknown> SubjectOf(IPrepareResult* result) {
    const auto objects = Query<IArray>(result->GetObject());
    return objects ? objects->Item(0) : nullptr;
}

Ref<IConverterOption> OptionOf(IPrepareResult* result) {
    const auto holder = Query<IPrepareResultConverterOption>(result);
    return holder ? holder->GetConverterOption() : nullptr;
}

void AttachOption(IPrepareResult* result, IConverterOption* option) {
    if (const auto holder = Query<IPrepareResultConverterOption>(result)) holder->PutConverterOption(option);
}

// A result that was loaded has only a copy of its subject.
bool AreAlike(IPrepareResult* a, IPrepareResult* b) {
    return a->GetCode() == b->GetCode() &&
           (IsSameObject(SubjectOf(a), SubjectOf(b)) || AreEqualObjects(SubjectOf(a), SubjectOf(b)));
}

struct StoredNumbers {
    ResultCode code;
    ResultType type;
    ResultSeverity severity;
    ResultStatus status;
};

HRESULT SaveResult(IStream* stream, IPrepareResult* result) {
    RETURN_IF_FAILED(WriteValue(stream, StoredNumbers{result->GetCode(), result->GetType(),
                                                      result->GetSeverity(), result->GetStatus()}));
    RETURN_IF_FAILED(WriteText(stream, result->GetMessage()));
    RETURN_IF_FAILED(WriteText(stream, result->GetDetail()));
    RETURN_IF_FAILED(SaveObject(stream, SubjectOf(result), false));
    return SaveObject(stream, OptionOf(result), false);
}

HRESULT LoadResult(IStream* stream, IPrepareResult* result) {
    StoredNumbers numbers{};
    String message, detail;
    Ref<IUnknown> subject;
    Ref<IConverterOption> option;
    RETURN_IF_FAILED(ReadValue(stream, numbers));
    RETURN_IF_FAILED(ReadText(stream, message));
    RETURN_IF_FAILED(ReadText(stream, detail));
    RETURN_IF_FAILED(LoadObject(stream, subject));
    RETURN_IF_FAILED(LoadObject(stream, option));

    result->PutCode(numbers.code);
    result->PutType(numbers.type);
    result->PutSeverity(numbers.severity);
    result->PutStatus(numbers.status);
    result->PutMessage(message);
    result->PutDetail(detail);
    if (const auto objects = subject ? Create<ObjectSet>() : nullptr) {
        objects->Add(subject);
        result->PutObject(objects);
    }
    AttachOption(result, option);
    return S_OK;
}

Ref<IArrayOfIConverterOption> OptionsFor(IUnknown* subject, IArrayOfIObjectAndConverterOptions* entries) {
    for (int32_t i = 0; i < entries->GetCount(); ++i) {
        const auto entry = entries->GetElement(i);
        if (IsSameObject(entry->GetObject(), subject)) return entry->GetOptions();
    }
    const auto entry = Create<IObjectAndConverterOptions>(CLSID_ObjectAndConverterOptions);
    if (!entry) return nullptr;
    entry->PutObject(subject);
    entry->PutOptions(Create<IArrayOfIConverterOption>(CLSID_ArrayOfIConverterOption));
    entries->Add(entry);
    return entry->GetOptions();
}

}  // namespace

ResultUtil::LayerAndCode ResultUtil::GetLayerAndCode(IPrepareResult* result) {
    const auto objects = Query<IArray>(result->GetObject());
    Ref<ILayer> layer;
    for (int32_t i = 0; objects && !layer && i < objects->Count(); ++i)
        layer = Query<ILayer>(objects->Item(i));
    return {layer, result->GetCode()};
}

HRESULT CPrepareResultsContainer::SyncResults(IArrayOfIPrepareResult* results) {
    if (!results) return E_INVALIDARG;
    for (int32_t i = 0; i < results->GetCount(); ++i) {
        const auto fresh = results->GetElement(i);
        const auto kept =
            std::ranges::find_if(m_results, [&](const auto& r) { return fresh && AreAlike(r, fresh); });
        if (kept == m_results.end()) continue;
        const auto option = OptionOf(*kept);
        fresh->PutStatus((*kept)->GetStatus());
        AttachOption(fresh, option);
        *kept = fresh;
    }
    return S_OK;
}

HRESULT CPrepareResultsContainer::AddPersistedPrepareResult(IPrepareResult* result) {
    if (!result) return E_INVALIDARG;
    if (std::ranges::any_of(m_results, [&](const auto& kept) { return IsSameObject(kept, result); }))
        return S_FALSE;
    m_results.push_back(result);
    MarkDirty();
    return S_OK;
}

HRESULT CPrepareResultsContainer::RemovePersistedPrepareResult(IPrepareResult* result) {
    if (!result) return E_INVALIDARG;
    if (std::erase_if(m_results, [&](const auto& kept) { return IsSameObject(kept, result); }) == 0)
        return S_FALSE;
    MarkDirty();
    return S_OK;
}

HRESULT CPrepareResultsContainer::GetPersistedPrepareResults(IArrayOfIPrepareResult** results) const {
    const auto array = Create<IArrayOfIPrepareResult>(CLSID_ArrayOfIPrepareResult);
    if (!array) return E_FAIL;
    for (const auto& result : m_results) array->Add(result);
    return HandOut(array, results);
}

HRESULT CPrepareResultsContainer::Clear() {
    if (!m_results.empty()) MarkDirty();
    m_results.clear();
    return S_OK;
}

Ref<IArrayOfIObjectAndConverterOptions> CPrepareResultsContainer::GetObjectAndConverterOptions(
    IArrayOfIPrepareResult* results) {
    const auto entries = Create<IArrayOfIObjectAndConverterOptions>(CLSID_ArrayOfIObjectAndConverterOptions);
    if (!entries || !results) return nullptr;
    for (int32_t i = 0; i < results->GetCount(); ++i) {
        const auto result = results->GetElement(i);
        const auto option = OptionOf(result);
        if (const auto options = option ? OptionsFor(SubjectOf(result), entries) : nullptr)
            options->Add(option);
    }
    return entries->GetCount() > 0 ? entries : nullptr;
}

HRESULT CPrepareResultsContainer::SaveResults(IStream* stream) const {
    RETURN_IF_FAILED(WriteValue(stream, static_cast<uint32_t>(m_results.size())));
    for (const auto& result : m_results) RETURN_IF_FAILED(SaveResult(stream, result));
    return S_OK;
}

HRESULT CPrepareResultsContainer::LoadResults(IStream* stream) {
    uint32_t count = 0;
    RETURN_IF_FAILED(ReadValue(stream, count));
    m_results.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const auto result = Create<IPrepareResult>(CLSID_PrepareResult);
        RETURN_IF_FAILED(result ? LoadResult(stream, result) : E_FAIL);
        m_results.push_back(result);
    }
    return S_OK;
}
