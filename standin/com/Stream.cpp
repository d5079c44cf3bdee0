/*
 * Implements a stream in memory, a wrapper that adds a document version to another stream, and the
 * helpers that move whole values through any stream. The helpers build on one another: a text is a
 * block, a block is a 32-bit size and its bytes, and all of these end in QoStreamRead or
 * QoStreamWrite, which turn a short transfer into a failure. They work from the stream's current
 * position and advance it, so the order of calls decides what is read.
 */
#include "com/Stream.h"

#include <algorithm>

#include "com/ForwardingStream.h"
#include "com/Limits.h"

namespace {

// Keeps the version beside the stream, not in its content, and leaves the IStream methods to the
// classes built on it.
class VersionedStream : public ComObject<IObjectStream> {
public:
    HRESULT GetDocumentVersion(int32_t* version) override { return HandOut(m_version, version); }

    HRESULT PutDocumentVersion(int32_t version) override {
        m_version = version;
        return S_OK;
    }

private:
    int32_t m_version = kCurrentDocumentVersion;
};

class MemoryStream final : public VersionedStream {
public:
    explicit MemoryStream(Bytes content) : m_content(std::move(content)) {}

    HRESULT Read(void* buffer, uint32_t size, uint32_t* done) override {
        if (!buffer && size > 0) return E_POINTER;
        // The position may lie past the end, after a Seek or a shrinking SetSize; it is clamped,
        // and the read succeeds with no bytes. With 10 bytes held and position 8, a read of 4
        // gives 2.
        const size_t start = std::min(m_position, m_content.size());
        const size_t count = std::min<size_t>(size, m_content.size() - start);
        std::copy_n(m_content.begin() + start, count, static_cast<uint8_t*>(buffer));
        return Advance(count, done);
    }

    HRESULT Write(const void* buffer, uint32_t size, uint32_t* done) override {
        if (!buffer && size > 0) return E_POINTER;
        // Grows the content before copying. With 4 bytes held and position 6, writing 2 makes it 8
        // long. If growing fails, content and position stay as they were.
        if (m_position + size > m_content.size()) RETURN_IF_FAILED(SetSize(m_position + size));
        std::copy_n(static_cast<const uint8_t*>(buffer), size, m_content.begin() + m_position);
        return Advance(size, done);
    }

    HRESULT Seek(int64_t offset, SeekFrom origin, uint64_t* position) override {
        const size_t start = origin == SeekFrom::Start ? 0
                             : origin == SeekFrom::End ? m_content.size()
                                                       : m_position;
        // A position before the start wraps round to one far beyond the limit.
        const size_t target = start + static_cast<uint64_t>(offset);
        // The end of the content is no bound here, so a position beyond it is accepted. An offset
        // of -1 from the start becomes 2^64 - 1 and is refused, and the position does not move.
        if (target > limits::kMemoryStreamSize) return E_INVALIDARG;
        m_position = target;
        if (position) *position = target;
        return S_OK;
    }

    HRESULT SetSize(uint64_t size) override {
        // Tested before the resize, so an oversized request allocates nothing. The position is
        // left alone even when the content shrinks below it.
        if (size > limits::kMemoryStreamSize) return E_OUTOFMEMORY;
        return Guarded([&] {
            m_content.resize(size);
            return S_OK;
        });
    }

    HRESULT GetSize(uint64_t* size) override { return HandOut(m_content.size(), size); }

private:
    HRESULT Advance(size_t count, uint32_t* done) {
        m_position += count;
        if (done) *done = static_cast<uint32_t>(count);
        return S_OK;
    }

    Bytes m_content;
    size_t m_position = 0;
};

}  // namespace

Ref<IObjectStream> CreateMemoryStream(Bytes content) {
    return MakeObject<MemoryStream>(std::move(content));
}

Ref<IObjectStream> CreateObjectStream(IStream* stream, int32_t documentVersion) {
    if (!stream) return nullptr;
    const auto wrapper = MakeObject<ForwardingStream<VersionedStream>>(stream);
    wrapper->PutDocumentVersion(documentVersion);
    return wrapper;
}

HRESULT Rewind(IStream* stream) {
    return stream ? stream->Seek(0, SeekFrom::Start, nullptr) : E_POINTER;
}

uint64_t RemainingSize(IStream* stream) {
    uint64_t size = 0;
    uint64_t position = 0;
    // Seeking by 0 from the current position reports it without moving. A failure counts as
    // nothing remaining, which makes ReadBytes refuse any count above zero.
    if (!stream || FAILED(stream->GetSize(&size)) || FAILED(stream->Seek(0, SeekFrom::Current, &position)))
        return 0;
    // The min keeps the unsigned subtraction from wrapping: size 10 at position 15 gives 0.
    return size - std::min(size, position);
}

HRESULT ReadWholeStream(IStream* stream, Bytes& content) {
    // Comes first so that the remaining size is the whole size.
    RETURN_IF_FAILED(Rewind(stream));
    return ReadBytes(stream, RemainingSize(stream), content);
}

HRESULT QoStreamRead(IStream* stream, void* buffer, size_t size) {
    if (!stream) return E_POINTER;
    uint32_t done = 0;
    RETURN_IF_FAILED(stream->Read(buffer, static_cast<uint32_t>(size), &done));
    // The stream itself calls a short read a success. The bytes that did arrive are already in the
    // buffer, and the stream has moved past them.
    return done == size ? S_OK : STG_E_READFAULT;
}

HRESULT QoStreamWrite(IStream* stream, const void* buffer, size_t size) {
    if (!stream) return E_POINTER;
    uint32_t done = 0;
    RETURN_IF_FAILED(stream->Write(buffer, static_cast<uint32_t>(size), &done));
    return done == size ? S_OK : STG_E_WRITEFAULT;
}

HRESULT ReadBytes(IStream* stream, uint64_t count, Bytes& bytes) {
    // A stored size of 4,000,000,000 with 20 bytes left stops here, with `bytes` untouched.
    if (count > RemainingSize(stream)) return STG_E_READFAULT;
    bytes.resize(count);
    return QoStreamRead(stream, bytes.data(), bytes.size());
}

HRESULT WriteBytes(IStream* stream, ByteView bytes) {
    return QoStreamWrite(stream, bytes.data(), bytes.size());
}

HRESULT ReadBlock(IStream* stream, Bytes& bytes) {
    uint32_t size = 0;
    RETURN_IF_FAILED(ReadValue(stream, size));
    return ReadBytes(stream, size, bytes);
}

HRESULT WriteBlock(IStream* stream, ByteView bytes) {
    RETURN_IF_FAILED(WriteValue(stream, static_cast<uint32_t>(bytes.size())));
    return WriteBytes(stream, bytes);
}

HRESULT ReadText(IStream* stream, String& text) {
    Bytes bytes;
    RETURN_IF_FAILED(ReadBlock(stream, bytes));
    // The block size counts bytes, so an odd one loses its last byte: 7 bytes give 3 units, though
    // all 7 are consumed.
    const auto units = ByteReader(bytes).ReadArray<char16_t>(bytes.size() / sizeof(char16_t));
    text.assign(units.begin(), units.end());
    return S_OK;
}

HRESULT WriteText(IStream* stream, TextView text) {
    // The size is in bytes and no terminator is added: two units are stored as the number 4 and 4
    // bytes.
    return WriteBlock(stream,
                      {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)});
}
