/*
 * Runs the thumbnail command on images made for the purpose and checks the files it writes, its
 * exit status and its messages. One test covers a sound image, an output ending that is refused
 * and a file that is no image; the other covers images that are small as files but costly to
 * decode.
 */
#include <gmock/gmock.h>

#include "platform/imaging/Codecs.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace {

TEST(ThumbnailCommand, ShrinksAnImageAndSaysWhatIsWrongWithAnyOtherFile) {
    const test::Folder folder;
    const String image =
        folder.Write(u"wide.png", AsChars(imaging::EncodePng(*imaging::Image::New(600, 100))));
    // The same picture goes to both endings, so only the output's name can decide the format.
    for (const auto& [name, format] :
         {std::pair(u"a.png", imaging::Format::Png), {u"a.jpg", imaging::Format::Jpeg}}) {
        ASSERT_EQ(test::RunProgram({u"thumbnail", image, u"--out", folder.Path(name)}).status, 0);
        const std::string file = test::ReadText(folder.Path(name));
        EXPECT_EQ(imaging::DetectFormat(AsBytes(file)), format);
        // Half the original height of 100; if the proportions are kept, the width of 600 becomes
        // 300.
        EXPECT_EQ(imaging::Decode(AsBytes(file)).value().height, 50);
    }

    // An ending that is refused counts as wrong usage, status 2, whereas the unsound input below
    // gives status 1.
    EXPECT_EQ(test::RunProgram({u"thumbnail", image, u"--out", folder.Path(u"a.gif")}).status, 2);
    const auto result =
        test::RunProgram({u"thumbnail", folder.Write(u"text.png", "text"), u"--out", folder.Path(u"b.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, testing::HasSubstr("text.png: not a sound"));
    // Neither a.gif nor b.png is in the list, so a refused run leaves no output behind.
    EXPECT_THAT(ListFolder(folder.Path()),
                testing::ElementsAre(u"a.jpg", u"a.png", u"text.png", u"wide.png"));
}

TEST(ThumbnailCommand, SaysWhenAnImageNeedsMoreDecodingThanACommandMayDo) {
    using namespace std::string_literals;
    const test::Folder folder;
    // 35 bytes whose screen claims 11,585 pixels square.
    const String claims =
        folder.Write(u"claims.gif", "GIF89aA-A-\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;"s);
    // A progressive JPEG claiming 6,000 pixels square, whose pixels fit once decoded at half their size, but
    // whose 400 scans each pass over all its samples.
    std::string progressive = test::ReadText(test::SourcePath(u"tests/platform/progressive.jpg"));
    const size_t frame = progressive.find("\xFF\xC2");
    // The height and width follow the marker (2 bytes), the segment length (2) and the precision
    // (1), hence the offset of 5; 0x1770 is 6,000.
    progressive.replace(frame + 5, 4, "\x17\x70\x17\x70");
    const size_t tables = progressive.find("\xFF\xC4", frame), end = progressive.rfind("\xFF\xD9");
    const std::string scans = progressive.substr(tables, end - tables);
    // The loop adds 39 copies to the one already there, making 40 in all. Inserting at the end
    // marker's old place keeps that marker last.
    for (int copy = 1; copy < 40; ++copy) progressive.insert(end, scans);
    const String scanned = folder.Write(u"scans.jpg", progressive);

    for (const String& image : {claims, scanned}) {
        const auto result = test::RunProgram({u"thumbnail", image, u"--out", folder.Path(u"c.png")});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.errors,
                    testing::HasSubstr(NativePath(image) +
                                       ": the image needs more decoding than one command may do"));
    }
}

}  // namespace
