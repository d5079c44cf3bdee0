#include "framework/ConverterBase.h"

#include "com/Persistence.h"
#include "model/library/classes.h"

namespace mapweave {

CConverterBase::CConverterBase() {
    CConverterBase::Reset();
}

CConverterBase::~CConverterBase() = default;

HRESULT CConverterBase::PutText(TextView text) {
    m_text = text;
    return S_OK;
}

HRESULT CConverterBase::AddContexts(IArrayOfIConverterContext* contexts, IConverterContext* context) {
    if (!m_contexts) return E_FAIL;
    if (contexts) {
        // The clones are made first, since `contexts` may be this converter's own list.
        std::vector<Ref<IConverterContext>> clones;
        for (int32_t i = 0; i < contexts->GetCount(); ++i) {
            if (auto clone = CloneOf(contexts->GetElement(i))) clones.push_back(std::move(clone));
        }
        m_contexts->RemoveAll();
        for (const auto& clone : clones) m_contexts->Add(clone);
    }
    if (const Ref<IConverterContext> shared = context) {
        RemoveContext(shared->GetContextType());
        m_contexts->Add(shared);
    }
    return S_OK;
}

int32_t CConverterBase::IndexOfContext(ContextKind kind) const {
    for (int32_t i = 0; m_contexts && i < m_contexts->GetCount(); ++i) {
        const auto context = m_contexts->GetElement(i);
        if (context && context->GetContextType() == kind) return i;
    }
    return -1;
}

HRESULT CConverterBase::FindContext(ContextKind kind, IConverterContext** context) {
    if (kind == ContextKind::None) return E_INVALIDARG;
    if (!context) return E_POINTER;
    *context = nullptr;
    const int32_t index = IndexOfContext(kind);
    return index < 0 ? S_FALSE : m_contexts->GetElement(index, context);
}

HRESULT CConverterBase::GetContexts(IArrayOfIConverterContext** contexts) {
    RETURN_IF_FAILED(HandOut(m_contexts, contexts));
    return m_contexts ? S_OK : S_FALSE;
}

HRESULT CConverterBase::RemoveContext(ContextKind kind) {
    const int32_t index = kind == ContextKind::Unmatched ? -1 : IndexOfContext(kind);
    return index < 0 ? S_FALSE : m_contexts->Remove(index);
}

HRESULT CConverterBase::Reset() {
    m_conversionCode = -1;
    m_converting = false;
    m_text.clear();
    m_conversionName.clear();
    if (!m_contexts) m_contexts = Create<IArrayOfIConverterContext>(CLSID_ArrayOfIConverterContext);
    if (m_contexts) m_contexts->RemoveAll();
    return S_OK;
}

HRESULT CConverterBase::GetConversionCode(int32_t* code) {
    return HandOut(m_conversionCode, code);
}

HRESULT CConverterBase::BeginConversion(IConverterAdmin* manager, IUnknown* target, TextView name,
                                        int32_t code) {
    m_target = target;
    m_conversionCode = code;
    m_manager = manager;
    m_conversionName = name;
    m_converting = true;
    return S_OK;
}

}  // namespace mapweave
