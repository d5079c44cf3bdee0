#include "com/Format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "com/Numbers.h"
#include "com/ShortestDigits.h"

namespace {

using Kind = FormatArgument::Kind;

// Patterns may come from a localized string table, so they cannot ask for any width they like.
constexpr int kLargestField = 512;

struct Conversion {
    bool leftAligned = false;
    bool zeroPadded = false;
    char16_t positiveSign = 0;
    int width = 0;
    int precision = -1;
    char16_t letter = 0;
};

class Formatter {
public:
    Formatter(TextView pattern, std::span<const FormatArgument> arguments)
        : m_pattern(pattern), m_next(arguments.data()), m_end(arguments.data() + arguments.size()) {}

    String Run() {
        String result;
        while (!m_pattern.empty()) {
            const char16_t c = Take();
            if (c != u'%' || Skip(u'%')) {
                result += c;
                continue;
            }
            const Conversion conversion = ReadConversion();
            if (m_next != m_end) result += Pad(Convert(*m_next++, conversion), conversion);
        }
        return result;
    }

private:
    char16_t Take() {
        if (m_pattern.empty()) return 0;
        const char16_t c = m_pattern.front();
        m_pattern.remove_prefix(1);
        return c;
    }

    bool NextIsOneOf(TextView characters) const {
        return !m_pattern.empty() && characters.find(m_pattern.front()) != TextView::npos;
    }

    bool Skip(char16_t c) { return m_pattern.starts_with(c) && Take(); }

    int ReadCount() {
        if (Skip(u'*'))
            return m_next == m_end ? 0 : int(std::clamp<int64_t>(m_next++->integer, 0, kLargestField));
        int count = 0;
        while (NextIsOneOf(u"0123456789")) count = std::min(count * 10 + (Take() - u'0'), kLargestField);
        return count;
    }

    Conversion ReadConversion() {
        Conversion conversion;
        while (NextIsOneOf(u"-+ 0")) {
            const char16_t flag = Take();
            conversion.leftAligned |= flag == u'-';
            conversion.zeroPadded |= flag == u'0';
            if (flag == u'+' || flag == u' ') conversion.positiveSign = flag;
        }
        conversion.width = ReadCount();
        if (Skip(u'.')) conversion.precision = ReadCount();
        while (NextIsOneOf(u"hlLz")) Take();
        conversion.letter = Take();
        return conversion;
    }

    static String ConvertReal(double value, const Conversion& conversion) {
        auto style = std::chars_format::general;
        if (conversion.letter == u'f') style = std::chars_format::fixed;
        if (conversion.letter == u'e' || conversion.letter == u'E') style = std::chars_format::scientific;
        char digits[320 + kLargestField];
        const int precision = conversion.precision < 0 ? 6 : conversion.precision;
        return String(digits, std::to_chars(digits, std::end(digits), value, style, precision).ptr);
    }

    static String ConvertInteger(const FormatArgument& argument, const Conversion& conversion) {
        const bool hexadecimal = conversion.letter == u'x' || conversion.letter == u'X';
        const bool negative = argument.integer < 0 && !hexadecimal && conversion.letter != u'u';
        auto magnitude = static_cast<uint64_t>(argument.integer);
        if (negative) magnitude = 0 - magnitude;
        if (!argument.wide) magnitude = static_cast<uint32_t>(magnitude);

        char digits[24];
        String text(digits, std::to_chars(digits, std::end(digits), magnitude, hexadecimal ? 16 : 10).ptr);
        if (std::ssize(text) < conversion.precision) text.insert(0, conversion.precision - text.size(), u'0');
        return negative ? u'-' + text : text;
    }

    static String Convert(const FormatArgument& argument, const Conversion& conversion) {
        if (argument.kind == Kind::Text) return String(argument.text.substr(0, size_t(conversion.precision)));
        if (conversion.letter == u'c') return String(1, static_cast<char16_t>(argument.integer));

        String text;
        if (argument.kind == Kind::Real) {
            text = ConvertReal(argument.real, conversion);
        } else if (Contains(u"feEgG", TextView(&conversion.letter, 1))) {
            text = ConvertReal(static_cast<double>(argument.integer), conversion);
        } else {
            text = ConvertInteger(argument, conversion);
        }
        if (conversion.positiveSign && !text.starts_with(u'-')) text.insert(0, 1, conversion.positiveSign);
        return conversion.letter <= u'Z' ? ToUpper(text) : text;
    }

    static String Pad(String text, const Conversion& conversion) {
        if (std::ssize(text) >= conversion.width) return text;
        const size_t missing = conversion.width - text.size();
        if (conversion.leftAligned) return text.append(missing, u' ');
        if (!conversion.zeroPadded) return text.insert(0, missing, u' ');
        return text.insert(text.find_first_of(u"+- ") == 0 ? 1 : 0, missing, u'0');
    }

