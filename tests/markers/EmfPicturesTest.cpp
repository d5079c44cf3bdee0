/*
 * Checks how bitmaps, pattern brushes and text come out of a metafile. The helpers lay out whole
 * records, including the byte offsets by which a record finds its own bitmap or string, and the
 * tests play them through the fixture. Bitmaps become picture layers whose pixels are decoded
 * again from the URL, while text becomes either a text graphic or, where the option, a box or a
 * path calls for it, polygons.
 */
#include "EmfConversion.h"
#include "GDIConverters/EMFtoPraxConverterLib/Bitmaps.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"
#include "platform/imaging/PictureBudget.h"

namespace test {
namespace {

using imaging::Pixel;
using EmfPicturesTest = EmfConversion;

constexpr int kSourceCopy = 0x00CC0020;
// A BLENDFUNCTION in one word: the third byte is a constant alpha of 255 and the fourth says that
// the pixels carry their own alpha.
constexpr int kOpaquePerPixel = 0x01FF0000;

Record BitmapInfo(int width, int height, int bitCount) {
    // Ten words make the header's 40 bytes. The bit count shares a word with the plane count of 1.
    return {40, width, height, bitCount << 16 | 1, 0, 0, 0, 0, 0, 0};
}

// A record like STRETCHBLT whose bitmap is one pixel wide and has a row for each of `rows`.
Record Blit(EmfRecord type, const Record& destination, int operation, const Record& rows, int bitCount = 32) {
    const int height = static_cast<int>(rows.size());
    // Offsets count from the record's start, with 8 bytes for its type and size. The fields up to
    // the header take 108 bytes and the header 40, so the pixels begin at 148. The positive height
    // stores the bottom row first.
    return Bounded(type) + destination + Record{operation, 0, 0, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0, 0} +
           Record{108, 40, 148, 4 * height, 1, height} + BitmapInfo(1, height, bitCount) + rows;
}

imaging::Image Decoded(TextView url) {
    return imaging::Decode(imaging::DataUrlContent(url).value()).value();
}

Record Font(int height, int escapement, int width = 0) {
    std::u16string face = u"Liberation Sans";
    // A negative height measures the letters and not their cell, escapement is in tenths of a
    // degree, and the weight of 700 is bold. The font goes into slot 1, so a later one replaces
    // it.
    Record record = {EXTCREATEFONTINDIRECTW, 1, height, width, escapement, escapement, 700, 0, 0};
    face.resize(32);
    for (size_t i = 0; i < face.size(); i += 2) record.push_back(face[i] | face[i + 1] << 16);
    return record;
}

// Its rectangle is (10, 5, 30, 25).
Record TextOut(int x, int y, std::u16string text, int options = 0) {
    // The string starts at byte 76, right after these fields and the 8 bytes of type and size.
    Record record =
        Bounded(EXTTEXTOUTW) + Record{1, 0, 0, x, y, int(text.size()), 76, options, 10, 5, 30, 25, 0};
    // Two characters go into a word, the first in the low half. With an odd length, text[i + 1] is
    // the terminating null, which a string lets one read.
    for (size_t i = 0; i < text.size(); i += 2) record.push_back(text[i] | text[i + 1] << 16);
    return record;
}

TEST_F(EmfPicturesTest, BlendedPixelsLoseTheirPremultiplication) {
    const auto picture = TopLayer<ICIMPictureMarker>(
        PlayOne({Blit(ALPHABLEND, {0, 0, 100, 50}, kOpaquePerPixel, {0x80402010, 0x00FFFFFF})}));
    // The bitmap is 1 by 2, so at a height of 50 it would be 25 wide, and reaching 100 takes a
    // ScaleX of 4. The offsets are the centre of the destination.
    EXPECT_TRUE(
        Matches(picture, R"({"Size": 50, "OffsetX": 50, "OffsetY": 25, "Rotation": 0, "ScaleX": 4})"));
    // Colours are divided by their alpha and cut down: 0x40 * 255 / 0x80 is 127.5, hence 0x7F. The
    // first row given is the lower one, so it comes second here.
    EXPECT_EQ(Decoded(picture->URL()).pixels, (std::vector<Pixel>{{0, 0, 0, 0}, {0x7F, 0x3F, 0x1F, 0x80}}));

    // Pixels of 24 bits have no alpha of their own to blend by, and this fails the whole file.
    EXPECT_EQ(Convert(Emf({Blit(ALPHABLEND, {0, 0, 100, 50}, kOpaquePerPixel, {0}, 24)}).File()), E_FAIL);
}

TEST_F(EmfPicturesTest, AnImageLandsWhereItWasDrawn) {
    const Record pixel = BitmapInfo(1, 1, 24) + Record{0xFF};
    const char* const upright = R"({"OffsetX": 20, "OffsetY": 35, "Size": 20, "ScaleX": 1, "Rotation": 0})";
    // The rectangle from (10, 5) to (30, 25) has its centre at (20, 15), which is (20, 35) in the
    // marker. Negative extents span the same rectangle from its other corner. SETDIBITSTODEVICE
    // copies one pixel, so its size of 20 comes from its bounds, 1 to 20 inclusive. The mirror
    // takes x to 100 - x, hence 80, and the quarter turn takes (20, 15) to (85, 20), hence (85,
    // 30). TRANSPARENTBLT carries its transparent colour in the place of the operation.
    const std::pair<Records, const char*> cases[] = {
        {{Blit(STRETCHBLT, {10, 5, 20, 20}, kSourceCopy, {0xFF})}, upright},
        {{Blit(BITBLT, {30, 25, -20, -20}, kSourceCopy, {0xFF})}, upright},
        {{Bounded(STRETCHDIBITS) + Record{10, 5, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x008800C6, 20, 20} + pixel},
         upright},
        {{Record{SETDIBITSTODEVICE, 1, 1, 20, 20, 10, 5, 0, 0, 1, 1, 76, 40, 116, 4, 0, 0, 1} + pixel},
         upright},
        {{{SETWORLDTRANSFORM, -1.f, 0.f, 0.f, 1.f, 100.f, 0.f},
          Blit(STRETCHBLT, {10, 5, 20, 20}, kSourceCopy, {0xFF})},
         R"({"OffsetX": 80, "ScaleX": -1, "Rotation": 0})"},
        // turned a quarter clockwise on the page, which runs down, so a quarter the other way in the marker
        {{{SETWORLDTRANSFORM, 0.f, 1.f, -1.f, 0.f, 100.f, 0.f},
          Blit(STRETCHBLT, {10, 5, 20, 20}, kSourceCopy, {0xFF})},
         R"({"OffsetX": 85, "OffsetY": 30, "Size": 20, "ScaleX": 1, "Rotation": -90})"},
        {{Blit(TRANSPARENTBLT, {10, 5, 20, 20}, kGreen, {0xFF})},
         R"({"ColorSubstitutions": [{"OldColor": {"Green": 255, "Alpha": 100}, "NewColor": {"Green": 255, "Alpha": 0}}]})"},
    };
    for (const auto& [records, expected] : cases) {
        const auto picture = TopLayer<ICIMPictureMarker>(PlayOne(records));
        EXPECT_TRUE(Matches(picture, expected));
        // 0xFF is the blue byte. The fourth byte is 0 but no alpha here, so the pixel has to come
        // out opaque.
        EXPECT_EQ(Decoded(picture->URL()).At(0, 0), (Pixel{0, 0, 255, 255}));
    }
}

TEST_F(EmfPicturesTest, BitmapsPastTheBudgetOfAllPicturesAreLeftOutAndReported) {
    // Each bitmap is one pixel wide and three high, and the budget holds two of them.
    const Records bitmaps(3, Blit(STRETCHBLT, {10, 5, 20, 20}, kSourceCopy, {0xFF, 0xFF, 0xFF}));
    // Two bitmaps take 6 of the 7 pixels and a third would need 9. The two that fit lie on the
    // same place and so become two layers of one graphic.
    const imaging::PictureBudgetScope budget(
        std::make_shared<imaging::PictureBudget>(7, limits::kPictureWork));
    ASSERT_EQ(Convert(Emf(bitmaps).File()), S_OK);
    EXPECT_EQ(
        Query<ICIMMultiLayerSymbol>(m_marker->MarkerGraphics()->Item(0)->Symbol())->SymbolLayers()->Count(),
        2);
    EXPECT_TRUE(LostSomething());
    EXPECT_TRUE(budget.Budget().Refused());
}

TEST_F(EmfPicturesTest, RasterOperationsWithoutASourceFillOrDrawNothing) {
    // No rows means no source bitmap. The first operation below needs only the brush and the
    // second gives black, but the third combines with a source and so draws nothing. None of them
    // counts as a loss, which Play checks.
    const auto fill = [&](int operation) {
        return Play({SolidBrush(1, kRed), Select(1), Blit(BITBLT, {10, 5, 20, 20}, operation, {})});
    };
    EXPECT_TRUE(Matches(fill(0x00F00021).at(0)->Symbol(),
                        R"({"SymbolLayers": [{"Color": {"Red": 255, "Blue": 0}}]})"));
    EXPECT_TRUE(Matches(fill(0x00000042).at(0)->Symbol(), R"({"SymbolLayers": [{"Color": {"Red": 0}}]})"));
    EXPECT_TRUE(fill(0x00660046).empty());
    EXPECT_TRUE(Play({Blit(STRETCHBLT, {10, 5, 0, 20}, kSourceCopy, {0xFF})}).empty());
}

TEST_F(EmfPicturesTest, HatchesAndBitmapBrushesBecomePictureFills) {
    const auto hatched = PlayOne({kNullPen,
                                  {CREATEBRUSHINDIRECT, 1, 2, kRed, 3},
                                  Select(1),
                                  {SETBKMODE, 2},
                                  {SETBKCOLOR, kGreen},
                                  kBox});
    // The hatch picture is black on white, and substitutions turn black into the brush's red and
    // white into nothing. The opaque background is a solid fill of its own beneath it.
    EXPECT_TRUE(Matches(hatched->Symbol(), R"({"SymbolLayers": [
        {"Height": 8, "ScaleX": 1, "ColorSubstitutions": [
            {"OldColor": {"Red": 0}, "NewColor": {"Red": 255, "Alpha": 100}},
            {"OldColor": {"Red": 255}, "NewColor": {"Alpha": 0}}]},
        {"$class": "CIMSolidFill", "Color": {"Red": 0, "Green": 255}}]})"));
    const imaging::Image lines = Decoded(TopLayer<ICIMPictureFill>(hatched)->URL());
    // The dark pixels are 60 to 63 and 0 to 5, one line ten pixels wide that continues across the
    // edge of the tile.
    for (int x = 0; x < 64; ++x) EXPECT_EQ(lines.At(x, 30).red == 0, x >= 60 || x <= 5) << x;

