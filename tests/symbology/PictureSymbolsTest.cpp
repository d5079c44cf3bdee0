/*
 * Checks how symbols that draw pictures, textures and metafiles convert, by pairing JSON source
 * with a JSON pattern of the result. The helpers nest: a picture or texture helper yields one JSON
 * member, Symbol wraps members in a class, and Layers wraps the layers expected. Such pairs go to
 * ExpectSymbols, while tests that need a layer's URL use FirstLayer and tests of failure run a
 * Conversion and read its status. Patterns name only the properties a case is about. Setting
 * objects change options for the conversions that come after them in the same scope.
 */
#include "model/older/maps.h"
#include "platform/graphics/Metafile.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"
#include "symbology/SymbolCases.h"

namespace {

using namespace test;
using imaging::Pixel;
using std::string;

constexpr TextView kSettings = u"Software\\OLVAN\\Tovim\\Conversion";

string Color(const string& members) {
    return R"({"$class": "RgbColor", )" + members + "}";
}

const string kRed = Color(R"("Red": 255)");
const string kGreen = Color(R"("Green": 255)");
const string kYellow = Color(R"("Red": 255, "Green": 255)");
const string kNoColor = Color(R"("NullColor": true)");

string Picture(const string& base64) {
    return R"("Picture": {"$class": "Picture", "Content": ")" + base64 + "\"}";
}

// The pixel index is spread over red (low byte) and green (high byte), so no two pixels are equal
// up to 65536 of them. Pixel 300, for instance, gets red 44 and green 1.
imaging::Image Gradient(int32_t width, int32_t height) {
    auto image = imaging::Image::New(width, height).value();
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = {uint8_t(i), uint8_t(i / 256), 7, 255};
    return image;
}

// 30 by 15 points at 96 pixels to the inch.
const string kBitmap = Picture(EncodeBase64(imaging::EncodePng(Gradient(40, 20))));
const string kMonochrome =
    Picture("Qk1CAAAAAAAAAD4AAAAoAAAAAgAAAAEAAAABAAEAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAP///wBAAAAA");

using Record = std::vector<int32_t>;  // the type and the fields behind the size
const Record kRectangle{43, 10, 10, 90, 40};
const Record kPlayerRefuses{73, 0, 0, 9, 9, 0};  // inverts a region

// An inch by half an inch, on a device with 100 pixels to the inch.
string Emf(std::vector<Record> records) {
    Bytes body;
    // The records are taken by value, so the closing record is added to a copy. Its last field
    // repeats its own size: four values and the size field make 5 * 4 = 20 bytes.
    records.push_back({14, 0, 16, 20});
    for (const Record& record : records) {
        // The size covers the type, the size field itself and the fields. kRectangle has five
        // values, so it is written as 4 * 6 = 24 bytes.
        AppendValue(body, std::array{record[0], int32_t(4 * (record.size() + 1))});
        for (size_t i = 1; i < record.size(); ++i) AppendValue(body, record[i]);
    }
    // The frame is in hundredths of a millimetre, so 2540 by 1270 is 25.4 by 12.7 mm. The byte and
    // record counts are filled in below, once the body is known.
    ENHMETAHEADER header{1, sizeof header, {0, 0, 100, 50}, {0, 0, 2540, 1270}, 0x464D4520, 0x10000};
    header.nBytes = sizeof header + body.size();
    // The header counts as a record too, and the closing record is already in the list.
    header.nRecords = records.size() + 1;
    header.nHandles = 1;
    // 1000 pixels over 254 mm, which is ten inches, give the 100 pixels to the inch.
    header.szlDevice = {1000, 1000};
    header.szlMillimeters = {254, 254};
    Bytes file;
    AppendValue(file, header);
    AppendBytes(file, body);
    return Picture(EncodeBase64(file));
}

// The members must not be empty, because a comma is put before them in any case.
string Symbol(const string& className, const string& members) {
    return R"({"$class": ")" + className + "\", " + members + "}";
}

