#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Says, in words for the user, what is wrong with a JSON text and where.
struct JsonError : std::runtime_error {
    using runtime_error::runtime_error;
};

// A JSON value, in UTF-8 and with its members in order. It keeps the JSON library out of other sources.
struct JsonNode {
    enum class Type : uint8_t { Null, Bool, Integer, Real, Text, Array, Object };

    Type type = Type::Null;
    int64_t integer = 0;          // also a Bool
    double real = 0;              // also an Integer
    std::string text;             // of a Text
    std::string key;              // of a member of an object
    std::vector<JsonNode> items;  // elements or members

    static JsonNode Bool(bool value) { return {Type::Bool, value}; }
    static JsonNode Integer(int64_t value) { return {Type::Integer, value, static_cast<double>(value)}; }
    static JsonNode Real(double value) { return {Type::Real, 0, value}; }
    static JsonNode Text(std::string value) { return {Type::Text, 0, 0, std::move(value)}; }
    static JsonNode Array() { return {Type::Array}; }
    static JsonNode Object() { return {Type::Object}; }

    bool IsNumber() const { return type == Type::Integer || type == Type::Real; }

    // The first member of that name; null when there is none or this is no object.
    const JsonNode* Find(std::string_view name) const;
    void Add(std::string_view name, JsonNode value);
};

// Throws JsonError for malformed text and for nesting beyond limits::kJsonDepth.
JsonNode ParseJson(std::string_view text);

enum class JsonLayout { Compact, Indented };

// A Real always shows a point or an exponent. JSON has no number for NaN and infinity; they become null.
std::string PrintJson(const JsonNode& node, JsonLayout layout);

}  // namespace model
