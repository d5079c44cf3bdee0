/*
 * Stores objects and variants in a stream and builds them again from it. An object becomes its
 * class ID, a reserved word and what its own Save writes; a variant becomes its type tag and a
 * payload chosen by that tag. The two kinds contain each other: a variant hands its object to
 * SaveObject or LoadObject, and array elements pass through Variant::Write and Variant::Read.
 * Nothing in the stream marks where a field ends, so a reader has to take the fields in the order
 * and widths in which the writer put them.
 */
#include "com/Persistence.h"

#include <algorithm>

#include "com/Creation.h"
#include "com/Limits.h"
#include "com/Nesting.h"
#include "com/Variant.h"

namespace {

// Objects read and write the objects they contain themselves, so the depth cannot travel as an argument.
struct PersistedLevels;
// Made as a local in SaveObject, LoadObject and Variant::Read and asked at once whether it is too
// deep, before the stream is touched. The three share one tag type, so objects within variants
// within objects count against a single limit.
class PersistedLevel : public Nesting {
public:
    PersistedLevel() : Nesting(ThreadNesting<PersistedLevels>(), limits::kPersistedDepth) {}
};

HRESULT WriteArray(IStream* stream, const SAFEARRAY& array) {
    // Bytes go out as one block, so three of them take 4 + 3 = 7 bytes. Other elements are whole
    // variants, each with its own tag.
    if (array.ElementType() == VT_UI1) return WriteBlock(stream, array.Data());
    RETURN_IF_FAILED(WriteValue(stream, static_cast<uint32_t>(array.Count())));
    for (size_t i = 0; i < array.Count(); ++i) RETURN_IF_FAILED(array.At(i).Write(stream));
    return S_OK;
}

// The payload does not name the element type, so the caller must pass an array already made with
// the type from the stored tag.
HRESULT ReadArray(IStream* stream, SAFEARRAY& array) {
    if (array.ElementType() == VT_UI1) {
        Bytes bytes;
        RETURN_IF_FAILED(ReadBlock(stream, bytes));
        array = SAFEARRAY(std::move(bytes));
        return S_OK;
    }
    uint32_t count = 0;
    RETURN_IF_FAILED(ReadValue(stream, count));
    // Elements are appended one by one and nothing is reserved for `count`. A count larger than
    // the stream can satisfy ends with a read failure at the first missing element.
    for (uint32_t i = 0; i < count; ++i) {
        Variant element;
        RETURN_IF_FAILED(element.Read(stream));
        RETURN_IF_FAILED(array.Append(std::move(element)));
    }
    return S_OK;
}

}  // namespace

// The first interface found decides, even if its call fails. Results are not looked at: the ID
// stays GUID_NULL unless the call fills it in.
CLSID ClassIDOf(IUnknown* object) {
    CLSID classID = GUID_NULL;
    if (const auto persisted = Query<IPersistStream>(object)) {
        persisted->GetClassID(&classID);
    } else if (const auto persist = Query<IPersist>(object)) {
        persist->GetClassID(&classID);
    } else if (const auto identified = Query<IClassID>(object)) {
        identified->GetClassID(&classID);
    }
    return classID;
}

bool AreEqualObjects(IUnknown* a, IUnknown* b) {
    if (IsSameObject(a, b)) return true;
    const auto first = Query<IClone>(a);
    const auto second = Query<IClone>(b);
    VARIANT_BOOL equal = VARIANT_FALSE;
    // An object without IClone equals nothing but itself, and a comparison that fails counts as
    // unequal.
    return first && second && SUCCEEDED(first->IsEqual(second, &equal)) && equal;
}

HRESULT SaveObject(IStream* stream, IUnknown* object, bool clearDirty) {
    const PersistedLevel nesting;
    if (nesting.TooDeep()) return E_FAIL;
    const auto persisted = Query<IPersistStream>(object);
    // Checked before the first write, so a refused object leaves the stream as it was. Null
    // passes, and its record is the 16 + 4 byte header alone.
    if (object && !persisted) return E_NOINTERFACE;

    RETURN_IF_FAILED(WriteValue(stream, ClassIDOf(persisted)));
    RETURN_IF_FAILED(WriteValue(stream, uint32_t{0}));
    return persisted ? persisted->Save(stream, clearDirty) : S_OK;
}

