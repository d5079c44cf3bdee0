/*
 * Defines the GUID value and its parser, which MakeGuid runs at compile time and which other code
 * can call at run time, where malformed text gives an empty optional.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    bool operator==(const GUID&) const = default;
};
using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

// Reads "{8-4-4-4-12}" in hexadecimal of either case; the braces are optional.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;

    uint64_t halves[2] = {};
    int digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        // Setting bit 0x20 folds A-F onto a-f: 'A', 0x41, becomes 'a', 0x61.
        const int lower = text[i] | 0x20;
        const bool decimal = text[i] >= '0' && text[i] <= '9';
        if (!decimal && (lower < 'a' || lower > 'f')) return std::nullopt;
        uint64_t& half = halves[digits++ / 16];
        half = half << 4 | (decimal ? text[i] - '0' : lower - 'a' + 10);
    }

    // Sixteen digits fill each half, so a first half of 0x0011223344556677 splits into 0x00112233,
    // 0x4455 and 0x6677.
    GUID guid{uint32_t(halves[0] >> 32), uint16_t(halves[0] >> 16), uint16_t(halves[0]), {}};
    for (int i = 0; i < 8; ++i) guid.Data4[i] = uint8_t(halves[1] >> (56 - 8 * i));
    return guid;
}

// Malformed text makes value() throw, which a constant expression cannot do, so a bad literal
// fails to compile.
consteval GUID MakeGuid(std::string_view text) {
    return ParseGuid(text).value();
}

// Upper-case hexadecimal in braces.
std::u16string GuidText(const GUID& guid);

// A random (version 4) GUID.
GUID NewGuid();

struct GuidHash {
    size_t operator()(const GUID& guid) const;
};
