/*
 * Checks the program's command line from outside: the help and version texts, the exact wording of
 * usage errors, a damaged settings file and names that are not valid UTF-8. Each test runs the
 * program as a user would and looks at its exit status, its output, its error text and the files
 * it leaves. Status 2 stands for wrong usage and status 1 for a command that was understood but
 * failed. Many expectations quote whole messages, so a change of wording in the program has to be
 * made here too.
 */
#include <gmock/gmock.h>

#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Usage, HelpAndVersionSucceedAndNonsenseIsStatusTwo) {
    EXPECT_EQ(RunProgram({u"--help"}).status, 0);
    // Pins only the first part of the version, so later 1.x versions still pass.
    EXPECT_TRUE(RunProgram({u"--version"}).output.starts_with("mapweave 1."));
    EXPECT_EQ(RunProgram({}).status, 2);
    EXPECT_EQ(RunProgram({u"frobnicate"}).status, 2);
}

TEST(Usage, HelpNamesEachOptionWithItsValueTheStatusesAndTheSettingsFile) {
    const ProgramResult top = RunProgram({u"help"});
    EXPECT_EQ(top.status, 0);
    // The two spellings must print the same text, so what is checked of one below holds for the
    // other.
    EXPECT_EQ(top.output, RunProgram({u"--help"}).output);
    EXPECT_THAT(top.output,
                testing::AllOf(testing::HasSubstr("2 for wrong usage"),
                               testing::HasSubstr("MAPWEAVE_REGISTRY"), testing::HasSubstr("help ")));
    const ProgramResult marker = RunProgram({u"help", u"marker"});
    EXPECT_EQ(marker.status, 0);
    EXPECT_EQ(marker.output, RunProgram({u"marker", u"--help"}).output);
    // The placeholder depends on the command: marker writes one FILE, while convert writes into a
    // DIR.
    EXPECT_THAT(marker.output, testing::HasSubstr("-o, --out FILE "));
    EXPECT_THAT(RunProgram({u"help", u"convert"}).output, testing::HasSubstr("-o, --out DIR "));
    EXPECT_THAT(RunProgram({u"help", u"glb"}).output, testing::HasSubstr("--option NAME=VALUE "));
    // The usage line shows what is required as required, and calls the commands by that name.
    EXPECT_THAT(top.output, testing::AllOf(testing::HasSubstr("\nUsage: mapweave [OPTIONS] [COMMAND]\n"),
                                           testing::HasSubstr("\nCommands:\n")));
    EXPECT_THAT(marker.output, testing::HasSubstr("\nUsage: mapweave marker PICTURE -o FILE [OPTIONS]\n"));
    EXPECT_THAT(RunProgram({u"help", u"glb"}).output,
                testing::HasSubstr("\nUsage: mapweave glb MODEL... -o FILE [OPTIONS]\n"));
    EXPECT_THAT(RunProgram({u"convert", u"--help"}).output,
                testing::HasSubstr("\nUsage: mapweave convert DOCUMENT -o DIR [OPTIONS]\n"));
    EXPECT_THAT(RunProgram({u"help", u"webmap"}).output, testing::HasSubstr("--template FILE.pld "));
    // The help command describes itself too, and has to take its own name as an argument without
    // an error.
    const ProgramResult help = RunProgram({u"help", u"help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    EXPECT_EQ(help.output, RunProgram({u"help", u"--help"}).output);
}

// Every usage error reads as the program's own message and says where to look.
TEST(Usage, UsageErrorsSayWhatIsWrongAndPointToTheHelp) {
    const Folder folder;
    // A sound picture, so that what a case gets wrong is its arguments and not its input.
    const String svg =
        folder.Write(u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></svg>");
    const String out = folder.Path(u"o.json");
    // Each message is the whole error text, with its newline, and ends by pointing to the help of
    // the command concerned, or to the general help where no command was settled. Where two things
    // are wrong, the expected text fixes which is told: for help frobnicate marker it is the
    // unknown command, not the extra word.
    const std::pair<std::vector<String>, std::string> cases[] = {
        {{}, "mapweave: a command is needed; see mapweave --help\n"},
        {{u"frobnicate"}, "mapweave: there is no command 'frobnicate'; see mapweave --help\n"},
        {{u"-x"}, "mapweave: there is no option -x before the command; see mapweave --help\n"},
        {{u"marker", svg, u"--out"}, "mapweave: --out needs a value, FILE; see mapweave marker --help\n"},
        {{u"glb", svg, u"-o", out, u"--option"},
         "mapweave: --option needs a value, NAME=VALUE; see mapweave glb --help\n"},
        {{u"help", u"frobnicate"}, "mapweave: there is no command 'frobnicate'; see mapweave --help\n"},
        {{u"help", u"marker", u"convert"}, "mapweave: help does not take convert; see mapweave --help\n"},
        {{u"help", u"marker", u"--frob"}, "mapweave: help does not take --frob; see mapweave --help\n"},
        {{u"help", u"frobnicate", u"marker"},
         "mapweave: there is no command 'frobnicate'; see mapweave --help\n"},
        {{u"--version", u"extra"}, "mapweave: --version does not take extra; see mapweave --help\n"},
        {{u"--version", u"marker"}, "mapweave: --version does not take marker; see mapweave --help\n"},
        {{u"--version", u"--frob"}, "mapweave: --version does not take --frob; see mapweave --help\n"},
        // No command writes to standard output, so "-" would only make a file of that name.
        {{u"marker", svg, u"--out", u"-"},
         "mapweave: the output - would be standard output, which no command writes; name a file, such as "
         "./-; "
         "see mapweave marker --help\n"},
        {{u"convert", svg, u"-o", u"-"},
         "mapweave: the output - would be standard output, which no command writes; name a file, such as "
         "./-; "
         "see mapweave convert --help\n"},
        {{u"marker", svg, u"--out", out, u"-o", out},
         "mapweave: --out is given more than once; see mapweave marker --help\n"},
        {{u"marker", u"--out", out}, "mapweave: marker needs a PICTURE; see mapweave marker --help\n"},
        {{u"marker", u"", u"--out", out}, "mapweave: marker needs a PICTURE; see mapweave marker --help\n"},
        {{u"marker", svg, u"--out", u""},
         "mapweave: --out needs a value, FILE; see mapweave marker --help\n"},
        {{u"webmap", svg, u"--template", u"", u"-o", out},
         "mapweave: --template needs a value, FILE.pld; see mapweave webmap --help\n"},
        {{u"marker", svg}, "mapweave: marker needs --out FILE; see mapweave marker --help\n"},
        {{u"marker", svg, svg, u"-o", out},
         "mapweave: marker does not take " + ToUtf8(svg) + "; see mapweave marker --help\n"},
        {{u"marker", svg, u"--frob", u"-o", out},
         "mapweave: marker does not take --frob; see mapweave marker --help\n"},
        {{u"webmap", svg, u"--template", u"a", u"--template", u"b", u"-o", out},
         "mapweave: --template is given more than once; see mapweave webmap --help\n"},
        {{u"glb", svg, u"-o", out, u"--option", u"Colour=red"},
         "mapweave: --option Colour=red is not NAME=VALUE with a name that --help lists; see mapweave glb "
         "--help\n"},
        // A map document is told by its ending, which convert would refuse.
        {{u"webmap", svg, u"-o", out}, "mapweave: --out must name a .pld file; see mapweave webmap --help\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramResult result = RunProgram(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, message);
    }
    // Many of the cases name this output, so its absence shows that they stopped before writing.
    // The check has to come before the next run, which does create the file.
    EXPECT_FALSE(FileExists(out));
    const ProgramResult shortForm = RunProgram({u"marker", svg, u"-o", out});
    EXPECT_EQ(shortForm.status, 0) << shortForm.errors;
    EXPECT_TRUE(FileExists(out));
}

// A settings file that cannot be read is the program's warning, counted as the others are, whether or not the
// command succeeds; the file is left as it was.
TEST(Usage, ADamagedSettingsFileIsAWarningOfTheProgram) {
    const Folder folder;
    // Ends after the colon, so the JSON is cut off where a value should follow.
    const String settings = folder.Write(u"settings.json", "{\"HKEY_CURRENT_USER\": ");
    const String svg =
        folder.Write(u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></svg>");
    // Only the start of the warning is fixed, since the parser's own words come next; its ending
    // is checked separately below.
    const std::string warning = "warning: " + ToUtf8(settings) + ": not JSON: ";
    // The variable takes the path in the system's form, while the messages are compared with the
    // UTF-8 form.
    const Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings)}};

    const ProgramResult converted = RunProgram({u"marker", svg, u"--out", folder.Path(u"a.json")}, launch);
    EXPECT_EQ(converted.status, 0) << converted.errors;
    EXPECT_TRUE(converted.errors.starts_with(warning)) << converted.errors;
    EXPECT_THAT(converted.errors, testing::EndsWith("; the default settings apply\n"));
    // One newline means that the warning is the whole error text and is not repeated.
    EXPECT_EQ(std::ranges::count(converted.errors, '\n'), 1) << converted.errors;
    // The summary goes to standard output and must include the settings warning in its count.
    EXPECT_THAT(converted.output, testing::HasSubstr("; 0 errors, 1 warning\n"));

    const ProgramResult failed =
        RunProgram({u"marker", folder.Path(u"none.svg"), u"--out", folder.Path(u"b.json")}, launch);
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.errors.starts_with(warning)) << failed.errors;
    // The leading newline in the pattern puts this error on a line of its own after the warning,
    // so the damaged settings do not hide why the command failed.
    EXPECT_THAT(failed.errors, testing::HasSubstr("\nmapweave: " + ToUtf8(folder.Path(u"none.svg")) +
                                                  ": there is no such file\n"));
    EXPECT_EQ(ReadText(settings), "{\"HKEY_CURRENT_USER\": ");
}

// Names are held as UTF-16 text, so another encoding would change the name of what is read or written.
TEST(Usage, NamesThatAreNotUtf8AreRefused) {
    const Folder folder;
    // Held as bytes rather than UTF-16 text, because the malformed names below could not be
    // carried through a String.
    const std::string svg = ToUtf8(
        folder.Write(u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></svg>"));
    const std::string folderBytes = ToUtf8(folder.Path());
    // One run has a bad output name and the other a bad input name. C3 opens a sequence of two
    // bytes, but 28 is a plain bracket and cannot be its second byte; FF occurs nowhere in UTF-8.
    const std::vector<std::vector<std::string>> runs = {
        {"marker", svg, "--out", folderBytes + "/o\xC3\x28.json"},
        {"marker", folderBytes + "/\xFF.svg", "--out", folderBytes + "/o.json"},
    };
    for (const auto& arguments : runs) {
        const ProgramResult result = RunProgramWithBytes(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.errors, testing::HasSubstr("is not UTF-8"));
    }
    // Just the picture is left, so neither run wrote a file under a changed name.
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"a.svg"));
    // The counterpart of the first case: C3 A9 is well formed and gives 3 * 64 + 41 = 233, which
    // is U+00E9, the name looked for below.
    const ProgramResult kept = RunProgramWithBytes({"marker", svg, "--out", folderBytes + "/\xC3\xA9.json"});
    EXPECT_EQ(kept.status, 0) << kept.errors;
    EXPECT_TRUE(FileExists(folder.Path(u"\u00E9.json")));
}

}  // namespace
}  // namespace test
