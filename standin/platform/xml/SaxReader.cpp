/*
 * Turns libxml2's callbacks into calls on the content and lexical handlers. SaxReader keeps the
 * handlers and limits between parses, and each parse makes one Parse object, which libxml2 hands
 * back to every callback as its user data. The callbacks share m_result: once it holds a failure,
 * input ends, entities resolve to nothing and content events stop, and Run returns it. Handlers
 * and limits therefore have to be set before parse or parseURL is called.
 */
#include "platform/xml/SaxReader.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/uri.h>

#include <memory>

#include "com/ClassRegistry.h"
#include "com/Limits.h"
#include "com/Stream.h"
#include "platform/net/Http.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Libxml.h"

namespace {

using xml::FreeXml;
using xml::kLibxml;
OUTSIDE_FUNCTION(kLibxml, xmlAddDocEntity);
OUTSIDE_FUNCTION(kLibxml, xmlCreateIOParserCtxt);
OUTSIDE_FUNCTION(kLibxml, xmlCreateIntSubset);
OUTSIDE_FUNCTION(kLibxml, xmlCtxtUseOptions);
OUTSIDE_FUNCTION(kLibxml, xmlFreeDoc);
OUTSIDE_FUNCTION(kLibxml, xmlFreeParserCtxt);
OUTSIDE_FUNCTION(kLibxml, xmlGetDocEntity);
OUTSIDE_FUNCTION(kLibxml, xmlGetParameterEntity);
OUTSIDE_FUNCTION(kLibxml, xmlGetPredefinedEntity);
OUTSIDE_FUNCTION(kLibxml, xmlNewDoc);
OUTSIDE_FUNCTION(kLibxml, xmlParseDocument);
OUTSIDE_FUNCTION(kLibxml, xmlStrlen);
OUTSIDE_FUNCTION(kLibxml, xmlURIUnescapeString);

// What a reference costs besides its text, so that entities which expand to nothing count too.
constexpr size_t kReferenceCost = 20;

// The end is exclusive. Attribute values and runs of characters come from libxml2 without a
// terminating NUL, so they need this form.
String Text(const xmlChar* begin, const xmlChar* end) {
    return FromUtf8(AsChars({begin, end}));
}

String Text(const xmlChar* text) {
    return text ? Text(text, text + xmlStrlen(text)) : String();
}

HRESULT ReadLocation(TextView location, Bytes& content) {
    constexpr TextView kFileScheme = u"file://";
    // An existing file wins even if its name looks like a URL. What is no URL also goes to
    // ReadFile, so a missing file gives that function's error.
    if (!PathIsURLW(location) || FileExists(location)) return ReadFile(location, content);
    if (!StartsWithNoCase(location, kFileScheme)) return net::Get(location, content);
    const std::unique_ptr<char, xmlFreeFunc> path(
        xmlURIUnescapeString(ToUtf8(location.substr(kFileScheme.size())).c_str(), 0, nullptr), FreeXml);
    return path ? ReadFile(FromUtf8(path.get()), content) : E_INVALIDARG;
}

struct Settings {
    Ref<ISAXContentHandler> content;
    Ref<ISAXLexicalHandler> lexical;
    bool prohibitDtd = true;
    size_t entityExpansion = limits::kSaxEntityExpansion;
};

// One run of libxml2 over a stream. After a failure it is given no more input and no more entities, and what
// it still reports is ignored: stopping it outright is not safe from inside an attribute or an entity.
class Parse {
public:
    Parse(const Settings& settings, IStream* input) : m_settings(settings), m_input(input) {}

    HRESULT Run() {
        xmlSAXHandler handler = Callbacks();
        // The first "this" is the user data of the callbacks, the second the argument of
        // ReadInput. There is no close callback, so the stream stays the caller's.
        const std::unique_ptr<xmlParserCtxt, platform::FreedBy<xmlFreeParserCtxt>> context(
            xmlCreateIOParserCtxt(&handler, this, ReadInput, nullptr, this, XML_CHAR_ENCODING_NONE));
        // xmlAddDocEntity stores entities in the internal subset and fails without one, so it must
        // exist before parsing starts.
        if (!context || !m_entities || !xmlCreateIntSubset(m_entities.get(), nullptr, nullptr, nullptr)) {
            return E_OUTOFMEMORY;
        }
        // HUGE admits long data URLs. It also lifts libxml2's own bound on entities, which Expand replaces.
        xmlCtxtUseOptions(context.get(), XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE);
        xmlParseDocument(context.get());
        // xmlFreeParserCtxt does not free the document, so any that libxml2 made for its own use
        // has to go here, while the context still exists.
        xmlFreeDoc(context->myDoc);
        // Checked before wellFormed, because input cut short by a failure is not well-formed
        // either, and E_BOUNDS would come out as E_FAIL.
        RETURN_IF_FAILED(m_result);
        return context->wellFormed ? S_OK : E_FAIL;
    }

private:
    static Parse& Of(void* self) { return *static_cast<Parse*>(self); }

