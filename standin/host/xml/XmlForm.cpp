/*
 * Maps a JsonNode tree to XML elements and back, one element for each node that does not become an
 * attribute. WriteXmlForm and WriteContent call each other down the tree, and ReadXmlForm calls
 * itself for each child. The two directions share the tables of kinds and attribute keys and the
 * escape constants, so a change to one of these alters both what is written and what can be read.
 */
#include "host/xml/XmlForm.h"

#include <algorithm>
#include <charconv>

#include "com/Format.h"

namespace host {
namespace {

using model::JsonNode;
using Type = JsonNode::Type;

// Text has no row: it is written without a kind, and TypeOf takes an element without one as text.
constexpr std::pair<Type, TextView> kKinds[] = {
    {Type::Null, u"null"}, {Type::Bool, u"flag"},   {Type::Integer, u"integer"},
    {Type::Real, u"real"}, {Type::Array, u"array"}, {Type::Object, u"object"},
};

// These members become attributes, without the dollar sign.
constexpr std::string_view kAttributeKeys[] = {"$class", "$namespace", "$id", "$ref"};

constexpr TextView kEscapeStart = u"_x";
// Two characters of start, four hexadecimal digits and the closing underscore, as in _x0041_.
constexpr size_t kEscapeLength = 7;
// Stands for an empty key, as an element must have a name. A key that is really _x_ cannot be
// mistaken for it, because Escape makes it _x005F_x_.
constexpr TextView kEmptyName = u"_x_";

bool IsAttribute(const JsonNode& member) {
    // A member with such a key but another type becomes a child element, so a number under $id is
    // written as _x0024_id.
    return member.type == Type::Text && std::ranges::count(kAttributeKeys, member.key) > 0;
}

bool FitsName(char16_t c, size_t position) {
    // Setting bit 0x20 folds capitals onto small letters: A, 0x41, becomes 0x61. Digits and dots
    // may not come first, so 2D becomes _x0032_D.
    const bool letter = c == u'_' || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
    return letter || (position > 0 && (c == u'.' || (c >= u'0' && c <= u'9')));
}

bool FitsText(char16_t c, size_t) {
    return xml::IsAllowedCharacter(c);
}

String Escape(std::string_view plain, bool (*fits)(char16_t, size_t)) {
    const String text = FromUtf8(plain);
    String escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        // An underscore before an x is escaped even where it would fit, or plain text could read
        // as an escape: a_xb becomes a_x005F_xb.
        if (fits(text[i], i) && !TextView(text).substr(i).starts_with(kEscapeStart)) {
            escaped += text[i];
        } else {
            escaped += Format(u"_x%04X_", uint16_t{text[i]});
        }
    }
    return escaped;
}

std::string Unescape(TextView escaped) {
    String text;
    for (size_t i = 0; i < escaped.size(); ++i) {
        uint16_t code = escaped[i];
        if (escaped.substr(i).starts_with(kEscapeStart) && escaped.size() - i >= kEscapeLength) {
            const std::string digits = ToUtf8(escaped.substr(i + kEscapeStart.size(), 4));
            std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
            // The loop's own step adds the seventh character.
            i += kEscapeLength - 1;
        }
        text += char16_t{code};
    }
    // Converted only once whole, since a character outside the basic plane may come as two
    // escapes, one for each surrogate.
    return ToUtf8(text);
}

HRESULT WriteAttributes(IXMLWriter* writer, const JsonNode& node) {
    bool evident = false;
    for (const JsonNode& member : node.items) {
        if (!IsAttribute(member)) continue;
        RETURN_IF_FAILED(
            writer->WriteAttribute(FromUtf8(member.key.substr(1)), Escape(member.text, FitsText)));
        evident = true;
    }
    for (const auto& [type, kind] : kKinds) {
        // A class, namespace, id or ref already marks an object, so the kind is left out; an
        // object with none of them gets kind="object".
        if (type == node.type && !evident) return writer->WriteAttribute(u"kind", kind);
    }
    return S_OK;
}

HRESULT WriteContent(IXMLWriter* writer, const JsonNode& node) {
    if (node.type == Type::Text) return writer->WriteText(Escape(node.text, FitsText));
    if (node.type == Type::Real) return writer->WriteText(NumberText(node.real));
    if (node.type == Type::Integer || node.type == Type::Bool)
        return writer->WriteText(Format(u"%d", node.integer));
    for (const JsonNode& item : node.items) {
        if (IsAttribute(item)) continue;
        const String name = node.type == Type::Array ? u"Item" : Escape(item.key, FitsName);
        RETURN_IF_FAILED(WriteXmlForm(writer, name.empty() ? kEmptyName : TextView(name), item));
    }
    return S_OK;
}

Type TypeOf(const xml::Node& element) {
    const auto given = element.Attribute(u"kind");
    if (!given) return Type::Text;
    for (const auto& [type, kind] : kKinds) {
        if (kind == TextView(*given)) return type;
    }
    throw model::JsonError("an element is of no known kind");
}

template <class T>
T Required(const std::optional<T>& number) {
    if (!number) throw model::JsonError("an element holds no number");
    return *number;
}

}  // namespace

HRESULT WriteXmlForm(IXMLWriter* writer, TextView name, const JsonNode& node) {
    RETURN_IF_FAILED(writer->WriteStartTag(name));
    // Attributes belong to the start tag, so they must be written before any content.
    RETURN_IF_FAILED(WriteAttributes(writer, node));
    RETURN_IF_FAILED(WriteContent(writer, node));
    return writer->WriteEndTag();
}

JsonNode ReadXmlForm(const xml::Node& element) {
    JsonNode node;
    for (const std::string_view key : kAttributeKeys) {
        if (const auto value = element.Attribute(FromUtf8(key.substr(1)))) {
            node.Add(key, JsonNode::Text(Unescape(*value)));
        }
    }
    // Any of the four attributes makes this an object, and a kind beside them is not looked at.
    node.type = node.items.empty() ? TypeOf(element) : Type::Object;
    if (node.type == Type::Text) return JsonNode::Text(Unescape(element.Text()));
    if (node.type == Type::Real) return JsonNode::Real(Required(ParseDouble(element.Text())));
    if (node.type == Type::Integer) return JsonNode::Integer(Required(ParseInteger(element.Text())));
    if (node.type == Type::Bool) return JsonNode::Bool(Required(ParseInteger(element.Text())));
    // Arrays and objects take only child elements, so text between those, such as indentation, is
    // dropped.
    for (const xml::Node& child : element.Children()) {
        const String name = child.Name();
        node.Add(node.type == Type::Array || TextView(name) == kEmptyName ? "" : Unescape(name),
                 ReadXmlForm(child));
    }
    return node;
}

}  // namespace host
