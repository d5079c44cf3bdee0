#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include "platform/runtime/Paths.h"
#include "support/HttpServer.h"
#include "support/Test.h"

// The program sends itself the signals at a chosen point of its work, and goes on only once it has taken
// them, or a test sends one once the program has done what it can see from outside, so that nothing here
// depends on time.
namespace test {
namespace {

using testing::HasSubstr;

constexpr int kEndedBySignal = -1;

class Interruption : public testing::Test {
protected:
    ProgramResult Run(const std::vector<String>& arguments, const std::string& plan) const {
        return RunProgram(arguments, {.environment = {"MAPWEAVE_TEST_SIGNALS=" + plan,
                                                      "TMPDIR=" + NativePath(temporary.Path())}});
    }

    // What the program left in its temporary folder, which it makes below TMPDIR.
    std::vector<std::string> LeftInTemporaryFolder() const {
        std::vector<std::string> files;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(NativePath(temporary.Path()))) {
            files.push_back(entry.path().string());
        }
        return files;
    }

    // Each of the examples named, copied into the folder.
    void CopyExamples(std::initializer_list<const char16_t*> names) const {
        for (const char16_t* name : names) {
            ASSERT_TRUE(CopyFileW(SourcePath(String(u"examples/") + name), folder.Path(name)))
                << ToUtf8(name);
        }
    }

    const Folder folder;
    const Folder temporary;
};

TEST_F(Interruption, AConversionOverAnEarlierOutputIsWhollyNewOrLeftAsItWas) {
    const String document = folder.Path(u"harbour.pld");
    ASSERT_TRUE(CopyFileW(SourcePath(u"examples/harbour.pld"), document));
    const String out = folder.Path(u"out");
    const std::vector<String> convert = {u"convert", document, u"--out", out};
    ASSERT_EQ(RunProgram(convert).status, 0);
    folder.Write(u"out/Layout/harbour.json", "earlier");
    folder.Write(u"out/notes.txt", "the user's own");
    const auto before = FolderContents(out);

    // The first signal asks the conversion to stop, and the second ends the program.
    const std::pair<const char*, int> cases[] = {
        {"converting:INT", 1},
        {"converting:TERM", 1},
        {"converting:HUP,INT", kEndedBySignal},
        {"staging:INT", 1},
        {"staging:TERM,HUP", kEndedBySignal},
        {"committing:INT", 1},
        {"committing:HUP", 1},
        {"committing:INT,INT", kEndedBySignal},
        {"committing:TERM,TERM", kEndedBySignal},
    };
    for (const auto& [plan, status] : cases) {
        const auto result = Run(convert, plan);
        EXPECT_EQ(result.status, status) << plan << result.errors;
        if (status == 1) {
            EXPECT_THAT(result.errors, HasSubstr(ToUtf8(document) + ": the conversion was stopped")) << plan;
        }
        EXPECT_EQ(FolderContents(out), before) << plan;
        EXPECT_THAT(LeftInTemporaryFolder(), testing::IsEmpty()) << plan;
    }

    // A run without a signal replaces what a run writes, and keeps the rest.
    EXPECT_EQ(Run(convert, "elsewhere:INT").status, 0);
    EXPECT_NE(ReadText(folder.Path(u"out/Layout/harbour.json")), "earlier");
    EXPECT_EQ(ReadText(folder.Path(u"out/notes.txt")), "the user's own");
}

TEST_F(Interruption, ACommandEndedWhileItWritesLeavesNothingBesideItsOutput) {
    CopyExamples({u"lane.json", u"buoy.svg", u"beacon.obj", u"beacon.mtl", u"beacon.png"});
    const struct {
        std::vector<String> arguments;
        const char* plan;
        int status;
    } cases[] = {
        {{u"marker", u"buoy.svg"}, "writing:INT", kEndedBySignal},
        {{u"marker", u"buoy.svg"}, "writing:TERM", kEndedBySignal},
        {{u"marker", u"buoy.svg"}, "writing:HUP", kEndedBySignal},
        {{u"marker", u"buoy.svg"}, "staging:INT", kEndedBySignal},
        {{u"glb", u"beacon.obj"}, "staging:INT", kEndedBySignal},
        {{u"thumbnail", u"beacon.png"}, "committing:TERM", kEndedBySignal},
        {{u"object", u"lane.json"}, "staging:INT", 1},
        {{u"object", u"lane.json"}, "staging:INT,INT", kEndedBySignal},
        {{u"object", u"lane.json"}, "preparing:INT,INT", kEndedBySignal},
    };
    const String out = folder.Write(u"out.png", "earlier");
    const auto before = FolderContents(folder.Path());
    for (const auto& [arguments, plan, status] : cases) {
        std::vector<String> run = arguments;
        run[1] = folder.Path(run[1]);
        run.insert(run.end(), {u"--out", out});
        const auto result = Run(run, plan);
        EXPECT_EQ(result.status, status) << ToUtf8(run[0]) << " " << plan << result.errors;
        EXPECT_EQ(FolderContents(folder.Path()), before) << ToUtf8(run[0]) << " " << plan;
        EXPECT_THAT(LeftInTemporaryFolder(), testing::IsEmpty()) << ToUtf8(run[0]) << " " << plan;
    }

    // The folders that it made for the output go too.
    for (const char* plan : {"writing:TERM", "staging:INT"}) {
        const String made = folder.Path(u"new/deeper/buoy.json");
        EXPECT_EQ(Run({u"marker", folder.Path(u"buoy.svg"), u"--out", made}, plan).status, kEndedBySignal);
        EXPECT_EQ(FolderContents(folder.Path()), before) << plan;
    }

    // The document that the library wrote into the temporary folder is withdrawn, and the folder after it.
    const auto result = Run(
        {u"webmap", SourcePath(u"examples/webmap.json"), u"--out", folder.Path(u"web.pld")}, "staging:TERM");
    EXPECT_EQ(result.status, kEndedBySignal) << result.errors;
    EXPECT_EQ(FolderContents(folder.Path()), before);
    EXPECT_THAT(LeftInTemporaryFolder(), testing::IsEmpty());
}

// While the library converts a web map, the document that it has begun in the temporary folder is the
// library's own, whose name the command learns only when it is handed back; it goes as well. The layer's
// server holds its answer until the program has gone, and the downloads may wait for longer than any run.
TEST_F(Interruption, AWebMapEndedWhileTheLibraryConvertsLeavesNoDocument) {
    const HttpServer server{{{"/held.kml", {.held = true}}}};
    const String input = folder.Write(u"held.json", R"({"operationalLayers": [{"type": "kml", "url": ")" +
                                                        ToUtf8(server.Url(u"/held.kml")) + R"("}]})");
    const String settings = folder.Write(u"settings.json", R"({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave":
        {"DownloadSeconds": 86400, "AnswerSeconds": 86400}})");
    const auto before = FolderContents(folder.Path());
    std::vector<std::string> begun;
    const Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings),
                                        "TMPDIR=" + NativePath(temporary.Path())},
                        .started = [&](pid_t program) {
                            server.WaitForRequests(1);
                            begun = LeftInTemporaryFolder();
                            kill(program, SIGTERM);
                        }};
    const auto result = RunProgram({u"webmap", input, u"--out", folder.Path(u"web.pld")}, launch);
    EXPECT_EQ(result.status, kEndedBySignal) << result.errors;
    EXPECT_THAT(begun, testing::Contains(testing::EndsWith(".pld")));
    EXPECT_EQ(FolderContents(folder.Path()), before);
    EXPECT_THAT(LeftInTemporaryFolder(), testing::IsEmpty());
}