    // The bits of 0x40 begin 0, 1. In a monochrome brush a 0 takes the text colour, here red, and
    // a 1 the background colour, which is white unless set.
    const Record mono = Record{CREATEMONOBRUSH, 1, 0, 32, 40, 72, 4} + BitmapInfo(2, 1, 1) + Record{0x40};
    const auto dotted =
        TopLayer<ICIMPictureFill>(PlayOne({kNullPen, {SETTEXTCOLOR, kRed}, mono, Select(1), kBox}));
    EXPECT_EQ(Decoded(dotted->URL()).pixels, (std::vector<Pixel>{{255, 0, 0, 255}, {255, 255, 255, 255}}));
}

// Each hatch is drawn with a picture kept ready, which must be its bitmap.
TEST(EmfHatchTest, EveryHatchPictureIsItsBitmap) {
    for (uint32_t style = 0; style < 6; ++style) {
        IPraxImage kept;
        ASSERT_EQ(Prax::LoadHatchImage(style, kept), S_OK) << style;
        const auto bitmap = imaging::DecodePackedDib(Prax::LoadHatchBitmap(style));
        ASSERT_TRUE(bitmap) << style;
        EXPECT_EQ(imaging::DecodePng(kept.File()).value().pixels, bitmap->pixels) << style;
        EXPECT_EQ(kept.Size().X, bitmap->width) << style;
    }
    IPraxImage unknown;
    // Styles end at 5, so 6 is the first to be refused.
    EXPECT_EQ(Prax::LoadHatchImage(6, unknown), E_INVALIDARG);
}

TEST_F(EmfPicturesTest, TextBecomesATextGraphicInTheTextColor) {
    // The string holds a null after AB, and the text ends there although the record counts five
    // characters.
    const auto graphic =
        PlayOne({{SETTEXTCOLOR, kRed}, Font(-10, 0), Select(1), TextOut(20, 10, {u"AB\0CD", 5})});
    EXPECT_TRUE(
        Matches(graphic, R"({"TextString": "AB", "Geometry": {"X": 20}, "Symbol": {"$class": "CIMTextSymbol",
        "FontFamilyName": "Liberation Sans", "FontStyleName": "Bold", "Height": 10, "Angle": 0,
        "LetterWidth": 100, "LineGapType": 2,
        "Symbol": {"SymbolLayers": [{"Color": {"Red": 255, "Green": 0, "Alpha": 100}}]}}})"));
    EXPECT_NEAR(Query<IPoint>(graphic->Geometry())->Y(), 39.05, 0.01);

