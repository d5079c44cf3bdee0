#pragma once

#include <atomic>

#include "com/DestroyInTurn.h"
#include "com/Unknown.h"

// Reference counting and interface lookup for a hand-written object of the stand-in or of a test.
// The library's own classes derive from olvan::Implements instead.
template <class First, class... Others>
class ComObject : public First, public Others... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    virtual ~ComObject() = default;

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        IUnknown* part = iid == IUnknown::kIID ? AsUnknown() : MatchInterface<First>(this, iid);
        ((part = part ? part : MatchInterface<Others>(this, iid)), ...);
        *out = part;
        if (!part) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    uint32_t AddRef() override { return ++m_references; }

    uint32_t Release() override {
        const uint32_t remaining = --m_references;
        if (remaining == 0) Destroy();
        return remaining;
    }

    IUnknown* AsUnknown() { return static_cast<First*>(this); }

protected:
    uint32_t ReferenceCount() const { return m_references; }

private:
    // Inlined, it makes GCC take every later use of the object for a use after free.
    [[gnu::noinline]] void Destroy() {
        DestroyInTurn(this, [](void* object) { delete static_cast<ComObject*>(object); });
    }

    std::atomic<uint32_t> m_references = 1;
};

template <class T, class... Arguments>
Ref<T> MakeObject(Arguments&&... arguments) {
    return Ref<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}
