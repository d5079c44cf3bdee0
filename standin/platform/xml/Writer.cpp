/*
 * Drives libxml's text writer, whose buffered output reaches the caller's stream through a
 * callback. Each write call hands libxml's result to Finish, which turns it into an HRESULT and
 * uses the shared depth count to decide when to flush.
 */
#include "platform/xml/Writer.h"

#include <libxml/xmlwriter.h>

#include "platform/xml/Dom.h"
#include "platform/xml/Libxml.h"

namespace xml {
namespace {

OUTSIDE_FUNCTION(kLibxml, xmlFreeTextWriter);
OUTSIDE_FUNCTION(kLibxml, xmlNewTextWriter);
OUTSIDE_FUNCTION(kLibxml, xmlOutputBufferCreateIO);
OUTSIDE_FUNCTION(kLibxml, xmlTextWriterEndElement);
OUTSIDE_FUNCTION(kLibxml, xmlTextWriterFlush);
OUTSIDE_FUNCTION(kLibxml, xmlTextWriterStartElement);
OUTSIDE_FUNCTION(kLibxml, xmlTextWriterWriteAttribute);
OUTSIDE_FUNCTION(kLibxml, xmlTextWriterWriteString);

// Output callback for libxml, which takes a negative result as a write error.
int WriteToStream(void* stream, const char* bytes, int size) {
    return SUCCEEDED(QoStreamWrite(static_cast<IStream*>(stream), bytes, size)) ? size : -1;
}

}  // namespace

Writer::Writer(IStream* stream)
    : m_stream(stream),
      m_writer(xmlNewTextWriter(xmlOutputBufferCreateIO(WriteToStream, nullptr, stream, nullptr))) {}

Writer::~Writer() {
    // Freeing the writer can still push buffered bytes through WriteToStream, so it must happen
    // before m_stream lets go of its reference.
    xmlFreeTextWriter(m_writer);
}

HRESULT Writer::StartElement(TextView name) {
    if (!IsName(name)) return E_INVALIDARG;
    // Counted before Finish runs, so that opening the root doesn't flush.
    ++m_depth;
    return Finish(xmlTextWriterStartElement(m_writer, BAD_CAST ToUtf8(name).c_str()));
}

HRESULT Writer::WriteAttribute(TextView name, TextView value) {
    if (!IsName(name)) return E_INVALIDARG;
    return Finish(xmlTextWriterWriteAttribute(m_writer, BAD_CAST ToUtf8(name).c_str(),
                                              BAD_CAST AllowedCharacters(value).c_str()));
}

HRESULT Writer::WriteText(TextView text) {
    // Outside the root only white space can stand, and the XML library would not escape anything there.
    if (m_depth == 0 && !Trim(text).empty()) return E_FAIL;
    return Finish(xmlTextWriterWriteString(m_writer, BAD_CAST AllowedCharacters(text).c_str()));
}

HRESULT Writer::EndElement() {
    if (m_depth == 0) return E_FAIL;
    // Lowered first, so that closing the root makes Finish flush.
    --m_depth;
    return Finish(xmlTextWriterEndElement(m_writer));
}

HRESULT Writer::Finish(int written) {
    // For a root with one child the depth runs 1, 2, 1, 0, and only the last call flushes.
    return written < 0 || (m_depth == 0 && xmlTextWriterFlush(m_writer) < 0) ? E_FAIL : S_OK;
}

}  // namespace xml
