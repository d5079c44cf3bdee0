#pragma once

#include <memory>

#include "model/runtime/Description.h"
#include "model/runtime/Types.h"

namespace model {

class Object;

// One interface of one Object. It has no values of its own: it reads and writes those of its owner.
class Part {
public:
    // Inline and empty, so that a stored implementation's destructor does nothing: its owner frees the chain.
    virtual ~Part() = default;
    virtual IUnknown* InterfacePointer() = 0;

protected:
    Object& Owner() const { return *m_owner; }

    // The owner as COM sees it. Not counted.
    IUnknown* Self() const;

    // The owner's own, called directly: every reference to a part is counted through these.
    HRESULT OwnerQueryInterface(const IID& iid, void** out) const;
    uint32_t OwnerAddRef() const;
    uint32_t OwnerRelease() const;

    // Another interface of the owner, even a refused one; null when its class has none. Not counted.
    template <class I>
    I* As() const {
        return static_cast<I*>(FindSibling(I::kIID));
    }

    // An ancestor interface of the owner's class where a behaviour answers it, else null. Its stored part
    // keeps nothing of its own, so a member inherited from it is then read and written by the part that
    // inherits it: drawings would otherwise make a part for every ancestor of every object.
    template <class I>
    I* Behaved() const {
        return static_cast<I*>(FindBehaved(I::kIID));
    }

    bool IsSet(const Property& property) const;

    // The values of a `doubles` property without a copy; valid until the owner next changes.
    std::span<const double> ViewDoubles(const Property& property) const;
    std::vector<double>& EditDoubles(const Property& property);

private:
    template <class I>
    friend class Stored;
    friend class Object;

    // The stored implementations. The property says what `out` points to, so these need no templates,
    // which keeps the many generated functions quick to compile.
    HRESULT ReadMember(const Property& property, void* out);
    HRESULT CountElements(const Property& property, int32_t* out);
    HRESULT ReadElement(const Property& property, int32_t index, void* out);
    HRESULT RemoveElement(const Property& property, int32_t index);
    HRESULT RemoveElements(const Property& property);

    // Points to an argument of the C++ type that the property's kind has.
    class Argument {
    public:
        template <class T>
        Argument(const T& value) : m_value(&value) {}
        const void* Address() const { return m_value; }

    private:
        const void* m_value;
    };

    HRESULT WriteMember(const Property& property, Argument value);
    HRESULT WriteElement(const Property& property, int32_t index, Argument value);

    // Index -1 appends.
    HRESULT InsertElement(const Property& property, int32_t index, Argument value);

    IUnknown* FindSibling(const IID& iid) const;
    IUnknown* FindBehaved(const IID& iid) const;

    Object* m_owner = nullptr;
    // The next part of the same owner, which owns them all, with the place of this part's interface among its
    // class's in the bits above the address: parts are made by the million, and a word of their five is a
    // fifth of them.
    uintptr_t m_link = 0;
};

// The generated implementation of interface I, declared in "model/TOPIC.stored.h", derived from I and Part
// alone: a template between them would give each of the many interfaces a class and type information of its
// own to relocate at every start. Its properties are stored; its operations and computed members answer
// E_NOTIMPL until a Behaviour overrides them.
template <class I>
class Stored;

template <class T>
Part* MakePart() {
    return new T();
}

}  // namespace model
