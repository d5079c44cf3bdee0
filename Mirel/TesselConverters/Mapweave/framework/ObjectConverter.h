#pragma once

#include <iterator>

#include "com/Limits.h"
#include "com/Nesting.h"
#include "framework/ConverterBase.h"
#include "framework/Unknown.h"
#include "model/library/classes.h"

namespace mapweave {

// The arguments of IObjectConverter's CanConvert and Convert. Any of the pointers may be null.
struct ConversionRequest {
    IConverterAdmin* manager;
    IUnknown* source;
    IUnknown* target;
    TextView name;
    int32_t code;
};

// False once the run of this manager has spent its budget of work: the caller is to stop as when cancelled.
// Only a repeat costs: `source` converted again by a converter of class `by`.
bool SpendConversionWork(IConverterAdmin* manager, IUnknown* source, const CLSID& by);

// The levels of objects that converters are converting inside one another on this thread, and the symbols
// that the symbol converter converts inside one another itself.
struct ObjectLevels;
inline size_t& ConversionDepth() {
    return ThreadNesting<ObjectLevels>();
}

// The sources that converters are converting inside one another on this thread, the innermost last, which a
// stop of the whole conversion looks in for the layer whose conversion repeated what stopped it. A plain
// array within the depth that conversions may reach, so that no thread has anything of it to free as it ends:
// a thread's vector made the leak checker's tracer crash at the exit of most runs of a web map's layers.
struct SourcesInConversion {
    IUnknown* sources[limits::kConversionDepth];
    size_t count;

    static SourcesInConversion& OfThisThread() {
        static thread_local SourcesInConversion kept{};
        return kept;
    }
};

// Keeps a source among them for as long as it is converted.
class SourceInConversion {
public:
    explicit SourceInConversion(IUnknown* source) {
        auto& [sources, count] = SourcesInConversion::OfThisThread();
        m_kept = count < std::size(sources);
        if (m_kept) sources[count++] = source;
    }
    SourceInConversion(const SourceInConversion&) = delete;
    SourceInConversion& operator=(const SourceInConversion&) = delete;
    ~SourceInConversion() {
        if (m_kept) --SourcesInConversion::OfThisThread().count;
    }

private:
    bool m_kept;
};

// Says that the source lies too deep inside other objects to be converted, and fails.
HRESULT RefuseTooDeep(IConverterAdmin* manager, IUnknown* source);

// Makes a COM class of CConverterBase or a class derived from it. One of the interfaces is an IConverterBase.
template <class State, class... Interfaces>
class ConverterObject : public State, public olvan::Implements<Interfaces...> {
public:
    HRESULT PutText(TextView text) override {
        return Guarded([&] { return State::PutText(text); });
    }
    HRESULT AddContexts(IArrayOfIConverterContext* contexts, IConverterContext* context) override {
        return Guarded([&] { return State::AddContexts(contexts, context); });
    }
    HRESULT FindContext(ContextKind kind, IConverterContext** context) override {
        return State::FindContext(kind, context);
    }
    HRESULT GetContexts(IArrayOfIConverterContext** contexts) override {
        return State::GetContexts(contexts);
    }
    HRESULT RemoveContext(ContextKind kind) override { return State::RemoveContext(kind); }
    HRESULT Reset() override { return State::Reset(); }
};

// IObjectConverter, with its out parameters and exception barrier, in front of CConverterBase or a class
// derived from it. A converter supplies Accepts, ConvertAccepted, GetErrorText and GetDisplayName.
template <class State = CConverterBase, class... OtherInterfaces>
class ObjectConverter : public ConverterObject<State, IObjectConverter, OtherInterfaces...> {
public:
    HRESULT CanConvert(IConverterAdmin* manager, IUnknown* source, IUnknown* target, TextView name,
                       int32_t code, VARIANT_BOOL* accepted) override {
        RETURN_IF_FAILED(HandOut(false, accepted));
        return Guarded([&] {
            const HRESULT answer = Accepts({manager, source, target, name, code});
            return FAILED(answer) ? answer : HandOut(answer == S_OK, accepted);
        });
    }

    HRESULT Convert(IConverterAdmin* manager, IUnknown* source, IUnknown* target, TextView name, int32_t code,
                    IUnknown** result) override {
        if (!result) return E_POINTER;
        *result = nullptr;
        // Every converter that converts what its object holds comes through here, for groups inside groups
        // as for the symbols of a renderer.
        const Nesting nesting(ConversionDepth(), limits::kConversionDepth);
        if (nesting.TooDeep()) return RefuseTooDeep(manager, source);
        return Guarded([&] {
            const SourceInConversion converting(source);
            Ref<IUnknown> converted;
            const HRESULT answer = Run({manager, source, target, name, code}, converted);
            *result = Query<IUnknown>(converted).Detach();
            return answer;
        });
    }

    HRESULT GetName(BSTR* name) override {
        return Guarded([&] { return HandOut(this->GetDisplayName(), name); });
    }
    HRESULT GetReusable(VARIANT_BOOL* reusable) override {
        return reusable ? HandOut(IsReusable(), reusable) : E_INVALIDARG;
    }

protected:
    explicit ObjectConverter(TextView converterName) { this->m_converterName = converterName; }

    // S_OK for a source that this converter takes, S_FALSE for another; a failure goes to the caller.
    virtual HRESULT Accepts(const ConversionRequest& request) = 0;

    // The conversion itself; the run has begun. `result` is handed out even with a failure.
    virtual HRESULT ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) = 0;

    // The manager resets and hands out its one instance of a reusable converter, and creates any other anew.
    virtual bool IsReusable() const { return true; }

    // All of Convert. A source that is not accepted gives S_OK and no result.
    virtual HRESULT Run(const ConversionRequest& request, Ref<IUnknown>& result) {
        if (!SpendConversionWork(request.manager, request.source, this->IObjectConverter::GetClassID()))
            return E_ABORT;
        if (const HRESULT answer = Accepts(request); answer != S_OK) return FAILED(answer) ? answer : S_OK;
        RETURN_IF_FAILED(this->BeginConversion(request.manager, request.target, request.name, request.code));
        return ConvertAccepted(request.source, result);
    }
};

// Accepts, for a converter that knows its sources by their persisted class; E_NOINTERFACE when there is none.
HRESULT AcceptsClass(IUnknown* source, std::span<const CLSID> classes);

}  // namespace mapweave
