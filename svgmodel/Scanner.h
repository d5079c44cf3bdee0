#pragma once

#include <cstdint>
#include <span>

#include "com/Text.h"

namespace svgmodel {

// A position in an attribute's text. Like a standard stream, once it has failed it reads nothing until it is
// cleared, so a run of reads needs one test after it.
class Scanner {
public:
    explicit Scanner(TextView text) : m_rest(text) {}

    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }
    void Clear() { m_failed = false; }

    // What is still to be read.
    TextView Rest() const { return m_failed ? TextView() : m_rest; }
    bool AtEnd() const { return Rest().empty(); }

    // Zero at the end.
    char16_t Peek() const { return AtEnd() ? u'\0' : m_rest.front(); }

    // At most `count` characters.
    TextView Take(size_t count);

    // Passes the text if it comes next.
    bool Accept(TextView text);

    // Up to the character, which stays, or to the end.
    TextView TakeUntil(char16_t delimiter) { return Take(Rest().find(delimiter)); }

    void SkipWhitespace();

private:
    TextView m_rest;
    bool m_failed = false;
};

void skipWhitespaceAndComma(Scanner& in);

// Up to white space, the delimiter or the end.
TextView readWord(Scanner& in, char16_t delimiter = u' ');

// The longest run that has the shape of a number; "1-2" and "1.5.3" hold two each.
TextView readNumberToken(Scanner& in);

// A number after white space and one comma. What is no number fails the scanner, but the end reads as 0.
float readNumber(Scanner& in);

// A number after white space only, as far as it converts: "1e" is 1. Anything else fails the scanner.
float readPlainNumber(Scanner& in);

// A whole number after white space; a negative one wraps around.
uint32_t readUnsigned(Scanner& in);

// A text of nothing but white space is returned as it is.
TextView trimTrailingWhitespace(TextView text);

// The position of the word among the keywords, as the enumeration that they name in order.
template <class Enum>
std::optional<Enum> FindKeyword(TextView word, std::span<const TextView> keywords) {
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (keywords[i] == word) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace svgmodel