    EXPECT_TRUE(
        Matches(PlayOne({Font(-10, 300), Select(1), TextOut(20, 10, u"A")})->Symbol(), R"({"Angle": 30})"));
    // The bytes of 0x6948 are 0x48 and 0x69, H and i. No font is selected, so this also pins down
    // the one used by default.
    EXPECT_TRUE(
        Matches(PlayOne({Bounded(EXTTEXTOUTA) + Record{1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 0, 0x6948}}),
                R"({"TextString": "Hi", "Symbol": {"FontFamilyName": "Tahoma", "FontStyleName": "Bold"}})"));
}

// About twice the width of an average character of that size.
TEST_F(EmfPicturesTest, AFontsWidthStretchesItsLetters) {
    const Records records = {Font(-20, 0, 18), Select(1), {SETTEXTALIGN, 0x18 | 0x2}, TextOut(50, 30, u"A")};
    const double percent = Query<ICIMTextSymbol>(PlayOne(records)->Symbol())->LetterWidth();
    EXPECT_NEAR(percent, 190, 10);

    m_converter->SetDrawTextAsPaths(true);
    // The letter is 14.4 wide at 100 percent, so 0.144 for each percent. At 190 it is about 27.4
    // wide and, aligned right, runs from 22.6 to 50.
    EXPECT_TRUE(Covers(PlayOne(records)->Geometry(), {50 - 0.144 * percent, 20, 50, 33.8}, 1));
}