    TextView m_pattern;
    const FormatArgument* m_next;
    const FormatArgument* m_end;
};

constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight digits of a number below 10^8, with leading zeros: its millionths in fixed point, 48 bits after
// the point, give the first two, and the fraction times 100 each next two. The rounding up of the factor
// stays below the last digit for every such number.
void WriteEightDigits(char* out, uint32_t value) {
    constexpr uint64_t kFraction = (uint64_t{1} << 48) - 1;
    const uint64_t first = uint64_t{value} * 281'474'977;  // 2^48 / 10^6, rounded up
    const uint64_t second = (first & kFraction) * 100;
    const uint64_t third = (second & kFraction) * 100;
    const uint64_t fourth = (third & kFraction) * 100;
    std::memcpy(out, &kDigitPairs[2 * (first >> 48)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (second >> 48)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (third >> 48)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (fourth >> 48)], 2);
}

int DigitCount(uint64_t value) {
    static constexpr auto kPowersOfTen = [] {
        std::array<uint64_t, 20> powers{};
        for (uint64_t i = 0, power = 1; i < powers.size(); ++i, power *= 10) powers[i] = power;
        return powers;
    }();
    // 1233 / 4096 is just above log10(2); zero has one digit, as one does.
    value |= 1;
    const int guess = std::bit_width(value) * 1233 >> 12;
    return guess + (value >= kPowersOfTen[guess]);
}

// The decimal digits of a number, put in front of `end` eight at a time, the last two, so that up to 24
// characters before it change; returns where they begin.
char* DigitsBefore(char* end, uint64_t value) {
    const int count = DigitCount(value);
    char* at = end;
    for (; value >= 100'000'000; value /= 100'000'000) {
        WriteEightDigits(at -= 8, static_cast<uint32_t>(value % 100'000'000));
    }
    if (value >= 100) {
        WriteEightDigits(at - 8, static_cast<uint32_t>(value));
    } else {
        std::memcpy(at - 2, &kDigitPairs[2 * value], 2);
    }
    return end - count;
}

// What std::to_chars writes in fixed notation for a number of these digits between 1e-5 and 1e16: at most 17
// digits and a point, or four zeros after the point. Digits are copied in pieces of a fixed size, and what a
// piece carries beyond them is overwritten or left in the room that kNumberRoom gives.
char* WriteFixed(char* first, DecimalDigits decimal, bool negative) {
    constexpr int kPiece = 20;
    char buffer[24 + kPiece];
    std::memset(buffer + 24, 0, kPiece);  // what a piece carries after the digits
    const char* const digits = DigitsBefore(buffer + 24, decimal.digits);
    const auto count = static_cast<int>(buffer + 24 - digits);
    const int whole = count + decimal.exponent;  // digits before the point
    if (negative) *first++ = '-';
    if (decimal.exponent >= 0) {
        std::memcpy(first, digits, kPiece);
        std::memset(first + count, '0', 16);
        return first + whole;
    }
    if (whole > 0) {
        std::memcpy(first, digits, kPiece);
        first[whole] = '.';
        std::memcpy(first + whole + 1, digits + whole, kPiece);
        return first + count + 1;
    }
    first = std::copy_n("0.", 2, first);
    if (whole < -8) [[unlikely]] {
        first = std::fill_n(first, -whole, '0');
        return std::copy_n(digits, count, first);
    }
    std::memset(first, '0', 8);
    std::memcpy(first - whole, digits, kPiece);
    return first - whole + count;
}

}  // namespace

String FormatList(TextView pattern, std::initializer_list<FormatArgument> arguments) {
    return Formatter(pattern, {arguments.begin(), arguments.size()}).Run();
}

String FormatList(TextView pattern, std::span<const FormatArgument> arguments) {
    return Formatter(pattern, arguments).Run();
}

char* WriteNumber(char* first, double value) {
    const bool plain = value == 0 || (std::abs(value) >= 1e-5 && std::abs(value) < 1e16);
    const auto style = plain ? std::chars_format::fixed : std::chars_format::scientific;
    char* const last = first + kNumberRoom;
    // Whole numbers are common, and much quicker to write as integers.
    const auto whole = Truncate(value);
    if (whole == value && !std::signbit(value)) return std::to_chars(first, last, whole).ptr;
    if (const auto decimal = plain ? ShortestDigits(value) : std::nullopt) {
        return WriteFixed(first, *decimal, std::signbit(value));
    }
    return std::to_chars(first, last, value, style).ptr;
}

void AppendNumber(std::string& text, double value) {
    char digits[kNumberRoom];
    text.append(digits, WriteNumber(digits, value));
}

String NumberText(double value) {
    std::string text;
    AppendNumber(text, value);
    return String(text.begin(), text.end());
}
