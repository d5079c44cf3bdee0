#pragma once

#include "com/Stream.h"

struct IPersist : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("0000010C-0000-0000-C000-000000000046");

    virtual HRESULT GetClassID(CLSID* classID) = 0;
};

struct IPersistStream : IPersist {
    using Base = IPersist;
    static constexpr IID kIID = MakeGuid("00000109-0000-0000-C000-000000000046");

    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
    virtual HRESULT GetSizeMax(uint64_t* size) = 0;
};

struct IClassID : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("9F9650F1-5F49-4041-BA0F-D10BAFF1D7BC");

    virtual HRESULT GetClassID(CLSID* classID) = 0;
    virtual HRESULT GetProgID(BSTR* progID) = 0;
};

struct IClone : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("9BFF8AEB-E415-11D0-943C-080009EEBECB");

    virtual HRESULT Clone(IClone** copy) = 0;
    virtual HRESULT Assign(IClone* source) = 0;
    virtual HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) = 0;
    virtual HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) = 0;
};

// The class that the object gives through IPersistStream, IPersist or IClassID; else GUID_NULL.
CLSID ClassIDOf(IUnknown* object);

// Null when there is no object or it cannot be cloned.
template <class I>
Ref<I> CloneOf(I* object) {
    Ref<IClone> copy;
    if (const auto original = Query<IClone>(object)) original->Clone(copy.Put());
    return Query<I>(copy);
}

template <class I>
Ref<I> CloneOf(const Ref<I>& object) {
    return CloneOf(object.Get());
}

// By IClone::IsEqual. Two null pointers are equal.
bool AreEqualObjects(IUnknown* a, IUnknown* b);

// Writes the class ID, a reserved 32-bit word and the object's own state. Null is written as GUID_NULL.
HRESULT SaveObject(IStream* stream, IUnknown* object, bool clearDirty = true);

// Creates an object of the stored class and lets it read its state. A stored null gives S_OK and null.
HRESULT LoadObject(IStream* stream, const IID& iid, void** object);

template <class I>
HRESULT LoadObject(IStream* stream, Ref<I>& object) {
    return LoadObject(stream, I::kIID, object.PutVoid());
}

// What SaveObject writes for the object.
HRESULT SaveObjectToBytes(IUnknown* object, Bytes& bytes);

int32_t QoStreamGetDocumentVersion(IStream* stream);

// `streamVersions` is indexed by document version; its last entry serves every later one.
int16_t QoStreamGetSaveVersion(int32_t documentVersion, std::span<const int16_t> streamVersions);
