#pragma once

#include <initializer_list>
#include <span>
#include <type_traits>

#include "com/Text.h"

// A value for Format. It knows its own type, so a pattern can never misread it.
struct FormatArgument {
    enum class Kind { Integer, Real, Text };

    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T> FormatArgument(T value)
        : kind(Kind::Integer), integer(static_cast<int64_t>(value)), wide(sizeof(T) > 4) {}
    FormatArgument(double value) : kind(Kind::Real), real(value) {}
    template <class T>
    requires std::is_convertible_v<const T&, TextView> FormatArgument(const T& value)
        : kind(Kind::Text), text(value) {}

    Kind kind;
    int64_t integer = 0;
    bool wide = false;
    double real = 0;
    TextView text;
};

String FormatList(TextView pattern, std::initializer_list<FormatArgument> arguments);
String FormatList(TextView pattern, std::span<const FormatArgument> arguments);

// printf's patterns (d i u x X c s f e g, with flags, width, precision and *) without the process locale.
// Length prefixes are skipped, and a conversion without an argument writes nothing.
template <class... Arguments>
String Format(TextView pattern, const Arguments&... arguments) {
    return FormatList(pattern, {FormatArgument(arguments)...});
}

// The shortest text that reads back as the same number.
String NumberText(double value);
void AppendNumber(std::string& text, double value);

// The same into `first`, which has room for kNumberRoom characters; returns the end of what it wrote.
inline constexpr size_t kNumberRoom = 40;
char* WriteNumber(char* first, double value);
