#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "model/runtime/Description.h"
#include "model/runtime/PartLink.h"
#include "model/runtime/Types.h"

namespace model {

class Object;

// One interface of one Object. It has no values of its own: it reads and writes those of its owner.
//
// It has no table of virtual functions of its own either: parts are made by the million, and that word was a
// quarter of each. The part of an interface of the owner's class comes right after that interface, as its
// stored implementation and every behaviour derived from that are laid out (MakePart checks it), so that the
// interface is found one word before it. A stored implementation has no destructor to run, and its block is
// freed from there; the few behaviours that have one are made after a word that runs it (see MakePart).
class Part {
public:
    // The interface that a part of an interface of its owner's class answers as.
    IUnknown* InterfacePointer() {
        return reinterpret_cast<IUnknown*>(reinterpret_cast<char*>(this) - kInterfaceOffset);
    }

    // Where the interface stands before its part, in the block of one.
    static constexpr size_t kInterfaceOffset = sizeof(void*);

protected:
    Object& Owner() const;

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
    template <class T>
    friend Part* MakePart();

    // Before a behaviour whose destructor is to run, in its block: what runs it.
    using Destroyer = void (*)(void* interface);
    static constexpr size_t kDestroyerRoom = alignof(std::max_align_t);

    // Frees a part made by MakePart.
    static void Free(Part* part);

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

    // The next part of the same owner, which owns them all, or the owner itself after the last; with the
    // place of this part's interface among its class's and whether its block has a destructor to run in the
    // bits above the address (PartLink.h). The owner is not held besides: most objects have a part or two,
    // the first made last in the chain, and every part made took a word for it.
    uintptr_t m_link = 0;
};

// The generated implementation of interface I, declared in "model/TOPIC.stored.h", derived from I and Part
// alone: a template between them would give each of the many interfaces a class and type information of its
// own to relocate at every start. Its properties are stored; its operations and computed members answer
// E_NOTIMPL until a Behaviour overrides them.
template <class I>
class Stored;

inline Object& Part::Owner() const {
    uintptr_t link = m_link;
    while (!part_link::IsToOwner(link)) link = reinterpret_cast<const Part*>(part_link::NextOf(link))->m_link;
    return *reinterpret_cast<Object*>(part_link::NextOf(link));
}

// The part of the interface that T implements. Most are stored implementations, whose blocks hold the part
// alone; a behaviour that has a destructor to run is made after the word that runs it.
template <class T>
Part* MakePart() {
    T* made = nullptr;
    if constexpr (std::is_trivially_destructible_v<T>) {
        made = new T();
    } else {
        static_assert(alignof(T) <= Part::kDestroyerRoom && sizeof(Part::Destroyer) <= Part::kDestroyerRoom);
        void* block = ::operator new(Part::kDestroyerRoom + sizeof(T));
        try {
            made = new (static_cast<char*>(block) + Part::kDestroyerRoom) T();
        } catch (...) {
            ::operator delete(block);
            throw;
        }
        *static_cast<Part::Destroyer*>(block) = [](void* interface) { static_cast<T*>(interface)->~T(); };
    }
    Part* part = made;
    part->m_link = part_link::Link(0, 0, !std::is_trivially_destructible_v<T>);
    if (reinterpret_cast<char*>(part) - reinterpret_cast<char*>(made) !=
            static_cast<std::ptrdiff_t>(Part::kInterfaceOffset) ||
        static_cast<void*>(static_cast<IUnknown*>(made)) != static_cast<void*>(made)) [[unlikely]] {
        Part::Free(part);
        throw std::logic_error("a part that does not follow its interface");
    }
    return part;
}

}  // namespace model
