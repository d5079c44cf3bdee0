/*
 * Builds two stream classes on a shared base: one exchanges its content as XML text, the other as
 * bytes, files, variants and clones. Stream calls are forwarded to an inner memory stream. Loading
 * swaps that stream for a new one through Replace, while saving and comparing take a copy of the
 * whole content through Content.
 */
#include "com/ClassRegistry.h"
#include "com/ForwardingStream.h"
#include "com/Persistence.h"
#include "model/core/xml.h"
#include "platform/runtime/Files.h"

namespace host {
namespace {

// A stream in memory whose content can also be had and replaced as a whole.
template <class... Interfaces>
class BufferedStream : public ForwardingStream<ComObject<IStream, Interfaces...>> {
public:
    BufferedStream() : BufferedStream::ForwardingStream(CreateMemoryStream()) {}

    HRESULT SaveToFile(TextView path) override { return ReplaceFile(path, Content()); }

    HRESULT Replace(Bytes content) {
        // The inner stream is exchanged rather than overwritten, so no tail of longer old content
        // can remain.
        m_stream = CreateMemoryStream(std::move(content));
        return S_OK;
    }

    // The position stays where it is.
    Bytes Content() const {
        uint64_t position = 0;
        Bytes content;
        // A move by 0 changes nothing and only reports the position, to be restored after the
        // read.
        m_stream->Seek(0, SeekFrom::Current, &position);
        ReadWholeStream(m_stream, content);
        m_stream->Seek(static_cast<int64_t>(position), SeekFrom::Start, nullptr);
        return content;
    }

private:
    using BufferedStream::ForwardingStream::m_stream;
};

class XmlText final : public BufferedStream<IXMLStream> {
    // The content is held as UTF-8 and SaveToString decodes it as such, so bytes written through
    // the stream interface have to be UTF-8 too.
    HRESULT LoadFromString(TextView xml) override { return Replace(CopyBytes(AsBytes(ToUtf8(xml)))); }
    HRESULT SaveToString(BSTR* xml) override { return HandOut(FromUtf8(AsChars(Content())), xml); }
};

class Blob final
    : public BufferedStream<IMemoryBlobStreamOutput, IMemoryBlobVariant, IPersistStream, IClone> {
    HRESULT LoadFromFile(TextView path) override {
        // Read into a local first: when the file cannot be read, the old content stays.
        Bytes content;
        RETURN_IF_FAILED(ReadFile(path, content));
        return Replace(std::move(content));
    }

    HRESULT ImportFromMemory(ByteView content) override { return Replace(CopyBytes(content)); }
    HRESULT ExportToMemory(Bytes* content) override { return HandOut(Content(), content); }
    HRESULT ExportToVariant(VARIANT* content) override {
        return HandOut(Variant(SAFEARRAY(Content())), content);
    }

    HRESULT GetClassID(CLSID* classID) override { return HandOut(CLSID_MemoryBlobStream, classID); }
    // For IPersistStream, S_OK means changed since the last save. Changes are not tracked, so the
    // blob always asks to be saved.
    HRESULT IsDirty() override { return S_OK; }
    HRESULT Save(IStream* stream, bool) override { return WriteBlock(stream, Content()); }
    // Adds a uint32_t to the content that Save writes as a block: 10 bytes give 14.
    HRESULT GetSizeMax(uint64_t* size) override { return HandOut(sizeof(uint32_t) + Content().size(), size); }

    HRESULT Load(IStream* stream) override {
        Bytes content;
        RETURN_IF_FAILED(ReadBlock(stream, content));
        return Replace(std::move(content));
    }

    HRESULT Clone(IClone** copy) override {
        // The copy gets its own bytes; the stream position is not carried over.
        const auto blob = MakeObject<Blob>();
        blob->Replace(Content());
        return HandOut(blob, copy);
    }

    HRESULT Assign(IClone* source) override {
        // Accepts whatever offers IMemoryBlobStream, not only this class. Assigning a blob to
        // itself works, as its bytes are copied out before the stream is replaced.
        const auto other = Query<IMemoryBlobStream>(source);
        return other ? Replace(other->ExportToMemory()) : E_INVALIDARG;
    }

    HRESULT IsEqual(IClone* other, VARIANT_BOOL* equal) override {
        // Compares bytes and ignores positions, so two separate blobs can be equal without being
        // identical.
        const auto blob = Query<IMemoryBlobStream>(other);
        return HandOut(blob && blob->ExportToMemory() == Content(), equal);
    }

    HRESULT IsIdentical(IClone* other, VARIANT_BOOL* identical) override {
        return HandOut(IsSameObject(other, AsUnknown()), identical);
    }
};

const ClassRegistration<XmlText, XMLStream> kXmlText;
const ClassRegistration<Blob, MemoryBlobStream> kBlob;

}  // namespace
}  // namespace host
