#pragma once

#include "com/Bytes.h"

struct ITextureImage;

namespace mapweave {

// What the pictures of 3D scenes are brought to.
inline constexpr uint32_t kLargestTextureSide = 4096;
inline constexpr int16_t kTextureJpegQuality = 85;

// Whether the texture's bytes are a picture file as they are.
bool IsJpegFile(ITextureImage* texture);

// Packed rows of 1 to 4 channels or, when the bytes are too few for that, a compressed picture of this size.
struct TextureRaster {
    int32_t channels;
    int32_t width;
    int32_t height;
    ByteView bytes;

    bool IsValid() const;
    bool IsCompressed() const;
};

enum class TextureSides {
    Keep,
    PowersOfTwo,  // and at most 4096, as 3D scenes need them
};

struct TextureFile {
    Bytes bytes;
    bool isPng = true;  // else a JPEG, which only resampling makes
};

// The raster as a picture file; nothing when it is invalid or cannot be decoded.
std::optional<TextureFile> ResampleTextureIfNotPowerOfTwo(const TextureRaster& raster, TextureSides sides);

}  // namespace mapweave
