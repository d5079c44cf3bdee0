#pragma once

#include <memory>

#include "com/Bytes.h"
#include "com/Text.h"

struct _xmlDoc;
struct _xmlNode;

// XML documents in memory. Parsing loads no external entity, reaches no network and expands no declared
// entity.
namespace xml {

// An element, attribute or document. It keeps its document alive; every operation on an empty node gives
// nothing.
class Node {
public:
    Node() = default;
    explicit operator bool() const { return m_node != nullptr; }

    String Name() const;
    String Text() const;  // with that of all descendants
    String Xml() const;   // the node's own markup, without a declaration
    std::optional<String> Attribute(TextView name) const;
    std::vector<Node> Children() const;  // the elements

    // By XPath, relative to this node. A malformed expression selects nothing.
    std::vector<Node> SelectNodes(TextView path) const;
    Node SelectSingleNode(TextView path) const;

    // Empty when the name is no XML name. An element that is appended to a document becomes its root.
    Node AppendElement(TextView name) const;
    Node AppendCopy(const Node& source) const;

    void SetText(TextView text) const;  // in place of all content
    void SetAttribute(TextView name, TextView value) const;

    // Nodes that stand for this one or anything below it must not be used afterwards.
    void Remove();

protected:
    Node(std::shared_ptr<_xmlDoc> document, _xmlNode* node) : m_document(std::move(document)), m_node(node) {}

    Node Append(_xmlNode* child) const;

    std::shared_ptr<_xmlDoc> m_document;
    _xmlNode* m_node = nullptr;
};

class Document : public Node {
public:
    Document();

    // Each replaces the content. After a failure the document is empty and ParseError says why.
    bool LoadBytes(ByteView bytes);  // in the encoding that they declare
    bool LoadText(TextView text);
    bool LoadFile(TextView path);

    const String& ParseError() const { return m_parseError; }
    Node Root() const;

private:
    bool Parse(ByteView bytes, const char* encoding);
    void Hold(_xmlDoc* document);

    String m_parseError;
};

// UTF-8 in which every character that XML cannot hold has become U+FFFD.
std::string AllowedCharacters(TextView text);
bool IsAllowedCharacter(char16_t c);
bool IsName(TextView name);

}  // namespace xml

inline xml::Document QoCreateDOMDocument() {
    return {};
}
