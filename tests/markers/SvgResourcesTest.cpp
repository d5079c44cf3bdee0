/*
 * Checks how SVG fragments become marker graphics, and how WOFF fonts are unpacked into plain font
 * files. Small helpers build pictures, data URLs and fonts in memory; a test places them in a
 * fragment, wraps it with Svg, converts it and compares a textual outline, the list of what was
 * left out, or the bounds and symbols of single graphics. The documents lie in a frame 100 units
 * high, and results count y upwards, so y='10' in a fragment appears as 90. Naming a stroke on a
 * text, even stroke='none', makes it glyph outlines instead of a text graphic, which many tests
 * use to compare shapes. The picture budget, the download budget and the cache files in the
 * temporary folder are shared state, so the tests that touch them set them first or compare with a
 * value taken beforehand.
 */
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "SVG2PraxConverterLib/Woff.h"
#include "SvgConversion.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/Fonts.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "support/HttpServer.h"

namespace test {
namespace {

// The tests depend on the dimensions, not on what the picture shows: budgets are counted in width
// times height, and fitting depends on the proportions.
std::string Png(int width, int height) {
    return std::string(AsChars(imaging::EncodePng(*imaging::Image::New(width, height))));
}

// An empty type gives "data:;base64,...", which leaves the content as the one clue to what the
// data are.
std::string DataUrl(const std::string& type, const std::string& content) {
    return "data:" + type + ";base64," + EncodeBase64(AsBytes(content));
}

// The href stands unescaped between single quotes, so it must not hold one itself; base64 and
// percent-encoded data never do. The default box fills the 100 by 100 frame, which is why so many
// expected pictures are centred at 50 50.
std::string Image(const std::string& href, const std::string& attributes = "width='100' height='100'") {
    return "<image href='" + href + "' " + attributes + "/>";
}

// Writes the low 32 bits of each word, highest byte first: 0x10000 becomes the bytes 00 01 00 00.
// Two 16-bit fields are written as one word with the first field shifted up by 16.
std::string BigEndian(std::initializer_list<size_t> words) {
    std::string bytes;
    for (const size_t word : words)
        bytes += {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
    return bytes;
}

using FontTables = std::vector<std::pair<std::string, std::string>>;

// Deflates the tables that it makes smaller. Every checksum is 1.
std::string Woff(const FontTables& tables) {
    std::string directory, data;
    // The size of the unpacked font, which the WOFF header has to state: 12 bytes of header, then
    // 16 bytes of directory record and the padded content for each table.
    size_t total = 12;
    for (const auto& [tag, content] : tables) {
        // The buffer is just as long as the content, so compress fails with a buffer error when
        // the result would be longer. Such a failure simply means that the table is stored as it
        // is.
        std::string stored(content.size(), '\0');
        uLongf size = stored.size();
        // Equal sizes do not count as smaller, because in WOFF a stored length equal to the
        // original length marks a table that is not compressed.
        const bool smaller =
            compress((Bytef*)stored.data(), &size, AsBytes(content).data(), content.size()) == Z_OK &&
            size < content.size();
        stored = smaller ? stored.substr(0, size) : content;
        // The offset counts from the start of the file: 44 bytes of header, 20 for each directory
        // entry, then the data gathered so far. It has to be computed before this table's data are
        // appended; with two tables the first one starts at 84.
        directory +=
            tag + BigEndian({44 + 20 * tables.size() + data.size(), stored.size(), content.size(), 1});
        data += stored;
        // Tables are padded to four bytes in the unpacked font, so a content of 5 bytes counts as
        // 8.
        total += 16 + (content.size() + 3) / 4 * 4;
    }
    // The signature and ten words make the 44 bytes that the offsets rely on. The table count sits
    // in the upper half of its word, above a reserved zero, and the unpacked size stands at byte
    // 16, where DamagedFontsAreRefused overwrites it.
    return "wOFF" + BigEndian({0x10000, 0, tables.size() << 16, total, 0, 0, 0, 0, 0, 0}) + directory + data;
}

// Splits a plain font file into its tables so that Woff can pack them again. It trusts the
// directory, so it suits the intact fonts of the tests.
FontTables TablesOf(const std::string& sfnt) {
    ByteReader reader(AsBytes(sfnt));
    reader.Seek(4);
    // The count stands at byte 4. The vector starts with that many empty pairs, which the loop
    // then fills in file order; the search fields between the count and the records at byte 12 are
    // skipped.
    FontTables tables(reader.ReadBigEndian<uint16_t>());
    reader.Seek(12);
    for (auto& [tag, content] : tables) {
        // Takes the tag together with the checksum after it and keeps the four characters of the
        // tag, which leaves the reader at the offset.
        tag = AsChars(reader.Take(8)).substr(0, 4);
        // The offset comes before the length in a record, so it has to be read in a statement of
        // its own before the length is read.
        const auto offset = reader.ReadBigEndian<uint32_t>();
        content = sfnt.substr(offset, reader.ReadBigEndian<uint32_t>());
    }
    return tables;
}

TEST(SvgImageTest, PicturesPastTheBudgetOfAllPicturesAreLeftOutAndReported) {
    // The budget holds the first two pictures, and the last one still fits after them.
    std::string pictures;
    // The pictures take 64, 72, 80 and 8 pixels. Of 150, the first two leave 14, the third does
    // not fit, and the fourth still does.
    for (const int height : {8, 9, 10, 1}) pictures += Image(DataUrl("image/png", Png(8, height)));
    const imaging::PictureBudgetScope budget(
        std::make_shared<imaging::PictureBudget>(150, limits::kPictureWork));
    const SvgConversion conversion(Svg(pictures));
    EXPECT_EQ(conversion.result, S_OK);
    // The last picture of the document comes first in the outline. At 8 by 1 it fills the width of
    // 100 and so stands 12.5 high.
    EXPECT_EQ(conversion.Outline(),
              "picture 12.5 high, scale 1, at 50 50 picture 100 high, scale 1, at 50 50 "
              "picture 100 high, scale 1, at 50 50");
    EXPECT_TRUE(conversion.unsupported);
    // 6 pixels are left: the refused picture of 80 has taken nothing from the budget.
    EXPECT_EQ(budget.Budget().PixelsLeft(), 150 - 64 - 72 - 8);
}

TEST(SvgImageTest, EachCallOfAHostThatSetsNoBudgetHasPicturesOfItsOwn) {
    // A host that has converted many documents before, with no command around its calls.
    imaging::SetPictureBudget(std::make_shared<imaging::PictureBudget>(100, limits::kPictureWork));
    const std::string document = Svg(Image(DataUrl("image/png", Png(8, 8))));
    // One call takes 64 of the 100 pixels. If the calls shared that budget, the second would
    // already need 128 and lose its picture.
    for (int call = 0; call < 3; ++call) {
        const SvgConversion conversion(document);
        EXPECT_EQ(conversion.Outline(), "picture 100 high, scale 1, at 50 50") << call;
        EXPECT_FALSE(conversion.unsupported) << call;
    }
}

TEST(SvgImageTest, PicturesAreFittedStretchedOrSliced) {
    // At 4 by 2 it fits a box of 20 by 20 as 20 by 10, centred at 20 20, which reads 20 80 from
    // below. Stretched to 20 high it would be 40 wide by its own proportions, so filling the box
    // takes a scale of 0.5.
    const std::string wide = DataUrl("image/png", Png(4, 2));
    const Folder folder;
    // The file exists and holds a valid picture, so leaving it out shows that local paths are
    // refused, and not merely that nothing was found there.
    const std::string local = ToUtf8(folder.Write(u"a.png", Png(1, 1)));
    const std::string square = "width='100' height='100' preserveAspectRatio=";
    // With slice, the picture covers the box of 100 by 100 as 200 by 100 from the left edge, hence
    // its centre at 100 50 and the clip around it. A clip path in units of the bounding box takes
    // half of the picture's 40 units, from 10 to 30.
    ExpectConversions({
        {Image(wide, "x='10' y='10' width='20' height='20'"), "picture 10 high, scale 1, at 20 80"},
        {Image(wide, "x='10' y='10' width='20' height='20' preserveAspectRatio='none'"),
         "picture 20 high, scale 0.5, at 20 80"},
        {Image(DataUrl("", Png(4, 2)), square + "'xMidYMax'"), "picture 50 high, scale 1, at 50 25"},
        {Image(wide, square + "'xMinYMid slice'"),
         "clip (0 0 100 100) {picture 100 high, scale 1, at 100 50}"},
        {"<defs>" + Image(wide) + "</defs><image width='9' height='9'/>", ""},
        {Image(local), "", true},
        {Image("file://" + local), "", true},
        {Image(DataUrl("image/png", "damaged")), "", true},
        {Image(DataUrl("image/far-too-long", Png(1, 1))), "", true},
        {Image(DataUrl("image/svg+xml", "<svg")), "", true},
        {"<clipPath id='c' clipPathUnits='objectBoundingBox'><rect width='.5' height='1'/></clipPath><g "
         "clip-path='url(#c)'>" +
             Image(DataUrl("image/png", Png(1, 1)), "x='10' y='10' width='40' height='40'") + "</g>",
         "clip (10 50 30 90) {picture 40 high, scale 1, at 30 70}"},
    });
}

// A side that is not given follows the picture's proportions; a value of preserveAspectRatio that breaks its
// grammar is no value, and the picture keeps its proportions.
TEST(SvgImageTest, PicturesWithoutASideOrWithAnInvalidRatioKeepTheirProportions) {
    const std::string wide = DataUrl("image/png", Png(4, 2));
    // A width of 40 gives a height of 20, and without either side the picture keeps its 4 by 2
    // pixels. A given height of 0 is not a missing one: nothing is drawn and nothing is reported.
    // The rotations turn about the centre of the box, so the centre stays put, and a clockwise
    // turn of 90 reads -90 because y counts upwards.
    ExpectConversions({
        {Image(wide, "x='10' y='10' width='40'"), "picture 20 high, scale 1, at 30 80"},
        {Image(wide, "height='10'"), "picture 10 high, scale 1, at 10 95"},
        {Image(wide, ""), "picture 2 high, scale 1, at 2 99"},
        {Image(wide, "width='40' height='0'"), ""},
        {Image(wide, "width='100' height='100' preserveAspectRatio='xMaxYMax splice'"),
         "picture 50 high, scale 1, at 50 50"},
        {Image(wide, "width='100' height='100' preserveAspectRatio='stretch'"),
         "picture 50 high, scale 1, at 50 50"},
        {Image(wide, "width='40' height='20' transform='rotate(90 20 10)'"),
         "picture 20 high, scale 1, at 20 90, turned -90"},
        {Image(wide, "width='40' height='10' preserveAspectRatio='none' transform='rotate(90 20 5)'"),
         "picture 10 high, scale 2, at 20 95, turned -90"},
        {Image(wide, "width='40' height='20' transform='skewX(30)'"), "", true},
    });
}

// Without a type, or packed as svgz, a document is still one.
TEST(SvgImageTest, DocumentsAreKnownByTheirContent) {
    const std::string document = Svg("<rect width='10' height='10'/>", "width='10' height='10'");
    const auto packed = Gzip;
    // The document of 10 by 10 is drawn at twice its size in the box of 20 by 20, so its one
    // rectangle fills the clip.
    const std::string drawn = "clip (0 80 20 100) {(0 80 20 100) fill #000000}";
    // The last two cases are gzip data that give no document: a stream cut off after 20 bytes, and
    // one that unpacks to 33,554,432 spaces. Both are left out and reported, and neither makes the
    // conversion fail.
    ExpectConversions({
        {Image(DataUrl("", document), "width='20' height='20'"), drawn},
        {Image(DataUrl("", "\n " + document), "width='20' height='20'"), drawn},
        {Image(DataUrl("", "<?xml version='1.0'?>" + document), "width='20' height='20'"), drawn},
        {Image(DataUrl("image/svg+xml", packed(document)), "width='20' height='20'"), drawn},
        {Image(DataUrl("", packed(document)), "width='20' height='20'"), drawn},
        {Image(DataUrl("image/svg+xml", packed(document).substr(0, 20)), "width='20' height='20'"), "", true},
        {Image(DataUrl("", packed(std::string(1 << 25, ' '))), "width='20' height='20'"), "", true},
    });
}

// Every byte but letters and digits as "%" and two digits.
std::string PercentEncoded(const std::string& content) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : content) {
        // A char may be negative, which std::isalnum does not accept and which would index before
        // the start of kDigits. As an unsigned byte, 0x89 becomes "%89" and "<" becomes "%3C".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte))
            encoded += c;
        else
            encoded += {'%', kDigits[byte >> 4], kDigits[byte & 15]};
    }
    return encoded;
}

// The type and the base64 marker are read in any case, past parameters, and other data are percent-encoded.
TEST(SvgImageTest, DataUrlsTakeTheirTypeInAnyCaseAndTheirDataPercentEncoded) {
    const std::string document = Svg("<rect width='10' height='10'/>", "width='10' height='10'");
    const std::string base64 = EncodeBase64(AsBytes(document));
    const std::string drawn = "clip (0 80 20 100) {(0 80 20 100) fill #000000}";
    const std::string picture = "picture 20 high, scale 1, at 10 90";
    const std::string size = "width='20' height='20'";
    // Percent-encoding applies to base64 data too: their "+", "/" and "=" arrive as "%2B", "%2F"
    // and "%3D" and must be decoded before the base64 is. A percent-encoded PNG also holds "%00",
    // so the decoded data cannot be treated as text that ends at a zero. The last case has no
    // comma and therefore no data.
    ExpectConversions({
        {Image("data:Image/SVG+XML;BASE64," + base64, size), drawn},
        {Image("data:image/svg+xml;charset=utf-8;base64," + base64, size), drawn},
        {Image("data:image/svg+xml," + PercentEncoded(document), size), drawn},
        {Image("data:image/svg+xml;charset=US-ASCII," + PercentEncoded(document), size), drawn},
        {Image("data:image/svg+xml;base64," + PercentEncoded(base64), size), drawn},
        {Image("data:IMAGE/PNG;Base64," + EncodeBase64(AsBytes(Png(2, 2))), size), picture},
        {Image("data:image/png," + PercentEncoded(Png(2, 2)), size), picture},
        {Image("data:image/png;base64", size), "", true},
    });
}

TEST(SvgImageTest, AnEmbeddedDocumentIsDrawnInsideItsRectangle) {
    const std::string inner =
        DataUrl("image/svg+xml", Svg("<rect width='5' height='5'/>", "viewBox='0 0 10 10'"));
    // In the first case the box of 40 by 20 lies at 15 after the translation. The view box of 10
    // by 10 is drawn at twice its size as 20 by 20 in the middle, from 25 to 45, so the rectangle
    // of 5 becomes one of 10 at 25. The clip is the whole box of the image, not the area the view
    // box covers.
    ExpectConversions({
        {Image(inner, "x='10' width='40' height='20' fill='red' transform='translate(5)'") +
             "<circle r='1'/>",
         "clip (15 80 55 100) {(25 90 35 100) fill #ff0000}; (-1 99 1 101) fill #000000"},
        {Image(DataUrl("image/svg+xml", Svg("<rect width='5' height='5'/>", "width='10' height='20'")),
               "width='40' height='20' preserveAspectRatio='xMinYMin'"),
         "clip (0 80 40 100) {(0 95 5 100) fill #000000}"},
        {Image(
             R"(data:image/svg+xml,&lt;svg xmlns="http://www.w3.org/2000/svg">&lt;circle r="1"/>&lt;/svg>)") +
             "<circle r='2'/>",
         "(-2 98 2 102) fill #000000"},
    });
    // The ids of an embedded document are its own, whatever the document around it holds.
    const std::string referring = Svg(
        "<defs><rect id='r' width='5' height='5'/></defs><use href='#r' x='5'/>", "width='10' height='10'");
    ExpectConversions({
        {"<rect id='r' width='1' height='1' fill='red'/>" +
             Image(DataUrl("image/svg+xml", referring), "width='10' height='10'"),
         "(0 99 1 100) fill #ff0000; clip (0 90 10 100) {(5 95 10 100) fill #000000}"},
    });
    // So are its style rules: neither document's rules reach the other's elements, drawn once or twice.
    const std::string styled =
        Svg("<style>.a{fill:blue}.c{fill:lime}</style><rect class='b' width='5' height='5'/><rect class='c' "
            "x='5' "
            "width='5' height='5'/>",
            "width='10' height='10'");
    // The id lets the second case draw the same image twice through use, which must not let rules
    // leak on the second drawing either.
    const std::string picture = Image(DataUrl("image/svg+xml", styled), "id='i' width='10' height='10'");
    ExpectConversions({
        {"<style>.b{fill:red}</style>" + picture + "<rect class='a' x='20' width='1' height='1'/>",
         "clip (0 90 10 100) {(0 95 5 100) fill #000000; (5 95 10 100) fill #00ff00}; (20 99 21 100) fill "
         "#000000"},
        {"<style>.b{fill:red}</style><defs>" + picture +
             "</defs><use href='#i'/><use href='#i'/><rect class='b' x='20' width='1' height='1'/>",
         "clip (0 90 10 100) {(0 95 5 100) fill #000000; (5 95 10 100) fill #00ff00} clip (0 90 10 100) {(0 "
         "95 5 "
         "100) fill #000000; (5 95 10 100) fill #00ff00}; "
         "(20 99 21 100) fill #ff0000"},
    });
    // The area of 20 by 5 covers two tiles of 10, so the embedded rectangle appears at 0 and again
    // at 10, as shapes and not as a picture.
    const std::string tiled =
        SvgConversion(Svg("<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'>" +
                          Image(inner, "width='10' height='10'") +
                          "</pattern><rect width='20' height='5' fill='url(#p)'/>"))
            .Outline();
    EXPECT_EQ(tiled, "clip (0 95 20 100) {(0 95 5 100) fill #000000; (10 95 15 100) fill #000000}");
}

TEST(SvgImageTest, EmbeddedDocumentsCannotMultiplyThroughEntities) {
    // Wraps the document depth times. At each level an entity holds an image of the document so
    // far, and the references repeat it, so the number of drawings is the number of references
    // raised to the depth. The entity's value stands in double quotes and the href inside it in
    // single ones; base64 hides the quotes of the inner document from both.
    const auto nested = [](std::string document, int depth, const std::string& references) {
        while (depth-- > 0) {
            document =
                "<!DOCTYPE svg [<!ENTITY a \"" + Image(DataUrl("svg", document)) + "\">]>" + Svg(references);
        }
        return SvgConversion(document);
    };
    // Two references at three levels make 8 circles, which is still drawn.
    EXPECT_NE(nested(Svg("<circle r='1'/>"), 3, "&a;&a;").Outline().find("fill"), std::string::npos);
    // Eight references at nine levels would make 134,217,728 circles, so part of them has to be
    // left out.
    EXPECT_TRUE(nested(Svg("<circle r='1'/>"), 9, "&a;&a;&a;&a;&a;&a;&a;&a;").unsupported);
    // Three references at nine levels would repeat the innermost 50,000 spaces 19,683 times. Here
    // the size of the text is the trouble, and the conversion as a whole fails instead of leaving
    // something out.
    EXPECT_EQ(nested(Svg(std::string(50'000, ' ')), 9, "&a;&a;&a;").result, E_BOUNDS);
}

// It is drawn in its place in each tile, unless the pattern asks for a brush of it; a pattern without a size
// draws nothing, and one of a stroke is left out.
TEST(SvgImageTest, APictureInAPatternPaintsOnlyWhatNamesThePattern) {
    const std::string pattern = "<pattern id='p'>" + Image(DataUrl("image/png", Png(1, 1))) + "</pattern>";
    // The picture fills the right half of the top of its tile, from 5 to 10, so its centres lie at
    // 7.5 and, one tile on, at 17.5. Both stand 2.5 below the top edge, which reads 97.5.
    const std::string sized = "<pattern id='q' width='10' height='10' patternUnits='userSpaceOnUse'>" +
                              Image(DataUrl("image/png", Png(1, 1)), "x='5' width='5' height='5'") +
                              "</pattern>";
    // A stroke that names a pattern falls back to black and is reported, whereas a fill with a
    // pattern without a size draws nothing and reports nothing. A picture outside the pattern is
    // drawn as usual.
    ExpectConversions({
        {pattern + "<rect width='9' height='9' fill='url(#p)'/>", ""},
        {pattern + "<line x2='9' y2='9' stroke='url(#p)'/>", "(0 91 9 100) stroke #000000 1", true},
        {pattern + Image(DataUrl("image/png", Png(4, 2))), "picture 50 high, scale 1, at 50 50"},
        {sized + "<rect width='20' height='5' fill='url(#q)'/>",
         "clip (0 95 20 100) {picture 5 high, scale 1, at 7.5 97.5; picture 5 high, scale 1, at 17.5 97.5}"},
        {"<clipPath id='c'><rect width='7' height='10'/></clipPath><pattern id='q' width='10' height='10' "
         "patternUnits='userSpaceOnUse'>" +
             Image(DataUrl("image/png", Png(1, 1)), "x='5' width='5' height='5' clip-path='url(#c)'") +
             "</pattern><rect width='10' height='5' fill='url(#q)'/>",
         "clip (0 95 10 100) {clip (0 90 7 100) {picture 5 high, scale 1, at 7.5 97.5}}"},
        {"<pattern id='t' width='10' height='10' patternUnits='userSpaceOnUse' textureFilter='1'>" +
             Image(DataUrl("image/png", Png(1, 1))) + "</pattern><rect width='9' height='9' fill='url(#t)'/>",
         "(0 91 9 100) picture fill"},
    });
}

TEST(SvgImageTest, ALinkedPictureIsDownloadedOnce) {
    const HttpServer server({{"/a.png", {Png(1, 1)}}});
    const std::string images =
        Image(ToUtf8(server.Url(u"/a.png"))) + Image(ToUtf8(server.Url(u"/missing.png")));
    // The missing picture sets the flag, and the one that was found is still drawn.
    const SvgCase linked = {images, "picture 100 high, scale 1, at 50 50", true};
    ExpectConversions({linked, linked});
    // The second conversion takes /a.png from the cache but asks for /missing.png again, because a
    // failed download is not remembered.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/a.png", "/missing.png", "/missing.png"}));
    // Files of the picture cache are told from others in the folder by their names of 128
    // characters. One such file means that the failed download left none behind.
    EXPECT_EQ(std::ranges::count(ListFolder(TemporaryFolder()), 128u, &String::size), 1);
}

// A server can send anything, and a few KB of gzip unpack to far more than any picture needs.
TEST(SvgImageTest, OnlyPicturesAreKeptAndTheirCacheIsBounded) {
    const std::string gzip = "Content-Encoding: gzip\r\n";
    // The zeros unpack to one byte more than a downloaded picture may have, although the packed
    // data are small. The text arrives without trouble but is no picture.
    const HttpServer server(
        {{"/zeros", {Gzip(std::string(limits::kDownloadedPictureSize + 1, '\0')), 200, gzip}},
         {"/text", {"not a picture"}},
         {"/a.png", {Png(1, 1)}}});
    const auto cacheFiles = [] {
        return std::ranges::count(ListFolder(TemporaryFolder()), 128u, &String::size);
    };
    // Other tests may have left pictures in the cache, so the counts below are compared with this
    // one.
    const auto earlier = cacheFiles();
    // The download budget is shared as well, so what the downloads use is taken as a difference.
    const uint64_t before = net::CurrentDownloadBudget()->BytesLeft();
    ExpectConversions(
        {{Image(ToUtf8(server.Url(u"/zeros"))) + Image(ToUtf8(server.Url(u"/text"))), "", true}});
    // Unpacking has to stop close to the limit. The 100 bytes of slack leave room for the 13 bytes
    // of /text and a small overrun.
    EXPECT_LE(before - net::CurrentDownloadBudget()->BytesLeft(), limits::kDownloadedPictureSize + 100);
    EXPECT_EQ(cacheFiles(), earlier);

    // The cache is full, so the picture is drawn but not kept.
    const String full = JoinPath(TemporaryFolder(), String(128, u'f'));
    ASSERT_EQ(ReplaceFile(full, ByteView()), S_OK);
    // Setting the length fills the cache at once, without writing that many bytes.
    std::filesystem::resize_file(NativePath(full), limits::kPictureCacheSize);
    ExpectConversions({{Image(ToUtf8(server.Url(u"/a.png"))), "picture 100 high, scale 1, at 50 50"}});
    // The one file more is the filler itself; the picture just drawn has added none.
    EXPECT_EQ(cacheFiles(), earlier + 1);
    // Left in place, the filler would keep later tests from caching their pictures.
    EXPECT_TRUE(DeleteFileW(full));
}

// A pattern's tile and an image's box always clip what they hold, and a symbol is always placed by its
// corner.
TEST(SvgImageTest, ContentShownPastItsBoxAndTheReferencePointOfASymbolAreLeftOut) {
    const std::string picture = DataUrl("image/png", Png(2, 2));
    const std::string inner = DataUrl("image/svg+xml", Svg("<rect width='5' height='5'/>"));
    // The content of 20 by 20 always reaches past the tile of 10 by 10, so whether something is
    // reported depends on the overflow value alone.
    const auto pattern = [](const std::string& overflow) {
        return "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse' " + overflow +
               "><rect width='20' height='20'/></pattern><rect width='50' height='50' fill='url(#p)'/>";
    };
    // The symbol is drawn through use, since one that is never referenced is not reported, as the
    // last case shows.
    const auto symbol = [](const std::string& reference) {
        return "<symbol id='s' " + reference + "><rect width='9' height='9'/></symbol><use href='#s'/>";
    };
    const std::string shown = "1 overflow of a pattern or image past its box: clipped to the box";
    const std::string placed = "1 symbol with a refX or refY";
    // Keywords and values count by their effect: left, top, 0 and 0px place the symbol as it is
    // placed anyway, and 'far' is no value, so none of them is reported. The count goes by uses,
    // so a symbol drawn twice gives 2. The picture of 2 by 2 sliced into 20 by 10 would be 20 by
    // 20 and thus reach past its box; sliced into 20 by 20 it fits exactly.
    const std::pair<std::string, std::string> cases[] = {
        {pattern("overflow='visible'"), shown},
        {pattern("style='overflow: AUTO'"), shown},
        {pattern("overflow='hidden'") + pattern("style='overflow:scroll'") + pattern("overflow='inherit'"),
         ""},
        // a picture reaches past its box only where it is sliced to other proportions
        {Image(picture, "width='20' height='10' preserveAspectRatio='xMidYMid slice' overflow='Visible'"),
         shown},
        {Image(inner, "width='20' height='10' preserveAspectRatio='xMinYMax slice' style='overflow:auto'") +
             Image(picture, "width='20' height='10' preserveAspectRatio='xMidYMid slice' overflow='hidden'"),
         shown},
        {Image(picture, "width='20' height='10' overflow='visible'") +
             Image(picture,
                   "width='20' height='20' preserveAspectRatio='xMidYMid slice' overflow='visible'") +
             Image(picture, "width='20' height='10' preserveAspectRatio='none' overflow='visible'"),
         ""},
        // nor does content that stays inside its tile
        {"<pattern id='q' width='10' height='10' patternUnits='userSpaceOnUse' overflow='visible'><rect "
         "width='5' height='5'/></pattern><rect width='50' height='50' fill='url(#q)'/>",
         ""},
        // a picture that cannot be had shows nothing, past its box or not
        {Image("data:image/png;base64", "overflow='visible'"), "1 image that cannot be had"},
        {"<rect width='5' height='5' overflow='visible'/><svg width='5' height='5' overflow='visible'/>", ""},
        {symbol("refX='5'"), placed},
        {symbol("refY='1%'") + "<use href='#s'/>", "2 symbol with a refX or refY"},
        {symbol("refX='center' refY='0'"), placed},
        {symbol("refX='right'"), placed},
        {symbol("refY='bottom'"), placed},
        {symbol("refX='left' refY='top'"), ""},
        {symbol("refX='0' refY='0px'"), ""},
        {symbol("refX='far'"), ""},
        {"<defs><symbol id='s' refX='5'/></defs>", ""},
    };
    for (const auto& [content, leftOut] : cases) {
        const SvgConversion conversion(Svg(content));
        EXPECT_EQ(conversion.leftOut, leftOut) << content;
        // The flag and the list must agree: the conversion is marked as incomplete exactly when
        // the list is not empty.
        EXPECT_EQ(conversion.unsupported, !leftOut.empty()) << content;
    }
}

TEST(SvgTextTest, TextBecomesATextGraphicUnlessAStrokeIsNamed) {
    const SvgConversion conversion(
        Svg("<text x='10' y='50' dx='10%' font-family='Missing, \"Liberation Serif\"' font-size='20' "
            "font-style='italic' text-decoration='underline' fill='red'> a\t<tspan>b</tspan> "
            "c\n</text><text>d</text>"));
    // The tspan looks like the text around it, so the three letters stay one graphic, with each
    // run of white space made one space and those at the ends dropped.
    EXPECT_EQ(conversion.Outline(), "text a b c; text d");
    // x is 10 and dx is 10% of the frame's width of 100, which makes 20.
    EXPECT_EQ(geometry::BoundsOf(conversion.Graphic(0)->Geometry()).XMin, 20);
    EXPECT_TRUE(Matches(conversion.Graphic(0)->Symbol(),
                        R"({"FontFamilyName": "Liberation Serif", "FontStyleName": "italic", "Height": 20,
        "Underline": true, "Symbol": {"SymbolLayers": [{"Color": {"Red": 255}}]}})"));
    // Without a family or size of its own, a text gets Tahoma at 16.
    // AGenericFamilyIsTheOneThatFontconfigChooses relies on that default being distinguishable.
    EXPECT_TRUE(Matches(conversion.Graphic(1)->Symbol(),
                        R"({"FontFamilyName": "Tahoma", "Height": 16, "Underline": false})"));

    ExpectConversions({{"<circle r='1'/><text fill='none'>A</text><defs><text>B</text></defs>",
                        "(-1 99 1 101) fill #000000"}});
}

TEST(SvgTextTest, SpacesAreTakenTogetherUnlessTheyArePreserved) {
    // By default a line break vanishes while a tab becomes a space, so "B\nC" joins to "BC"; with
    // preserve both become one space each. A space that follows another across the border of a
    // tspan is dropped where spaces are taken together. The characters of the text itself are
    // gathered before those of a tspan in the outline, hence A and D before B and C.
    ExpectConversions({
        {"<text>\n  A  \t B\nC  </text>", "text A BC"},
        {"<text xml:space='preserve'> A\tB\nC  </text>", "text  A B C  "},
        // a tspan keeps or takes together the spaces of its own characters
        {"<text>A  <tspan xml:space='preserve'>B   C </tspan>  D  </text>", "text A ; text D; text B   C "},
        {"<text xml:space='preserve'> A <tspan xml:space='default'> B  </tspan> C</text>",
         "text  A ; text  C; text B "},
        {"<g xml:space='preserve'><text>A  B</text><text xml:space='default'>A  B</text></g>",
         "text A  B; text A B"},
    });
}

// Each text graphic as its text and the left and top of its box, rounded: "ab 10 40; c 30 40".
std::string Placed(const std::string& content) {
    const SvgConversion conversion(Svg(content));
    std::string placed;
    for (const auto& graphic : conversion.marker->MarkerGraphics()->Items()) {
        const WKSEnvelope box = geometry::BoundsOf(graphic->Geometry());
        // Takes the top edge and turns it back into y counted downwards, so the expected numbers
        // can be compared directly with the x and y attributes.
        placed += (placed.empty() ? "" : "; ") + ToUtf8(graphic->TextString()) + " " +
                  std::to_string(std::lround(box.XMin)) + " " + std::to_string(std::lround(100 - box.YMax));
    }
    return placed;
}

TEST(SvgTextTest, EachCharacterTakesItsOwnPositionsAndEachChunkItsOwnAnchor) {
    // DejaVu Sans at 20 pixels: a text graphic's top stands 17 above the baseline, and "a" is 12 wide.
    const std::string font = "font-family='DejaVu Sans' font-size='20' ";
    // Advances are exact and rounded just at the end: "a" takes 12.26 and "b" 12.70. With dx='5
    // 10', "b" starts at 10 + 5 + 12.26 + 10 = 37.26. Spacing after the last character does not
    // count for the anchor: with 3 + 5 between two letters, "ab" starts at 90 - 24.96 - 8, about
    // 57. A tspan with display none takes no room, a hidden one keeps it. Nested baseline shifts
    // add up, 10 and then 15.
    const std::pair<std::string, std::string> cases[] = {
        {"<text " + font + "x='10' y='40'>ab</text>", "ab 10 23"},
        {"<text " + font + "x='10 40' y='40 60'>abc</text>", "a 10 23; bc 40 43"},
        {"<text " + font + "x='10' y='40' dx='5 10'>abc</text>", "a 15 23; bc 37 23"},
        {"<text " + font + "x='10' y='40' dy='0,5 0 0 30'>abc</text>", "a 10 23; bc 22 28"},
        {"<text " + font + "x='10 40' y='40' dx='2 3'>ab</text>", "a 12 23; b 43 23"},
        {"<text " + font + "x='1em' y='50%' dx='0 1em'>ab</text>", "a 20 33; b 52 33"},
        {"<text " + font + "x='10mm' y='40'>a</text>", "a 38 23"},
        {"<text " + font + "x='50 50' y='40 80' text-anchor='middle'>ab</text>", "a 44 23; b 44 63"},
        {"<text " + font + "x='90' y='40' text-anchor='end' letter-spacing='8'>a</text>", "a 78 23"},
        // normal spacing is none, whatever is inherited
        {"<g letter-spacing='8'><text " + font +
             "x='90' y='40' text-anchor='end' letter-spacing='normal'>ab</text></g>",
         "ab 65 23"},
        // characters of a hidden text are drawn where a tspan makes them visible
        {"<text " + font + "x='10' y='40' visibility='hidden'>a<tspan visibility='visible'>b</tspan>a</text>",
         "b 22 23"},
        // a kerning of a length spaces the characters besides their letter-spacing
        {"<text " + font + "x='90' y='40' text-anchor='end' letter-spacing='3' kerning='5'>ab</text>",
         "ab 57 23"},
        {"<text " + font + "x='10' y='40'>a<tspan dy='10' fill='red'>b</tspan>c</text>",
         "a 10 23; c 35 33; b 22 33"},
        {"<text " + font + "x='10' y='40'>a<tspan x='60 80'>bc</tspan>a</text>",
         "a 10 23; b 60 23; ca 80 23"},
        {"<text " + font + "x='10' y='40'>a<tspan display='none'>bb</tspan>a</text>", "a 10 23; a 22 23"},
        {"<text " + font + "x='10' y='40'>a<tspan visibility='hidden'>b</tspan>a</text>", "a 10 23; a 35 23"},
        {"<text " + font +
             "x='10' y='40'>a<tspan baseline-shift='10'>b<tspan baseline-shift='5'>c</tspan></tspan></text>",
         "a 10 23; b 22 13; c 35 8"},
        {"<g baseline-shift='10'><text " + font + "x='10' y='40'>a</text></g>", "a 10 23"},
    };
    for (const auto& [content, placed] : cases) EXPECT_EQ(Placed(content), placed) << content;
}

TEST(SvgTextTest, ATextIsMeasuredAsItsFontShapesIt) {
    // Noto Sans kerns "Te" by -70 and "ex" by -20 of its 1000 units, in its layout tables alone; DejaVu Sans
    // joins the Arabic word into 4206 of its 2048 units where its letters alone take 5825.
    const std::string noto = "font-family='Noto Sans' font-size='40' ";
    const std::string dejavu = "font-family='DejaVu Sans' font-size='20' ";
    // The numbers tell shaped widths from sums of single letters. The Arabic word takes 4206 /
    // 2048 * 20 = 41.07, so it starts at 49 when it ends at 90; its letters alone would put it at
    // 33. The Latin letter and the space add 18.19, which moves the start to 31. In the cluster
    // cases the second dx goes to the character after the mark, not to the mark itself.
    const std::pair<std::string, std::string> cases[] = {
        {"<text " + noto + "x='100' y='40' text-anchor='end'>Text</text>", "Text 23 -6"},
        {"<text " + noto + "x='100' y='40' text-anchor='middle'>Text</text>", "Text 62 -6"},
        {"<text " + noto + "x='10' y='40' dx='0 0 5'>Tex</text>", "Te 10 -6; x 56 -6"},
        {"<text " + dejavu + "x='90' y='40' text-anchor='end'>\u0633\u0644\u0627\u0645</text>",
         "\u0633\u0644\u0627\u0645 49 23"},
        // after a Latin letter and a space, which take 1863 units
        {"<text " + dejavu + "x='90' y='40' text-anchor='end'>x \u0633\u0644\u0627\u0645</text>",
         "x \u0633\u0644\u0627\u0645 31 23"},
        // positions go to grapheme clusters: an emoji is one, and so is a letter with its combining mark
        {"<text " + dejavu + "x='10' y='40' dx='1 2 3'>C\U0001F600D</text>",
         "C 11 23; \U0001F600 27 23; D 42 23"},
        {"<text " + dejavu + "x='10' y='40' dx='0 5'>\u0438\u0306a</text>", "\u0438\u0306 10 23; a 28 23"},
    };
    for (const auto& [content, placed] : cases) EXPECT_EQ(Placed(content), placed) << content;
}

TEST(SvgTextTest, LettersThatJoinAreNotSpacedApart) {
    const auto outline = [](const std::string& text, const std::string& attributes) {
        return SvgConversion(
                   Svg("<text x='90' y='40' text-anchor='end' font-family='DejaVu Sans' font-size='20' " +
                       attributes + ">" + text + "</text>"))
            .Outline();
    };
    // a text graphic would space them, so they become outlines
    const std::string arabic = "\u0633\u0644\u0627\u0645";
    EXPECT_EQ(outline(arabic, "letter-spacing='5'"), outline(arabic, "stroke='none'"));
    // Guards the comparison above: letters that do not join are spaced, so the attribute does have
    // an effect on outlines.
    EXPECT_NE(outline("ab", "letter-spacing='5' stroke='none'"), outline("ab", "stroke='none'"));
}

TEST(SvgTextTest, ARotationTurnsAClusterAboutItsOrigin) {
    const auto outline = [](const std::string& attributes) {
        return SvgConversion(
                   Svg("<text x='20' y='50' font-family='DejaVu Sans' font-size='40' stroke='none' " +
                       attributes + ">\u0438\u0306</text>"))
            .Outline();
    };
    // the mark takes its base's rotation, whatever the list gives the character after it
    EXPECT_EQ(outline("rotate='30 0'"), outline("rotate='30'"));
    // The text starts at 20 50, so turning the cluster about its origin must equal turning the
    // whole text about that point.
    EXPECT_EQ(outline("rotate='30'"), outline("transform='rotate(30 20 50)'"));
    // Without this, the two comparisons above would also hold if rotate were ignored.
    EXPECT_NE(outline("rotate='30'"), outline(""));
}

TEST(SvgTextTest, DecorationsReachTheTspansOfTheirTextAndAnOverlineMakesOutlines) {
    const auto symbol = [](const SvgConversion& conversion, int32_t index) {
        return Query<ICIMTextSymbol>(conversion.Graphic(index)->Symbol());
    };
    // The text's underline goes under the red tspan in the text's black, that of the tspan in its own red.
    const SvgConversion text(
        Svg("<text x='10' y='50' font-family='DejaVu Sans' font-size='20' "
            "text-decoration='underline'>a<tspan fill='red' text-decoration='line-through'>b"
            "</tspan><tspan fill='red' text-decoration='underline'>c</tspan></text>"));
    // The bar is a graphic of its own at index 1, which shifts the two tspans to 2 and 3. It spans
    // just the "b": from 10 + 12.26 over the 12.70 that the letter takes.
    EXPECT_EQ(text.Outline(), "text a; (22.26 48.73 34.95 49.61) fill #000000; text b; text c");
    EXPECT_TRUE(symbol(text, 0)->Underline());
    EXPECT_FALSE(symbol(text, 0)->Strikethrough());
    // The text's underline is drawn as the separate bar here; the symbol's own would be red like
    // the letter.
    EXPECT_FALSE(symbol(text, 2)->Underline());
    EXPECT_TRUE(symbol(text, 2)->Strikethrough());
    EXPECT_TRUE(symbol(text, 3)->Underline());
    // The decoration of a group around the text is not passed on to the text's symbol.
    EXPECT_FALSE(
        symbol(SvgConversion(Svg("<g text-decoration='underline'><text>a</text></g>")), 0)->Underline());

    // The underline of the outlines lies where the font puts it, and the overline at the top of the line.
    const auto bars = [](const std::string& decoration) {
        return SvgConversion(
                   Svg("<text x='10' y='50' font-family='DejaVu Sans' font-size='100' stroke='none' "
                       "text-decoration='" +
                       decoration + "'>_</text>"))
            .Outline();
    };
    EXPECT_NE(bars("underline"), bars("none"));
    const SvgConversion over(
        Svg("<text font-family='DejaVu Sans' font-size='20' x='10' y='50' "
            "text-decoration='overline'>a</text>"));
    EXPECT_FALSE(over.unsupported);
    ASSERT_EQ(over.marker->MarkerGraphics()->Count(), 1);
    // The overline ends at the font's ascent, 1901 of 2048 units, which is 18.56 above the
    // baseline at this size. It shares one graphic with the letter, so the bounds of that graphic
    // show it.
    EXPECT_NEAR(geometry::BoundsOf(over.Graphic(0)->Geometry()).YMax, 100 - (50 - 20 * 1901 / 2048.0), 1e-9);
}

// baseline-shift moves the text of a tspan or a textPath off its baseline, not that of a text element
// itself; a textPath follows its path as the path's own transform places it.
TEST(SvgTextTest, BaselineShiftAndTheTransformOfAPathMoveWhatTheyApplyTo) {
    // Returns the upper edge counted upwards, so a shift that raises the text makes the number
    // larger. It also requires that nothing was left out.
    const auto top = [](const std::string& content) {
        const SvgConversion conversion(Svg(content));
        EXPECT_FALSE(conversion.unsupported) << conversion.leftOut;
        return geometry::BoundsOf(conversion.Graphic(0)->Geometry()).YMax;
    };
    // The tag is left open here, as in path and along below, so that each case can add attributes
    // before it closes it.
    const std::string text = "<text x='10' y='50' font-family='DejaVu Sans' font-size='20' stroke='none'";
    const double plain = top(text + ">H</text>");
    EXPECT_EQ(top(text + " baseline-shift='10'>H</text>"), plain);
    EXPECT_NEAR(top(text + "><tspan baseline-shift='10'>H</tspan></text>"), plain + 10, 1e-6);
    const std::string path = "<path id='p' d='M10 50H90'";
    const std::string along = "<text font-family='DejaVu Sans' font-size='20' stroke='none'><textPath href='#p'";
    const double onPath = top(path + "/>" + along + ">H</textPath></text>");
    EXPECT_NEAR(top(path + " transform='translate(0 20)'/>" + along + ">H</textPath></text>"), onPath - 20, 1e-6);
    // the shift of a textPath raises its glyphs across the path, which is down where the path runs back
    EXPECT_NEAR(top(path + "/>" + along + " baseline-shift='50%'>H</textPath></text>"), onPath + 10, 1e-6);
    const std::string back = "<path id='p' d='M90 50H10'/>";
    // Along a path that runs from right to left the glyphs stand on their heads, so the baseline,
    // at 100 - 50, is their upper edge.
    EXPECT_NEAR(top(back + along + ">H</textPath></text>"), 50, 1e-6);
    EXPECT_NEAR(top(back + along + " baseline-shift='10'>H</textPath></text>"), 40, 1e-6);
    // the path's transform turns about the path's own transform-origin, given as an attribute or in a rule
    for (const std::string origin : {" transform-origin='0 50'", " class='o'"}) {
        EXPECT_NEAR(top("<style>.o { transform-origin: 0 50px }</style>" + path + " transform='scale(2)'" + origin +
                        "/>" + along + ">H</textPath></text>"),
                    onPath, 1e-6)
            << origin;
    }
    const std::string high = "<path id='p' d='M10 20H90'";
    // The path is a level line, so scaling it about the centre of its own box leaves it at y 20.
    EXPECT_NEAR(top(high + " transform='scale(2)' style='transform-box: fill-box; transform-origin: center'/>" +
                    along + ">H</textPath></text>"),
                top(high + "/>" + along + ">H</textPath></text>"), 1e-6);
}

TEST(SvgTextTest, SlantedOrStretchedTextsBecomeOutlines) {
    // These transforms change the shape of the letters, which a text symbol with a height and an
    // angle cannot express.
    for (const std::string transform : {"skewX(20)", "scale(2 1)", "matrix(1 0.2 0 1 0 0)"}) {
        const SvgConversion conversion(Svg("<text x='10' y='50' transform='" + transform + "'>A</text>"));
        EXPECT_FALSE(Query<ICIMTextSymbol>(conversion.Graphic(0)->Symbol())) << transform;
    }
    // These keep the letters' proportions: scaling both axes by -1 is the same as a turn of 180
    // degrees.
    for (const std::string transform : {"scale(2)", "rotate(30)", "translate(5 5) scale(-1 -1)"}) {
        const SvgConversion conversion(Svg("<text x='10' y='50' transform='" + transform + "'>A</text>"));
        EXPECT_TRUE(Query<ICIMTextSymbol>(conversion.Graphic(0)->Symbol())) << transform;
    }
}

TEST(SvgTextTest, EachCharacterTurnsAboutItsOwnStartAndTheLastTurnTurnsTheRest) {
    const auto box = [](const std::string& rotate, const std::string& content) {
        const SvgConversion conversion(
            Svg("<text x='10' y='50' font-family='DejaVu Sans' font-size='20' stroke='none' "
                "rotate='" +
                rotate + "'>" + content + "</text>"));
        // Turned characters may end up in several graphics, so the boxes of all of them are
        // joined.
        WKSEnvelope all = geometry::BoundsOf(conversion.Graphic(0)->Geometry());
        for (const auto& graphic : conversion.marker->MarkerGraphics()->Items())
            all = geometry::Union(all, geometry::BoundsOf(graphic->Geometry()));
        return all;
    };
    // Upright, an "l" stands above its start; turned a quarter clockwise, it lies to the right of it, below.
    const WKSEnvelope turned = box("90", "l");
    EXPECT_NEAR(turned.XMin, 10, 0.01);
    EXPECT_GT(geometry::Width(turned), 3 * geometry::Height(turned));
    EXPECT_LT(turned.YMax, 50);
    // The last value holds for the characters after it, so "0 90" over three letters must equal "0
    // 90 90". The next check shows that a third value of its own does make a difference.
    EXPECT_EQ(geometry::Width(box("0 90", "lll")), geometry::Width(box("0 90 90", "lll")));
    EXPECT_NE(geometry::Width(box("0 90", "lll")), geometry::Width(box("0 90 0", "lll")));

    const SvgConversion text(Svg("<text rotate='30'>a</text>"));
    EXPECT_FALSE(Query<ICIMTextSymbol>(text.Graphic(0)->Symbol()));
}

TEST(SvgTextTest, WhatIsLeftOutOfATextIsCountedByKind) {
    // Notes of one kind are counted together: a textPath with a fill and another with a class that
    // sets its font size give "2 textPath with a font or paint of its own". Values that change
    // nothing, such as alphabetic, baseline or none, are not reported. Neither is a pathLength
    // that is negative or stands on a line without dashes.
    const std::pair<std::string, std::string> cases[] = {
        {"<defs><text id='t'>R</text></defs><text><tref href='#t'/>a</text>", "1 tref"},
        {"<text>a<altGlyph>b</altGlyph></text><foreignObject/>", "1 altGlyph; 1 foreignObject"},
        {"<font><font-face font-family='F'/></font><text font-family='F' systemLanguage='en'>a<tspan "
         "systemLanguage=''>b</tspan></text><rect requiredExtensions='x' width='9' height='9'/>",
         "1 font; 1 test of the reader's language"},
        // dashes are laid out along the shape's own length, not the one it says it has
        {"<path d='M0 10H50' stroke='red' stroke-dasharray='5' pathLength='10'/><path d='M0 20H50' "
         "stroke='red' "
         "pathLength='10'/><path d='M0 30H50' stroke='red' stroke-dasharray='5' pathLength='-1'/>",
         "1 dasharray of a shape with a pathLength: laid out along the shape's own length"},
        {"<text rotate='30'>a</text><text textLength='50'>b</text>", "1 text with a textLength"},
        {"<path id='p' d='M0 50H100'/><text><textPath href='#p' textLength='50'>a</textPath></text><text>"
         "<textPath href='#p' alignment-baseline='middle'>b</textPath></text>",
         "1 textPath with a textLength; 1 textPath with an alignment-baseline: drawn on its alphabetic baseline"},
        {"<text transform='rotate(90)' style='transform-box: fill-box'>a</text><g transform='scale(2)' "
         "style='transform-box: stroke-box'><text>b</text></g>",
         "1 transform-box of a text: its view box taken; 1 text in the box of a group"},
        // along a path, the text's own characters, its textLength and what the textPath gives its text
        {"<path id='p' d='M0 50H100'/><text textLength='50'>a<textPath href='#p'>b</textPath>\n</text><text>"
         "<textPath href='#p' dominant-baseline='central' fill='red'>c</textPath></text><style>.f{font-size:"
         "9px}</style><text>\n <textPath href='#p' class='f'>d</textPath> </text>",
         "1 text beside a textPath; 1 text with a textLength; 1 textPath with a dominant-baseline: drawn on its "
         "alphabetic baseline; 2 textPath with a font or paint of its own: drawn in those of its text"},
        {"<text>a<tspan rotate='10'>b</tspan><tspan textLength='9'>c</tspan></text>",
         "1 tspan with a textLength"},
        {"<path id='p' d='M0 50H100'/><text><textPath href='#p'>a<tspan "
         "dy='5'>b</tspan><tspan>c</tspan></textPath></text>",
         "1 tspan in a textPath"},
        {"<path id='p' d='M0 50H100'/><text><textPath href='#p' side='right'>a</textPath><textPath href='#p' "
         "method='align' spacing=' exact' side='left'>b</textPath></text>",
         "1 textPath with a path, side, method or spacing of its own"},
        {"<text>a<tspan dx='3' fill='red' font-size='30'>b</tspan><title>t</title></text>", ""},
        {"<text dominant-baseline='middle'>a</text><text>b<tspan "
         "alignment-baseline='hanging'>c</tspan></text>"
         "<text font-size-adjust='0.5'>d</text>",
         "1 text with a dominant-baseline: drawn on its alphabetic baseline; 1 text with an "
         "alignment-baseline: drawn on its alphabetic baseline; 1 text with a "
         "font-size-adjust: drawn without it"},
        {"<text dominant-baseline='alphabetic' alignment-baseline='baseline' font-size-adjust='none'>a</text>"
         "<g dominant-baseline='central'><text>b</text></g>",
         ""},
        {"<text style='text-decoration-line:underline'>a</text><text text-decoration-style='wavy'>b</text>"
         "<text text-decoration-color='red'>c</text><text text-decoration-line='none'>d</text>",
         "1 text with a text-decoration-line: drawn without it; 1 text with a text-decoration-style: drawn "
         "without it; 1 text with a "
         "text-decoration-color: drawn without it"},
    };
    for (const auto& [content, leftOut] : cases) {
        const SvgConversion conversion(Svg(content));
        EXPECT_EQ(conversion.leftOut, leftOut) << content;
        EXPECT_EQ(conversion.unsupported, !leftOut.empty()) << content;
    }
}

TEST(SvgTextTest, OutlinesStandOnTheBaselineOrFollowAPath) {
    const auto bounds = [](const std::string& attributes, const std::string& content = "H") {
        const SvgConversion conversion(
            Svg("<defs><path id='down' d='M30 0v100'/></defs>"
                "<text stroke='none' font-family='DejaVu Sans' " +
                attributes + ">" + content + "</text>"));
        return geometry::BoundsOf(conversion.Graphic(0)->Geometry());
    };
    const WKSEnvelope plain = bounds("x='50' y='40' dy='1em' font-size='20'");
    // The baseline lies at y 40 plus 1em of 20, which is 60 from the top and 40 from below. The
    // "H" stands 14.58 high at this size and starts 1.96 to the right of its origin.
    EXPECT_NEAR(plain.YMin, 40, 0.01);
    EXPECT_NEAR(plain.YMax, 54.58, 0.01);
    EXPECT_NEAR(plain.XMin, 51.96, 0.01);
    EXPECT_NEAR(geometry::Center(bounds("x='50' text-anchor='middle'")).X, 50, 0.01);

    // From its start offset along the path, which the anchor shifts along it.
    const auto along = [&](const std::string& attributes, const std::string& offset) {
        return bounds(attributes, "<textPath href='#down' startOffset='" + offset + "'>H</textPath>");
    };
    const double top = along("", "0").YMax;
    // The path leads downwards, so a larger offset lowers the upper edge by the same amount.
    EXPECT_NEAR(along("", "30").YMax, top - 30, 0.01);
    EXPECT_NEAR(along("", "25%").YMax, top - 25, 0.01);
    EXPECT_NEAR(along("font-size='20'", "1em").YMax, along("font-size='20'", "0").YMax - 20, 0.01);
    EXPECT_NEAR(geometry::Center(along("text-anchor='middle'", "50%")).Y, 50, 0.01);

    const WKSEnvelope turned = bounds("font-size='125%'", "<textPath href='#down'>H</textPath>");
    // 125% of the default 16 is 20, the size used for plain above. Turned, the height of 14.58
    // extends to the right from x 30, and the 1.96 before the letter is taken off the top, 100 -
    // 1.96.
    EXPECT_NEAR(turned.XMin, 30, 0.01);
    EXPECT_NEAR(turned.XMax, 44.58, 0.01);
    EXPECT_NEAR(turned.YMax, 98.04, 0.01);
}

TEST(SvgTextTest, ATextOutsideTheFrameIsAnchoredWhereItStands) {
    const auto anchor = [](int y) {
        const SvgConversion conversion(
            Svg("<text x='10' y='" + std::to_string(y) + "' font-size='40'>Up</text>"));
        return geometry::BoundsOf(conversion.Graphic(0)->Geometry()).YMin;
    };
    const double inside = anchor(50);
    // The values include baselines above and below the frame. If the anchor were held inside the
    // frame, it would no longer move by exactly the difference in y.
    for (const int y : {20, 0, -30, 140}) EXPECT_NEAR(anchor(y), inside + 50 - y, 1e-9) << y;

    // Turned about the start of its baseline, the anchor turns with it.
    const auto corner = [](const std::string& transform) {
        const SvgConversion conversion(Svg("<text x='50' y='50' font-size='40' " + transform + ">Up</text>"));
        const WKSEnvelope point = geometry::BoundsOf(conversion.Graphic(0)->Geometry());
        return WKSPoint{point.XMin, point.YMin};
    };
    const WKSPoint plain = corner("");
    const WKSPoint turned = corner("transform='rotate(90 50 50)'");
    // An offset straight up or down from the start of the baseline becomes the same offset
    // sideways after a quarter turn: 50, 50 + h goes to 50 + h, 50. So the turned x equals the
    // plain y.
    EXPECT_NEAR(turned.X, 50 - (50 - plain.Y), 1e-9);
    EXPECT_NEAR(turned.Y, 50, 1e-9);
}

TEST(SvgTextTest, FontSizesResolveAgainstTheSizeAroundThem) {
    // An ex counts as half the font size and each step of the keywords as a factor of 1.2, so
    // x-large is 16 * 1.2 * 1.2. Relative sizes multiply through the levels: 10, then 2em makes
    // 20, then 150% makes 30. Unknown and negative sizes are no values, and the inherited 16
    // stays.
    const std::pair<std::string, double> cases[] = {
        {"<g font-size='20'><text font-size='1.5em'>A</text></g>", 30},
        {"<g font-size='20'><text font-size='150%'>A</text></g>", 30},
        {"<g font-size='20'><text font-size='3ex'>A</text></g>", 30},
        {"<g font-size='10'><g style='font-size:2em'><text font-size='150%'>A</text></g></g>", 30},
        {"<g font-size='20'><text font-size='larger'>A</text></g>", 24},
        {"<text font-size='medium'>A</text>", 16},
        {"<text font-size='x-large'>A</text>", 16 * 1.44},
        {"<text font-size='small'>A</text>", 16 / 1.2},
        {"<text font-size='2em'>A</text>", 32},
        {"<text font-size='big'>A</text>", 16},
        {"<text font-size='-20'>A</text>", 16},
        {"<svg font-size='2em'><text>A</text></svg>", 32},
        {"<svg font-size='3ex'><text>A</text></svg>", 24},
    };
    for (const auto& [content, height] : cases) {
        const auto symbol = Query<ICIMTextSymbol>(SvgConversion(Svg(content)).Graphic(0)->Symbol());
        EXPECT_NEAR(symbol->Height(), height, 1e-4) << content;
    }
    // Unlike a negative size, zero is a valid one: the text is not drawn, and nothing is reported.
    ExpectConversions({{"<text font-size='0'>A</text><text font-size='0%'>B</text>", ""}});
}

TEST(SvgTextTest, AGenericFamilyIsTheOneThatFontconfigChooses) {
    for (const TextView generic : {u"serif", u"Sans-Serif", u"monospace"}) {
        const SvgConversion conversion(Svg("<text font-family='Missing, " + ToUtf8(generic) + "'>A</text>"));
        const auto symbol = Query<ICIMTextSymbol>(conversion.Graphic(0)->Symbol());
        const String chosen = fonts::FindTypeface(ToLower(generic))->Family();
        EXPECT_EQ(symbol->FontFamilyName(), chosen) << ToUtf8(generic);
        // Tahoma is what a text without a usable family gets, so this shows that the generic name
        // itself was looked up.
        EXPECT_NE(chosen, u"Tahoma");
    }
}

TEST(SvgTextTest, AnEmbeddedFontGivesItsOwnOutlines) {
    // Takes an ordinary font apart and packs it as WOFF, so the test covers both the unpacking and
    // the use of an embedded font.
    const std::string font = Woff(TablesOf(ReadText(SourcePath(u"tests/support/fonts/DejaVuSansMono.ttf"))));
    const std::string style = "<style><![CDATA[@font-face{font-family:'Mine';src:url('" +
                              DataUrl("application/font-woff", font) + "')}]]></style>";
    const auto outline = [](const std::string& before, const std::string& family) {
        return SvgConversion(Svg(before + "<text y='50' stroke='red' font-family='" + family + "'>Wi</text>"))
            .Outline();
    };
    // The stroke makes both texts outlines, so this compares the glyphs themselves and not the
    // names of the families.
    EXPECT_EQ(outline(style, "Mine"), outline("", "DejaVu Sans Mono"));
    // Without the style the name must lead to another font, or the comparison above would prove
    // nothing.
    EXPECT_NE(outline("", "Mine"), outline("", "DejaVu Sans Mono"));
}

TEST(WoffTest, RecordsKeepTheirOrderAndTheDataAreSortedPaddedAndSummed) {
    Bytes sfnt;
    // The 64 equal letters are deflated while the five digits are stored as they are, so both ways
    // of reading a table are used. The tables are given out of order on purpose.
    ASSERT_EQ(
        Prax::convertWoffToSfnt(AsBytes(Woff({{"head", std::string(64, 'h')}, {"cmap", "12345"}})), sfnt),
        S_OK);
    // The header holds 2 tables and the search fields 32, 1 and 0 that follow from that count. The
    // records keep the order of the input, but the data are laid out by tag: "cmap" at 44, after
    // 12 + 2 * 16 bytes, and "head" at 52, after 5 bytes padded to 8.
    const std::string directory = BigEndian({0x10000, 0x20020, 0x10000}) + "head" + BigEndian({1, 52, 64}) +
                                  "cmap" + BigEndian({1, 44, 5});
    // Adds up the words of the header and of both records: 117 is 1 + 52 + 64 and 50 is 1 + 44 +
    // 5. The final 2 stands for the tables' data, for which their stated checksums of 1 are taken.
    const uint32_t sum = 0x40020u + 0x68656164 + 117 + 0x636D6170 + 50 + 2;
    // Bytes 8 to 11 of "head" hold the adjustment of the whole font's checksum, so they replace
    // four of its letters: 8 + 4 + 52 makes 64. The subtraction wraps around in 32 bits, since the
    // sum is the larger number. The explicit length of 16 keeps the zeros of the padding in the
    // string.
    EXPECT_EQ(AsChars(sfnt), directory + std::string("12345\0\0\0hhhhhhhh", 16) +
                                 BigEndian({0xB1B0AFBA - sum}) + std::string(52, 'h'));
}

TEST(WoffTest, DamagedFontsAreRefused) {
    Bytes sfnt;
    // A "head" of 5 bytes has no room for the checksum adjustment at its bytes 8 to 11.
    EXPECT_EQ(Prax::convertWoffToSfnt(AsBytes(Woff({{"head", "short"}})), sfnt), E_FAIL);
    const std::string whole = Woff({{"glyf", std::string(64, 'g')}, {"cmap", "1234"}});
    // The data of "cmap" end with the file, so even a cut of a single byte takes something from a
    // table. Shorter cuts reach the directory and the header, down to no data at all.
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_EQ(Prax::convertWoffToSfnt(AsBytes(whole).first(size), sfnt), E_FAIL) << size;
    }
    // The true unpacked size is 12 + 2 * 16 + 64 + 4 = 112. One value is too small for the tables,
    // and the other is the largest that the field can hold.
    for (const size_t total : {size_t{60}, size_t{0xFFFFFFFF}}) {
        EXPECT_EQ(
            Prax::convertWoffToSfnt(AsBytes(std::string(whole).replace(16, 4, BigEndian({total}))), sfnt),
            E_FAIL);
    }
}

}  // namespace
}  // namespace test
