#pragma once

#include <cmath>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <span>
#include <utility>

#include "com/Text.h"
#include "model/runtime/JsonTree.h"

namespace model {

// Takes a JSON value piece by piece, so that a large one need not be held as a tree on its way to a text.
class JsonSink {
public:
    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Integer(int64_t value) = 0;
    virtual void Real(double value) = 0;
    virtual void Text(std::string_view value) = 0;

    virtual void OpenArray() = 0;
    virtual void OpenObject() = 0;
    virtual void Close() = 0;

    // Comes before each member of an object.
    virtual void Key(std::string_view name) = 0;

    void Tree(const JsonNode& node);

protected:
    ~JsonSink() = default;
};

class JsonTreeBuilder final : public JsonSink {
public:
    JsonNode TakeRoot() { return std::move(m_open.front().items.front()); }
    size_t Depth() const { return m_open.size() - 1; }

    void Null() override { Add({}); }
    void Bool(bool value) override { Add(JsonNode::Bool(value)); }
    void Integer(int64_t value) override { Add(JsonNode::Integer(value)); }
    void Real(double value) override { Add(JsonNode::Real(value)); }
    void Text(std::string_view value) override { Add(JsonNode::Text(std::string(value))); }
    void OpenArray() override { Open(JsonNode::Array()); }
    void OpenObject() override { Open(JsonNode::Object()); }
    void Close() override;
    void Key(std::string_view name) override { m_key = name; }

    // What the printer's quicker forms of Key and Text are to the tree.
    void QuotedKey(std::string_view name, std::string_view) { Key(name); }
    void QuotedText(std::string_view text, std::string_view) { Text(text); }
    void Text16(TextView value) { Text(ToUtf8(value)); }
    void Reals(std::span<const double> values);

private:
    void Add(JsonNode node);
    void Open(JsonNode node);

    std::vector<JsonNode> m_open{JsonNode::Array()};
    std::string m_key;
};

// An array that begins with a number stays on one line, or coordinates would fill pages.
class JsonPrinter final : public JsonSink {
public:
    // With a stream, the text goes there as it grows and only its end is left to take.
    explicit JsonPrinter(JsonLayout layout, std::ostream* stream = nullptr)
        : m_indented(layout == JsonLayout::Indented),
          m_stream(stream),
          m_flushAt(stream ? kPieceSize : SIZE_MAX) {}

    std::string TakeText();

    void Null() override;
    void Bool(bool value) override;
    void Integer(int64_t value) override;
    void Real(double value) override {
        StartItem(true);
        if (!std::isfinite(value)) [[unlikely]]
            return Put("null");
        Number(value);
    }
    void Text(std::string_view value) override;
    // Inline, as an object's or an array's every start and end is.
    [[gnu::always_inline]] void OpenArray() override { Open('[', ']'); }
    [[gnu::always_inline]] void OpenObject() override { Open('{', '}'); }
    [[gnu::always_inline]] void Close() override {
        const Container container = m_open.back();
        m_open.pop_back();
        if (container.lines) StartLine();
        Put(container.closer);
    }
    void Key(std::string_view name) override;

    // The text as Text prints it. Given to QuotedText, or followed by a colon and a space to QuotedKey, it
    // saves the escaping. Either reads kPadding bytes beyond what it is given, which are most keys and names
    // whole, so that those are copied in a piece of fixed size.
    static std::string Quoted(std::string_view text);
    static constexpr size_t kPadding = 32;
    [[gnu::always_inline]] void QuotedText(std::string_view, std::string_view quoted) {
        StartItem();
        PutPadded(quoted);
    }
    // Members' keys are a drawing's million items, so each starts its member as StartItem would, and its
    // line and the key are mostly copied into one room.
    [[gnu::always_inline]] void QuotedKey(std::string_view, std::string_view quoted) {
        // The quoted name ends in the colon and space of the indented layout.
        const std::string_view key = quoted.substr(0, quoted.size() - (m_indented ? 0 : 1));
        if (m_used >= m_flushAt) [[unlikely]]
            Flush();
        Container& container = m_open.back();
        const bool first = std::exchange(container.empty, false);
        if (first) container.lines = m_indented;
        const size_t indentation = 2 * m_open.size();
        if (container.lines && indentation < kBreakPiece && key.size() <= kPadding) [[likely]] {
            char* const at = Room(kBreakPiece + 1 + kPadding);
            std::memcpy(at, kBreak + first, kBreakPiece + 1);
            const size_t line = !first + 1 + indentation;
            std::memcpy(at + line, key.data(), kPadding);
            m_used += line + key.size();
        } else {
            if (container.lines) {
                StartLine(!first);
            } else if (!first) {
                Put(m_indented ? ", " : ",");
            }
            PutPadded(key);
        }
        m_afterKey = true;
    }

