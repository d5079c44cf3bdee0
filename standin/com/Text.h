#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/Result.h"

// Text is UTF-16 throughout. UTF-8 appears only at the edges: files, outside libraries and the terminal.
using String = std::u16string;

// A text argument. Unlike the standard view it accepts a null pointer, which reads as the empty text.
class TextView : public std::u16string_view {
public:
    constexpr TextView() = default;
    constexpr TextView(const char16_t* text)
        : basic_string_view(text ? basic_string_view(text) : TextView()) {}
    constexpr TextView(const char16_t* text, size_t length) : basic_string_view(text, length) {}
    constexpr TextView(std::u16string_view text) : basic_string_view(text) {}
    TextView(const String& text) : basic_string_view(text) {}

    constexpr bool IsNull() const { return data() == nullptr; }
};

// A counted, zero-terminated text that a callee allocates and its caller frees. Null is the empty text.
using BSTR = char16_t*;

BSTR SysAllocString(TextView text);
void SysFreeString(BSTR text);
uint32_t SysStringLen(BSTR text);

// Owns a BSTR that came out of an interface operation.
class BString {
public:
    BString() = default;
    BString(const BString&) = delete;
    BString& operator=(const BString&) = delete;
    ~BString() { SysFreeString(m_text); }

    BSTR* Put();
    TextView View() const { return {m_text, SysStringLen(m_text)}; }
    operator TextView() const { return View(); }
    String Copy() const { return String(View()); }

private:
    BSTR m_text = nullptr;
};

// The empty text goes out as a null BSTR.
HRESULT HandOut(TextView text, BSTR* out);

// What cannot be decoded becomes U+FFFD.
String FromUtf8(std::string_view text);
std::string ToUtf8(TextView text);

// Case is mapped character by character, whatever the process locale.
String ToLower(TextView text);
String ToUpper(TextView text);
int CompareNoCase(TextView a, TextView b);
bool EqualsNoCase(TextView a, TextView b);
bool StartsWithNoCase(TextView text, TextView prefix);
bool EndsWithNoCase(TextView text, TextView suffix);
size_t FindNoCase(TextView text, TextView wanted, size_t from = 0);

struct LessNoCase {
    using is_transparent = void;
    bool operator()(TextView a, TextView b) const { return CompareNoCase(a, b) < 0; }
};

bool Contains(TextView text, TextView wanted);
TextView Trim(TextView text, TextView characters = u" \t\r\n");
String ReplaceAll(TextView text, TextView from, TextView to);

// Keeps empty fields, so there is always one field more than there are separators.
std::vector<String> Split(TextView text, TextView separator);
String Join(const std::vector<String>& fields, TextView separator);

// The whole text, white space around it aside, must be the number.
std::optional<double> ParseDouble(TextView text);
std::optional<int64_t> ParseInteger(TextView text);
