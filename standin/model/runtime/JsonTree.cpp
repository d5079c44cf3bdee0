/*
 * Turns JSON text into a tree of JsonNode values and back into text. Parsing tries the quick
 * parser first and falls back to the nlohmann library, whose events go one by one into a
 * JsonTreeBuilder; printing hands the tree to a JsonPrinter. Syntax errors that the library
 * reports, and nesting past the limit, leave as JsonError.
 */
#include "model/runtime/JsonTree.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "com/Limits.h"
#include "model/runtime/JsonQuickParser.h"
#include "model/runtime/JsonSink.h"

namespace model {
namespace {

class Parser final : public nlohmann::json::json_sax_t {
public:
    JsonNode TakeRoot() { return m_tree.TakeRoot(); }

    bool null() override { return Pass(&JsonSink::Null); }
    bool boolean(bool value) override { return Pass(&JsonSink::Bool, value); }
    bool number_integer(int64_t value) override { return Pass(&JsonSink::Integer, value); }
    bool number_unsigned(uint64_t value) override {
        // An integer above INT64_MAX does not fit the node's integer, so it becomes a Real and may
        // lose its last digits: 9223372036854775809 turns into 9223372036854775808.
        return value <= INT64_MAX ? Pass(&JsonSink::Integer, value) : Pass(&JsonSink::Real, double(value));
    }
    bool number_float(double value, const std::string&) override { return Pass(&JsonSink::Real, value); }
    bool string(std::string& value) override { return Pass(&JsonSink::Text, value); }
    bool binary(binary_t&) override { return false; }
    bool start_object(size_t) override { return Pass(&JsonSink::OpenObject); }
    bool start_array(size_t) override { return Pass(&JsonSink::OpenArray); }
    bool end_object() override { return Pass(&JsonSink::Close); }
    bool end_array() override { return Pass(&JsonSink::Close); }
    bool key(std::string& name) override { return Pass(&JsonSink::Key, name); }

    bool parse_error(size_t, const std::string&, const nlohmann::json::exception& error) override {
        // The library's own words follow its bracketed error number, and end by quoting any amount of input.
        std::string_view reason = error.what();
        reason.remove_prefix(reason.find("] ") + 2);
        throw JsonError("not JSON: " + std::string(reason.substr(0, reason.find("; last read"))));
    }

private:
    bool Pass(auto event, const auto&... value) {
        (m_tree.*event)(value...);
        // Checked after the event, when an array or object just opened already counts; the
        // exception ends the library's parse at once.
        if (m_tree.Depth() > limits::kJsonDepth) throw JsonError("the JSON is nested too deeply");
        return true;
    }

    JsonTreeBuilder m_tree;
};

}  // namespace

const JsonNode* JsonNode::Find(std::string_view name) const {
    if (type != Type::Object) return nullptr;
    const auto found = std::ranges::find(items, name, &JsonNode::key);
    return found == items.end() ? nullptr : &*found;
}

void JsonNode::Add(std::string_view name, JsonNode value) {
    // Neither the node's type nor a member of the same name is checked here; with two alike, Find
    // goes on giving the earlier one.
    items.emplace_back(std::move(value)).key = name;
}

JsonNode ParseJson(std::string_view text) {
    // An empty result is no error yet: the library then reads the whole text again from its start
    // and decides.
    if (std::optional<JsonNode> plain = ParsePlainJson(text)) return std::move(*plain);
    return ParseAnyJson(text);
}

JsonNode ParseAnyJson(std::string_view text) {
    Parser parser;
    // The result can go unread, as parse_error throws and the events that a text can cause
    // otherwise return true.
    nlohmann::json::sax_parse(text, &parser);
    return parser.TakeRoot();
}

std::string PrintJson(const JsonNode& node, JsonLayout layout) {
    JsonPrinter printer(layout);
    printer.Tree(node);
    return printer.TakeText();
}

}  // namespace model
