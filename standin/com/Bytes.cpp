/*
 * Turns bytes into Base64 text and back, and moves a bounds-checked cursor over borrowed bytes.
 * Both Base64 directions shift through a 32-bit buffer and count the bits still unused. Once a
 * seek or take fails, the position stays at the end and later takes yield nothing.
 */
#include "com/Bytes.h"

namespace {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

}  // namespace

void AppendBytes(Bytes& target, ByteView bytes) {
    target.insert(target.end(), bytes.begin(), bytes.end());
}

std::string EncodeBase64(ByteView bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t pending = 0;
    int bits = 0;
    for (const uint8_t byte : bytes) {
        pending = pending << 8 | byte;
        for (bits += 8; bits >= 6; bits -= 6) text += kBase64Digits[pending >> (bits - 6) & 63];
    }
    // One leftover byte leaves 2 bits, two leave 4; zeros fill up the digit, so 0x4D becomes
    // "TQ==".
    if (bits > 0) text += kBase64Digits[pending << (6 - bits) & 63];
    text.append((4 - text.size() % 4) % 4, '=');
    return text;
}

std::optional<Bytes> DecodeBase64(std::string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t pending = 0;
    int bits = 0;
    bool padded = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int value = Base64Value(c);
        if (value < 0 || padded) return std::nullopt;
        pending = pending << 6 | value;
        bits += 6;
        // Bits that fill no byte by the end are dropped without an error.
        if (bits >= 8) bytes.push_back(static_cast<uint8_t>(pending >> (bits -= 8)));
    }
    return bytes;
}

void ByteReader::Seek(uint64_t position) {
    // The very end is a valid position; seeking back does not revive a failed reader.
    m_ok = m_ok && position <= m_bytes.size();
    m_position = m_ok ? position : m_bytes.size();
}

ByteView ByteReader::Take(uint64_t count, size_t size) {
    // Dividing keeps a huge count from overflowing the product: with 10 bytes left and size 4,
    // count 3 exceeds 2 and fails.
    if (!m_ok || (size != 0 && count > Remaining() / size)) {
        m_ok = false;
        m_position = m_bytes.size();
        return {};
    }
    const ByteView taken = m_bytes.subspan(m_position, count * size);
    m_position += taken.size();
    return taken;
}
