#pragma once

#include "com/Bytes.h"
#include "com/Text.h"
#include "com/Unknown.h"

enum class SeekFrom { Start, Current, End };

struct IStream : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("0000000C-0000-0000-C000-000000000046");

    // At the end of the stream fewer bytes are read than asked for, which is no failure. `done` may be null.
    virtual HRESULT Read(void* buffer, uint32_t size, uint32_t* done) = 0;
    virtual HRESULT Write(const void* buffer, uint32_t size, uint32_t* done) = 0;
    virtual HRESULT Seek(int64_t offset, SeekFrom origin, uint64_t* position) = 0;
    virtual HRESULT SetSize(uint64_t size) = 0;
    virtual HRESULT GetSize(uint64_t* size) = 0;
};

// A stream of persisted objects that knows which document version it is written for.
struct IObjectStream : IStream {
    using Base = IStream;
    static constexpr IID kIID = MakeGuid("6B0E5D52-41C7-4E0B-9C55-3D7A18F2B604");

    virtual HRESULT GetDocumentVersion(int32_t* version) = 0;
    virtual HRESULT PutDocumentVersion(int32_t version) = 0;
};

// The version of a stream that was not told one.
inline constexpr int32_t kCurrentDocumentVersion = 206;

// A growable stream, positioned at the start of `content`.
Ref<IObjectStream> CreateMemoryStream(Bytes content = {});

// Gives any stream a document version; reads and writes pass through.
Ref<IObjectStream> CreateObjectStream(IStream* stream, int32_t documentVersion = kCurrentDocumentVersion);

HRESULT Rewind(IStream* stream);

// The bytes between the position and the end.
uint64_t RemainingSize(IStream* stream);

// The whole content, wherever the stream stood; it is left at its end.
HRESULT ReadWholeStream(IStream* stream, Bytes& content);

// Exactly `size` bytes, or STG_E_READFAULT and STG_E_WRITEFAULT.
HRESULT QoStreamRead(IStream* stream, void* buffer, size_t size);
HRESULT QoStreamWrite(IStream* stream, const void* buffer, size_t size);

// A number or plain record, little-endian.
template <class T>
requires std::is_trivially_copyable_v<T> HRESULT ReadValue(IStream* stream, T& value) {
    T read{};
    RETURN_IF_FAILED(QoStreamRead(stream, &read, sizeof read));
    value = read;
    return S_OK;
}

template <class T>
requires std::is_trivially_copyable_v<T> HRESULT WriteValue(IStream* stream, const T& value) {
    return QoStreamWrite(stream, &value, sizeof value);
}

// A count that the stream does not hold is a read failure, found before anything is allocated.
HRESULT ReadBytes(IStream* stream, uint64_t count, Bytes& bytes);
HRESULT WriteBytes(IStream* stream, ByteView bytes);

// The stream form of a block: its size as 32 bits, then its bytes. A text is a block of UTF-16.
HRESULT ReadBlock(IStream* stream, Bytes& bytes);
HRESULT WriteBlock(IStream* stream, ByteView bytes);
HRESULT ReadText(IStream* stream, String& text);
HRESULT WriteText(IStream* stream, TextView text);
