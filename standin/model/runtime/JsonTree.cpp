#include "model/runtime/JsonTree.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "com/Format.h"
#include "com/Limits.h"

namespace model {
namespace {

using Type = JsonNode::Type;

class TreeBuilder final : public nlohmann::json::json_sax_t {
public:
    JsonNode TakeRoot() { return std::move(m_open.front().items.front()); }

    bool null() override { return Add({}); }
    bool boolean(bool value) override { return Add(JsonNode::Bool(value)); }
    bool number_integer(int64_t value) override { return Add(JsonNode::Integer(value)); }
    bool number_unsigned(uint64_t value) override {
        return Add(value <= INT64_MAX ? JsonNode::Integer(int64_t(value)) : JsonNode::Real(double(value)));
    }
    bool number_float(double value, const std::string&) override { return Add(JsonNode::Real(value)); }
    bool string(std::string& value) override { return Add(JsonNode::Text(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(size_t) override { return Open(JsonNode::Object()); }
    bool start_array(size_t) override { return Open(JsonNode::Array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(std::string& name) override {
        m_key = std::move(name);
        return true;
    }

    bool parse_error(size_t, const std::string&, const nlohmann::json::exception& error) override {
        // The library's own words follow its bracketed error number, and end by quoting any amount of input.
        std::string_view reason = error.what();
        reason.remove_prefix(reason.find("] ") + 2);
        throw JsonError("not JSON: " + std::string(reason.substr(0, reason.find("; last read"))));
    }

private:
    bool Add(JsonNode node) {
        node.key = std::exchange(m_key, {});
        m_open.back().items.push_back(std::move(node));
        return true;
    }

    bool Open(JsonNode node) {
        if (m_open.size() > limits::kJsonDepth) throw JsonError("the JSON is nested too deeply");
        node.key = std::exchange(m_key, {});
        m_open.push_back(std::move(node));
        return true;
    }

    bool Close() {
        m_open[m_open.size() - 2].items.push_back(std::move(m_open.back()));
        m_open.pop_back();
        return true;
    }

    std::vector<JsonNode> m_open{JsonNode::Array()};
    std::string m_key;
};

class Printer {
public:
    explicit Printer(JsonLayout layout) : m_indented(layout == JsonLayout::Indented) {}

    std::string Run(const JsonNode& root) {
        Print(root, 0);
        if (m_indented) m_out += '\n';
        return std::move(m_out);
    }

private:
    void Print(const JsonNode& node, int depth) {
        switch (node.type) {
            case Type::Null:
                m_out += "null";
                return;
            case Type::Bool:
                m_out += node.integer ? "true" : "false";
                return;
            case Type::Integer:
                m_out += std::to_string(node.integer);
                return;
            case Type::Real:
                return PrintReal(node.real);
            case Type::Text:
                return PrintText(node.text);
            case Type::Array:
            case Type::Object:
                return PrintItems(node, depth);
        }
    }

    void PrintReal(double value) {
        const std::string digits = std::isfinite(value) ? ToUtf8(NumberText(value)) : "null";
        m_out += digits;
        if (digits.find_first_of(".en") == std::string::npos) m_out += ".0";
    }

    void PrintText(std::string_view text) {
        constexpr std::string_view kEscaped = "\"\\\n\r\t";
        m_out += '"';
        for (const char c : text) {
            if (c != '"' && c != '\\' && static_cast<uint8_t>(c) >= 0x20) {
                m_out += c;
            } else if (const size_t escape = kEscaped.find(c); escape != kEscaped.npos) {
                m_out += {'\\', "\"\\nrt"[escape]};
            } else {
                m_out += ToUtf8(Format(u"\\u%04x", c));
            }
        }
        m_out += '"';
    }

    // An array of numbers stays on one line, or coordinates would fill pages.
    void PrintItems(const JsonNode& node, int depth) {
        const bool object = node.type == Type::Object;
        const bool lines = m_indented && !node.items.empty() &&
                           (object || !std::ranges::all_of(node.items, &JsonNode::IsNumber));
        m_out += object ? '{' : '[';
        for (const JsonNode& item : node.items) {
            if (&item != &node.items.front()) m_out += m_indented && !lines ? ", " : ",";
            if (lines) StartLine(depth + 1);
            if (object) {
                PrintText(item.key);
                m_out += m_indented ? ": " : ":";
            }
            Print(item, depth + 1);
        }
        if (lines) StartLine(depth);
        m_out += object ? '}' : ']';
    }

    void StartLine(int depth) {
        m_out += '\n';
        m_out.append(2 * depth, ' ');
    }

    const bool m_indented;
    std::string m_out;
};

}  // namespace

const JsonNode* JsonNode::Find(std::string_view name) const {
    if (type != Type::Object) return nullptr;
    const auto found = std::ranges::find(items, name, &JsonNode::key);
    return found == items.end() ? nullptr : &*found;
}

void JsonNode::Add(std::string_view name, JsonNode value) {
    items.emplace_back(std::move(value)).key = name;
}

JsonNode ParseJson(std::string_view text) {
    TreeBuilder builder;
    nlohmann::json::sax_parse(text, &builder);
    return builder.TakeRoot();
}

std::string PrintJson(const JsonNode& node, JsonLayout layout) {
    return Printer(layout).Run(node);
}

}  // namespace model
