/*
 * Feeds JSON values to a sink and implements two sinks: one builds a tree of nodes, the other
 * prints text. Both follow the same calls, with Key before each member of an object and Close
 * after the last item of a container. The printer writes into a buffer that is larger than its
 * text, with m_used marking the end, and passes the text on in pieces when it has a stream.
 * Numbers go through a small table of recent results to save formatting.
 */
#include "model/runtime/JsonSink.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

#include "com/Format.h"

namespace model {
namespace {

// The cast keeps bytes from 0x80 up, which make up UTF-8 sequences, from being negative and
// passing for control characters.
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

void JsonTreeBuilder::Reals(std::span<const double> values) {
    OpenArray();
    for (const double value : values) Real(value);
    Close();
}

// Taking the key also clears it, so items of an array get an empty one. The root lands in the
// outermost array, from which TakeRoot takes it.
void JsonTreeBuilder::Add(JsonNode node) {
    node.key = std::exchange(m_key, {});
    m_open.back().items.push_back(std::move(node));
}

// The key must be taken now, as the keys of the members inside will overwrite it before Close.
void JsonTreeBuilder::Open(JsonNode node) {
    node.key = std::exchange(m_key, {});
    m_open.push_back(std::move(node));
}

// Moves the finished container into the one around it. The outermost array has none around it, so
// each Close needs its own Open.
void JsonTreeBuilder::Close() {
    m_open[m_open.size() - 2].items.push_back(std::move(m_open.back()));
    m_open.pop_back();
}

// Cuts off the unused room. With a stream this is just the end that has not been flushed.
std::string JsonPrinter::TakeText() {
    if (m_indented) Put('\n');
    m_out.resize(std::exchange(m_used, 0));
    return std::move(m_out);
}

// Doubling keeps the copying low over a long text. The 256 gives an empty buffer a start: a first
// request for 1 makes 257.
void JsonPrinter::Grow(size_t count) {
    m_out.resize(std::max(2 * m_out.size(), m_used + count + 256));
}

void JsonPrinter::Null() {
    StartItem();
    Put("null");
}

void JsonPrinter::Bool(bool value) {
    StartItem();
    Put(value ? "true" : "false");
}

void JsonPrinter::Integer(int64_t value) {
    StartItem(true);
    // The longest value, -9223372036854775808, has 20 characters.
    char* const at = Room(24);
    m_used += std::to_chars(at, at + 24, value).ptr - at;
}

// Goes around StartItem for speed, so it has to check for a flush and put the separators itself.
void JsonPrinter::Reals(std::span<const double> values) {
    // An array that begins with a number stays on one line, so no item starts a line of its own.
    Open('[', ']');
    const std::string_view separator = m_indented ? ", " : ",";
    for (size_t i = 0; i < values.size(); ++i) {
        if (m_used >= m_flushAt) [[unlikely]]
            Flush();
        if (i > 0) Put(separator);
        Number(values[i]);
    }
    Close();
}

// Each number has one slot, chosen by the top bits of its hash: 6 bits give 0 to 63. A number that
// meets another in its slot replaces it. The size is tested too because 0.0 has all bits zero, as
// an empty slot has.
void JsonPrinter::Number(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    if (!m_written) [[unlikely]]
        MakeWritten(kFewestWrittenBits);
    Written& written = m_written[bits * 0x9E3779B97F4A7C15u >> (64 - m_writtenBits)];
    if (written.bits == bits && written.size != 0) {
        std::memcpy(Room(sizeof written.text), written.text, sizeof written.text);
        m_used += written.size;
        return;
    }
    char* const at = Room(kNumberRoom + 2);
    char* end = WriteNumber(at, value);
    // Keeps a real apart from an integer when the text is read again: 5 is written as 5.0, while a
    // text with an exponent stays as it is.
    if (std::none_of(at, end, [](char c) { return c == '.' || c == 'e'; })) end = std::copy_n(".0", 2, end);
    const auto size = static_cast<size_t>(end - at);
    if (size <= sizeof written.text) {
        // The room asked for above holds more than a slot, and a copy of fixed size is quicker.
        written.bits = bits;
        written.size = static_cast<uint8_t>(size);
        std::memcpy(written.text, at, sizeof written.text);
    }
    m_used += size;
    // With 64 slots the table grows at 1024 formatted numbers, with 256 at 4096 and with 1024 at
    // 16384, its last time. This must come last, as it frees the slot that was just filled.
    if (++m_formatted == kFormattedPerSlot << m_writtenBits && m_writtenBits < kMostWrittenBits)
        MakeWritten(m_writtenBits + 2);
}

void JsonPrinter::MakeWritten(int bits) {
    // The new slots are zeroed and so count as empty. The old texts are dropped and formatted
    // again when needed.
    m_written = std::make_unique<Written[]>(size_t{1} << bits);
    m_writtenBits = bits;
}

// Copies the stretches between special characters whole. The end is tested after the copy, so an
// empty text still gets its two quotes.
void JsonPrinter::AppendEscaped(std::string_view value) {
    Put('"');
    for (auto plain = value.begin();; ++plain) {
        const auto special = std::find_if(plain, value.end(), [](char c) { return NeedsEscape(c); });
        Put(std::string_view(plain, special));
        if (special == value.end()) break;
        Put(Escape(*special));
        plain = special;
    }
    Put('"');
}

void JsonPrinter::Text(std::string_view value) {
    StartItem();
    AppendEscaped(value);
}

void JsonPrinter::Text16(TextView value) {
    // Plain ASCII needs no conversion, and each character then fits a char for the casts below.
    if (!std::ranges::all_of(value, [](char16_t c) { return c < 0x80; })) return Text(ToUtf8(value));
    StartItem();
    Put('"');
    for (const char16_t c : value) {
        if (NeedsEscape(static_cast<char>(c))) {
            Put(Escape(static_cast<char>(c)));
        } else {
            Put(static_cast<char>(c));
        }
    }
    Put('"');
}

// Made for each key of each class that a command writes, as a run starts, so without a printer of its own.
std::string JsonPrinter::Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    // Must escape as AppendEscaped does, or a key would print differently through QuotedKey and
    // Key.
    for (auto plain = name.begin();; ++plain) {
        const auto special = std::find_if(plain, name.end(), [](char c) { return NeedsEscape(c); });
        quoted.append(plain, special);
        if (special == name.end()) break;
        quoted += Escape(*special);
        plain = special;
    }
    quoted += '"';
    return quoted;
}

void JsonPrinter::Key(std::string_view name) {
    StartItem();
    AppendEscaped(name);
    EndKey();
}

void JsonPrinter::EndKey() {
    Put(m_indented ? ": " : ":");
    // Makes the next StartItem put no comma or line break between the key and its value.
    m_afterKey = true;
}

void JsonPrinter::StartInArray(bool number) {
    StartInContainer(number);
}

// Needs a stream, which holds since the limit is SIZE_MAX without one. The buffer keeps its size
// for the next piece.
void JsonPrinter::Flush() {
    m_stream->write(m_out.data(), static_cast<std::streamsize>(std::exchange(m_used, 0)));
}

// For lines too deep for StartLine's fixed piece. Up to 128 spaces, 64 levels, are copied from a
// ready text, and deeper ones are filled in.
void JsonPrinter::StartDeepLine(size_t indentation) {
    static const std::string kDeepBreak = '\n' + std::string(2 * 64, ' ');
    if (indentation < kDeepBreak.size()) return Put(std::string_view(kDeepBreak).substr(0, 1 + indentation));
    Put('\n');
    std::fill_n(Room(indentation), indentation, ' ');
    m_used += indentation;
}

}  // namespace model
