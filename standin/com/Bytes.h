#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "file formats are read without swapping bytes");

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsChars(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes CopyBytes(ByteView bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

void AppendBytes(Bytes& target, ByteView bytes);

// Appends a number or plain record, little-endian.
template <class T>
requires std::is_trivially_copyable_v<T>
void AppendValue(Bytes& target, const T& value) {
    AppendBytes(target, {reinterpret_cast<const uint8_t*>(&value), sizeof value});
}

std::string EncodeBase64(ByteView bytes);

// White space is skipped and padding is optional; any other foreign character is a failure.
std::optional<Bytes> DecodeBase64(std::string_view text);

// The bounded reader that all bytes from outside go through. A read beyond the end yields zeros or nothing
// and marks the reader as failed for good, so a run of reads needs one test of Ok() after it.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_bytes.size() - m_position; }

    void Seek(uint64_t position);
    void Skip(uint64_t count) { Take(count); }

    // The next `count` elements of `size` bytes each, without copying them.
    ByteView Take(uint64_t count, size_t size = 1);

    // A number or plain record, little-endian.
    template <class T>
    requires std::is_trivially_copyable_v<T> T Read() {
        T value{};
        if (const ByteView bytes = Take(sizeof value); Ok()) std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

    template <class T>
    requires std::is_integral_v<T> T ReadBigEndian() {
        uint64_t value = 0;
        for (const uint8_t byte : Take(sizeof(T))) value = value << 8 | byte;
        return static_cast<T>(value);
    }

    // Nothing is allocated unless all `count` elements are there.
    template <class T>
    requires std::is_trivially_copyable_v<T> std::vector<T> ReadArray(uint64_t count) {
        const ByteView bytes = Take(count, sizeof(T));
        std::vector<T> values(bytes.size() / sizeof(T));
        if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }

private:
    ByteView m_bytes;
    size_t m_position = 0;
    bool m_ok = true;
};
