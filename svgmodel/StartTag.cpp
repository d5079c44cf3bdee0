/*
 * Resolves prefixed XML names against the namespace declarations of the open elements, and looks
 * attributes up by namespace. pushNamespaces adds one scope for an element and Pop removes it, so
 * the two calls must pair up even for an element that declares nothing. Lookups walk the scopes
 * from the innermost outwards, and getAttribute asks for the prefix in force before it searches
 * the start tag's attributes.
 */
#include "svgmodel/StartTag.h"

namespace svgmodel {
namespace {

constexpr TextView kDeclarationPrefix = u"xmlns:";

XmlNamespace NamespaceNamed(TextView uri) {
    if (uri == u"http://www.w3.org/2000/svg") return XmlNamespace::Svg;
    return uri == u"http://www.w3.org/1999/xlink" ? XmlNamespace::XLink : XmlNamespace::Unknown;
}

}  // namespace

void Namespaces::pushNamespaces(const AttributeMap& attributes) {
    // The default namespace is copied down from the enclosing scope, so Default needs to read just
    // the top one.
    Scope scope{Default()};
    for (const auto& [name, value] : attributes) {
        if (name == u"xmlns") scope.unprefixed = NamespaceNamed(value);
        if (!name.starts_with(kDeclarationPrefix)) continue;
        const XmlNamespace space = NamespaceNamed(value);
        if (space == XmlNamespace::Unknown) continue;
        const String prefix(name.substr(kDeclarationPrefix.size()));
        scope.prefixes.emplace(prefix, space);
        // The map yields its attributes sorted by name and emplace keeps an existing entry, so of
        // xmlns:a and xmlns:b for one namespace, "a" is kept.
        scope.firstPrefixes.emplace(space, prefix);
    }
    m_scopes.push_back(std::move(scope));
}

Namespaces::Name Namespaces::resolveName(TextView name) const {
    const size_t colon = name.find(u':');
    if (colon == TextView::npos) return {Default(), name};
    const TextView local = name.substr(colon + 1);
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        const auto found = scope->prefixes.find(name.substr(0, colon));
        if (found != scope->prefixes.end()) return {found->second, local};
    }
    return {XmlNamespace::Unknown, local};
}

Namespaces::Name Namespaces::resolveAttributeName(TextView name) const {
    return name.find(u':') == TextView::npos ? Name{XmlNamespace::Svg, name} : resolveName(name);
}

const String* Namespaces::PrefixOf(XmlNamespace space) const {
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        const auto found = scope->firstPrefixes.find(space);
        if (found != scope->firstPrefixes.end()) return &found->second;
    }
    return nullptr;
}

const TextView* StartTag::findAttribute(TextView name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

const TextView* StartTag::getAttribute(XmlNamespace space, TextView local) const {
    if (space == XmlNamespace::Svg) {
        if (const TextView* value = findAttribute(local)) return value;
    }
    const String* prefix = namespaces.PrefixOf(space);
    if (prefix) return findAttribute(*prefix + u':' + String(local));
    // The fixed prefix is tried only when none is declared for the namespace; once one is, the
    // line above has already answered, with null if need be.
    return space == XmlNamespace::XLink ? findAttribute(u"xlink:" + String(local)) : nullptr;
}

}  // namespace svgmodel
