#include "com/Text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kLengthUnits = sizeof(uint32_t) / sizeof(char16_t);

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

char32_t TakeUtf8(std::string_view& text) {
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    if (lead < 0xC2 || lead > 0xF4) return kReplacement;

    const int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = lead & (0x3F >> trailing);
    for (int i = 0; i < trailing; ++i) {
        if (text.empty() || (text.front() & 0xC0) != 0x80) return kReplacement;
        c = c << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    return c < kSmallest[trailing] || c > 0x10FFFF || IsSurrogate(c) ? kReplacement : c;
}

char32_t TakeUtf16(TextView& text) {
    const char32_t first = text.front();
    text.remove_prefix(1);
    if (!IsSurrogate(first)) return first;
    if (first >= 0xDC00 || text.empty() || (text.front() & 0xFC00) != 0xDC00) return kReplacement;

    const char32_t second = text.front();
    text.remove_prefix(1);
    return 0x10000 + ((first & 0x3FF) << 10 | (second & 0x3FF));
}

locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

char16_t Lower(char16_t c) {
    if (c < 0x80 || !UnicodeLocale()) return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    return static_cast<char16_t>(towlower_l(c, UnicodeLocale()));
}

char16_t Upper(char16_t c) {
    if (c < 0x80 || !UnicodeLocale()) return c >= u'a' && c <= u'z' ? c - 0x20 : c;
    return static_cast<char16_t>(towupper_l(c, UnicodeLocale()));
}

template <class Number>
std::optional<Number> Parse(TextView text) {
    const std::string digits = ToUtf8(Trim(text));
    const char* end = digits.data() + digits.size();
    const bool plus = digits.starts_with('+') && !digits.starts_with("+-");
    Number value{};
    const auto [stop, error] = std::from_chars(digits.data() + plus, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

BSTR SysAllocString(TextView text) {
    const auto length = static_cast<uint32_t>(text.size());
    auto* block = new char16_t[kLengthUnits + length + 1];
    std::memcpy(block, &length, sizeof length);
    *std::copy_n(text.begin(), length, block + kLengthUnits) = 0;
    return block + kLengthUnits;
}

void SysFreeString(BSTR text) {
    if (text) delete[](text - kLengthUnits);
}

uint32_t SysStringLen(BSTR text) {
    uint32_t length = 0;
    if (text) std::memcpy(&length, text - kLengthUnits, sizeof length);
    return length;
}

BSTR* BString::Put() {
    SysFreeString(std::exchange(m_text, nullptr));
    return &m_text;
}

HRESULT HandOut(TextView text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guarded([&] {
        if (!text.empty()) *out = SysAllocString(text);
        return S_OK;
    });
}

String FromUtf8(std::string_view text) {
    String result;
    result.reserve(text.size());
    while (!text.empty()) {
        // A run of ASCII, which most texts are nearly all of, is copied as it stands.
        const size_t ascii = std::ranges::find_if(text, [](char c) { return c & 0x80; }) - text.begin();
        const size_t end = result.size();
        result.resize(end + ascii);
        std::copy_n(text.begin(), ascii, result.begin() + end);
        text.remove_prefix(ascii);
        if (text.empty()) break;
        const char32_t c = TakeUtf8(text);
        if (c < 0x10000) {
            result += static_cast<char16_t>(c);
        } else {
            result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return result;
}

std::string ToUtf8(TextView text) {
    constexpr uint8_t kLeads[] = {0, 0xC0, 0xE0, 0xF0};
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        // A run of ASCII is copied as it stands, as FromUtf8 copies one.
        const size_t ascii = std::ranges::find_if(text, [](char16_t c) { return c >= 0x80; }) - text.begin();
        const size_t end = result.size();
        result.resize(end + ascii);
        std::copy_n(text.begin(), ascii, result.begin() + end);
        text.remove_prefix(ascii);
        if (text.empty()) break;
        const char32_t c = TakeUtf16(text);
        int trailing = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        result += static_cast<char>(kLeads[trailing] | c >> (6 * trailing));
        while (trailing-- > 0) result += static_cast<char>(0x80 | (c >> (6 * trailing) & 0x3F));
    }
    return result;
}

String ToLower(TextView text) {
    String result(text);
    for (char16_t& c : result) c = Lower(c);
    return result;
}

String ToUpper(TextView text) {
    String result(text);
    for (char16_t& c : result) c = Upper(c);
    return result;
}

int CompareNoCase(TextView a, TextView b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (const int difference = Lower(a[i]) - Lower(b[i])) return difference;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

bool EqualsNoCase(TextView a, TextView b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(TextView text, TextView prefix) {
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(TextView text, TextView suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(TextView text, TextView wanted, size_t from) {
    return ToLower(text).find(ToLower(wanted), from);
}

bool Contains(TextView text, TextView wanted) {
    return text.find(wanted) != TextView::npos;
}

TextView Trim(TextView text, TextView characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == TextView::npos) return u"";
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

String ReplaceAll(TextView text, TextView from, TextView to) {
    return Join(Split(text, from), to);
}

std::vector<String> Split(TextView text, TextView separator) {
    std::vector<String> fields;
    for (size_t end; !separator.empty() && (end = text.find(separator)) != TextView::npos;) {
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    fields.emplace_back(text);
    return fields;
}

String Join(const std::vector<String>& fields, TextView separator) {
    String result;
    for (const String& field : fields) {
        if (&field != &fields.front()) result += separator;
        result += field;
    }
    return result;
}

std::optional<double> ParseDouble(TextView text) {
    return Parse<double>(text);
}

std::optional<int64_t> ParseInteger(TextView text) {
    return Parse<int64_t>(text);
}
