/*
 * Reads the elements directly under the root of an XML configuration text, and refuses the whole
 * text when it meets something that it does not handle. ReadConfigElements first checks the
 * encoding, then a Scanner goes through the bytes once, from prolog to root to trailing markup.
 * Elements deeper down are checked for form but not listed; they stay as raw text in the content
 * of their ancestor. Names are views of the text passed in, which must outlive them.
 */
#include "platform/graphics/ConfigElements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "com/Text.h"

namespace fonts {
namespace {

// Each character in the shortest of its forms, and none past U+10FFFF or among the surrogates.
bool IsUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        // most of a file is ASCII, which is taken eight bytes at a time
        uint64_t eight = 0;
        if (at + sizeof eight <= text.size()) {
            std::memcpy(&eight, text.data() + at, sizeof eight);
            // A byte of ASCII has its top bit clear, so one mask tests all eight whatever the
            // machine's byte order.
            if ((eight & 0x8080'8080'8080'8080) == 0) {
                at += sizeof eight;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        // Reached with fewer than eight bytes left, or when a longer character lies somewhere in
        // the next eight.
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms,
        // and 0xF5 and above would pass U+10FFFF; none of them may lead.
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || at + length > text.size()) return false;
        // The shift leaves the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        // E2 82 AC thus goes from 0x2 to 0x82 to 0x20AC.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by length. E0 9F BF decodes to 0x7FF, below the 0x800 that three bytes must
        // reach, and is refused.
        constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
        at += length;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Of ASCII, letters, '_' and, after the first, digits, '-' and '.'; any byte of a longer character.
bool IsNameCharacter(char c, bool first) {
    // Where char is signed, bytes from 0x80 on are negative, so the comparison needs the unsigned
    // value.
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 0x80;
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// XML's own entities and character references.
bool IsKnownEntity(std::string_view reference) {
    // The reference comes without its '&' and ';'. A bare "#" or "#x" fails for want of digits,
    // and so does a capital X, which XML does not allow there.
    for (const std::string_view name : {"amp", "lt", "gt", "quot", "apos"}) {
        if (reference == name) return true;
    }
    if (reference.size() < 2 || reference[0] != '#') return false;
    const bool hex = reference[1] == 'x';
    const std::string_view digits = reference.substr(hex ? 2 : 1);
    return !digits.empty() && std::ranges::all_of(digits, [&](char c) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
}

// The methods share m_at, which only moves forward. One that returns false may leave it anywhere,
// so a failure has to end the whole read rather than lead to another attempt.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::optional<std::vector<ConfigElement>> Read() {
        if (Starts("\xEF\xBB\xBF")) m_at += 3;
        if (!SkipProlog()) return std::nullopt;
        std::string_view root;
        bool empty = false;
        // The root's attributes are checked and then dropped, as no element is passed to hold
        // them.
        if (!Take('<') || !StartTag(root, nullptr, empty)) return std::nullopt;
        std::vector<ConfigElement> elements;
        // An empty root gives an empty list, which differs from the nullopt of a text that could
        // not be read.
        if (!empty && !RootContent(root, elements)) return std::nullopt;
        // after the root, only space, comments and processing instructions
        while (m_at < m_text.size()) {
            if (IsSpace(m_text[m_at])) {
                ++m_at;
            } else if (!SkipMarkup()) {
                return std::nullopt;
            }
        }
        return elements;
    }

private:
    bool Starts(std::string_view prefix) const { return m_text.substr(m_at).starts_with(prefix); }

    bool Take(char c) {
        if (m_at >= m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }

    void SkipSpace() {
        while (m_at < m_text.size() && IsSpace(m_text[m_at])) ++m_at;
    }

    // Moves past the end, which must follow.
    bool SkipPast(std::string_view end) {
        const size_t found = m_text.find(end, m_at);
        if (found == std::string_view::npos) return false;
        m_at = found + end.size();
        return true;
    }

    // A comment or a processing instruction; false for anything else, or one that does not end.
    bool SkipMarkup() {
        if (Starts("<!--")) {
            const size_t start = m_at + 4;
            if (!SkipPast("-->")) return false;
            return m_text.substr(start, m_at - 3 - start).find("--") == std::string_view::npos;
        }
        if (Starts("<?")) {
            const size_t start = m_at;
            if (!SkipPast("?>")) return false;
            // By now m_at is past the "?>", so the declaration is the text from start up to m_at.
            return !m_text.substr(start, m_at - start).starts_with("<?xml") || IsUtf8Declaration(start);
        }
        return false;
    }

    bool IsUtf8Declaration(size_t start) const {
        const std::string_view declaration = m_text.substr(start, m_at - start);
        const size_t encoding = declaration.find("encoding");
        // Without a stated encoding XML takes UTF-8, which the text has already passed as.
        if (encoding == std::string_view::npos) return true;
        const size_t quote = declaration.find_first_of("'\"", encoding);
        if (quote == std::string_view::npos) return false;
        const size_t end = declaration.find(declaration[quote], quote + 1);
        if (end == std::string_view::npos) return false;
        // Encoding names ignore case, so "UTF-8" passes too.
        return ToLower(FromUtf8(declaration.substr(quote + 1, end - quote - 1))) == u"utf-8";
    }

    bool SkipProlog() {
        while (true) {
            SkipSpace();
            // A '[' opens an internal subset, which could declare further entities and holds '>'
            // characters of its own, so the first '>' would not be the end. Only a plain document
            // type is skipped.
            if (Starts("<!DOCTYPE")) {
                const size_t end = m_text.find('>', m_at);
                if (end == std::string_view::npos ||
                    m_text.substr(m_at, end - m_at).find('[') != std::string_view::npos)
                    return false;
                m_at = end + 1;
            } else if (Starts("<!--") || Starts("<?")) {
                if (!SkipMarkup()) return false;
            } else {
                return true;
            }
        }
    }

    bool Name(std::string_view& name) {
        const size_t start = m_at;
        while (m_at < m_text.size() && IsNameCharacter(m_text[m_at], m_at == start)) ++m_at;
        // A colon is no name character, so a prefixed name stops in front of it and is refused
        // here. A name that begins with a digit comes out empty and fails as well.
        name = m_text.substr(start, m_at - start);
        // a prefix, or a colon where a name ends
        return !name.empty() && (m_at >= m_text.size() || m_text[m_at] != ':');
    }

    // After its '<'. The attributes go to element where one is given.
    bool StartTag(std::string_view& name, ConfigElement* element, bool& empty) {
        if (!Name(name)) return false;
        std::vector<std::string_view> names;
        while (true) {
            // Remembers whether space came before the next attribute: a="1"b="2" fails because
            // m_at has not moved. Both tag ends are tried first, as they need no space.
            const size_t before = m_at;
            SkipSpace();
            if (Starts("/>")) {
                m_at += 2;
                empty = true;
                return true;
            }
            if (Take('>')) {
                empty = false;
                return true;
            }
            std::string_view attribute;
            if (m_at == before || !Name(attribute)) return false;
            SkipSpace();
            if (!Take('=')) return false;
            SkipSpace();
            if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\'')) return false;
            const char quote = m_text[m_at++];
            const size_t end = m_text.find(quote, m_at);
            if (end == std::string_view::npos) return false;
            const std::string_view value = m_text.substr(m_at, end - m_at);
            // With references and line breaks refused, the raw bytes are already the attribute's
            // value and nothing has to be decoded. Even "&amp;" in an attribute makes the whole
            // read fail.
            if (value.find_first_of("<&\t\n\r") != std::string_view::npos) return false;
            // The names are kept apart from element, so that a repeated attribute is also caught
            // in tags whose attributes are not stored.
            if (std::ranges::find(names, attribute) != names.end()) return false;
            names.push_back(attribute);
            if (element) element->attributes.emplace_back(attribute, value);
            m_at = end + 1;
        }
    }

    // After its "</".
    bool EndTag(std::string_view name) {
        std::string_view closed;
        if (!Name(closed) || closed != name) return false;
        SkipSpace();
        return Take('>');
    }

    // Up to the next '<', with its entities known and no character that XML leaves out.
    bool Text() {
        // Running out of text also counts as success, so both callers test m_at against the size
        // before they look for a '<'.
        while (m_at < m_text.size() && m_text[m_at] != '<') {
            const char c = m_text[m_at];
            if (static_cast<unsigned char>(c) < 0x20 && !IsSpace(c)) return false;
            if (c == '&') {
                const size_t end = m_text.find(';', m_at);
                if (end == std::string_view::npos || !IsKnownEntity(m_text.substr(m_at + 1, end - m_at - 1)))
                    return false;
                // Stops on the ';', which the increment below then passes.
                m_at = end;
            }
            ++m_at;
        }
        return true;
    }

    // What an element holds, after its start tag, through its end tag.
    bool Content(std::string_view name) {
        // An explicit stack of open names stands in for recursion, so deep nesting does not use up
        // the call stack.
        std::vector<std::string_view> open{name};
        while (!open.empty()) {
            if (!Text() || m_at >= m_text.size()) return false;
            if (Starts("</")) {
                m_at += 2;
                if (!EndTag(open.back())) return false;
                open.pop_back();
            } else if (Starts("<!--") || Starts("<?")) {
                if (!SkipMarkup()) return false;
            } else {
                // A CDATA section ends up here too, and fails because '!' cannot begin a name.
                ++m_at;
                std::string_view child;
                bool empty = false;
                if (!StartTag(child, nullptr, empty)) return false;
                if (!empty) open.push_back(child);
            }
        }
        return true;
    }

    bool RootContent(std::string_view root, std::vector<ConfigElement>& elements) {
        while (true) {
            if (!Text() || m_at >= m_text.size()) return false;
            if (Starts("</")) {
                m_at += 2;
                return EndTag(root);
            }
            if (Starts("<!--") || Starts("<?")) {
                if (!SkipMarkup()) return false;
                continue;
            }
            const size_t start = m_at++;
            // The reference stays valid through this round, since the vector grows only here. A
            // half-filled element left by a failure goes away with the list in Read.
            ConfigElement& element = elements.emplace_back();
            bool empty = false;
            if (!StartTag(element.name, &element, empty)) return false;
            // For an element a that holds just x, counted from its '<', content is 3 and m_at ends
            // at 8. The search back finds the end tag at 4, which leaves one byte of content,
            // while markup takes all eight.
            const size_t content = m_at;
            if (!empty) {
                if (!Content(element.name)) return false;
                // the end tag's "<" is the last before its ">", where the root's end tag may follow at once
                element.content = m_text.substr(content, m_text.rfind("</", m_at - 1) - content);
            }
            element.markup = m_text.substr(start, m_at - start);
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
};

}  // namespace

std::optional<std::string_view> ConfigElement::Attribute(std::string_view attribute) const {
    // StartTag lets no name occur twice, so the first match is the only one. An attribute that is
    // present but empty gives an empty view, not nullopt.
    for (const auto& [name, value] : attributes) {
        if (name == attribute) return value;
    }
    return std::nullopt;
}

std::optional<std::vector<ConfigElement>> ReadConfigElements(std::string_view text) {
    // The checks below go by bytes; XML is read as characters.
    if (!IsUtf8(text)) return std::nullopt;
    // In valid UTF-8 an ASCII byte is never part of a longer character, so the scanner can search
    // for '<' or a quote byte by byte.
    return Scanner(text).Read();
}

}  // namespace fonts
