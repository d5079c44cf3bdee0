/*
 * Wraps libxml2 trees in Node and Document, which are passed by value. A Node is a raw node
 * pointer plus a shared hold on its document, so the tree outlives the Document object while Nodes
 * still need it. A Document is the Node of the tree itself: the loaders go through Parse, which
 * gives its result to Hold. Text becomes UTF-8 on the way in and is converted back on the way out.
 */
#include "platform/xml/Dom.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/runtime/Files.h"
#include "platform/xml/Libxml.h"

namespace xml {
namespace {

// The handler's type carries a format attribute, which a template argument cannot keep.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
OUTSIDE_FUNCTION(kLibxml, __xmlGenericError);
OUTSIDE_FUNCTION(kLibxml, __xmlGenericErrorContext);
OUTSIDE_FUNCTION(kLibxml, xmlSetGenericErrorFunc);
#pragma GCC diagnostic pop
OUTSIDE_FUNCTION(kLibxml, xmlAddChild);
OUTSIDE_FUNCTION(kLibxml, xmlAllocOutputBuffer);
OUTSIDE_FUNCTION(kLibxml, xmlCtxtGetLastError);
OUTSIDE_FUNCTION(kLibxml, xmlCtxtReadMemory);
OUTSIDE_FUNCTION(kLibxml, xmlDocCopyNode);
OUTSIDE_FUNCTION(kLibxml, xmlDocGetRootElement);
OUTSIDE_FUNCTION(kLibxml, xmlDocSetRootElement);
OUTSIDE_FUNCTION(kLibxml, xmlFirstElementChild);
OUTSIDE_FUNCTION(kLibxml, xmlFreeDoc);
OUTSIDE_FUNCTION(kLibxml, xmlFreeNode);
OUTSIDE_FUNCTION(kLibxml, xmlFreeParserCtxt);
OUTSIDE_FUNCTION(kLibxml, xmlGetProp);
OUTSIDE_FUNCTION(kLibxml, xmlNewDoc);
OUTSIDE_FUNCTION(kLibxml, xmlNewDocNode);
OUTSIDE_FUNCTION(kLibxml, xmlNewParserCtxt);
OUTSIDE_FUNCTION(kLibxml, xmlNextElementSibling);
OUTSIDE_FUNCTION(kLibxml, xmlNodeAddContent);
OUTSIDE_FUNCTION(kLibxml, xmlNodeDumpOutput);
OUTSIDE_FUNCTION(kLibxml, xmlNodeGetContent);
OUTSIDE_FUNCTION(kLibxml, xmlNodeSetContent);
OUTSIDE_FUNCTION(kLibxml, xmlOutputBufferClose);
OUTSIDE_FUNCTION(kLibxml, xmlOutputBufferGetContent);
OUTSIDE_FUNCTION(kLibxml, xmlSetProp);
OUTSIDE_FUNCTION(kLibxml, xmlUnlinkNode);
OUTSIDE_FUNCTION(kLibxml, xmlValidateName);
OUTSIDE_FUNCTION(kLibxml, xmlXPathFreeContext);
OUTSIDE_FUNCTION(kLibxml, xmlXPathFreeObject);
OUTSIDE_FUNCTION(kLibxml, xmlXPathNewContext);
OUTSIDE_FUNCTION(kLibxml, xmlXPathNodeEval);

// The deleter is held by reference, so pass a function object that outlives the pointer. Null is
// not freed, so a failed call can be wrapped before it is tested.
template <class T, class Free>
auto Own(T* value, const Free& free) {
    return std::unique_ptr<T, const Free&>(value, free);
}

// The pointer is good only while the string lives. A temporary lasts to the end of the full
// expression, so Chars(ToUtf8(name)) works as an argument but must not be stored.
const xmlChar* Chars(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

String TextOf(const xmlChar* text) {
    return text ? FromUtf8(reinterpret_cast<const char*>(text)) : String();
}

String TakeText(xmlChar* text) {
    String copy = TextOf(text);
    FreeXml(text);
    return copy;
}

// Keeps the XML library from printing to standard error, which it does for some faults whatever its options.
class Silence {
public:
    // The member initializers below run before this body, so they save the current handler before
    // it is replaced.
    Silence() { xmlSetGenericErrorFunc(nullptr, Ignore); }
    ~Silence() { xmlSetGenericErrorFunc(m_context, m_handler); }

private:
    static void Ignore(void*, const char*, ...) {}

    void* m_context = xmlGenericErrorContext;
    xmlGenericErrorFunc m_handler = xmlGenericError;
};

}  // namespace

// Judges single UTF-16 units: surrogates pass, so that pairs for characters above U+FFFF survive,
// while U+FFFE and U+FFFF do not.
bool IsAllowedCharacter(char16_t c) {
    return c < u' ' ? c == u'\t' || c == u'\n' || c == u'\r' : c < 0xFFFE;
}

std::string AllowedCharacters(TextView text) {
    String allowed(text);
    std::ranges::replace_if(allowed, std::not_fn(IsAllowedCharacter), u'\uFFFD');
    return ToUtf8(allowed);
}

// The character test has to be there because a NUL would end the C string early: "a", NUL, "b"
// would pass as the name "a".
bool IsName(TextView name) {
    return std::ranges::all_of(name, IsAllowedCharacter) && xmlValidateName(Chars(ToUtf8(name)), 0) == 0;
}

String Node::Name() const {
    return m_node && m_node->type != XML_DOCUMENT_NODE ? TextOf(m_node->name) : String();
}

String Node::Text() const {
    return m_node ? TakeText(xmlNodeGetContent(m_node)) : String();
}

String Node::Xml() const {
    xmlNode* node =
        m_node && m_node->type == XML_DOCUMENT_NODE ? xmlDocGetRootElement(m_document.get()) : m_node;
    if (!node) return {};
    // A copy declares the namespaces that the node takes from its ancestors.
    const auto copy = Own(xmlDocCopyNode(node, m_document.get(), 1), xmlFreeNode);
    const auto buffer = Own(xmlAllocOutputBuffer(nullptr), xmlOutputBufferClose);
    if (!copy || !buffer) return {};
    xmlNodeDumpOutput(buffer.get(), m_document.get(), copy.get(), 0, 0, "UTF-8");
    return TextOf(xmlOutputBufferGetContent(buffer.get()));
}

// An attribute that is present but empty gives an empty string, an absent one nullopt.
std::optional<String> Node::Attribute(TextView name) const {
    xmlChar* value = m_node ? xmlGetProp(m_node, Chars(ToUtf8(name))) : nullptr;
    return value ? std::optional(TakeText(value)) : std::nullopt;
}

std::vector<Node> Node::Children() const {
    std::vector<Node> children;
    for (xmlNode* child = xmlFirstElementChild(m_node); child; child = xmlNextElementSibling(child)) {
        children.push_back(Node(m_document, child));
    }
    return children;
}

// No namespace prefixes are registered, so elements in a namespace have to be matched by tests
// such as local-name(). An expression that yields a number, string or boolean has no node set and
// gives an empty list.
std::vector<Node> Node::SelectNodes(TextView path) const {
    if (!m_node) return {};
    const Silence silence;
    const auto context = Own(xmlXPathNewContext(m_document.get()), xmlXPathFreeContext);
    const auto found = Own(xmlXPathNodeEval(m_node, Chars(ToUtf8(path)), context.get()), xmlXPathFreeObject);
    if (!found || !found->nodesetval) return {};

    std::vector<Node> nodes;
    for (xmlNode* node : std::span(found->nodesetval->nodeTab, found->nodesetval->nodeNr)) {
        // The nodes of namespaces are copies that die with the result.
        if (node->type != XML_NAMESPACE_DECL) nodes.push_back(Node(m_document, node));
    }
    return nodes;
}

Node Node::SelectSingleNode(TextView path) const {
    const std::vector<Node> nodes = SelectNodes(path);
    return nodes.empty() ? Node() : nodes.front();
}

// Takes ownership of the child. On a document it replaces the root and frees the old one, so Nodes
// in the old tree must not be used afterwards. Callers have checked m_node.
Node Node::Append(xmlNode* child) const {
    if (!child) return {};
    if (m_node->type != XML_DOCUMENT_NODE) return Node(m_document, xmlAddChild(m_node, child));
    xmlFreeNode(xmlDocSetRootElement(m_document.get(), child));
    return Node(m_document, child);
}

Node Node::AppendElement(TextView name) const {
    if (!m_node || !IsName(name)) return {};
    return Append(xmlNewDocNode(m_document.get(), nullptr, Chars(ToUtf8(name)), nullptr));
}

// The copy is deep and made for this node's document, so the source may belong to another. A
// Document as source gives nothing; pass its Root.
Node Node::AppendCopy(const Node& source) const {
    if (!m_node || !source || source.m_node->type != XML_ELEMENT_NODE) return {};
    return Append(xmlDocCopyNode(source.m_node, m_document.get(), 1));
}

void Node::SetText(TextView text) const {
    if (!m_node) return;
    // Setting the content would read "&" as the start of a reference; adding it does not.
    xmlNodeSetContent(m_node, nullptr);
    xmlNodeAddContent(m_node, Chars(AllowedCharacters(text)));
}

void Node::SetAttribute(TextView name, TextView value) const {
    if (m_node && IsName(name)) xmlSetProp(m_node, Chars(ToUtf8(name)), Chars(AllowedCharacters(value)));
}

void Node::Remove() {
    if (!m_node || m_node->type == XML_DOCUMENT_NODE) return;
    // Unlinking comes first because xmlFreeNode leaves the pointers of parent and siblings as they
    // are.
    xmlUnlinkNode(m_node);
    xmlFreeNode(std::exchange(m_node, nullptr));
}

Document::Document() {
    Hold(nullptr);
}

// Drops this object's share of the former tree, which lives on while Nodes from it do. The cast
// works because xmlDoc starts with the same fields as xmlNode.
void Document::Hold(xmlDoc* document) {
    m_document.reset(document ? document : xmlNewDoc(Chars("1.0")), platform::FreedBy<xmlFreeDoc>());
    m_node = reinterpret_cast<xmlNode*>(m_document.get());
}

bool Document::Parse(ByteView bytes, const char* encoding) {
    Hold(nullptr);
    m_parseError = u"the text is empty or too long";
    const auto parser = Own(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser || bytes.empty() || bytes.size() > INT32_MAX) return false;

    const Silence silence;
    parser->sax->entityDecl = nullptr;
    // LoadText has already converted to UTF-8, so a declaration such as encoding="utf-16" in the
    // text must not count.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (encoding ? XML_PARSE_IGNORE_ENC : 0);
    xmlDoc* document = xmlCtxtReadMemory(parser.get(), AsChars(bytes).data(), static_cast<int>(bytes.size()),
                                         nullptr, encoding, options);
    Hold(document);
    // The error belongs to the parser, so its message is copied before the parser goes. Success
    // empties the string.
    const xmlError* error = document ? nullptr : xmlCtxtGetLastError(parser.get());
    m_parseError = error && error->message ? String(Trim(FromUtf8(error->message))) : String();
    return document != nullptr;
}

bool Document::LoadBytes(ByteView bytes) {
    return Parse(bytes, nullptr);
}

bool Document::LoadText(TextView text) {
    return Parse(AsBytes(ToUtf8(text)), "UTF-8");
}

bool Document::LoadFile(TextView path) {
    Bytes content;
    const bool readable = SUCCEEDED(ReadFile(path, content));
    // Runs even after a failed read, so that the old content goes. Parse sets a message of its
    // own, hence the read error is written after it.
    if (LoadBytes(content)) return true;
    if (!readable) m_parseError = u"the file cannot be read";
    return false;
}

Node Document::Root() const {
    return SelectSingleNode(u"/*");
}

}  // namespace xml
