#include <gmock/gmock.h>

#include "platform/imaging/Codecs.h"
#include "support/Test.h"

namespace {

TEST(ThumbnailCommand, ShrinksAnImageAndSaysWhatIsWrongWithAnyOtherFile) {
    const test::Folder folder;
    const String image =
        folder.Write(u"wide.png", AsChars(imaging::EncodePng(*imaging::Image::New(600, 100))));
    for (const auto& [name, format] :
         {std::pair(u"a.png", imaging::Format::Png), {u"a.jpg", imaging::Format::Jpeg}}) {
        ASSERT_EQ(test::RunProgram({u"thumbnail", image, u"--out", folder.Path(name)}).status, 0);
        const std::string file = test::ReadText(folder.Path(name));
        EXPECT_EQ(imaging::DetectFormat(AsBytes(file)), format);
        EXPECT_EQ(imaging::Decode(AsBytes(file)).value().height, 50);
    }

    EXPECT_EQ(test::RunProgram({u"thumbnail", image, u"--out", folder.Path(u"a.gif")}).status, 2);
    const auto result =
        test::RunProgram({u"thumbnail", folder.Write(u"text.png", "text"), u"--out", folder.Path(u"b.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, testing::HasSubstr("text.png: not a sound"));
    EXPECT_THAT(ListFolder(folder.Path()),
                testing::ElementsAre(u"a.jpg", u"a.png", u"text.png", u"wide.png"));
}

TEST(ThumbnailCommand, SaysWhenAnImageHasMorePixelsThanACommandMayDecode) {
    using namespace std::string_literals;
    const test::Folder folder;
    // 35 bytes whose screen claims 11,585 pixels square.
    const String claims =
        folder.Write(u"claims.gif", "GIF89aA-A-\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;"s);
    const auto result = test::RunProgram({u"thumbnail", claims, u"--out", folder.Path(u"c.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors,
                testing::HasSubstr("claims.gif: the image has more pixels than one command may decode"));
}

}  // namespace