string Layers(const string& patterns) {
    return R"({"SymbolLayers": [)" + patterns + "]}";
}

string Texture(int32_t channels, int32_t width, int32_t height, ByteView pixels) {
    return R"("Texture": {"$class": "TextureImage", "Channels": )" + std::to_string(channels) +
           R"(, "Width": )" + std::to_string(width) + R"(, "Height": )" + std::to_string(height) +
           R"(, "Pixels": ")" + EncodeBase64(pixels) + "\"}";
}

// Returns the first layer of the converted symbol through the interface asked for. The Conversion
// ends with the call, so use ExpectSymbols where reports or the status matter.
template <class Layer>
Ref<Layer> FirstLayer(const string& source) {
    Conversion run;
    return Query<Layer>(Query<ICIMMultiLayerSymbol>(ConvertSymbol(run, source))->SymbolLayers()->Item(0));
}

TEST(PictureSymbols, ColoursBecomeSubstitutionsAndABackground) {
    const auto marker = [](const string& members) { return Symbol("PictureMarkerSymbol", members); };
    const string redOn = R"(, "Color": )" + kRed + R"(, "BackgroundColor": )";
    const string greenIsClear = kBitmap + R"(, "TransparencyColor": )" + kGreen;
    // In a monochrome picture black turns into Color and white into BackgroundColor; SwapColors
    // exchanges the two, and a null colour comes out with alpha 0. In other pictures
    // TransparencyColor is replaced by itself at alpha 0. When a background is given as well, the
    // replacement is opaque and a second layer draws the background as a rectangle: 40 by 20
    // pixels around the centre reach from -20 to 20 and from -10 to 10. A fill needs no such frame
    // and gets a solid fill as its second layer.
    ExpectSymbols({
        {marker(kMonochrome + redOn + kYellow), Layers(R"({"$class": "CIMPictureMarker", "TextureFilter": 0,
            "ColorSubstitutions": [{"OldColor": {"Red": 0}, "NewColor": {"Red": 255, "Green": 0}},
                                   {"OldColor": {"Blue": 255}, "NewColor": {"Green": 255, "Blue": 0}}]})")},
        {marker(kMonochrome + redOn + kNoColor + R"(, "SwapColors": true)"), Layers(R"({
            "ColorSubstitutions": [{"OldColor": {"Blue": 255}, "NewColor": {"Red": 255}},
                                   {"OldColor": {"Blue": 0}, "NewColor": {"Alpha": 0}}]})")},
        {marker(greenIsClear), Layers(R"({"ColorSubstitutions": [
            {"OldColor": {"Green": 255, "Alpha": 100}, "NewColor": {"Green": 255, "Alpha": 0}}]})")},
        {marker(greenIsClear + redOn + kYellow),
         Layers(R"({"ColorSubstitutions": [{"NewColor": {"Red": 255, "Alpha": 100}}]},
            {"$class": "CIMVectorMarker", "Frame": {"XMin": -20, "YMax": 10},
             "MarkerGraphics": [{"Symbol": {"SymbolLayers": [{"Color": {"Green": 255}}]}}]})")},
        {Symbol("PictureFillSymbol", kBitmap + redOn + kGreen),
         Layers(
             R"({"$class": "CIMPictureFill"}, {"$class": "CIMSolidFill", "Color": {"Red": 0, "Green": 255}})")},
    });
}

// A missing picture fails the conversion as a whole; no symbol without layers is handed out.
TEST(PictureSymbols, ASymbolWithoutItsPictureFails) {
    for (const char* kind : {"PictureMarkerSymbol", "PictureLineSymbol", "PictureFillSymbol"}) {
        Conversion run;
        run.Convert(Symbol(kind, R"("Picture": null)"));
        EXPECT_EQ(run.status, E_FAIL) << kind;
    }
}

