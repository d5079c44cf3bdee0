#pragma once

#include "model/library/contexts.h"
#include "model/library/converters.h"

namespace mapweave {

// The state of one conversion run and the means to hand results back, which every converter shares.
// It is no COM class: ObjectConverter puts IObjectConverter in front of it.
class CConverterBase {
public:
    virtual ~CConverterBase();

    virtual HRESULT PutText(TextView text);

    // Takes clones of `contexts` in place of its own, then shares `context`, which replaces one of its kind.
    virtual HRESULT AddContexts(IArrayOfIConverterContext* contexts, IConverterContext* context);
    virtual HRESULT FindContext(ContextKind kind, IConverterContext** context);
    virtual HRESULT GetContexts(IArrayOfIConverterContext** contexts);
    virtual HRESULT RemoveContext(ContextKind kind);

    // Forgets the run, but not the target, the manager, the source object or the error text.
    virtual HRESULT Reset();
    virtual HRESULT GetConversionCode(int32_t* code);

    // Leaves in m_errorText why the object failed.
    virtual void GetErrorText(IUnknown* object, HRESULT error) = 0;
    virtual String GetDisplayName() const = 0;

protected:
    CConverterBase();

    HRESULT BeginConversion(IConverterAdmin* manager, IUnknown* target, TextView name, int32_t code);

    bool m_converting = false;
    int32_t m_conversionCode = -1;
    String m_errorText;
    String m_text;
    String m_conversionName;
    String m_converterName = u"<Converter Name - Must be set by derived Class>";
    Ref<IUnknown> m_sourceObject;
    Ref<IUnknown> m_target;
    IConverterAdmin* m_manager = nullptr;  // not counted: the manager owns its converters
    Ref<IArrayOfIConverterContext> m_contexts;

private:
    // -1 when there is no context of the kind.
    int32_t IndexOfContext(ContextKind kind) const;
};

}  // namespace mapweave