// A thread that the end finds between two places where it would stop goes on meanwhile, and may find gone
// what the clean-up took away, such as the library's document or the copy of a picture: that is no failure of
// the command's own, and the program says nothing of it but ends by the signal. "+" lets the thread go on
// past the point once the end has cleaned up, and the end wait until a thread is held.
TEST_F(Interruption, WhatAThreadFindsGoneOnceTheEndHasBegunIsNotTold) {
    CopyExamples({u"harbour.pld", u"webmap.json", u"lane.json", u"buoy.svg", u"beacon.png", u"beacon.obj",
                  u"beacon.mtl"});
    const struct {
        std::vector<String> arguments;
        const char* plan;
    } cases[] = {
        {{u"webmap", u"webmap.json", u"--out", u"web.pld"}, "converted:TERM+"},
        {{u"webmap", u"webmap.json", u"--template", u"harbour.pld", u"--out", u"web.pld"}, "converted:TERM+"},
        {{u"thumbnail", u"beacon.png", u"--out", u"beacon.jpg"}, "converting:TERM+"},
        {{u"marker", u"buoy.svg", u"--out", u"buoy.json"}, "writing:TERM+"},
        {{u"object", u"lane.json", u"--out", u"lane.out.json"}, "staging:INT,INT+"},
        {{u"convert", u"harbour.pld", u"--out", u"out"}, "staging:TERM,HUP+"},
        {{u"glb", u"beacon.obj", u"--out", u"beacon.glb"}, "staging:INT+"},
    };
    const auto before = FolderContents(folder.Path());
    for (const auto& [arguments, plan] : cases) {
        std::vector<String> run = arguments;
        for (String& argument : run) {
            if (!argument.starts_with(u"-") && &argument != &run[0]) argument = folder.Path(argument);
        }
        const auto result = Run(run, plan);
        EXPECT_EQ(result.status, kEndedBySignal) << ToUtf8(run[0]) << " " << plan << result.errors;
        EXPECT_EQ(result.errors, "") << ToUtf8(run[0]) << " " << plan;
        EXPECT_EQ(FolderContents(folder.Path()), before) << ToUtf8(run[0]) << " " << plan;
        EXPECT_THAT(LeftInTemporaryFolder(), testing::IsEmpty()) << ToUtf8(run[0]) << " " << plan;
    }
}

// As nohup leaves SIGHUP, and a shell SIGINT for a command that it starts in the background.
TEST_F(Interruption, ASignalThatTheProgramWasStartedToIgnoreStaysIgnored) {
    ASSERT_TRUE(CopyFileW(SourcePath(u"examples/buoy.svg"), folder.Path(u"buoy.svg")));
    for (const auto& [plan, signal] : {std::pair{"writing:HUP", SIGHUP}, {"writing:INT", SIGINT}}) {
        const String out = folder.Path(u"buoy.json");
        const auto result =
            RunProgram({u"marker", folder.Path(u"buoy.svg"), u"--out", out},
                       {.environment = {std::string("MAPWEAVE_TEST_SIGNALS=") + plan}, .ignored = {signal}});
        EXPECT_EQ(result.status, 0) << plan << result.errors;
        EXPECT_TRUE(FileExists(out)) << plan;
        DeleteFileW(out);
    }
}

}  // namespace
}  // namespace test
