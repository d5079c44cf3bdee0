#include "framework/Unknown.h"

#include "framework/Module.h"
#include "platform/registry/Registry.h"

namespace olvan {
namespace {

// ISupportErrorInfo is answered only for a class that both implements it and says that it supports it.
constexpr IID kSupportErrorInfo = MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");

// A tear-off: it counts its own references, and holds one on the object that it speaks for.
class ClassIDImpl final : public ComObject<IClassID> {
public:
    explicit ClassIDImpl(Unknown& owner) : m_owner(owner), m_identity(owner.Inner()) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        return m_identity->QueryInterface(iid, out);
    }
    HRESULT GetClassID(CLSID* classID) override { return m_owner.GetClassID(classID); }

    HRESULT GetProgID(BSTR* progID) override {
        if (!progID) return E_POINTER;
        *progID = nullptr;
        return Guarded([&] {
            CLSID classID{};
            if (FAILED(GetClassID(&classID))) return E_FAIL;
            String text;
            RETURN_IF_FAILED(ProgIDFromCLSID(classID, text));
            return HandOut(text, progID);
        });
    }

private:
    Unknown& m_owner;
    Ref<IUnknown> m_identity;
};

}  // namespace

Unknown::Unknown() {
    mapweave::LockModule();
}

Unknown::~Unknown() {
    mapweave::UnlockModule();
}

HRESULT Unknown::InnerUnknown::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == kSupportErrorInfo && !m_owner.SupportsErrorInfo(iid)) return E_NOINTERFACE;

    if (IUnknown* part = iid == IUnknown::kIID ? this : m_owner.FindInterface(iid)) {
        part->AddRef();
        *out = part;
        return S_OK;
    }
    if (iid != IClassID::kIID) return E_NOINTERFACE;
    return Guarded([&] {
        *out = static_cast<IClassID*>(new ClassIDImpl(m_owner));
        return S_OK;
    });
}

uint32_t Unknown::InnerUnknown::AddRef() {
    return ++m_references;
}

uint32_t Unknown::InnerUnknown::Release() {
    if (const uint32_t remaining = --m_references) return remaining;
    // What the destructors call may take and drop references; that must not start a second destruction.
    m_references = 1;
    m_owner.FinalRelease();
    delete &m_owner;
    return 0;
}

}  // namespace olvan
