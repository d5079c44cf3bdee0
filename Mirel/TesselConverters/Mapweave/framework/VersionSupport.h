#pragma once

#include "model/core/versions.h"

namespace olvan {

// For a class that can be saved to every document version from kFirst on, and has no substitute for earlier
// ones. I is IDocumentVersionSupport or IDocumentVersionSupportGEN.
template <class I, int32_t kFirst>
class SupportsVersionsFrom : public I {
public:
    HRESULT SupportsDocumentVersion(int32_t version, VARIANT_BOOL* supported) override {
        return HandOut(version >= kFirst, supported);
    }

    HRESULT ObjectForDocumentVersion(int32_t, IUnknown** substitute) override {
        if (std::is_same_v<I, IDocumentVersionSupportGEN>) return E_NOTIMPL;
        return HandOut(Ref<IUnknown>(), substitute);
    }
};

}  // namespace olvan
