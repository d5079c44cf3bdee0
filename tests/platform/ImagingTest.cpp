/*
 * Checks the picture code by round trips, by files that are cut short or claim too much, and by
 * exact budgets. Pictures are built in memory with Filled or written out byte by byte, encoded,
 * and decoded again, so what is expected can be worked out from the pixels. The budget tests put a
 * PictureBudget in force through a PictureBudgetScope, which holds for the calls made while it
 * lives, and then read what is left. Budgets are sized so that one more pixel or unit of work
 * would change the outcome, which ties these tests to the exact prices the library charges.
 */
#include <algorithm>
#include <functional>

#include "com/Persistence.h"
#include "platform/graphics/Image.h"
#include "platform/imaging/Bitmaps.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/imaging/Pictures.h"
#include "platform/imaging/Textures.h"
#include "support/Test.h"

namespace {

using namespace imaging;

// The channels are red, green, blue and alpha, so an alpha of 255 is opaque.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

Image Filled(int32_t width, int32_t height, Pixel pixel) {
    return {width, height, std::vector(width * height, pixel)};
}

// Each shows a red pixel and a blue one, and stores the number of bits a pixel.
constexpr std::pair<int32_t, const char*> kTwoPixelFiles[] = {
    {1, "Qk1CAAAAAAAAAD4AAAAoAAAAAgAAAAEAAAABAAEAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AP8AAABAAAAA"},
    {8,
     "Qk1EAAAAAAAAAD4AAAAoAAAAAgAAAAEAAAABAAgAAQAAAAYAAAAAAAAAAAAAAAIAAAAAAAAAAAD/AP8AAAABAAEBAA"
     "E="},
    {16,
     "Qk1GAAAAAAAAAEIAAAAoAAAAAgAAAP////8BABAAAwAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAAPgAAOAHAAAfAAAAAP"
     "gfAA=="},
    {8, "R0lGODlhAgABAIAAAP8AAAAA/ywAAAAAAgABAAACAkQKADs="},
    {24,
     "SUkqAA4AAAD/AAAAAP8HAAABAwABAAAAAgAAAAEBAwABAAAAAQAAAAIBAwABAAAACAAAAAYBAwABAAAAAgAAABEBBA"
     "ABAAAACAAAABUBAwABAAAAAwAAABcBBAABAAAABgAAAAAAAAA="},
};

TEST(Imaging, DecodesEachFormatAndRefusesItCutShort) {
    for (const auto& [bitsPerPixel, base64] : kTwoPixelFiles) {
        SCOPED_TRACE(base64);
        // The result is dereferenced unchecked, so an entry of the table has to be valid base64.
        const Bytes file = *DecodeBase64(base64);
        const auto image = Decode(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixels, (std::vector{kRed, kBlue}));
        EXPECT_EQ(image->storedBitsPerPixel, bitsPerPixel);
        // Cuts run from the empty file up to just under half its size. Longer cuts are left
        // untested here.
        for (size_t size = 0; size < file.size() / 2; ++size)
            EXPECT_FALSE(Decode(ByteView(file).first(size)));
    }
}

TEST(Imaging, ReadsWhatItWrites) {
    Image image = Filled(3, 2, kRed);
    // The one blue pixel sits in a corner of a picture that is not square, so rows or columns
    // written in the wrong order would show. With 3 pixels to a row, a BMP also has to pad its
    // rows to a multiple of four bytes.
    image.At(2, 0) = kBlue;
    EXPECT_EQ(Decode(EncodeBmp(image)).value().pixels, image.pixels);
    EXPECT_EQ(Decode(EncodePng(image)).value().pixels, image.pixels);
    // A translucent pixel is set only after the BMP has been compared, so partial alpha is asked
    // of PNG alone.
    image.At(0, 1) = {10, 20, 30, 40};
    EXPECT_EQ(Decode(EncodePng(image)).value().pixels, image.pixels);

    // JPEG stores no alpha, and the default pixels are expected back as opaque white.
    const Bytes jpeg = EncodeJpeg(Filled(8, 8, {}), 90);
    EXPECT_EQ(Decode(jpeg).value().At(3, 3), (Pixel{255, 255, 255, 255}));
    EXPECT_FALSE(Decode(ByteView(jpeg).first(40)));
}

// The library would make up whatever a file cut short leaves out, and a progressive file keeps its whole
// picture twice while it is read.
TEST(Imaging, RefusesJpegFilesCutShortOrTooLargeToRead) {
    // 16 pixels square.
    const Bytes progressive =
        CopyBytes(AsBytes(test::ReadText(test::SourcePath(u"tests/platform/progressive.jpg"))));
    // The whole file has to decode first, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_TRUE(DecodeJpeg(progressive));
    Bytes claimsMore = progressive;
    // FF C2 marks the frame header of a progressive JPEG. Counted from the marker, the height is
    // at offset 5 and the width at offset 7, each two bytes with the high one first. 11585 is
    // stored as 45 and 65, since 45 * 256 + 65 = 11585, so the 16 pixel picture now claims about
    // 134 million pixels.
    const auto frame = std::ranges::search(claimsMore, Bytes{0xFF, 0xC2}).begin() - claimsMore.begin();
    for (const size_t at : {5, 7}) {
        claimsMore[frame + at] = 11585 >> 8;
        claimsMore[frame + at + 1] = 11585 & 0xFF;
    }
    const Bytes baseline = EncodeJpeg(Filled(64, 64, kRed), 90);

    // The views point into the three buffers above, which have to outlive the loop.
    for (const ByteView file : {ByteView(progressive).first(progressive.size() - 40), ByteView(claimsMore),
                                ByteView(baseline).first(baseline.size() - 30)}) {
        EXPECT_FALSE(DecodeJpeg(file));
    }
}

// A metafile header of 88 bytes in a file of `size`, that says the file has `claimed` bytes.
Bytes Metafile(uint32_t claimed, size_t size) {
    // The rest of the file stays zero. `size` must be at least 52, since the last field written
    // takes bytes 48 to 51.
    Bytes file(size);
    const auto put = [&](size_t offset, uint32_t value) {
        // Metafile fields are little-endian: 200 is written as the bytes 200, 0, 0, 0.
        for (size_t i = 0; i < 4; ++i) file[offset + i] = uint8_t(value >> (8 * i));
    };
    put(0, 1);
    put(4, 88);
    std::ranges::copy(std::string_view(" EMF"), file.begin() + 40);
    put(48, claimed);
    return file;
}

TEST(Imaging, APictureIsSoundOnlyWhenItReadsAsItsSignatureClaims) {
    const Bytes png = EncodePng(Filled(2, 2, kRed));
    // A right signature is not enough: the cut PNG, the four bytes that begin with BM and the bare
    // GIF header are all unsound. The two metafiles have the same 88 bytes of length and differ
    // only in the length they claim.
    const std::pair<Bytes, bool> cases[] = {
        {png, true},
        {Bytes(png.begin(), png.begin() + 20), false},
        {Bytes{'B', 'M', 'x', 'y'}, false},
        {Bytes{'G', 'I', 'F', '8', '9', 'a', 'x'}, false},
        {Metafile(88, 88), true},
        {Metafile(200, 88), false},
        {Bytes(40, 0), false},
    };
    for (const auto& [file, sound] : cases) EXPECT_EQ(IsSoundPicture(file), sound) << file.size();
}

TEST(Imaging, RefusesSizesBeyondTheLimit) {
    // 2^20 times 2^20 is 2^40, which would wrap to 0 in 32 bits. Two sides of -1 multiply to a
    // harmless looking 1, so the sides have to be checked before their product. 2 x 2 pixels of 3
    // channels need 12 bytes, one more than is given.
    EXPECT_FALSE(Image::New(1 << 20, 1 << 20));
    EXPECT_FALSE(Image::New(-1, -1));
    EXPECT_FALSE(Image::FromChannels(2, 2, 3, Bytes(11)));

    // Two bytes of runs that claim 2 x 33,554,432 pixels.
    Bytes runs{'B', 'M'};
    // The fields after BM are the file size, a reserved zero, the offset of the pixel data and the
    // size of the info header. They add up: 14 + 40 bytes of headers put the data at 54, and its 2
    // bytes end the file at 56.
    AppendValue(runs, std::array<uint32_t, 4>{56, 0, 54, 40});
    AppendValue(runs, std::array<int32_t, 2>{2, 1 << 25});
    AppendValue(runs, std::array<uint16_t, 2>{1, 8});
    // Compression 1 is run-length coding with 8 bits a pixel, so the length of the data says
    // nothing about the size of the picture, and the claimed size itself has to be refused.
    AppendValue(runs, std::array<uint32_t, 6>{1, 2, 0, 0, 0, 0});
    runs.insert(runs.end(), {0, 1});
    EXPECT_FALSE(Decode(runs));
}

TEST(Imaging, ResamplingKeepsInvisibleColoursOut) {
    Image image = Filled(2, 1, kRed);
    // Green with alpha 0 must not tint the result. Colours are weighted by alpha, so red stays
    // 255, while alpha is the plain mean: (255 + 0) / 2 = 127.5, rounded to 128.
    image.At(1, 0) = {0, 255, 0, 0};
    EXPECT_EQ(Resample(image, 1, 1).value().At(0, 0), (Pixel{255, 0, 0, 128}));
    EXPECT_EQ(Resample(Filled(3, 3, kBlue), 7, 2).value().pixels, std::vector(14, kBlue));
    // The width is what binds: 60 to 30 halves the picture, so 20 rows become 10, although 20
    // would have fitted.
    EXPECT_EQ(ShrinkToFit(Filled(60, 20, kRed), 30, 20).value().height, 10);
}

TEST(Imaging, TexturesGetSidesThatArePowersOfTwo) {
    i3sUtils::EncodedTexture texture;
    // The width of 300 comes down to the limit of 128, and 13 rows become 16. The picture is
    // opaque, so it may leave as a JPEG.
    ASSERT_EQ(i3sUtils::ResampleIfNecessary(EncodePng(Filled(300, 13, kRed)), 1.0, 128, 85, texture), S_OK);
    EXPECT_EQ(std::tuple(texture.width, texture.height, texture.hasAlpha), std::tuple(128u, 16u, false));
    EXPECT_EQ(DetectFormat(texture.file), Format::Jpeg);

    // A copy is needed because `texture` is also the output of the next call. Its sides of 128 and
    // 16 already fit, so the call answers S_FALSE and the file stays the same byte for byte, with
    // no second lossy encoding.
    const Bytes fitting = texture.file;
    EXPECT_EQ(i3sUtils::ResampleIfNecessary(fitting, 1.0, 128, 85, texture), S_FALSE);
    EXPECT_EQ(texture.file, fitting);
    EXPECT_EQ(i3sUtils::ResampleIfNecessary(AsBytes("text"), 1.0, 128, 85, texture), E_FAIL);
}

TEST(Imaging, ACopiedPictureHasABitmapOfItsOwn) {
    const Bytes file = EncodePng(Filled(4, 2, kRed));
    Ref<IPicture> picture;
    ASSERT_EQ(OleLoadPicture(CreateMemoryStream(file), picture), S_OK);
    // The handle is noted as a number, because `picture` is about to be loaded over.
    const int32_t handle = picture->Handle();
    const auto copy = CloneOf(picture);
    // The failed load still drops the earlier picture, and its bitmap goes with it. The clone must
    // keep a bitmap under a handle of its own, or it would be left with nothing to show.
    EXPECT_EQ(OleLoadPicture(CreateMemoryStream(Bytes(9)), picture), E_FAIL);
    EXPECT_FALSE(FindBitmap(handle));
    EXPECT_EQ(copy->Type(), PictureKind::Bitmap);
    EXPECT_EQ(FindBitmap(copy->Handle())->width, 4);

    String url;
    ASSERT_EQ(MirelURLResourceConverter::GetURLFromResource(copy, url), S_OK);
    EXPECT_TRUE(url.starts_with(u"data:image/png;base64,"));
    // The copy gives back the very bytes that were loaded.
    EXPECT_EQ(DataUrlContent(url), file);
}

// Only the number of pixels has to be given. The work defaults to the library's own limit, so it
// does not get in the way where a test is about pixels.
std::shared_ptr<PictureBudget> Budget(uint64_t pixels, uint64_t work = limits::kPictureWork) {
    return std::make_shared<PictureBudget>(pixels, work);
}

TEST(PictureBudget, EveryDecoderPaysForItsPixelsBeforeTheyTakeRoom) {
    for (const auto& [bitsPerPixel, base64] : kTwoPixelFiles) {
        SCOPED_TRACE(base64);
        const Bytes file = *DecodeBase64(base64);
        {
            // Each file has two pixels: the first decoding leaves 3 - 2 = 1, and the second is
            // refused for want of one more.
            const PictureBudgetScope budget(Budget(3));
            EXPECT_TRUE(Decode(file));
            EXPECT_EQ(budget.Budget().PixelsLeft(), 1u);
            EXPECT_FALSE(Decode(file));
            EXPECT_TRUE(budget.Budget().Refused());
        }
        // Here the pixels suffice, but one unit of work does not, so decoding is charged in both.
        const PictureBudgetScope budget(Budget(2, 1));
        EXPECT_FALSE(Decode(file));
    }
}

// Small pictures encoded lately are kept as their files, which must be those of the very pixels and size
// asked for, in any order, and a kept one still pays for its encoding.
TEST(Imaging, APictureEncodedAgainGivesItsOwnFile) {
    // `first`, `wide` and `tall` are each 64 red pixels and so hold identical pixel data: only
    // their sides tell them apart. `second` has the size of `first` and differs in its last pixel.
    Image first = Filled(8, 8, kRed);
    Image second = first;
    second.At(7, 7) = kBlue;
    const Image wide = Filled(16, 4, kRed), tall = Filled(4, 16, kRed);
    std::vector<Bytes> files;
    // The second round takes the last two in the other order, so a kept file found by its position
    // rather than by its picture would show.
    for (const Image* image :
         std::initializer_list<const Image*>{&first, &second, &wide, &tall, &first, &second, &tall, &wide}) {
        files.push_back(EncodePng(*image));
        const auto decoded = Decode(files.back());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, image->width);
        EXPECT_EQ(decoded->pixels, image->pixels);
    }
    EXPECT_EQ(files[4], files[0]);
    EXPECT_EQ(files[6], files[3]);
    EXPECT_NE(files[1], files[0]);

