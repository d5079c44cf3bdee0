/*
 * Turns JSON text into a JsonNode tree in one forward pass, or gives no result, which leaves the
 * text to the general parser. The methods of QuickParser share one cursor that only moves ahead;
 * ReadValue picks a reader by the first character, and ReadContainer calls back into it for nested
 * values. The first step to return false ends the parse, so nothing rewinds the cursor or undoes
 * half-filled nodes.
 */
#include "model/runtime/JsonQuickParser.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "com/Limits.h"

namespace model {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

uint8_t Byte(char c) {
    return static_cast<uint8_t>(c);
}

// Each step returns false where the general parser is to take over.
class QuickParser {
public:
    explicit QuickParser(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    std::optional<JsonNode> Run() {
        JsonNode root;
        SkipSpace();
        if (!ReadValue(root)) return std::nullopt;
        SkipSpace();
        // Anything but space after the root value refuses the whole text.
        if (m_at != m_end) return std::nullopt;
        return root;
    }

private:
    void SkipSpace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t')) ++m_at;
    }

    bool Take(char wanted) {
        if (m_at == m_end || *m_at != wanted) return false;
        ++m_at;
        return true;
    }

    bool TakeWord(std::string_view word) {
        // The length goes first, as memcmp would otherwise read past the end of the text.
        if (static_cast<size_t>(m_end - m_at) < word.size() ||
            std::memcmp(m_at, word.data(), word.size()) != 0)
            return false;
        m_at += word.size();
        return true;
    }

    bool ReadValue(JsonNode& node) {
        if (m_at == m_end) return false;
        switch (*m_at) {
            case '{':
                return ReadContainer(node, JsonNode::Type::Object, '}');
            case '[':
                return ReadContainer(node, JsonNode::Type::Array, ']');
            case '"':
                node.type = JsonNode::Type::Text;
                return ReadText(node.text);
            case 't':
                Fill(node, JsonNode::Type::Bool, 1, 0);
                return TakeWord("true");
            case 'f':
                Fill(node, JsonNode::Type::Bool, 0, 0);
                return TakeWord("false");
            case 'n':
                // The node keeps the type it was constructed with, so callers pass a fresh one.
                return TakeWord("null");
            default:
                // A character that starts no value, such as the ']' after the comma in [1,], is
                // refused by ReadNumber.
                return ReadNumber(node);
        }
    }

    bool ReadContainer(JsonNode& node, JsonNode::Type type, char closer) {
        // Bounds the recursion through ReadValue. Early returns leave the count raised, which does
        // not matter as a failure ends the parse.
        if (++m_depth > limits::kJsonDepth) return false;
        ++m_at;
        node.type = type;
        SkipSpace();
        if (!Take(closer)) {
            // The items wait on a stack that every level shares, and move into a vector of their own number
            // at the end: grown a step at a time, the vectors of a document held a fifth more nodes than it has.
            const size_t first = m_waiting.size();
            do {
                SkipSpace();
                JsonNode item;
                if (type == JsonNode::Type::Object) {
                    // Repeated keys are not looked for: each member becomes an item of its own, in
                    // the order of the text.
                    if (!ReadText(item.key)) return false;
                    SkipSpace();
                    if (!Take(':')) return false;
                    SkipSpace();
                }
                if (!ReadValue(item)) return false;
                m_waiting.push_back(std::move(item));
                SkipSpace();
            } while (Take(','));
            if (!Take(closer)) return false;
            // In [1,[2,3],4] the inner array starts at index 1, takes 2 and 3 off the stack and
            // leaves the 1 for the outer array, then is pushed as an item itself. The start is
            // kept as an index because push_back may move the storage.
            const auto items = m_waiting.begin() + static_cast<std::ptrdiff_t>(first);
            node.items.assign(std::make_move_iterator(items), std::make_move_iterator(m_waiting.end()));
            m_waiting.erase(items, m_waiting.end());
        }
        --m_depth;
        return true;
    }

    // The JSON grammar of numbers, converted as the general parser does: a whole number that fits stays one,
    // a larger positive one becomes a double, and anything beyond is left to the general parser.
    bool ReadNumber(JsonNode& node) {
        const char* const start = m_at;
        Take('-');
        // No digits are taken after a leading 0: of 01 the 1 stays behind, where the caller wants
        // a comma, a closer or the end.
        if (Take('0')) {
        } else if (m_at != m_end && IsDigit(*m_at)) {
            SkipDigits();
        } else {
            return false;
        }
        // Tells how the number is written, not its value: 1.0 and 1e2 both become Real.
        bool whole = true;
        if (Take('.')) {
            whole = false;
            if (!SkipDigits()) return false;
        }
        if (Take('e') || Take('E')) {
            whole = false;
            if (!Take('+')) Take('-');
            if (!SkipDigits()) return false;
        }
        // Read unsigned to reach past INT64_MAX: 9223372036854775808 becomes a Real, while
        // 18446744073709551616 overflows uint64_t and is refused.
        if (whole && *start != '-') {
            uint64_t value = 0;
            if (std::from_chars(start, m_at, value).ec != std::errc()) return false;
            if (value > INT64_MAX) {
                Fill(node, JsonNode::Type::Real, 0, static_cast<double>(value));
            } else {
                Fill(node, JsonNode::Type::Integer, static_cast<int64_t>(value), static_cast<double>(value));
            }
            return true;
        }
        // Here -9223372036854775808 still fits and one less is refused; -0 becomes the integer 0.
        if (whole) {
            int64_t value = 0;
            if (std::from_chars(start, m_at, value).ec != std::errc()) return false;
            Fill(node, JsonNode::Type::Integer, value, static_cast<double>(value));
            return true;
        }
        double value = 0;
        if (std::from_chars(start, m_at, value).ec != std::errc() || !std::isfinite(value)) return false;
        Fill(node, JsonNode::Type::Real, 0, value);
        return true;
    }

