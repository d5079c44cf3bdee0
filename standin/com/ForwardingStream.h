/*
 * Hands each of the five stream calls unchanged to the wrapped stream and returns its result, so
 * position and size are that stream's own.
 */
#pragma once

#include "com/ComObject.h"
#include "com/Stream.h"

// Implements the IStream of `Object` by passing every operation on to another stream.
template <class Object>
class ForwardingStream : public Object {
public:
    explicit ForwardingStream(IStream* stream) : m_stream(stream) {}

    HRESULT Read(void* buffer, uint32_t size, uint32_t* done) override {
        return m_stream->Read(buffer, size, done);
    }
    HRESULT Write(const void* buffer, uint32_t size, uint32_t* done) override {
        return m_stream->Write(buffer, size, done);
    }
    HRESULT Seek(int64_t offset, SeekFrom origin, uint64_t* position) override {
        return m_stream->Seek(offset, origin, position);
    }
    HRESULT SetSize(uint64_t size) override { return m_stream->SetSize(size); }
    HRESULT GetSize(uint64_t* size) override { return m_stream->GetSize(size); }

protected:
    // The methods call through this without a check, so the constructor needs a non-null stream.
    Ref<IStream> m_stream;
};