    static xmlSAXHandler Callbacks() {
        xmlSAXHandler handler = {};
        // Without this mark libxml2 ignores the namespace-aware element callbacks and serror.
        // Callbacks left null, such as those for comments, are skipped.
        handler.initialized = XML_SAX2_MAGIC;
        handler.internalSubset = StartDocumentType;
        handler.entityDecl = DeclareEntity;
        handler.getEntity = [](void* self, const xmlChar* name) {
            return Of(self).Expand(xmlGetDocEntity(Of(self).m_entities.get(), name));
        };
        handler.getParameterEntity = [](void* self, const xmlChar* name) {
            return Of(self).Expand(xmlGetParameterEntity(Of(self).m_entities.get(), name));
        };
        handler.startElementNs = StartElement;
        handler.endElementNs = EndElement;
        // Both kinds of text take the same path, so handlers also get the white space between
        // elements.
        handler.characters = handler.ignorableWhitespace = Characters;
        handler.cdataBlock = CdataBlock;
        handler.serror = [](void*, auto*) {};
        return handler;
    }

    // No exception may pass through libxml2.
    void Deliver(const auto& event) {
        // The event's result replaces m_result, so a handler's failure ends delivery. With no
        // content handler the parse only checks the document.
        if (SUCCEEDED(m_result) && m_settings.content)
            m_result = Guarded([&] { return event(*m_settings.content); });
    }

    static int ReadInput(void* self, char* buffer, int size) {
        Parse& parse = Of(self);
        uint32_t done = 0;
        if (SUCCEEDED(parse.m_result)) parse.m_result = parse.m_input->Read(buffer, size, &done);
        // Zero means end of input to libxml2. The failure itself stays in m_result, where Run
        // finds it.
        return FAILED(parse.m_result) ? 0 : static_cast<int>(done);
    }

    static void StartDocumentType(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        if (Of(self).m_settings.prohibitDtd) Of(self).m_result = E_FAIL;
    }

    // An external entity is declared as an empty internal one, so there is nothing to fetch.
    static void DeclareEntity(void* self, const xmlChar* name, int type, const xmlChar*, const xmlChar*,
                              xmlChar* content) {
        // The five predefined entities, such as "lt", keep their meaning whatever the document
        // declares.
        if (xmlGetPredefinedEntity(name)) return;
        const bool parameter = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
        xmlAddDocEntity(Of(self).m_entities.get(), name,
                        parameter ? XML_INTERNAL_PARAMETER_ENTITY : XML_INTERNAL_GENERAL_ENTITY, nullptr,
                        nullptr, content ? content : BAD_CAST "");
    }

    // The total runs over the whole parse. With a bound of 1000, an empty entity costs 20 each
    // time: 50 references reach 1000 and pass, and the 51st gives E_BOUNDS.
    void CountExpansion(size_t size) {
        m_expanded += size + kReferenceCost;
        if (m_expanded > m_settings.entityExpansion) m_result = E_BOUNDS;
    }

    // Counts before handing the entity over, so the one that crosses the bound is already
    // withheld. Null stands for an undeclared name and costs nothing.
    xmlEntity* Expand(xmlEntity* entity) {
        if (entity) CountExpansion(entity->length);
        return FAILED(m_result) ? nullptr : entity;
    }