TEST(PictureSymbols, AKeptSourceFileGoesBeforeThePicture) {
    const string kept = kBitmap + R"(, "SourceType": 3, "SourceBytesKept": true)";
    const string data = R"(, "PictureData": {"$class": "PictureData", "SourceBytes": "AAEC"})";
    // The expected URL holds the source text unchanged, so the kept bytes are passed on and not
    // encoded again.
    EXPECT_EQ(FirstLayer<ICIMPictureMarker>(Symbol("PictureMarkerSymbol", kept + data))->URL(),
              u"data:image/jpeg;base64,AAEC");
    // The flags alone are not enough: without PictureData the picture itself is written as PNG.
    EXPECT_TRUE(FirstLayer<ICIMPictureMarker>(Symbol("PictureMarkerSymbol", kept))
                    ->URL()
                    .starts_with(u"data:image/png"));
}

TEST(PictureSymbols, FillsTileOrRepeatAMarker) {
    const auto fill = [](const string& members) { return Symbol("PictureFillSymbol", members); };
    // The bitmap is 30 by 15 points. YScale 4 gives height 60, and ScaleX is the ratio 2 / 4 =
    // 0.5; with YScale 0 there is no ratio, and ScaleX stays 2. A separation turns the fill into a
    // marker on a grid with steps 30 + 5 and 15 + 5, and the angle then turns both marker and
    // grid. Even a separation of 2e-5 counts, and unequal scales then need a vector marker. A
    // marker fill takes its separations as steps without adding the marker's size, and without a
    // marker it keeps its outline.
    ExpectSymbols({
        {fill(kBitmap + R"(, "XScale": 2, "YScale": 4, "Angle": 30, "XOffset": 1)"),
         Layers(
             R"({"$class": "CIMPictureFill", "Height": 60, "ScaleX": 0.5, "Rotation": 30, "OffsetX": 1})")},
        {fill(kBitmap + R"(, "XScale": 2, "YScale": 0)"), Layers(R"({"Height": 0, "ScaleX": 2})")},
        {fill(kBitmap + R"(, "XSeparation": 5, "YSeparation": 5, "Angle": 30)"),
         Layers(R"({"$class": "CIMPictureMarker", "Size": 15, "Rotation": 30,
                    "Placement": {"StepX": 35, "StepY": 20, "GridAngle": 30}})")},
        {fill(kBitmap + R"(, "XSeparation": 2e-5, "XScale": 2)"),
         Layers(R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{"Symbol": {"ScaleX": 2}}]})")},
        {Symbol("MarkerFillSymbol",
                R"("MarkerSymbol": {"$class": "SimpleMarkerSymbol", "Size": 4}, "Style": 1,
             "Outline": {"$class": "SimpleLineSymbol"}, "XSeparation": 10, "YSeparation": 12, "YOffset": 2)"),
         Layers(R"({"$class": "CIMSolidStroke"}, {"Size": 4,
             "Placement": {"GridKind": 1, "StepX": 10, "StepY": 12, "OffsetY": 2, "Randomness": 100}})")},
        {Symbol("MarkerFillSymbol", R"("Outline": {"$class": "SimpleLineSymbol"})"),
         Layers(R"({"$class": "CIMSolidStroke"})")},
    });

    // Created after the cases above, because their sizes rest on the usual resolution. A
    // resolution of 0 gives height 0, and the conversion still succeeds.
    const Setting dpi(kSettings, u"Picture Conversion DPI", 0);
    ExpectSymbols({{fill(kBitmap), Layers(R"({"Height": 0})")}});
}

TEST(PictureSymbols, LinesBecomeConfinedFills) {
    const string line = Symbol("PictureLineSymbol", kBitmap + R"(, "Width": 6, "BackgroundColor": )" + kRed);
    // The line becomes a picture fill confined by effects. On its own it is buffered by half its
    // width, 6 / 2 = 3. As an outline of a polygon it is offset by 3 and then cut to a ring of the
    // full width, 6. The empty pattern stands for the layer of the fill itself.
    ExpectSymbols({
        {line,
         Layers(
             R"({"$class": "CIMPictureFill", "Effects": [{"$class": "CIMGeometricEffectBuffer", "Size": 3}]})")},
        {Symbol("SimpleFillSymbol", R"("Outline": )" + line),
         Layers(R"({"Effects": [{"Offset": 3}, {"$class": "CIMGeometricEffectDonut", "Width": 6}]}, {})")},
    });
}

