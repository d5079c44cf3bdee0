/*
 * Runs the program's commands on copies of the examples and checks how they treat the paths they
 * are given: which outputs they refuse, which folders they make and take away, what a failure
 * leaves behind and what standard input may be. Most tests loop over one table of commands, and a
 * fixture gives each test a fresh folder with the inputs in it. The expected status is 0 for
 * success, 1 for a run that fails and 2 for wrong usage. Where a run has to fail without harm, the
 * test reads the files before it and compares them afterwards.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "com/Format.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// A run of each command on an example, copied into the folder so that it may be named in every way.
struct Command {
    String name;
    // Like the output, this is a name relative to a folder that the test chooses, so that one
    // table serves outputs beside the input, in new folders and in places that cannot be written.
    String input;
    String out;  // a folder for convert
};

// The order matters: tests below take convert as element 0 and thumbnail as element 6. The input
// of describe, model.glb, is not an example but is made by SetUp.
const Command kCommands[] = {
    {u"convert", u"harbour.pld", u"harbour"},    {u"object", u"lane.json", u"lane.cim.json"},
    {u"marker", u"buoy.svg", u"buoy.json"},      {u"glb", u"beacon.obj", u"beacon.glb"},
    {u"describe", u"model.glb", u"model.json"},  {u"webmap", u"webmap.json", u"town.pld"},
    {u"thumbnail", u"beacon.png", u"small.png"},
};

class Files : public testing::Test {
protected:
    void SetUp() override {
        // These are more than the inputs in the table: beacon.mtl is there because the model names
        // it, and lighthouse.emf is a second kind of picture for the marker command.
        for (const char16_t* name : {u"harbour.pld", u"lane.json", u"buoy.svg", u"beacon.obj", u"beacon.mtl",
                                     u"beacon.png", u"webmap.json", u"lighthouse.emf"}) {
            ASSERT_TRUE(CopyFileW(SourcePath(String(u"examples/") + name), folder.Path(name)));
        }
        // Describe needs a binary model, so the glb command makes one first. A failed ASSERT here
        // keeps the test body from running on an incomplete folder.
        ASSERT_EQ(Run({u"glb", folder.Path(u"beacon.obj"), u"--out", folder.Path(u"model.glb")}).status, 0);
    }

    ProgramResult Run(const std::vector<String>& arguments, const Launch& launch = {}) const {
        return RunProgram(arguments, launch);
    }
    // Puts the arguments in the order that all the commands share: name, input, --out, output.
    // Options beyond these need the other overload.
    ProgramResult Run(const Command& command, TextView input, TextView out, const Launch& launch = {}) const {
        return Run({command.name, String(input), u"--out", String(out)}, launch);
    }

    const Folder folder;
};

TEST_F(Files, AnOutputThatIsAnInputIsRefusedHoweverItIsNamed) {
    for (const Command& command : kCommands) {
        const String input = folder.Path(command.input);
        const std::string before = ReadText(input);
        // The links keep the extension of the input, so that a refusal cannot be put down to an
        // unfamiliar kind of file.
        const String link = folder.Path(u"link" + ExtensionOf(command.input));
        const String hardLink = folder.Path(u"hard" + ExtensionOf(command.input));
        ASSERT_EQ(symlink(NativePath(input).c_str(), NativePath(link).c_str()), 0);
        // A hard link is a second name for the same file, with nothing in its path to show it.
        // Only the identity of the file, not a comparison of resolved paths, can tell that the
        // output is the input.
        ASSERT_EQ(::link(NativePath(input).c_str(), NativePath(hardLink).c_str()), 0);
        // The name through made/.. leads back to the input although no folder made exists. It has
        // to be recognised without creating that folder, which the last check of the test
        // confirms.
        for (const String& out : {input, folder.Path(u"./" + command.input),
                                  folder.Path(u"made/../" + command.input), link, hardLink}) {
            const auto result = Run(command, input, out);
            EXPECT_EQ(result.status, 2) << ToUtf8(command.name) << " " << ToUtf8(out);
            // The message has to name the output as it was spelled on the command line and the
            // input that it turns out to be.
            EXPECT_THAT(result.errors, AllOf(HasSubstr(ToUtf8(out)), HasSubstr("input " + ToUtf8(input))));
            EXPECT_EQ(ReadText(input), before);
        }
        // Two commands may share an extension: lane.json and webmap.json both lead to link.json
        // and hard.json. Links left over from the first would make symlink and link fail for the
        // second.
        std::filesystem::remove(NativePath(link));
        std::filesystem::remove(NativePath(hardLink));
    }
    EXPECT_FALSE(FolderExists(folder.Path(u"made")));
}

// The models name their materials and textures, a web map its template and catalogue, and a document is
// refused where one of its own files would be written over it.
TEST_F(Files, AnOutputThatIsAFileThatTheInputNamesIsRefused) {
    const String webMap = folder.Path(u"webmap.json");
    const String services = folder.Write(u"services.json", R"({"services": []})");
    const String pageTemplate = folder.Write(u"page.pld", R"({"$class": "MapDocument"})");
    // The output comes last in each run, since the loop takes it from the back of the list, both
    // to read its contents and to look for it in the message.
    const std::vector<std::vector<String>> runs = {
        {u"glb", folder.Path(u"beacon.obj"), u"--out", folder.Path(u"beacon.png")},
        {u"glb", folder.Path(u"beacon.obj"), u"--out", folder.Path(u"beacon.mtl")},
        {u"webmap", webMap, u"--services", services, u"--out", services},
        {u"webmap", webMap, u"--template", pageTemplate, u"--out", pageTemplate},
    };
    for (const auto& run : runs) {
        const String& out = run.back();
        const std::string before = ReadText(out);
        const auto result = Run(run);
        EXPECT_EQ(result.status, 2) << ToUtf8(out) << result.errors;
        // The space after the path rules out a message that names a longer path beginning with the
        // same characters.
        EXPECT_THAT(result.errors, HasSubstr(ToUtf8(out) + " "));
        EXPECT_EQ(ReadText(out), before);
    }

    const String document = folder.Path(u"harbour.pld");
    const String out = folder.Path(u"harbour");
    ASSERT_EQ(Run({u"convert", document, u"--out", out}).status, 0);
    const String map = JoinPath(out, u"Harbour/Harbour.json");
    // link() does not replace an existing name, so the converted map is removed first. Its name
    // then belongs to the document itself, and a second conversion that wrote the map there would
    // overwrite its own input.
    std::filesystem::remove(NativePath(map));
    ASSERT_EQ(::link(NativePath(document).c_str(), NativePath(map).c_str()), 0);
    const auto earlier = FolderContents(out);
    const auto result = Run({u"convert", document, u"--out", out});
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_THAT(result.errors, AllOf(HasSubstr(ToUtf8(map)), HasSubstr(ToUtf8(document))));
    // The refusal has to come before the first file is replaced, so the other files of the earlier
    // conversion are compared as well, not just the linked one.
    EXPECT_EQ(FolderContents(out), earlier);
    EXPECT_EQ(Run({u"convert", document, u"--out", document}).status, 2);
}

TEST_F(Files, WritingIntoTheFolderOfTheInputStaysAllowed) {
    // Here an output stands beside its input under another name, such as beacon.glb beside
    // beacon.obj. The check for outputs that are inputs must not grow into a refusal of the shared
    // folder.
    for (const Command& command : kCommands) {
        const auto result = Run(command, folder.Path(command.input), folder.Path(command.out));
        EXPECT_EQ(result.status, 0) << ToUtf8(command.name) << result.errors;
    }
}

TEST_F(Files, EveryCommandMakesTheFolderOfItsOutputAndNoneThatItCannot) {
    for (const Command& command : kCommands) {
        // Two levels are new for each command: glb writes to glb/new/beacon.glb, where neither glb
        // nor new exists yet. For convert the last part is a folder to be made as well.
        const String out = folder.Path(command.name + u"/new/" + command.out);
        const auto result = Run(command, folder.Path(command.input), out);
        EXPECT_EQ(result.status, 0) << ToUtf8(command.name) << result.errors;
        EXPECT_TRUE(command.name == u"convert" ? FolderExists(out) : FileExists(out)) << ToUtf8(out);

        // lane.json is a regular file, so no folder can be made beneath it. The message has to
        // point to that file instead of blaming access rights.
        const auto under = Run(command, folder.Path(command.input), folder.Path(u"lane.json/" + command.out));
        EXPECT_EQ(under.status, 1) << ToUtf8(command.name);
        EXPECT_THAT(under.errors, AllOf(HasSubstr("lane.json"), Not(HasSubstr("access is denied"))));
    }
}

// The system's reason is given, by what fails for root too: a folder that the system does not let be made.
TEST_F(Files, AFolderThatCannotBeMadeSaysWhy) {
    // Both places belong to file systems of the kernel, which refuse a new folder even to root,
    // each with a different reason.
    std::vector<std::pair<String, std::string>> cases = {
        {u"/proc/nope", "no such file or directory"},
        {u"/sys/nope", "operation not permitted"},
    };
    const String locked = folder.Path(u"locked");
    ASSERT_TRUE(CreateFolder(locked));
    ASSERT_EQ(chmod(NativePath(locked).c_str(), 0555), 0);
    // Root is not held back by the mode 0555, so for root this folder would be made and the case
    // would not fail.
    if (geteuid() != 0) cases.emplace_back(locked + u"/sub", "permission denied");
    for (const auto& [made, reason] : cases) {
        for (const Command& command : kCommands) {
            const String out = made + u"/" + command.out;
            const auto result = Run(command, folder.Path(command.input), out);
            EXPECT_EQ(result.status, 1) << ToUtf8(command.name) << result.errors;
            // The message names the folder that could not be made, not the output: for
            // /proc/nope/buoy.json it is /proc/nope. Comparing the whole text also shows that
            // nothing else is reported.
            EXPECT_EQ(result.errors,
                      "mapweave: " + ToUtf8(made) + ": the folder cannot be created: " + reason + "\n")
                << ToUtf8(command.name);
        }
    }
}

// A folder where a file is to go, or a file where the folder of a conversion is to go, is wrong usage, named
// for what it is.
TEST_F(Files, AnOutputOfTheWrongKindSaysWhatItIs) {
    const String file = folder.Write(u"file", "earlier");
    for (const Command& command : kCommands) {
        const bool convert = command.name == u"convert";
        // The folder gets the extension that the command's output has, as in taken.glb, so that
        // its being a folder is the one thing left to object to.
        const String out = convert ? file : folder.Path(u"taken" + ExtensionOf(command.out));
        if (!convert) {
            ASSERT_TRUE(CreateFolder(out));
        }
        const auto result = Run(command, folder.Path(command.input), out);
        EXPECT_EQ(result.status, 2) << ToUtf8(command.name);
        EXPECT_EQ(result.errors, "mapweave: the output " + ToUtf8(out) +
                                     (convert ? " is a file, but convert writes a folder; name a folder"
                                              : " is a folder, but " + ToUtf8(command.name) +
                                                    " writes a file; name a file") +
                                     "; see mapweave " + ToUtf8(command.name) + " --help\n")
            << ToUtf8(command.name);
        if (!convert) {
            // An output folder that is refused must not have received a file either.
            EXPECT_THAT(ListFolder(out), testing::IsEmpty());
        }
    }
    EXPECT_EQ(ReadText(file), "earlier");
}

TEST_F(Files, ARunThatFailsTakesAwayTheFoldersThatItMade) {
    for (const Command& command : kCommands) {
        // An empty file is not valid input for any of these commands, but it has the right
        // extension, so the run fails on the contents and not on the name.
        const String empty = folder.Write(u"empty" + ExtensionOf(command.input), "");
        const auto result = Run(command, empty, folder.Path(u"made/deeper/" + command.out));
        EXPECT_EQ(result.status, 1) << ToUtf8(command.name);
        // Looking for the upper folder is enough: if it is gone, so is deeper, which was to be
        // made inside it.
        EXPECT_FALSE(FolderExists(folder.Path(u"made"))) << ToUtf8(command.name);
    }
}

TEST_F(Files, EveryCommandLeavesTheTemporaryFolderAsItFoundIt) {
    for (const Command& command : kCommands) {
        // Each command gets a temporary folder of its own, so that anything left behind can be
        // laid to that command.
        const Folder temporary;
        const auto result = Run(command, folder.Path(command.input), folder.Path(u"left/" + command.out),
                                {.environment = {"TMPDIR=" + NativePath(temporary.Path())}});
        EXPECT_EQ(result.status, 0) << ToUtf8(command.name) << result.errors;
        EXPECT_THAT(ListFolder(temporary.Path()), testing::IsEmpty()) << ToUtf8(command.name);
    }
    // A private folder that was there before the run, such as one that holds downloaded pictures, stays.
    const Folder temporary;
    // The name carries the effective user id, as in mapweave-1000 for user 1000. It has to match
    // the name that the program uses, or the run would not meet this folder at all.
    const String own = temporary.Path(Format(u"mapweave-%u", geteuid()));
    ASSERT_EQ(mkdir(NativePath(own).c_str(), S_IRWXU), 0);
    // Element 6 is thumbnail. The folder is empty, so a clean-up that went by emptiness alone
    // would remove it; what counts is whether this run made it.
    EXPECT_EQ(Run(kCommands[6], folder.Path(kCommands[6].input), folder.Path(u"kept.png"),
                  {.environment = {"TMPDIR=" + NativePath(temporary.Path())}})
                  .status,
              0);
    EXPECT_TRUE(FolderExists(own));
}

TEST_F(Files, AReadOnlyOutputIsRefusedAndLeftAsItWas) {
    for (const Command& command : kCommands) {
        const bool convert = command.name == u"convert";
        const String out = folder.Path(command.out);
        if (convert) {
            // A conversion writes a folder of files, so one has to exist before a file in it can
            // be made read-only. The other commands just need some file in the place of their
            // output.
            ASSERT_EQ(Run(command, folder.Path(command.input), out).status, 0);
        }
        const String file =
            convert ? JoinPath(out, u"Harbour/Harbour.json") : folder.Write(command.out, "earlier");
        // Moving a file over another takes write permission on the folder, not on the file
        // replaced. The system would therefore let the move through, and the refusal has to come
        // from a look at the mode.
        ASSERT_EQ(chmod(NativePath(file).c_str(), 0444), 0);
        const auto before = FolderContents(folder.Path());

        const auto result = Run(command, folder.Path(command.input), out);
        EXPECT_EQ(result.status, 1) << ToUtf8(command.name);
        EXPECT_THAT(result.errors, HasSubstr(ToUtf8(file) + ": the file is read-only"));
        EXPECT_EQ(FolderContents(folder.Path()), before);
        struct stat status {};
        // The mode is checked apart from the contents: a file that was made writable for the
        // attempt has to be as it was afterwards.
        ASSERT_EQ(stat(NativePath(file).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0444u);
        // This works for a folder as well as a file, and the read-only mode is no obstacle,
        // because removing a file needs permission on its folder.
        std::filesystem::remove_all(NativePath(out));
    }
}

// A file that the system lets nobody replace, root included, until Unmark or the end of this object; none where
// the file system has no such mark. A marked file cannot be removed either, so the mark is kept no longer than
// the run that it is for.
class Unreplaceable {
public:
    // Reading is enough to open the file for these ioctl calls. An empty path, a file system
    // without flags or a user who may not set this one leaves m_marked false, which callers have
    // to check before they rely on the mark.
    explicit Unreplaceable(TextView path) : m_descriptor(open(NativePath(path).c_str(), O_RDONLY)) {
        if (m_descriptor >= 0 && ioctl(m_descriptor, FS_IOC_GETFLAGS, &m_flags) == 0) {
            // The flag is added to those that the file already has; m_flags keeps the earlier set,
            // which Unmark writes back unchanged.
            const int flags = m_flags | FS_IMMUTABLE_FL;
            m_marked = ioctl(m_descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // A copy would lift the mark and close the descriptor a second time.
    Unreplaceable(const Unreplaceable&) = delete;
    ~Unreplaceable() {
        // The mark has to be lifted before the descriptor is closed, since the ioctl works through
        // it.
        Unmark();
        if (m_descriptor >= 0) close(m_descriptor);
    }

    bool Marked() const { return m_marked; }
    void Unmark() {
        // When the ioctl succeeds it returns 0, so m_marked becomes false and a second call does
        // nothing. When it fails m_marked stays true, so that Marked() still tells the truth and
        // the destructor tries again.
        if (m_marked) m_marked = ioctl(m_descriptor, FS_IOC_SETFLAGS, &m_flags) != 0;
    }

private:
    // This is negative where the file could not be opened, and then neither the ioctl calls nor
    // close are reached.
    const int m_descriptor;
    int m_flags = 0;
    bool m_marked = false;
};

// Where the move into place fails, for the one file of a command or for any of those that a conversion
// writes, every earlier output is as it was and nothing is left beside them.
TEST_F(Files, AnOutputThatCannotBeReplacedLeavesEveryOutputAsItWas) {
    // A case is a command together with the one file that is not to be replaced while it runs.
    std::vector<std::pair<const Command*, String>> cases;
    for (const Command& command : kCommands) {
        const String out = folder.Path(command.out);
        ASSERT_EQ(Run(command, folder.Path(command.input), out).status, 0) << ToUtf8(command.name);
        // The output of convert is a folder, so it is left out here and its files are added one at
        // a time below.
        if (!FolderExists(out)) cases.emplace_back(&command, out);
    }
    // A conversion's log is written beside the earlier ones under a name of its own, and replaces none.
    const String written = folder.Path(kCommands[0].out);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NativePath(written))) {
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "ImportLog")
            cases.emplace_back(&kCommands[0], FromUtf8(entry.path().string()));
    }
    // Six commands give one case each, so more than seven cases means at least two files from the
    // conversion. With fewer, the case of some outputs already moved and another refused would not
    // be tried.
    ASSERT_GT(cases.size(), std::size(kCommands));
    // Taken once all outputs exist, this serves the whole loop: each run has to fail and leave the
    // folder exactly so, or the runs after it fail as well.
    const auto before = FolderContents(folder.Path());

    // Each file is refused by the system where the file system can mark it, and by the program's test hook
    // everywhere, so that the case runs on every file system.
    for (const auto& [command, file] : cases) {
        ASSERT_TRUE(FileExists(file)) << ToUtf8(file);
        for (const bool marked : {true, false}) {
            // For the second way the path is empty, so nothing is opened or marked and the
            // environment variable alone holds the file.
            Unreplaceable kept(marked ? file : String());
            // Without the right to set the mark, or on a file system that has none, the run would
            // succeed and change the folder, so the case is skipped.
            if (marked && !kept.Marked()) continue;
            const auto result =
                Run(*command, folder.Path(command->input), folder.Path(command->out),
                    {.environment = marked ? std::vector<std::string>{}
                                           : std::vector<std::string>{"MAPWEAVE_TEST_UNREPLACEABLE=" + ToUtf8(file)}});
            // The mark is lifted before anything is checked. The ASSERT after it stops the test if
            // that failed, since a file that is still marked would upset the later runs and could
            // not be removed with the folder.
            kept.Unmark();
            ASSERT_FALSE(kept.Marked()) << ToUtf8(file);
            EXPECT_EQ(result.status, 1) << ToUtf8(file) << (marked ? " marked" : " held");
            EXPECT_THAT(result.errors, HasSubstr(ToUtf8(file) + ": ")) << ToUtf8(file);
            EXPECT_EQ(FolderContents(folder.Path()), before) << ToUtf8(file);
        }
    }
}

TEST_F(Files, AReplacedOutputKeepsItsPermissions) {
    const String out = folder.Write(u"buoy.json", "earlier");
    // 0600 is narrower than the 0644 that a new file usually gets under a umask of 022, so a mode
    // that was not carried over would show.
    ASSERT_EQ(chmod(NativePath(out).c_str(), 0600), 0);
    ASSERT_EQ(Run({u"marker", folder.Path(u"buoy.svg"), u"--out", out}).status, 0);
    struct stat status {};
    ASSERT_EQ(stat(NativePath(out).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Without this, a run that left the file alone would pass the check of the mode.
    EXPECT_NE(ReadText(out), "earlier");
}

// The map document is made in the temporary folder before it is copied to its place.
TEST_F(Files, AWebMapWhoseDocumentCannotBeWrittenNamesWhereItWasToGo) {
    const Folder temporary;
    const String webMap = folder.Path(u"webmap.json");
    // The write fails in the temporary folder under the limit of 4096 bytes. The message has to
    // name that folder and not the web map, which was read without trouble, and the unfinished
    // document has to be gone.
    const auto full = Run({u"webmap", webMap, u"--out", folder.Path(u"town.pld")},
                          {.environment = {"TMPDIR=" + NativePath(temporary.Path())}, .fileSize = 4096});
    EXPECT_EQ(full.status, 1);
    EXPECT_THAT(full.errors, AllOf(HasSubstr(NativePath(temporary.Path())), HasSubstr("no room left"),
                                   Not(HasSubstr("webmap.json"))));
    EXPECT_THAT(ListFolder(temporary.Path()), testing::IsEmpty());

    const String file = folder.Write(u"file", "");
    // TMPDIR names a regular file here, so there is nowhere to make the document.
    const auto none = Run({u"webmap", webMap, u"--out", folder.Path(u"town.pld")},
                          {.environment = {"TMPDIR=" + NativePath(file)}});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.errors,
                AllOf(HasSubstr(NativePath(file) + ": no temporary folder"), Not(HasSubstr("webmap.json"))));

    // Here the document can be made, but the copy fails, as /proc takes no new files. The message
    // names the output this time.
    const auto unwritable = Run({u"webmap", webMap, u"--out", u"/proc/town.pld"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.errors,
                AllOf(HasSubstr("/proc/town.pld: access is denied"), Not(HasSubstr("webmap.json"))));
    // The first two runs were to write this file, and neither may leave a part of it.
    EXPECT_FALSE(FileExists(folder.Path(u"town.pld")));
}

// A command that reads its input itself takes a pipe; one whose input the library opens by name, perhaps more
// than once, needs a regular file.
TEST_F(Files, AFolderIsNoInputAndAPipeIsOneWhereTheCommandCanReadAStream) {
    for (const Command& command : kCommands) {
        // The folder has the extension of a proper input, such as folder.obj, so the command
        // cannot turn it down for its name before it finds out what it is.
        const String given = folder.Path(u"folder" + ExtensionOf(command.input));
        ASSERT_TRUE(CreateFolder(given));
        const auto result = Run(command, given, folder.Path(command.out));
        EXPECT_EQ(result.status, 1) << ToUtf8(command.name);
        EXPECT_THAT(result.errors, HasSubstr(ToUtf8(given) + ": this is a folder, not a file"));
    }
    // The kind of picture is told by the extension, which a folder need not have.
    EXPECT_THAT(Run({u"marker", folder.Path(), u"--out", folder.Path(u"m.json")}).errors,
                HasSubstr(": this is a folder, not a file"));

    const struct {
        String command;
        String input;
        bool read;
    } pipes[] = {
        {u"object", u"lane.json", true},      {u"marker", u"buoy.svg", true},
        {u"marker", u"lighthouse.emf", true}, {u"webmap", u"webmap.json", true},
        {u"thumbnail", u"beacon.png", true},  {u"convert", u"harbour.pld", false},
        {u"glb", u"beacon.obj", false},       {u"describe", u"model.glb", false},
    };
    // "-" is standard input, as for most programs.
    for (const String name : {u"/dev/stdin", u"-"}) {
        // Standard input may also be a regular file, which "-" does not name where a file is needed: that is
        // wrong usage.
        const auto refused = [&](TextView command, const std::string& input) {
            // The two names fail in different ways. A dash is recognised on the command line and
            // is wrong usage, with a pointer to the help, while /dev/stdin is a path like any
            // other and fails when it turns out to be no regular file.
            return name == u"-"
                       ? "mapweave: " + input + " - would be standard input, which " + ToUtf8(command) +
                             " does not read; name a regular file, such as ./-; see mapweave " +
                             ToUtf8(command) + " --help\n"
                       : "mapweave: " + ToUtf8(name) +
                             ": this must be a regular file, not a pipe or a device\n";
        };
        // What the usage message calls the input, for the three commands that need a regular file.
        // The others are not looked up here.
        const std::map<String, std::string> inputs = {
            {u"convert", "the DOCUMENT"}, {u"glb", "the MODEL"}, {u"describe", "the MODEL.glb"}};
        for (const auto& [command, input, read] : pipes) {
            const String out = folder.Path(u"piped/" + command +
                                           (command == u"thumbnail" ? u".png"
                                            : command == u"webmap"  ? u".pld"
                                                                    : u".out"));
            const auto result = Run({command, name, u"--out", out}, {.input = ReadText(folder.Path(input))});
            EXPECT_EQ(result.status, read           ? 0
                                     : name == u"-" ? 2
                                                    : 1)
                << ToUtf8(command) << " " << ToUtf8(name) << result.errors;
            if (read) {
                EXPECT_TRUE(FileExists(out)) << ToUtf8(command);
                // Marker runs twice under each name and writes the same piped/marker.out. Removing
                // it makes the next FileExists prove that the next run wrote the file.
                DeleteFileW(out);
            } else {
                EXPECT_EQ(result.errors, refused(command, inputs.at(command)));
            }
        }
        // A socket is read as a pipe is; what cannot be read is said as it is.
        const auto socket = Run({u"marker", name, u"--out", folder.Path(u"piped/socket.json")},
                                {.input = ReadText(folder.Path(u"buoy.svg")), .socket = true});
        EXPECT_EQ(socket.status, name == u"-" ? 0 : 1) << socket.errors;
        if (name != u"-") {
            EXPECT_THAT(socket.errors, HasSubstr("/dev/stdin: it cannot be opened for reading\n"));
        }
        // With descriptor 0 closed, /dev/stdin leads to nothing and counts as a file that does not
        // exist, while for a dash the closed input itself can be reported.
        const auto closed =
            Run({u"marker", name, u"--out", folder.Path(u"piped/closed.json")}, {.closedInput = true});
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.errors,
                  "mapweave: " + ToUtf8(name) +
                      (name == u"-" ? ": standard input is closed\n" : ": there is no such file\n"));
        // The options that name files alike.
        const String webMap = folder.Path(u"webmap.json");
        const auto services =
            Run({u"webmap", webMap, u"--services", name, u"--out", folder.Path(u"piped/s.pld")},
                {.input = R"({"services": [{"url": "https://a.example/services/A/MapServer"}]})"});
        EXPECT_EQ(services.status, 0) << ToUtf8(name) << services.errors;
        // The contents are a valid document, so the refusal can only be due to the pipe. A
        // template is held to the same rule as the input of convert, with status 2 for a dash and
        // 1 for /dev/stdin.
        const auto pageTemplate =
            Run({u"webmap", webMap, u"--template", name, u"--out", folder.Path(u"piped/t.pld")},
                {.input = ReadText(folder.Path(u"harbour.pld"))});
        EXPECT_EQ(pageTemplate.status, name == u"-" ? 2 : 1);
        EXPECT_EQ(pageTemplate.errors, refused(u"webmap", "--template"));
    }
}

// Standard input may be a file or a folder, which is said as it is, and it can be read only once.
TEST_F(Files, StandardInputIsSaidAsItIsAndReadOnce) {
    const String webMap = folder.Path(u"webmap.json");
    const struct {
        // The command and its inputs, without --out, which the loop adds.
        std::vector<String> arguments;
        // The file or folder that the run gets as its standard input.
        String input;
        int status;
        std::string errors;
    } cases[] = {
        {{u"marker", u"-"}, folder.Path(u"buoy.svg"), 0, ""},
        {{u"convert", u"-"},
         folder.Path(u"harbour.pld"),
         2,
         "mapweave: the DOCUMENT - would be standard input, which convert does not read; name a regular "
         "file, "
         "such as ./-; see mapweave convert --help\n"},
        {{u"marker", u"-"}, folder.Path(), 1, "mapweave: -: this is a folder, not a file\n"},
        // A regular file that stands in for standard input is named by it, which tells no kind of input.
        {{u"glb", u"/dev/stdin"},
         folder.Path(u"beacon.obj"),
         1,
         "mapweave: /dev/stdin: the name does not end in .obj, so the file is read as a multipatch in its "
         "JSON "
         "form: not JSON: parse error at line 1, column 1: syntax error while parsing value - invalid "
         "literal\n"},
        {{u"glb", u"-"},
         folder.Path(u"beacon.obj"),
         2,
         "mapweave: the MODEL - would be standard input, which glb does not read; name a regular file, such "
         "as ./-; see mapweave glb --help\n"},
        {{u"convert", u"/dev/stdin"},
         folder.Path(u"harbour.pld"),
         1,
         "mapweave: /dev/stdin: the kind of document is told by the end of its name, and this ends in none "
         "of .pld, .tgk, .rvk, .style, .mirel, .qorb and .ustd\n"},
        {{u"webmap", u"-", u"--services", u"-"},
         webMap,
         2,
         "mapweave: - is given for more than one input, but standard input can be read only once; see "
         "mapweave webmap --help\n"},
    };
    for (const auto& [arguments, input, status, errors] : cases) {
        std::vector<String> line = arguments;
        // The output is named after the command, as in stdin/marker.out, since the first argument
        // is the command's name.
        line.insert(line.end(), {u"--out", folder.Path(u"stdin/" + arguments.front() + u".out")});
        // The file itself is standard input here, not a pipe with its contents. That is why
        // /dev/stdin now passes as a regular file and the run gets as far as asking for the kind
        // of input, which this name does not tell.
        const auto result = Run(line, {.inputPath = input});
        EXPECT_EQ(result.status, status) << ToUtf8(arguments.front()) << result.errors;
        // The whole text is compared, so the empty string for marker also means that a successful
        // run gives no warnings.
        EXPECT_EQ(result.errors, errors) << ToUtf8(arguments.front());
    }
}

}  // namespace
}  // namespace test
