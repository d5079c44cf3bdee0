#pragma once

#include <memory>

#include "com/Bytes.h"
#include "com/Text.h"
#include "platform/graphics/Primitives.h"

namespace Prax {

// The library's own bitmap format: this header, then rows from the top down of blue, green, red and alpha
// bytes that are not premultiplied.
inline constexpr TextView kRawBitmapType = u"praxb";

struct RawBitmapHeader {
    char signature[4] = {'P', 'R', 'X', 'B'};
    uint8_t layout[4] = {0x18, 1, 1, 1};
    uint64_t stride;
    uint64_t width;
    uint64_t height;
    double resolution[2] = {96, 96};
    uint8_t reserved[16] = {};
};
static_assert(sizeof(RawBitmapHeader) == 64);

}  // namespace Prax

// A raster image. Copies share its bytes.
class IPraxImage {
public:
    // Any type but the raw one is recognised by its signature. E_INVALIDARG when the bytes cannot be decoded
    // or encoded anew within the pictures' budget.
    HRESULT Load(TextView type, ByteView bytes);

    // A PNG or JPEG file of that size, kept as it is: the caller knows what it holds.
    void Keep(ByteView file, Vollat::DPoint size);

    // In pixels.
    Vollat::DPoint Size() const { return m_size; }

    // PNG and JPEG files are kept as they came; everything else is written as PNG, shrunk to fit
    // limits::kEncodedPictureSide.
    ByteView File() const { return m_file ? ByteView(*m_file) : ByteView(); }
    TextView MimeType() const;

private:
    Vollat::DPoint m_size = {0, 0};
    std::shared_ptr<const Bytes> m_file;
};
