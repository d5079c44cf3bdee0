#include "framework/Persisted.h"

namespace olvan {

HRESULT QOCloneBase::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    RETURN_IF_FAILED(Guarded([&] { return LoadState(stream); }));
    m_dirty = false;
    return S_OK;
}

HRESULT QOCloneBase::Save(IStream* stream, bool clearDirty) {
    if (!stream) return E_POINTER;
    RETURN_IF_FAILED(Guarded([&] { return SaveState(stream, clearDirty); }));
    if (clearDirty) m_dirty = false;
    return S_OK;
}

HRESULT QOClone::Clone(IClone** copy) {
    if (!copy) return E_INVALIDARG;
    *copy = nullptr;
    if (!Answers<IPersistStream>(this)) return E_FAIL;
    return Guarded([&] {
        Bytes bytes;
        RETURN_IF_FAILED(SaveObjectToBytes(AsUnknown(), bytes));
        return LoadObject(CreateMemoryStream(std::move(bytes)), IClone::kIID, reinterpret_cast<void**>(copy));
    });
}

HRESULT QOClone::Assign(IClone* source) {
    if (!source) return E_INVALIDARG;
    return Guarded([&] {
        Bytes bytes;
        RETURN_IF_FAILED(SaveObjectToBytes(source, bytes));
        const auto stream = CreateMemoryStream(std::move(bytes));
        CLSID stored{};
        RETURN_IF_FAILED(ReadValue(stream, stored));
        if (stored != ClassIDOf(Inner())) return E_FAIL;
        uint32_t reserved = 0;
        RETURN_IF_FAILED(ReadValue(stream, reserved));
        return Load(stream);
    });
}

HRESULT QOClone::IsEqual(IClone* other, VARIANT_BOOL* equal) {
    RETURN_IF_FAILED(HandOut(false, equal));
    return Guarded([&] { return HandOut(ArePersistedObjectsEqual(AsUnknown(), other), equal); });
}

HRESULT QOClone::IsIdentical(IClone* other, VARIANT_BOOL* identical) {
    RETURN_IF_FAILED(HandOut(IsSameObject(AsUnknown(), other), identical));
    return *identical ? S_OK : S_FALSE;
}

HRESULT ReadStreamVersion(IStream* stream, int16_t newest, int16_t* version) {
    int16_t stored = 0;
    RETURN_IF_FAILED(ReadValue(stream, stored));
    if (version) *version = stored;
    return stored > newest ? E_FAIL : S_OK;
}

HRESULT WriteStreamVersion(IStream* stream, std::span<const int16_t> streamVersions) {
    return WriteValue(stream, QoStreamGetSaveVersion(QoStreamGetDocumentVersion(stream), streamVersions));
}

}  // namespace olvan

bool ArePersistedObjectsEqual(IUnknown* a, IUnknown* b) {
    if (a == b) return true;
    Bytes first, second;
    return a && b && SUCCEEDED(SaveObjectToBytes(a, first)) && SUCCEEDED(SaveObjectToBytes(b, second)) &&
           first == second;
}
