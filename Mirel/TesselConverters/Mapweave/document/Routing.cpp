#include "document/Mapweave.h"
#include "model/older/layers.h"

namespace mapweave {

HRESULT Mapweave::ConvertObject(IUnknown* source, IUnknown* target, TextView name, int32_t code,
                                IUnknown** result) {
    if (!source) return E_POINTER;
    RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), result));
    return Guarded([&] {
        m_hasErrors = false;
        RETURN_IF_FAILED(BeginConversion(m_manager, target, {}, code));

        const auto converter = FindConverterFor(source);
        if (!converter) {
            if (Answers<ILayer>(source)) AddPrepareResult(ResultCode::LayerTypeNotSupported, nullptr, source);
            return E_FAIL;
        }
        if (m_ownContext) converter->AddContexts(m_contexts, m_ownContext);
        return converter->Convert(m_manager, source, target, name, code, result);
    });
}

HRESULT Mapweave::ConvertDocumentSimple(TextView path, ICIMRepository* target, TextView name, int32_t code,
                                        BSTR* logPath, IUnknown** definitions) {
    Ref<IUnknown> extra;
    return ConvertDocument(path, target, name, code, logPath, definitions, extra.Put());
}

HRESULT Mapweave::ConvertDocument(TextView, ICIMRepository*, TextView, int32_t, BSTR*, IUnknown**,
                                  IUnknown**) {
    return E_NOTIMPL;
}

}  // namespace mapweave
