#pragma once

#include "com/Unknown.h"

struct IClassFactory : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("00000001-0000-0000-C000-000000000046");

    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// Every kind of server. All of them are in-process here, so the context chooses nothing.
inline constexpr uint32_t CLSCTX_ALL = 0x17;

// Looks for the class among the overrides, the registered classes and the loaded servers, in that order.
HRESULT QoCreateInstance(const CLSID& classID, IUnknown* outer, uint32_t context, const IID& iid, void** out);

// An in-process object runs from its creation, so only a missing object fails.
HRESULT OleRun(IUnknown* object);

Ref<IUnknown> CreateRunning(const CLSID& classID);

// A new object of the class as interface I; null when any step fails. The maker is asked for I itself, since
// objects are made by the hundred thousand and each asked for its identity first was asked twice.
template <class I>
Ref<I> Create(const CLSID& classID) {
    Ref<I> object;
    if (FAILED(QoCreateInstance(classID, nullptr, CLSCTX_ALL, I::kIID, object.PutVoid()))) return nullptr;
    return SUCCEEDED(OleRun(object.Get())) ? object : nullptr;
}

// The same for a class declared in the model, by default as the first interface that it lists.
template <class Class, class I = typename Class::Interface>
Ref<I> Create() {
    return Create<I>(Class::kClassID);
}
