#include <sys/stat.h>
#include <unistd.h>

#include "platform/graphics/FontAnswers.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace {

using fonts::FontAnswer;
using fonts::FontAnswers;

const FontAnswer kAnswer{
    "/fonts/LiberationSans-Regular.ttf",
    0,
    {"Liberation Sans", "Arial"},
    fonts::KeptMetrics{
        {1854, -434, 2048},
        {"/fonts/LiberationSans-Regular.ttf", 0, 0100644, 2049, 131, 411'112, 1'600'000'000, 7},
        {{"/lib/libfreetype.so.6", 0, 0100644, 2049, 5, 9, 10, 11}, {"/nowhere/libfreetype.so.6", 2}}}};
constexpr char kRequest[] = "Arial:style=Regular";

class FontAnswersTest : public testing::Test {
protected:
    // The answers depend on a configuration file, a file that it includes and that is missing, and a folder
    // of fonts.
    void Keep() const {
        FontAnswers answers("context", fonts::StampsOf({Native(u"fonts.conf"), Native(u"more/local.conf"),
                                                        Native(u"fonts")}));
        answers.Add(kRequest, kAnswer);
        ASSERT_EQ(answers.Write(m_file), S_OK);
    }

    std::optional<FontAnswer> Found(const std::string& context = "context") const {
        const auto answers = FontAnswers::Read(m_file, context);
        const FontAnswer* found = answers ? answers->Find(kRequest) : nullptr;
        return found ? std::optional(*found) : std::nullopt;
    }

    std::string Native(TextView name) const { return NativePath(m_folder.Path(name)); }

    const test::Folder m_folder;
    const String m_file = m_folder.Path(u"cache/font-answers");
    const String m_configuration = m_folder.Write(u"fonts.conf", "<fontconfig/>");
    const String m_fonts = m_folder.Write(u"fonts/a.ttf", "");
};

TEST_F(FontAnswersTest, AreFoundOnlyWhileWhatTheyDependOnIsAsItWas) {
    Keep();
    EXPECT_EQ(Found(), kAnswer);
    EXPECT_EQ(Found("another context"), std::nullopt);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a file written again as it was", [&] { m_folder.Write(u"fonts.conf", "<fontconfig/>"); }},
        {"a file changed in place", [&] { AppendToFile(m_configuration, AsBytes(" ")); }},
        {"a missing file made", [&] { m_folder.Write(u"more/local.conf", "<fontconfig/>"); }},
        {"a font added", [&] { m_folder.Write(u"fonts/b.ttf", ""); }},
        {"a font taken away", [&] { DeleteFileW(m_folder.Path(u"fonts/b.ttf")); }},
    };
    for (const auto& [change, make] : changes) {
        make();
        EXPECT_EQ(Found(), std::nullopt) << change;
        Keep();
        EXPECT_EQ(Found(), kAnswer) << change;
    }
}

// A file cut short at any byte, with bytes after its end, with a count beyond what it holds, with a face of no
// units per em, that is a link, or in a folder that others may write to, is no file of answers; nor is a file
// of another version.
TEST_F(FontAnswersTest, AFileCutShortMalformedOrNotTheUsersOwnIsIgnored) {
    Keep();
    const std::string whole = test::ReadText(m_file);
    const String folder = FolderOf(m_file);
    for (size_t size = 0; size < whole.size(); ++size) {
        m_folder.Write(u"cache/font-answers", whole.substr(0, size));
        EXPECT_EQ(Found(), std::nullopt) << size;
    }
    const size_t stamps = whole.find("context") + 7;  // where the count of stamps lies
    // where the face's units per em lie, after its ascender and descender
    const size_t units = whole.find(std::string("\x3E\x07\0\0\x4E\xFE\xFF\xFF", 8)) + 8;
    ASSERT_EQ(whole.substr(units, 4), std::string("\0\x08\0\0", 4));
    const std::string malformed[] = {
        whole + "x",
        whole.substr(0, stamps) + std::string(4, '\xFF') + whole.substr(stamps + 4),
        whole.substr(0, units) + std::string(4, '\0') + whole.substr(units + 4),
        whole.substr(0, units) + std::string(4, '\xFF') + whole.substr(units + 4),
        "mapweave font answers 3" + whole.substr(23),
    };
    for (const std::string& content : malformed) {
        m_folder.Write(u"cache/font-answers", content);
        EXPECT_EQ(Found(), std::nullopt) << content.size();
    }

    m_folder.Write(u"cache/font-answers", whole);
    ASSERT_EQ(Found(), kAnswer);
    chmod(NativePath(folder).c_str(), 0777);
    EXPECT_EQ(Found(), std::nullopt);
    chmod(NativePath(folder).c_str(), 0700);
    const String elsewhere = m_folder.Write(u"elsewhere", whole);
    DeleteFileW(m_file);
    ASSERT_EQ(symlink(NativePath(elsewhere).c_str(), NativePath(m_file).c_str()), 0);
    EXPECT_EQ(Found(), std::nullopt);
}

}  // namespace
