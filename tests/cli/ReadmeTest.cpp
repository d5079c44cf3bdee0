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
        for (const String& word : Split(line.substr(line.find(u' ')), u" ")) {
            if (word.empty()) continue;
            arguments.push_back(word.starts_with(u"examples/") ? SourcePath(word)
                                : word.starts_with(u"out")     ? folder.Path(word)
                                                               : word);
        }
        const ProgramResult result = RunProgram(arguments);
        EXPECT_EQ(result.status, 0) << ToUtf8(line) << '\n' << result.errors;
        EXPECT_TRUE(FileSize(arguments.back()) > 0U || !ListFolder(arguments.back()).empty()) << ToUtf8(line);
        commands.insert(arguments.front());
    }
    EXPECT_EQ(commands.size(), 7U);
}

}  // namespace
}  // namespace test
