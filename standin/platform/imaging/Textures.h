#pragma once

#include <array>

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

// Red, green, blue and alpha, from 0 to 1.
using ColorFactor = std::array<double, 4>;

// These bake a specular-glossiness material into one picture: the sum of its diffuse and its specular colour,
// with the diffuse alpha. They fail for a file that is no picture.
HRESULT CombineDiffuseFactorSpecularGlossinessTexture(uint32_t maximumSide, int16_t quality,
                                                      ByteView specularGlossiness, const ColorFactor& diffuse,
                                                      EncodedTexture& texture);
HRESULT CombineDiffuseTextureSpecularFactor(uint32_t maximumSide, int16_t quality, ByteView diffuse,
                                            const ColorFactor& specular, EncodedTexture& texture);
HRESULT CombineDiffuseSpecularGlossinessTextures(uint32_t maximumSide, int16_t quality, ByteView diffuse,
                                                 ByteView specularGlossiness, EncodedTexture& texture);

}  // namespace i3sUtils