// The letter is 14.4 wide and 13.8 high, in a box that reaches 18.1 above the baseline and 4.2 below it.
TEST_F(EmfPicturesTest, OutlinesFollowTheAlignmentAndTheEscapement) {
    // Any value but zero switches the option on, not just VARIANT_TRUE.
    m_converter->SetDrawTextAsPaths(VARIANT_BOOL{2});
    EXPECT_EQ(m_converter->get_DrawTextAsPaths(nullptr), S_OK);
    // The point (50, 30) is (50, 20) in the marker. On the baseline the letter spans 20 to 33.8.
    // Aligned by the top, as by default, the baseline drops by 18.1 to 1.9, and aligned by the
    // bottom it rises by 4.2 to 24.2. Centring moves the letter left by 7.2. Turned by 90 degrees
    // and aligned right, it ends at the point and reads upwards. In the last case y runs up the
    // page, yet the letter must not be flipped.
    const std::pair<Records, WKSEnvelope> cases[] = {
        {{{SETTEXTALIGN, 0x18}, TextOut(50, 30, u"A")}, {50, 20, 64.4, 33.8}},
        {{TextOut(50, 30, u"A")}, {50, 1.9, 64.4, 15.7}},
        {{{SETTEXTALIGN, 0x8 | 0x6}, TextOut(50, 30, u"A")}, {42.8, 24.2, 57.2, 38}},
        {{{SETTEXTALIGN, 0x18 | 0x2}, Font(-20, 900), Select(1), TextOut(50, 30, u"A")}, {36.2, 5.6, 50, 20}},
        {{{SETMAPMODE, 4}, TextOut(50, -30, u"A")}, {50, 1.9, 64.4, 15.7}},
    };
    for (auto [records, box] : cases) {
        // The font goes in front, so that a case with a font of its own replaces it.
        records.insert(records.begin(), {Font(-20, 0), Select(1)});
        const auto graphic = PlayOne(records);
        EXPECT_TRUE(Answers<IPolygon>(graphic->Geometry()));
        EXPECT_TRUE(Covers(graphic->Geometry(), box, 0.6));
    }
}

TEST_F(EmfPicturesTest, TextInABoxOrAPathIsDrawnAsOutlines) {
    // Option 0x2 fills the record's rectangle with the background colour before the letter, and
    // option 0x4 clips the letter to that rectangle. Either one gives outlines although the
    // converter was not asked for them.
    const auto opaque = Play({{SETBKCOLOR, kGreen}, TextOut(10, 5, u"A", 0x2)});
    ASSERT_EQ(opaque.size(), 2u);
    EXPECT_TRUE(Matches(opaque[0]->Symbol(), R"({"SymbolLayers": [{"Color": {"Red": 0, "Green": 255}}]})"));
    EXPECT_TRUE(Answers<IPolygon>(opaque[1]->Geometry()));

    EXPECT_TRUE(Answers<IPolygon>(PlayOne({TextOut(10, 5, u"A", 0x4)})->Geometry()));
    EXPECT_TRUE(Covers(m_marker->ClippingPath()->Path(), {10, 25, 30, 45}));

    const auto filled =
        PlayOne({Font(-20, 0), Select(1), {BEGINPATH}, TextOut(50, 30, u"A"), {ENDPATH}, {FILLPATH}});
    EXPECT_TRUE(Covers(filled->Geometry(), {50, 1.9, 64.4, 15.7}, 0.6));
}

}  // namespace
}  // namespace test
