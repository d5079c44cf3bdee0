#include "svgmodel/Scanner.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace svgmodel {
namespace {

bool IsWhitespace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsSign(char16_t c) {
    return c == u'+' || c == u'-';
}

size_t SkipDigits(TextView text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

size_t SkipSign(TextView text, size_t at) {
    return at < text.size() && IsSign(text[at]) ? at + 1 : at;
}

// The "e" of the units "em" and "ex" starts no exponent.
bool StartsExponent(TextView text) {
    if (!text.starts_with(u'e') && !text.starts_with(u'E')) return false;
    return text.size() == 1 || (text[1] != u'm' && text[1] != u'M' && text[1] != u'x' && text[1] != u'X');
}

size_t TokenLength(TextView text) {
    size_t end = SkipDigits(text, SkipSign(text, 0));
    if (end < text.size() && text[end] == u'.') end = SkipDigits(text, end + 1);
    if (StartsExponent(text.substr(end))) end = SkipDigits(text, SkipSign(text, end + 1));
    return end;
}

// A plain decimal of at most so many digits is read by one division: both the digits as a whole number and
// the power of ten are exact doubles then, so it rounds as a full conversion does.
constexpr size_t kMostDigits = 15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

struct Conversion {
    float value = 0;
    size_t length = 0;
};

// Of a plain decimal such as "-12.75" with at most kMostDigits digits. Anything else is left to a full
// conversion.
std::optional<double> ConvertPlainDecimal(TextView text) {
    const bool negative = text.starts_with(u'-');
    uint64_t whole = 0;  // wraps around only for more digits than are taken
    size_t digits = 0, fraction = 0;
    bool point = false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (IsDigit(c)) {
            whole = whole * 10 + (c - u'0');
            ++digits;
            fraction += point ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > kMostDigits || (point && fraction == 0)) return std::nullopt;
    const double value = static_cast<double>(whole) / kPowersOfTen[fraction];
    return negative ? -value : value;
}

// Converts as much of a number token as is a number.
Conversion Convert(TextView token) {
    const size_t plus = token.starts_with(u'+') ? 1 : 0;
    token.remove_prefix(plus);
    if (const std::optional<double> plain = ConvertPlainDecimal(token)) {
        return {static_cast<float>(*plain), plus + token.size()};
    }
    const std::string digits(token.begin(), token.end());
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc()) return {};
    return {static_cast<float>(value), plus + static_cast<size_t>(end - digits.data())};
}

// The most common number, a plain decimal that no exponent, unit or second point follows, as the general way
// would read it, but in one pass over its text.
std::optional<float> TakePlainDecimal(Scanner& in) {
    const TextView rest = in.Rest();
    const bool negative = rest.starts_with(u'-');
    size_t end = SkipSign(rest, 0), digits = 0, fraction = 0;
    uint64_t whole = 0;  // wraps around only for more digits than are taken
    const auto takeDigits = [&] {
        for (; end < rest.size() && IsDigit(rest[end]); ++end, ++digits)
            whole = whole * 10 + (rest[end] - u'0');
    };
    takeDigits();
    if (end < rest.size() && rest[end] == u'.') {
        const size_t before = digits;
        ++end;
        takeDigits();
        fraction = digits - before;
        if (fraction == 0) return std::nullopt;
    }
    if (end < rest.size() && (rest[end] == u'.' || rest[end] == u'e' || rest[end] == u'E'))
        return std::nullopt;
    if (digits == 0 || digits > kMostDigits) return std::nullopt;
    const double value = static_cast<double>(whole) / kPowersOfTen[fraction];
    in.Take(end);
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

TextView Scanner::Take(size_t count) {
    const TextView taken = Rest().substr(0, count);
    m_rest.remove_prefix(taken.size());
    return taken;
}

bool Scanner::Accept(TextView text) {
    if (!Rest().starts_with(text)) return false;
    m_rest.remove_prefix(text.size());
    return true;
}

void Scanner::SkipWhitespace() {
    while (IsWhitespace(Peek())) m_rest.remove_prefix(1);
}

void skipWhitespaceAndComma(Scanner& in) {
    in.SkipWhitespace();
    if (in.Peek() != u',') return;
    in.Take(1);
    in.SkipWhitespace();
}

TextView readWord(Scanner& in, char16_t delimiter) {
    const TextView rest = in.Rest();
    const auto end =
        std::ranges::find_if(rest, [=](char16_t c) { return c == delimiter || IsWhitespace(c); });
    return in.Take(end - rest.begin());
}

TextView readNumberToken(Scanner& in) {
    const TextView token = in.Take(TokenLength(in.Rest()));
    if (!in.AtEnd() && std::ranges::none_of(token, IsDigit)) readPlainNumber(in);
    return token;
}

float readNumber(Scanner& in) {
    skipWhitespaceAndComma(in);
    if (const std::optional<float> plain = TakePlainDecimal(in)) return *plain;
    const TextView token = readNumberToken(in);
    const Conversion number = Convert(token);
    return number.length == token.size() ? number.value : 0;
}

float readPlainNumber(Scanner& in) {
    in.SkipWhitespace();
    const Conversion number = Convert(in.Rest().substr(0, TokenLength(in.Rest())));
    if (in.Take(number.length).empty()) in.Fail();
    return number.value;
}

uint32_t readUnsigned(Scanner& in) {
    in.SkipWhitespace();
    const std::optional<int64_t> value = ParseInteger(in.Take(SkipDigits(in.Rest(), SkipSign(in.Rest(), 0))));
    if (!value || *value > UINT32_MAX) in.Fail();
    return static_cast<uint32_t>(value.value_or(0));
}

TextView trimTrailingWhitespace(TextView text) {
    const size_t last = text.find_last_not_of(u" \t\n\r");
    return last == TextView::npos ? text : TextView(text.substr(0, last + 1));
}

}  // namespace svgmodel
