#pragma once

#include "com/Result.h"
#include "platform/imaging/Image.h"

// Textures for 3D scenes, whose sides are powers of two.
namespace i3sUtils {

struct EncodedTexture {
    Bytes file;
    bool hasAlpha = false;  // the file is a PNG when it has, else a JPEG
    uint32_t width = 0;
    uint32_t height = 0;
};

bool IsPo2(uint32_t value);

// Brings each side, times `scale`, to the nearest power of two up to `maximumSide`, and encodes the result.
HRESULT ResampleIfNecessary(const imaging::Image& image, double scale, uint32_t maximumSide, int16_t quality,
                            EncodedTexture& texture);

// The same for a picture file. S_FALSE when the file would do as it is, and so is the texture's.
HRESULT ResampleIfNecessary(ByteView file, double scale, uint32_t maximumSide, int16_t quality,
                            EncodedTexture& texture);

}  // namespace i3sUtils
