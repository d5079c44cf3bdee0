/*
 * Offers the platform's XML writer and document as COM objects that need a stream before anything
 * else. The writer passes its calls on to an xml::Writer over that stream. The reader parses the
 * whole stream in SetInput and keeps the document, from which ReadXml gives the text.
 */
#include "com/ClassRegistry.h"
#include "model/core/xml.h"
#include "platform/xml/Dom.h"
#include "platform/xml/Writer.h"

namespace host {
namespace {

class MarkupWriter final : public ComObject<IXMLWriter> {
    HRESULT SetOutput(IStream* stream) override {
        if (!stream) return E_POINTER;
        // A second call replaces the writer, and with it the record of open elements; a null
        // stream leaves the earlier writer in place.
        m_writer.emplace(stream);
        return S_OK;
    }

    HRESULT WriteStartTag(TextView name) override { return m_writer ? m_writer->StartElement(name) : E_FAIL; }

    HRESULT WriteAttribute(TextView name, TextView value) override {
        return m_writer ? m_writer->WriteAttribute(name, value) : E_FAIL;
    }

    HRESULT WriteText(TextView text) override { return m_writer ? m_writer->WriteText(text) : E_FAIL; }
    HRESULT WriteEndTag() override { return m_writer ? m_writer->EndElement() : E_FAIL; }
    HRESULT WriteNewLine() override { return WriteText(u"\n"); }
    HRESULT WriteTab() override { return WriteText(u"\t"); }

    std::optional<xml::Writer> m_writer;
};

class MarkupReader final : public ComObject<IXMLReader> {
    HRESULT SetInput(IStream* stream) override {
        Bytes content;
        RETURN_IF_FAILED(ReadWholeStream(stream, content));
        return m_document.LoadBytes(content) ? S_OK : E_FAIL;
    }

    HRESULT ReadXml(BSTR* xml) override {
        // Without a root nothing has been loaded, which is a failure and not an empty text.
        return m_document.Root() ? HandOut(m_document.Xml(), xml) : E_FAIL;
    }

    xml::Document m_document;
};

const ClassRegistration<MarkupWriter, XMLWriter> kWriter;
const ClassRegistration<MarkupReader, XMLReader> kReader;

}  // namespace
}  // namespace host