    // Leaves the key of a member as it was read.
    static void Fill(JsonNode& node, JsonNode::Type type, int64_t integer, double real) {
        node.type = type;
        node.integer = integer;
        node.real = real;
    }

    // False when there is no digit at all, which is how "1." and "1e" are refused.
    bool SkipDigits() {
        const char* const start = m_at;
        while (m_at != m_end && IsDigit(*m_at)) ++m_at;
        return m_at != start;
    }

    // Appends to what the string holds, so callers pass an empty one. Runs of plain ASCII are
    // copied in one piece between escapes and longer UTF-8 sequences.
    bool ReadText(std::string& text) {
        if (!Take('"')) return false;
        for (;;) {
            const char* const plain = m_at;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\' && Byte(*m_at) >= 0x20 &&
                   Byte(*m_at) < 0x80)
                ++m_at;
            text.append(plain, m_at);
            // The end is tested first, as the steps below read *m_at. A raw control character,
            // such as a line break inside the quotes, is refused.
            if (m_at == m_end || Byte(*m_at) < 0x20) return false;
            if (Take('"')) return true;
            if (Byte(*m_at) >= 0x80) {
                if (!TakeUtf8(text)) return false;
            } else if (!TakeEscape(text)) {
                return false;
            }
        }
    }

    // A sequence that Unicode counts as well-formed: no overlong form, no surrogate, nothing beyond U+10FFFF.
    bool TakeUtf8(std::string& text) {
        const uint8_t lead = Byte(*m_at);
        int length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        // C0 and C1 are left out because they could lead only overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            // ED A0 80 would be the surrogate U+D800; its A0 is above this 9F, so the loop below
            // refuses it.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Checked before the loop so that m_at[i] stays inside the text.
        if (m_end - m_at < length) return false;
        for (int i = 1; i < length; ++i) {
            const uint8_t next = Byte(m_at[i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
        }
        text.append(m_at, length);
        m_at += length;
        return true;
    }

    bool TakeEscape(std::string& text) {
        ++m_at;
        if (m_at == m_end) return false;
        const char escaped = *m_at++;
        const char* const plain = std::strchr("\"\\/bfnrt", escaped);
        // strchr also finds the terminating zero, so a zero byte after the backslash has to be
        // ruled out separately.
        if (escaped != '\0' && plain) {
            text += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
            return true;
        }
        if (escaped != 'u') return false;
        uint32_t code = 0;
        if (!TakeHex(code)) return false;
        // A low surrogate may come only second, in the pair read below.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t second = 0;
            if (!TakeWord("\\u") || !TakeHex(second) || second < 0xDC00 || second > 0xDFFF) return false;
            // In hex, D83D and DE00 give 10000 + F400 + 200 = 1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        AppendUtf8(text, code);
        return true;
    }

    bool TakeHex(uint32_t& code) {
        if (m_end - m_at < 4) return false;
        // from_chars stops at the first character that is no hex digit, so 12G4 gives no error;
        // comparing the end is what demands all four digits.
        const auto [end, error] = std::from_chars(m_at, m_at + 4, code, 16);
        if (error != std::errc() || end != m_at + 4) return false;
        m_at = end;
        return true;
    }

    // Expects no surrogate and nothing above 10FFFF, which TakeEscape ensures. 20AC takes three
    // bytes: its bit groups 2, 2 and 2C join E0, 80 and 80 to give E2 82 AC.
    static void AppendUtf8(std::string& text, uint32_t code) {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | code >> 18);
            text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    const char* m_at;
    const char* const m_end;
    int m_depth = 0;
    std::vector<JsonNode> m_waiting;  // the items read so far of the containers that are open
};

}  // namespace

// No result does not prove the text malformed: valid JSON nested past kJsonDepth is left to the
// general parser too. The tree holds its own copies of the strings, so it does not depend on the
// text afterwards.
std::optional<JsonNode> ParsePlainJson(std::string_view text) {
    return QuickParser(text).Run();
}

}  // namespace model
