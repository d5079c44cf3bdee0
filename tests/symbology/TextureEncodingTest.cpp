/*
 * Checks how raw or compressed texture rasters are encoded, by decoding the result again and
 * comparing its size and pixels. Encoded takes the value of the result unchecked and serves only
 * rasters that must succeed.
 */
#include "platform/imaging/Codecs.h"
#include "support/Test.h"
#include "symbology/TextureEncoding.h"

namespace {

using namespace mapweave;
using imaging::Pixel;

imaging::Image Encoded(const TextureRaster& raster, TextureSides sides = TextureSides::Keep) {
    return imaging::Decode(ResampleTextureIfNotPowerOfTwo(raster, sides).value().bytes).value();
}

// One channel is grey, two are grey and alpha, so 10 and 20 give a grey of 10 with alpha 20.
// Without an alpha channel the pixel is opaque.
TEST(TextureEncoding, WidensEveryChannelCount) {
    const Bytes bytes{10, 20, 30, 40};
    const Pixel expected[] = {{10, 10, 10, 255}, {10, 10, 10, 20}, {10, 20, 30, 255}, {10, 20, 30, 40}};
    // Four bytes are passed each time, so surplus bytes after the declared pixels must be ignored.
    for (int32_t channels = 1; channels <= 4; ++channels)
        EXPECT_EQ(Encoded({channels, 1, 1, bytes}).At(0, 0), expected[channels - 1]) << channels;
}

TEST(TextureEncoding, ResamplesOnlyForScenesAndOnlyOtherSides) {
    // Large enough for the biggest raster below, 8192 by 1 with three channels.
    const Bytes grey(8192 * 3, 77);
    EXPECT_EQ(Encoded({3, 30, 20, grey}).width, 30);
    EXPECT_EQ(Encoded({3, 30, 20, grey}, TextureSides::PowersOfTwo).width, 32);
    // A power of two already, yet halved, because sides are also capped at 4096.
    EXPECT_EQ(Encoded({3, 8192, 1, grey}, TextureSides::PowersOfTwo).width, 4096);
    // Only a resampled raster without alpha leaves PNG. Four channels stay PNG to keep their
    // alpha, and 32 by 16 needs no resampling.
    EXPECT_FALSE(ResampleTextureIfNotPowerOfTwo({3, 30, 20, grey}, TextureSides::PowersOfTwo)->isPng);
    EXPECT_TRUE(ResampleTextureIfNotPowerOfTwo({4, 30, 20, grey}, TextureSides::PowersOfTwo)->isPng);
    EXPECT_TRUE(ResampleTextureIfNotPowerOfTwo({3, 32, 16, grey}, TextureSides::PowersOfTwo)->isPng);
}

TEST(TextureEncoding, DecodesACompressedRasterToItsDeclaredSize) {
    // The JPEG is 64 by 64 but declared as 40 by 30, and the declared size wins.
    const Bytes jpeg = imaging::EncodeJpeg(imaging::Image::New(64, 64).value(), 85);
    const auto image = Encoded({3, 40, 30, jpeg});
    EXPECT_EQ(image.pixels, std::vector(40 * 30, Pixel{255, 255, 255, 255}));
}

TEST(TextureEncoding, GivesNothingForAnImpossibleRaster) {
    const Bytes bytes(64);
    // The products mislead here: -2 times -2 is a plausible 4, and 65536 times 65536 wraps to 0 in
    // 32 bits, so each side has to be checked and the size computed in a wider type.
    const TextureRaster rasters[] = {{5, 2, 2, bytes},   {0, 2, 2, bytes}, {4, 0, 2, bytes},
                                     {4, -2, -2, bytes}, {4, 2, 2, {}},    {4, 65536, 65536, bytes}};
    for (const auto& raster : rasters)
        EXPECT_FALSE(ResampleTextureIfNotPowerOfTwo(raster, TextureSides::Keep));
}

}  // namespace
