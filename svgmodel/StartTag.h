#pragma once

#include <map>

#include "com/Text.h"

namespace svgmodel {

enum class XmlNamespace { Unknown, Svg, XLink };

using AttributeMap = std::map<TextView, TextView, std::less<>>;

// The namespace declarations of the open elements.
class Namespaces {
public:
    struct Name {
        XmlNamespace space;
        TextView local;
    };

    void pushNamespaces(const AttributeMap& attributes);
    void Pop() { m_scopes.pop_back(); }

    XmlNamespace Default() const {
        return m_scopes.empty() ? XmlNamespace::Unknown : m_scopes.back().unprefixed;
    }
    Name resolveName(TextView name) const;

    // An attribute without a prefix belongs to its element, which is an SVG one.
    Name resolveAttributeName(TextView name) const;

    // The innermost prefix that is declared for the namespace, or null.
    const String* PrefixOf(XmlNamespace space) const;

private:
    struct Scope {
        XmlNamespace unprefixed;
        std::map<String, XmlNamespace, std::less<>> prefixes;
        std::map<XmlNamespace, String> firstPrefixes;
    };

    std::vector<Scope> m_scopes;
};

// The attributes of the start tag that is being handled.
struct StartTag {
    const AttributeMap& attributes;
    const Namespaces& namespaces;

    const TextView* findAttribute(TextView name) const;

    // An SVG attribute by its bare name, else by the innermost prefix of its namespace; or null. The xlink
    // prefix also serves where the document does not declare it.
    const TextView* getAttribute(XmlNamespace space, TextView local) const;
};

}  // namespace svgmodel