    // The same as Text of the text in UTF-8.
    void Text16(TextView value);

    // The same as an array of each value given to Real; every one is finite.
    void Reals(std::span<const double> values);

private:
    struct Container {
        char closer;
        bool empty = true;
        bool lines = false;
    };

    // Where the next `count` characters go; they count once m_used is advanced.
    char* Room(size_t count) {
        if (m_out.size() - m_used < count) [[unlikely]]
            Grow(count);
        return m_out.data() + m_used;
    }
    void Grow(size_t count);
    void Put(char c) {
        *Room(1) = c;
        ++m_used;
    }
    void Put(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_used += text.size();
    }
    // The text is followed by kPadding bytes that may be read.
    void PutPadded(std::string_view text) {
        if (text.size() > kPadding) [[unlikely]]
            return Put(text);
        std::memcpy(Room(kPadding), text.data(), kPadding);
        m_used += text.size();
    }

    [[gnu::always_inline]] void Open(char opener, char closer) {
        StartItem();
        Put(opener);
        m_open.push_back({closer});
    }

    // Every item but a member's key starts here, most of them right after their key.
    [[gnu::always_inline]] void StartItem(bool number = false) {
        if (m_used >= m_flushAt) [[unlikely]]
            Flush();
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_open.empty()) StartInArray(number);
    }
    void Flush();
    // StartInContainer out of line, for the items of arrays and a value without a key.
    void StartInArray(bool number);
    void StartInContainer(bool number) {
        Container& container = m_open.back();
        const bool first = std::exchange(container.empty, false);
        if (first) container.lines = m_indented && !number;
        if (container.lines) return StartLine(!first);
        if (!first) Put(m_indented ? ", " : ",");
    }
    void Number(double value);
    // After the comma that ends the item before, if asked.
    void StartLine(bool comma = false) {
        const size_t indentation = 2 * m_open.size();
        // Most lines are indented less than a piece of fixed size, which is quicker to copy whole.
        if (indentation < kBreakPiece) [[likely]] {
            std::memcpy(Room(kBreakPiece + 1), kBreak + !comma, kBreakPiece + 1);
            m_used += comma + 1 + indentation;
            return;
        }
        if (comma) Put(',');
        StartDeepLine(indentation);
    }
    void StartDeepLine(size_t indentation);
    void AppendEscaped(std::string_view value);
    void EndKey();

    // A stream gets the text in pieces of this size: few calls, and no copy of the whole.
    static constexpr size_t kPieceSize = 1 << 18;

    // A comma, a line break and the indentation of most depths, to be appended in one piece with the comma
    // or without.
    static constexpr size_t kBreakPiece = 32;
    static constexpr char kBreak[kBreakPiece + 2] = ",\n                               ";

    const bool m_indented;
    std::ostream* const m_stream;
    const size_t m_flushAt;  // the size of text that goes to the stream
    std::vector<Container> m_open;
    bool m_afterKey = false;
    std::string m_out;  // all of it room, of which the first m_used characters are written
    size_t m_used = 0;

    // The texts of numbers written lately, by a hash of their bits. A drawing's coordinates repeat (a ring
    // ends where it starts, neighbours share points), and a number takes far longer to format than to look
    // up. The table starts small, as most texts are and as each of the thousands of texts of an export makes
    // one anew, and grows fourfold, up to a bound, whenever a text has formatted 16 numbers for each slot.
    struct Written {
        uint64_t bits;
        uint8_t size;  // 0 while the slot is empty
        char text[23];
    };
    static constexpr int kFewestWrittenBits = 6;
    static constexpr int kMostWrittenBits = 12;
    static constexpr size_t kFormattedPerSlot = 16;
    void MakeWritten(int bits);
    std::unique_ptr<Written[]> m_written;
    int m_writtenBits = 0;
    size_t m_formatted = 0;
};

}  // namespace model