    // The work covers one encoding of 64 pixels. The file kept from above uses it up, and the next
    // request gets an empty file.
    const PictureBudgetScope budget(Budget(0, 64 * limits::kEncodedPixelWork));
    EXPECT_EQ(EncodePng(first), files[0]);
    EXPECT_TRUE(EncodePng(first).empty());
}

TEST(PictureBudget, EncodingResamplingAndRawPixelsPayInWork) {
    const Image image = Filled(4, 4, kRed);
    const uint64_t encoding = 16 * limits::kEncodedPixelWork;
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"png", [&] { return !EncodePng(image).empty(); }},
        {"jpeg", [&] { return !EncodeJpeg(image, 90).empty(); }},
        {"bmp", [&] { return !EncodeBmp(image).empty(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // The work is exactly the price of one encoding, so the second run of the same step fails.
        // A budget of 0 pixels shows that encoding takes none.
        const PictureBudgetScope enough(Budget(0, encoding));
        EXPECT_TRUE(step());
        EXPECT_FALSE(step());
    }
    // Making the image costs its 16 pixels and the enlargement its 64, which leaves 15. Shrinking
    // to 2 x 2 yields only 4 pixels but is still refused, as its 16 source pixels count, and a
    // refusal takes nothing.
    const PictureBudgetScope budget(Budget(0, 16 + 64 + 15));
    EXPECT_TRUE(Image::FromChannels(4, 4, 3, Bytes(48)));
    EXPECT_TRUE(Resample(image, 8, 8));
    EXPECT_FALSE(Resample(image, 2, 2));
    EXPECT_EQ(budget.Budget().WorkLeft(), 15u);
}

// A screen of `side` pixels square with one frame of one pixel: 35 bytes, fewer when it is cut short.
Bytes Gif(uint16_t side, size_t cut = 0) {
    Bytes file = CopyBytes(AsBytes("GIF89a"));
    AppendValue(file, std::array<uint16_t, 2>{side, side});
    file.insert(file.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
    AppendValue(file, std::array<uint16_t, 4>{0, 0, 1, 1});
    file.insert(file.end(), {0, 2, 2, 0x44, 1, 0, ';'});
    // A cut of 5 bytes takes away the data of the frame and the end mark, but leaves the header
    // that claims the screen.
    file.resize(file.size() - cut);
    return file;
}

TEST(PictureBudget, AGifScreenTakesRoomOnlyAfterItsFrame) {
    // The small screen takes 4 of 16,000,000 pixels. The two refused files must take nothing,
    // because the last needs 3999 * 3999 = 15,992,001 of the 15,999,996 left.
    const PictureBudgetScope budget(Budget(4000 * 4000));
    EXPECT_EQ(Decode(Gif(2)).value().pixels.size(), 4u);
    EXPECT_FALSE(Decode(Gif(4000 - 1, 5)));
    EXPECT_FALSE(Decode(Gif(11585)));
    EXPECT_EQ(budget.Budget().PixelsLeft(), 4000u * 4000 - 4);
    EXPECT_TRUE(Decode(Gif(4000 - 1)));
}

TEST(PictureBudget, EachScanOfAProgressiveJpegPaysForItsSamples) {
    const Bytes progressive =
        CopyBytes(AsBytes(test::ReadText(test::SourcePath(u"tests/platform/progressive.jpg"))));
    // The same scans twice over.
    const auto tables = std::ranges::search(progressive, Bytes{0xFF, 0xC4}).begin();
    // The end marker of two bytes is dropped, then everything from the first Huffman table on is
    // added again, so the frame header appears once and the scans twice.
    Bytes twice(progressive.begin(), progressive.end() - 2);
    twice.insert(twice.end(), tables, progressive.end());

    const auto work = [](ByteView file) {
        const PictureBudgetScope budget(Budget(limits::kPicturePixels));
        EXPECT_TRUE(Decode(file));
        // Budget was given no work of its own, so it started from kPictureWork, and the difference
        // is what the decoding cost.
        return limits::kPictureWork - budget.Budget().WorkLeft();
    };
    const uint64_t once = work(progressive);
    EXPECT_GT(once, 16u * 16 * 8);
    // 16 * 16 = 256 is paid once for the picture and the rest for its scans. With scans costing S,
    // one set costs 256 + S and two cost 256 + 2S, which is twice the first less 256.
    EXPECT_EQ(work(twice), 2 * once - 16 * 16);

    const PictureBudgetScope budget(Budget(limits::kPicturePixels, once));
    EXPECT_FALSE(Decode(twice));
}

TEST(PictureBudget, AJpegTooLargeForItIsDecodedSmallerWhereThatStillCoversWhatIsWanted) {
    const Bytes file = EncodeJpeg(Filled(64, 32, kRed), 90);
    // The full 64 x 32 is 2048 pixels, over the 600 allowed, while half the size is 32 x 16 = 512.
    // That does not cover 40 x 20, so the first request fails, but it does cover 16 x 8. The
    // refusals cost nothing, so 88 are left.
    const PictureBudgetScope budget(Budget(600));
    EXPECT_FALSE(Decode(file));
    EXPECT_FALSE(DecodeToCover(file, {40, 20}));
    const auto half = DecodeToCover(file, {16, 8});
    ASSERT_TRUE(half);
    EXPECT_EQ(std::tuple(half->width, half->height), std::tuple(32, 16));
    // JPEG is lossy, so red is only required to come close to 255.
    EXPECT_GT(half->At(31, 15).red, 250);
    EXPECT_EQ(budget.Budget().PixelsLeft(), 600u - 32 * 16);
}

TEST(PictureBudget, APictureEncodedAnewIsShrunkToWhatAnOutputCanUse) {
    const int32_t side = limits::kEncodedPictureSide;
    IPraxImage wide;
    ASSERT_EQ(wide.Load(u"bmp", EncodeBmp(Filled(side + 904, 2, kRed))), S_OK);
    // The picture goes on reporting the width it was loaded with, although the file it keeps is
    // narrower.
    EXPECT_EQ(wide.Size().X, side + 904);
    const auto kept = Decode(wide.File()).value();
    EXPECT_EQ(std::tuple(kept.width, kept.height, kept.At(side - 1, 1)), std::tuple(side, 2, kRed));

    const PictureBudgetScope budget(Budget(limits::kPicturePixels, 0));
    EXPECT_EQ(IPraxImage().Load(u"bmp", EncodeBmp(Filled(2, 2, kRed))), E_INVALIDARG);
}

}  // namespace
