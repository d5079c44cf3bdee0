#pragma once

#include <atomic>

#include "com/Persistence.h"

// The base of every COM class of the library. A class derives from Implements<its interfaces>, declares
//     static constexpr CLSID kClassID = ...;
//     static constexpr TextView kClassName = ...;
// and is instantiated by Make or by its class factory.
namespace olvan {

// The identity of an object: the one IUnknown that does not forward to the controlling unknown.
struct IOLVANInternalUnknown : IUnknown {};

class UnknownErrorBase {
public:
    virtual bool SupportsErrorInfo(const IID&) const { return false; }

protected:
    ~UnknownErrorBase() = default;
};

class Unknown : public UnknownErrorBase {
public:
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    virtual TextView GetClassName() const { return u"Unknown"; }
    virtual HRESULT GetClassID(CLSID*) { return S_OK; }

    // The object as the outside sees it: the outer object of an aggregate, else this one. Not counted.
    IUnknown* AsUnknown() const { return m_controlling; }

    // The non-delegating unknown. Not counted.
    IUnknown* Inner() { return &m_inner; }

    void AggregateInto(IUnknown* outer) { m_controlling = outer; }

protected:
    Unknown();
    virtual ~Unknown();

    // The class's own part for the interface, or null.
    virtual IUnknown* FindInterface(const IID&) { return nullptr; }

    // Runs when the last reference has gone, while the object is still whole.
    virtual void FinalRelease() {}

private:
    class InnerUnknown final : public IOLVANInternalUnknown {
    public:
        explicit InnerUnknown(Unknown& owner) : m_owner(owner) {}

        HRESULT QueryInterface(const IID& iid, void** out) override;
        uint32_t AddRef() override;
        uint32_t Release() override;

    private:
        Unknown& m_owner;
        std::atomic<uint32_t> m_references = 1;
    };

    InnerUnknown m_inner{*this};
    IUnknown* m_controlling = &m_inner;
};

// Adds interfaces to a class derived from Unknown. Each is answered together with those it derives from.
template <class BaseClass, class... Interfaces>
class Extends : public BaseClass, public Interfaces... {
public:
    using BaseClass::BaseClass;

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return this->AsUnknown()->QueryInterface(iid, out);
    }
    uint32_t AddRef() override { return this->AsUnknown()->AddRef(); }
    uint32_t Release() override { return this->AsUnknown()->Release(); }

protected:
    IUnknown* FindInterface(const IID& iid) override {
        IUnknown* part = nullptr;
        ((part = part ? part : MatchInterface<Interfaces>(this, iid)), ...);
        return part ? part : BaseClass::FindInterface(iid);
    }
};

template <class... Interfaces>
using Implements = Extends<Unknown, Interfaces...>;

// Completes T with its identity, for the object base and for every interface that has a GetClassID.
template <class T>
class Class final : public T {
public:
    using T::T;

    TextView GetClassName() const override { return T::kClassName; }
    HRESULT GetClassID(CLSID* classID) override { return HandOut(T::kClassID, classID); }
};

template <class T, class... Arguments>
Ref<T> Make(Arguments&&... arguments) {
    return Ref<T>::Adopt(new Class<T>(std::forward<Arguments>(arguments)...));
}

}  // namespace olvan
