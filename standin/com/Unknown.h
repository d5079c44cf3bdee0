#pragma once

#include <type_traits>
#include <utility>

#include "com/Guid.h"
#include "com/Result.h"

// Every interface derives from exactly one other, which it names `Base`, and gives its identity as `kIID`.
struct IUnknown {
    static constexpr IID kIID = MakeGuid("00000000-0000-0000-C000-000000000046");

    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Owns one reference. It converts to the plain pointer, which is how objects are passed to a callee.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(other.Detach()) {}
    template <class Derived>
    requires std::is_convertible_v<Derived*, T*> Ref(const Ref<Derived>& other) : Ref(other.Get()) {}
    ~Ref() {
        if (m_object) m_object->Release();
    }

    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over a reference that the caller owns.
    static Ref Adopt(T* object) {
        Ref owner;
        owner.m_object = object;
        return owner;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }

    // Lets go of the object, and gives the place that an out parameter fills.
    T** Put() {
        *this = nullptr;
        return &m_object;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Gives the reference to the caller.
    T* Detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

// The object as interface I; null when there is no object or it does not answer I.
template <class I, class Pointer>
Ref<I> Query(const Pointer& object) {
    void* answer = nullptr;
    if (object) object->QueryInterface(I::kIID, &answer);
    return Ref<I>::Adopt(static_cast<I*>(answer));
}

template <class I, class Pointer>
bool Answers(const Pointer& object) {
    return Query<I>(object) != nullptr;
}

// The pointer that stands for the object whichever interface it is seen through. Not counted.
template <class Pointer>
IUnknown* Identity(const Pointer& object) {
    return Query<IUnknown>(object).Get();
}

// Two null pointers are the same object.
inline bool IsSameObject(IUnknown* a, IUnknown* b) {
    return a == b || Identity(a) == Identity(b);
}

template <class T, class I>
HRESULT HandOut(Ref<T> object, I** out) {
    if (!out) return E_POINTER;
    *out = object.Detach();
    return S_OK;
}

// Of the interfaces in `part`'s line of descent, IUnknown aside, the one that `iid` names; else null.
template <class I>
IUnknown* MatchInterface(I* part, const IID& iid) {
    if constexpr (std::is_same_v<I, IUnknown>) {
        return nullptr;
    } else {
        return iid == I::kIID ? part : MatchInterface<typename I::Base>(part, iid);
    }
}
