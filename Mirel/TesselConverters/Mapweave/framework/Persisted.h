#pragma once

#include "framework/Unknown.h"

namespace olvan {

// IPersistStream with its dirty flag, argument checks and exception barrier; a class reads and writes its
// state.
class QOCloneBase : public IPersistStream {
public:
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, bool clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override { return size ? E_NOTIMPL : E_POINTER; }

protected:
    virtual HRESULT LoadState(IStream* stream) = 0;
    virtual HRESULT SaveState(IStream* stream, bool clearDirty) = 0;

    bool m_dirty = false;
};

// A persisted class: derive from Extends<Persisted, its other interfaces>.
using Persisted = Implements<QOCloneBase>;

// A persisted class that is cloned and compared through what it persists.
class QOClone : public Extends<Persisted, IClone> {
public:
    TextView GetClassName() const override { return u"QOClone"; }

    HRESULT Clone(IClone** copy) override;
    HRESULT Assign(IClone* source) override;
    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override;
    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) override;
};

// A persisted state begins with its stream version. One above `newest` is E_FAIL.
HRESULT ReadStreamVersion(IStream* stream, int16_t newest, int16_t* version = nullptr);

// `streamVersions` is indexed by the stream's document version.
HRESULT WriteStreamVersion(IStream* stream, std::span<const int16_t> streamVersions);

}  // namespace olvan

// The same pointer, or two objects that persist to the same bytes.
bool ArePersistedObjectsEqual(IUnknown* a, IUnknown* b);
