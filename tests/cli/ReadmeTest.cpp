/*
 * Holds the README to the program and its sources: the commands it shows are run, and its file
 * endings, quoted code and sample messages are compared with what the program prints or the
 * example contains. Each test reads the README afresh and finds its place by a fixed phrase, fence
 * or line start, so rewording one of these can break the test that looks for it.
 */
#include <gmock/gmock.h>

#include <regex>
#include <set>

#include "support/Test.h"

namespace test {
namespace {

TEST(Readme, EveryCommandThatItShowsWritesItsOutput) {
    const Folder folder;
    std::set<String> commands;
    for (const String& line : Split(FromUtf8(ReadText(SourcePath(u"README.md"))), u"\n")) {
        if (!line.starts_with(u"mapweave ")) continue;
        std::vector<String> arguments;
        // The rest of the line begins with the space itself, so the first piece is empty and
        // skipped, and the command's name becomes the first argument.
        for (const String& word : Split(line.substr(line.find(u' ')), u" ")) {
            if (word.empty()) continue;
            arguments.push_back(word.starts_with(u"examples/") ? SourcePath(word)
                                : word.starts_with(u"out")     ? folder.Path(word)
                                                               : word);
        }
        const ProgramResult result = RunProgram(arguments);
        EXPECT_EQ(result.status, 0) << ToUtf8(line) << '\n' << result.errors;
        // The output has to be the last word of the line: a file counts if it has bytes, a folder
        // if it has entries.
        EXPECT_TRUE(FileSize(arguments.back()) > 0U || !ListFolder(arguments.back()).empty()) << ToUtf8(line);
        commands.insert(arguments.front());
    }
    // A command shown twice counts once in the set, so seven different ones must appear.
    EXPECT_EQ(commands.size(), 7U);
}

// The endings that the refusal of a file of another kind lists are those that convert takes.
TEST(Readme, TheHelpAndTheReadmeNameEveryDocumentThatConvertTakes) {
    const Folder folder;
    const ProgramResult refused =
        RunProgram({u"convert", folder.Write(u"map.txt", "{}"), u"--out", folder.Path(u"out")});
    const size_t listed = refused.errors.find("none of ");
    ASSERT_NE(listed, std::string::npos) << refused.errors;
    // The cut keeps any ending that stands earlier in the message, such as that of a file name,
    // out of the count.
    const std::string list = refused.errors.substr(listed);
    const std::string help = RunProgram({u"convert", u"--help"}).output;
    const std::string readme = ReadText(SourcePath(u"README.md"));
    const std::string row = readme.substr(readme.find("| `convert` |"));
    const std::regex ending(R"(\.[a-z]+)");
    int endings = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), ending); it != std::sregex_iterator();
         ++it) {
        ++endings;
        EXPECT_THAT(help, testing::HasSubstr("(" + it->str() + ")"));
        EXPECT_THAT(row.substr(0, row.find('\n')), testing::HasSubstr("(`" + it->str() + "`)"));
    }
    EXPECT_EQ(endings, 7) << list;
}

// What the README quotes from examples/embed.cpp is there as it stands, indentation aside.
TEST(Readme, TheLinesQuotedFromTheExampleAreItsOwn) {
    const std::string readme = ReadText(SourcePath(u"README.md"));
    const size_t start = readme.find("```cpp\n", readme.find("From [examples/embed.cpp]"));
    ASSERT_NE(start, std::string::npos);
    // Seven is the length of the opening fence with its line break.
    const std::string quoted = readme.substr(start + 7, readme.find("```", start + 7) - start - 7);
    const std::string example = ReadText(SourcePath(u"examples/embed.cpp"));
    int lines = 0;
    for (const String& line : Split(FromUtf8(quoted), u"\n")) {
        if (line.empty()) continue;
        ++lines;
        // The four spaces are the indentation that the README drops; the line break carries the
        // match to the end of the line, so a shortened quotation fails.
        EXPECT_THAT(example, testing::HasSubstr("    " + ToUtf8(line) + "\n"));
    }
    EXPECT_GT(lines, 5);
}

// The block after the line that introduces the demo is what `make demo` prints, messages first.
TEST(Readme, TheDemosMessagesAreTheProgramsOwn) {
    const std::string readme = ReadText(SourcePath(u"README.md"));
    const size_t introduced = readme.find("The demo says");
    ASSERT_NE(introduced, std::string::npos);
    const size_t start = readme.find("```\n", introduced) + 4;
    const std::string shown = readme.substr(start, readme.find("```\n", start) - start);

    const Folder folder;
    const ProgramResult demo =
        RunProgram({u"convert", SourcePath(u"examples/harbour.pld"), u"--out", folder.Path(u"out")});
    ASSERT_EQ(demo.status, 0) << demo.errors;
    std::string printed = demo.errors + demo.output;
    const std::string prefix = ToUtf8(folder.Path()) + "/";
    // The folder of the test differs from the one in the README, so it is taken out and paths
    // begin with out. The search resumes at the same place because the text behind has moved up to
    // it.
    for (size_t at = printed.find(prefix); at != std::string::npos; at = printed.find(prefix, at))
        printed.erase(at, prefix.size());
    EXPECT_EQ(shown, printed);
}

}  // namespace
}  // namespace test