TEST(PictureSymbols, AReferenceScaleIsReported) {
    const string line = Symbol("PictureLineSymbol", kBitmap);
    // The inner lambda copies the scale, so it does not depend on the argument of the outer call.
    const auto inMapOfScale = [](const string& scale) {
        return [=](Conversion& run) {
            run.InMap(FromJson(Symbol("Map", R"("ReferenceScale": )" + scale)));
            run.InLayer(FromJson(Symbol("FeatureLayer", R"("ScaleSymbols": true)")));
        };
    };
    const auto code = ResultCode::PictureWithReferenceScale;
    // The line fill expects the code twice although it holds a single line symbol.
    ExpectSymbols({{line, "{}", {code}},
                   {Symbol("PictureFillSymbol", kBitmap), "{}", {code}},
                   {Symbol("LineFillSymbol", R"("LineSymbol": )" + line), "{}", {code, code}}},
                  inMapOfScale("5000"));
    // A reference scale of 0 means none, so nothing is reported even though the layer still scales
    // its symbols.
    ExpectSymbols({{line, "{}"}}, inMapOfScale("0"));
}

TEST(PictureSymbols, TexturesKeepTheirPixels) {
    // 300 * 200 = 60000 pixels stay below 65536, so each is unique and swapped rows, columns or
    // channels would show.
    const auto image = Gradient(300, 200);
    Bytes rgb;
    // Three channels carry no alpha; the comparison below expects it back as 255.
    for (const Pixel pixel : image.pixels) AppendValue(rgb, std::array{pixel.red, pixel.green, pixel.blue});
    const auto fill = FirstLayer<ICIMPictureFill>(
        Symbol("TextureFillSymbol", Texture(3, 300, 200, rgb) + R"(, "Angle": 5, "Color": )" + kRed));
    EXPECT_TRUE(
        Matches(fill, R"({"TextureFilter": 2, "Height": 10, "Rotation": 5, "TintColor": {"Red": 255}})"));
    EXPECT_EQ(imaging::DecodePng(imaging::DataUrlContent(fill->URL()).value()).value().pixels, image.pixels);

    const auto stroke = [](const string& texture) {
        return FirstLayer<ICIMPictureStroke>(Symbol("TextureLineSymbol", texture + R"(, "Width": 4)"));
    };
    // JPEG loses detail, so equal bytes show that a texture which already holds a JPEG is passed
    // on without being encoded again.
    const Bytes jpeg = imaging::EncodeJpeg(image, 50);
    EXPECT_EQ(imaging::DataUrlContent(stroke(Texture(3, 300, 200, jpeg))->URL()), jpeg);
    // One byte more than the 2 * 2 * 1 needed does no harm. With a channel count that cannot be
    // converted, the stroke remains but has no URL.
    EXPECT_TRUE(stroke(Texture(1, 2, 2, Bytes(5)))->URL().starts_with(u"data:image/png"));
    EXPECT_TRUE(
        Matches(stroke(Texture(9, 2, 2, Bytes(5))), R"({"URL": null, "Width": 4, "LineStyle3D": 1})"));
}

