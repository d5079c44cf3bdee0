#include "model/runtime/JsonSink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

#include "com/Format.h"

namespace model {
namespace {

bool NeedsEscape(char c) {
    return c == '"' || c == '\\' || static_cast<uint8_t>(c) < 0x20;
}

std::string Escape(char c) {
    const size_t known = std::string_view("\"\\\n\r\t").find(c);
    if (known == std::string_view::npos) return ToUtf8(Format(u"\\u%04x", c));
    return {'\\', "\"\\nrt"[known]};
}

}  // namespace

void JsonSink::Tree(const JsonNode& node) {
    using enum JsonNode::Type;
    switch (node.type) {
        case Null:
            return this->Null();
        case Bool:
            return this->Bool(node.integer);
        case Integer:
            return this->Integer(node.integer);
        case Real:
            return this->Real(node.real);
        case Text:
            return this->Text(node.text);
        case Array:
            OpenArray();
            break;
        case Object:
            OpenObject();
            break;
    }
    for (const JsonNode& item : node.items) {
        if (node.type == Object) Key(item.key);
        Tree(item);
    }
    Close();
}

void JsonTreeBuilder::Add(JsonNode node) {
    node.key = std::exchange(m_key, {});
    m_open.back().items.push_back(std::move(node));
}

void JsonTreeBuilder::Open(JsonNode node) {
    node.key = std::exchange(m_key, {});
    m_open.push_back(std::move(node));
}

void JsonTreeBuilder::Close() {
    m_open[m_open.size() - 2].items.push_back(std::move(m_open.back()));
    m_open.pop_back();
}

std::string JsonPrinter::TakeText() {
    if (m_indented) m_out += '\n';
    return std::move(m_out);
}

void JsonPrinter::Null() {
    StartItem();
    m_out += "null";
}

void JsonPrinter::Bool(bool value) {
    StartItem();
    m_out += value ? "true" : "false";
}

void JsonPrinter::Integer(int64_t value) {
    StartItem(true);
    char digits[24];
    m_out.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

void JsonPrinter::Real(double value) {
    StartItem(true);
    const size_t start = m_out.size();
    if (!std::isfinite(value)) {
        m_out += "null";
        return;
    }
    AppendNumber(m_out, value);
    if (std::none_of(m_out.begin() + start, m_out.end(), [](char c) { return c == '.' || c == 'e'; }))
        m_out += ".0";
}

void JsonPrinter::AppendEscaped(std::string_view value) {
    m_out += '"';
    for (auto plain = value.begin();; ++plain) {
        const auto special = std::find_if(plain, value.end(), [](char c) { return NeedsEscape(c); });
        m_out.append(plain, special);
        if (special == value.end()) break;
        m_out += Escape(*special);
        plain = special;
    }
    m_out += '"';
}

void JsonPrinter::Text(std::string_view value) {
    StartItem();
    AppendEscaped(value);
}

void JsonPrinter::Text16(TextView value) {
    if (!std::ranges::all_of(value, [](char16_t c) { return c < 0x80; })) return Text(ToUtf8(value));
    StartItem();
    m_out += '"';
    for (const char16_t c : value) {
        if (NeedsEscape(static_cast<char>(c))) {
            m_out += Escape(static_cast<char>(c));
        } else {
            m_out += static_cast<char>(c);
        }
    }
    m_out += '"';
}

std::string JsonPrinter::Quoted(std::string_view name) {
    JsonPrinter printer(JsonLayout::Compact);
    printer.AppendEscaped(name);
    return printer.TakeText() + ": ";
}

void JsonPrinter::Key(std::string_view name) {
    StartItem();
    AppendEscaped(name);
    EndKey();
}

void JsonPrinter::QuotedKey(std::string_view, std::string_view quoted) {
    StartItem();
    // The quoted name ends in the colon and space of the indented layout.
    m_out.append(quoted.data(), quoted.size() - (m_indented ? 0 : 1));
    m_afterKey = true;
}

void JsonPrinter::EndKey() {
    m_out += ':';
    if (m_indented) m_out += ' ';
    m_afterKey = true;
}

void JsonPrinter::Open(char opener, char closer) {
    StartItem();
    m_out += opener;
    m_open.push_back({closer});
}

void JsonPrinter::Close() {
    const Container container = m_open.back();
    m_open.pop_back();
    if (container.lines) StartLine();
    m_out += container.closer;
}

void JsonPrinter::StartItem(bool number) {
    if (m_out.size() >= m_flushAt) [[unlikely]] {
        *m_stream << m_out;
        m_out.clear();
    }
    if (std::exchange(m_afterKey, false) || m_open.empty()) return;
    Container& container = m_open.back();
    if (std::exchange(container.empty, false)) {
        container.lines = m_indented && !number;
    } else {
        m_out += ',';
        if (m_indented && !container.lines) m_out += ' ';
    }
    if (container.lines) StartLine();
}

void JsonPrinter::StartLine() {
    // A line break and the indentation of most depths, to be appended in one piece.
    static const std::string kBreak = '\n' + std::string(2 * 64, ' ');
    const size_t indentation = 2 * m_open.size();
    if (indentation < kBreak.size()) return void(m_out.append(kBreak, 0, 1 + indentation));
    m_out += '\n';
    m_out.append(indentation, ' ');
}

}  // namespace model
