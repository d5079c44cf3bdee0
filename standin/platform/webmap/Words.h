#pragma once

#include <span>

#include "com/Text.h"

// The words by which the JSON forms name the values of an enumeration. They are read without regard to case.
namespace webforms {

template <class Value>
struct Word {
    TextView text;
    Value value;
};

template <class Value, size_t N>
std::optional<Value> FindWord(const Word<Value> (&words)[N], TextView text) {
    for (const auto& word : words) {
        if (EqualsNoCase(word.text, text)) return word.value;
    }
    return std::nullopt;
}

// The first word for a value that has none.
template <class Value, size_t N>
TextView WordFor(const Word<Value> (&words)[N], Value value) {
    for (const auto& word : words) {
        if (word.value == value) return word.text;
    }
    return words[0].text;
}

}  // namespace webforms