TEST(PictureSymbols, MetafilesBecomeVectorMarkersWhereTheyCan) {
    const string plain = Symbol("PictureMarkerSymbol", Emf({kRectangle}) + R"(, "Size": 12)");
    const string unsupported = Symbol("PictureMarkerSymbol", Emf({kRectangle, kPlayerRefuses}));
    const string vector = Layers(R"({"$class": "CIMVectorMarker", "Locked": true, "Frame": {"XMax": 100}})");
    const string picture = Layers(R"({"$class": "CIMPictureMarker"})");
    // One record that cannot be played is enough to turn the whole metafile into a picture marker.
    ExpectSymbols({{plain, vector}, {unsupported, picture}});
    {
        // With the fallback off, the metafile becomes a vector marker in spite of the refused
        // record.
        const Setting fallback(kSettings, u"Parse EMF Fallback", 0);
        ExpectSymbols({{unsupported, vector}});
    }
    // With parsing off, even a metafile that could be drawn as vectors is embedded as it is.
    const Setting parse(kSettings, u"Parse EMF", 0);
    EXPECT_TRUE(FirstLayer<ICIMPictureMarker>(plain)->URL().starts_with(u"data:image/x-emf"));
}

TEST(PictureSymbols, MetafileFillsAndLinesArePatterns) {
    const string emf = Emf({kRectangle});
    // The metafile measures 72 by 36 points. The fill's steps are therefore 72 + 3 = 75 and 36 + 0
    // = 36, and its size is the height. The line confines its pattern with a buffer of 6 / 2 = 3
    // and draws its background as a plain stroke of the full width beneath.
    ExpectSymbols({
        {Symbol("PictureFillSymbol", emf + R"(, "XSeparation": 3)"),
         Layers(R"({"$class": "CIMVectorMarker", "Size": 36, "Placement": {"StepX": 75, "StepY": 36}})"),
         {ResultCode::EmfWithImageSeparation}},
        {Symbol("PictureLineSymbol", emf + R"(, "Width": 6, "PatternOffset": 2, "BackgroundColor": )" + kRed),
         Layers(
             R"({"Placement": {"OffsetX": 2}, "Effects": [{"Size": 3}]}, {"Width": 6, "Color": {"Red": 255}})")},
    });
}

TEST(PictureSymbols, AMetafileOfOneBitmapIsUnwrapped) {
    // Stretches one red pixel over the left half of the frame.
    const Record bitmap{81, 0,  0, 49, 49,           0, 0, 0, 0, 1, 1, 80,      40, 120, 4, 0, 0x00CC0020, 50,
                        50, 40, 1, 1,  24 << 16 | 1, 0, 4, 0, 0, 0, 0, 0xFF0000};
    const string marker = Symbol("PictureMarkerSymbol", Emf({bitmap}) + R"(, "Size": 10, "Angle": 30)");
    // Size 10 for a frame 50 units high scales by 0.2. The bitmap's centre lies at 25 and the
    // frame's at 50, so the offset is -25 * 0.2 = -5; the 30 degrees do not turn it. The flags
    // pair with the layers by index, and a hidden layer is kept but disabled.
    ExpectSymbols({{Symbol("MultiLayerMarkerSymbol",
                           R"("VisibleFlags": [false, true], "Layers": [)" + marker + ", " + marker + "]"),
                    Layers(R"({"Enable": false}, {"$class": "CIMPictureMarker", "Locked": true, "Size": 10,
                                "Rotation": 30, "OffsetX": -5, "OffsetY": 0})")}});
}

TEST(PictureSymbols, ARepresentationSymbolIsDrawnByItsRule) {
    const string rule = R"("Rule": {"$class": "RepresentationRule", "Layers": [{"$class": "BasicLineSymbol",
        "Stroke": {"$class": "BasicStroke", "Values": [2, 0, 0, )" +
                        kRed + "]}}]}";
    // The stroke states no ID, so its primitive name begins with 0.
    ExpectSymbols(
        {{Symbol("RepresentationSymbol", rule + R"(, "GeometryType": 3)"),
          R"({"$class": "CIMLineSymbol", "SymbolLayers": [{"Width": 2, "PrimitiveName": "0.0"}]})"}});
    Conversion run;
    run.Convert(Symbol("RepresentationSymbol", R"("GeometryType": 3)"));
    EXPECT_EQ(run.status, E_FAIL);
}

}  // namespace