HRESULT LoadObject(IStream* stream, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    const PersistedLevel nesting;
    if (nesting.TooDeep()) return E_FAIL;

    CLSID classID{};
    uint32_t reserved = 0;
    RETURN_IF_FAILED(ReadValue(stream, classID));
    // Read just to move past it; the value is not used.
    RETURN_IF_FAILED(ReadValue(stream, reserved));
    if (classID == GUID_NULL) return S_OK;

    Ref<IPersistStream> persisted;
    RETURN_IF_FAILED(
        QoCreateInstance(classID, nullptr, CLSCTX_ALL, IPersistStream::kIID, persisted.PutVoid()));
    RETURN_IF_FAILED(persisted->Load(stream));
    // The state is loaded through IPersistStream first, so an object lacking `iid` fails here with
    // the stream already past its data.
    return persisted->QueryInterface(iid, object);
}

HRESULT SaveObjectToBytes(IUnknown* object, Bytes& bytes) {
    const auto stream = CreateMemoryStream();
    // Passes false for clearDirty, since taking a copy of the state does not count as saving the
    // object.
    RETURN_IF_FAILED(SaveObject(stream, object, false));
    return ReadWholeStream(stream, bytes);
}

int32_t QoStreamGetDocumentVersion(IStream* stream) {
    // Stays in place when the stream does not offer IObjectStream.
    int32_t version = kCurrentDocumentVersion;
    if (const auto objects = Query<IObjectStream>(stream)) objects->GetDocumentVersion(&version);
    return version;
}

int16_t QoStreamGetSaveVersion(int32_t documentVersion, std::span<const int16_t> streamVersions) {
    // With three entries, version 206 takes index 2 and version -1 takes index 0. The span must
    // not be empty, as the upper bound would then lie below the lower one.
    return streamVersions[std::clamp<ptrdiff_t>(documentVersion, 0, std::ssize(streamVersions) - 1)];
}

HRESULT Variant::Write(IStream* stream) const {
    RETURN_IF_FAILED(WriteValue(stream, vt));
    // Tested first because the remaining bits of the tag hold the element type, not the type of a
    // single value.
    if (vt & VT_ARRAY) return WriteArray(stream, *array);
    if (HoldsObject()) return SaveObject(stream, object, false);
    if (HoldsReal()) return WriteValue(stream, real);
    if (HoldsInteger()) return WriteValue(stream, integer);
    return vt == VT_BSTR ? WriteText(stream, *AsText()) : S_OK;
}

HRESULT Variant::Read(IStream* stream) {
    const PersistedLevel nesting;
    if (nesting.TooDeep()) return E_FAIL;
    // Receives the tag and plain numbers, so that this variant changes only after its payload has
    // been read; on failure it keeps its earlier value.
    VARIANT stored{VT_EMPTY, {0}};
    RETURN_IF_FAILED(ReadValue(stream, stored.vt));

    if (stored.vt & VT_ARRAY) {
        SAFEARRAY elements(stored.vt & ~VT_ARRAY);
        RETURN_IF_FAILED(ReadArray(stream, elements));
        *this = std::move(elements);
    } else if (stored.HoldsObject()) {
        Ref<IUnknown> loaded;
        RETURN_IF_FAILED(LoadObject(stream, loaded));
        *this = loaded;
        // The assignment knows nothing of the stored tag, so it is put back here and a later Write
        // gives the same one.
        vt = stored.vt;
    } else if (stored.vt == VT_BSTR) {
        String loaded;
        RETURN_IF_FAILED(ReadText(stream, loaded));
        *this = loaded;
    } else {
        if (stored.HoldsReal()) {
            RETURN_IF_FAILED(ReadValue(stream, stored.real));
        } else if (stored.HoldsInteger()) {
            RETURN_IF_FAILED(ReadValue(stream, stored.integer));
        } else if (stored.vt != VT_EMPTY && stored.vt != VT_NULL) {
            // The payload length of an unknown tag is unknown too, so reading on would take its
            // bytes for the next field.
            return STG_E_READFAULT;
        }
        *this = stored;
    }
    return S_OK;
}