    static void StartElement(void* self, const xmlChar* name, const xmlChar* prefix, const xmlChar*,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount,
                             int defaultedCount, const xmlChar** attributes) {
        Of(self).Deliver([&](ISAXContentHandler& handler) {
            std::vector<SAXAttribute> list;
            list.reserve(namespaceCount + attributeCount);
            // Each declaration is a pair of prefix and URI; a null prefix is the default namespace
            // and becomes plain "xmlns".
            for (int i = 0; i < namespaceCount; ++i, namespaces += 2) {
                list.push_back(
                    {{}, namespaces[0] ? u"xmlns:" + Text(namespaces[0]) : u"xmlns", Text(namespaces[1])});
            }
            // Each has five entries: local name, prefix, namespace, and the start and end of the value.
            for (int i = 0; i < attributeCount; ++i, attributes += 5) {
                const String local = Text(attributes[0]);
                list.push_back({local, attributes[1] ? Text(attributes[1]) + u':' + local : local,
                                Text(attributes[3], attributes[4])});
                // Defaulted attributes come last: with 5 attributes and 2 defaulted, those at 3
                // and 4. Their values come from the document type, not the element, so they count
                // as expansion.
                if (i >= attributeCount - defaultedCount) Of(self).CountExpansion(list.back().value.size());
            }
            // Counting may have failed just now. Without this return the handler's own result
            // would overwrite E_BOUNDS in Deliver.
            RETURN_IF_FAILED(Of(self).m_result);
            const String local = Text(name);
            return handler.startElement(local, prefix ? Text(prefix) + u':' + local : local, list);
        });
    }

    static void EndElement(void* self, const xmlChar* name, const xmlChar*, const xmlChar*) {
        Of(self).Deliver([&](ISAXContentHandler& handler) { return handler.endElement(Text(name)); });
    }

    // libxml2 may split one stretch of text over several calls, so handlers have to join the
    // pieces.
    static void Characters(void* self, const xmlChar* text, int length) {
        Of(self).Deliver(
            [&](ISAXContentHandler& handler) { return handler.characters(Text(text, text + length)); });
    }

    static void CdataBlock(void* self, const xmlChar* text, int length) {
        ISAXLexicalHandler* lexical = Of(self).m_settings.lexical;
        if (lexical) lexical->startCDATA();
        Characters(self, text, length);
        if (lexical) lexical->endCDATA();
    }

    // Refers to the reader's settings and must not outlive them; the stream is likewise borrowed
    // for the run.
    const Settings& m_settings;
    IStream* m_input;
    std::unique_ptr<xmlDoc, platform::FreedBy<xmlFreeDoc>> m_entities{xmlNewDoc(nullptr)};
    size_t m_expanded = 0;
    HRESULT m_result = S_OK;
};

class SaxReader : public ComObject<ISAXXMLReader> {
public:
    static constexpr CLSID kClassID = CLSID_SAXXMLReader;

    HRESULT putContentHandler(ISAXContentHandler* handler) override {
        m_settings.content = handler;
        return S_OK;
    }

    HRESULT putFeature(TextView name, bool value) override {
        if (name != kSAXProhibitDtd) return E_INVALIDARG;
        m_settings.prohibitDtd = value;
        return S_OK;
    }

    HRESULT putProperty(TextView name, const VARIANT& value) override {
        if (const auto bytes = value.AsLong(); bytes && name == kSAXEntityExpansion) {
            // Compares with the fixed limit, not the current value, so a later call can raise the
            // bound again up to that limit.
            m_settings.entityExpansion = std::min<size_t>(*bytes, limits::kSaxEntityExpansion);
            return S_OK;
        }
        const auto handler = Query<ISAXLexicalHandler>(value.AsObject());
        // An expansion value that is no number also ends up here and is refused by its name. A
        // null handler is refused too, so this cannot clear one.
        if (name != kSAXLexicalHandler || !handler) return E_INVALIDARG;
        m_settings.lexical = handler;
        return S_OK;
    }

    HRESULT parse(const VARIANT& input) override {
        const auto stream = Query<IStream>(input.AsObject());
        // A new Parse for each call starts with no entities, a count of zero and no failure. The
        // local reference keeps the stream alive through Run.
        return stream ? Parse(m_settings, stream).Run() : E_INVALIDARG;
    }

    HRESULT parseURL(TextView path) override {
        return Guarded([&] {
            // The content is read in full before parsing, so a failed read returns before any
            // handler is called.
            Bytes content;
            RETURN_IF_FAILED(ReadLocation(path, content));
            return parse(Variant(CreateMemoryStream(std::move(content))));
        });
    }

private:
    Settings m_settings;
};

const ClassRegistration<SaxReader, SaxReader> kRegistration;

}  // namespace
