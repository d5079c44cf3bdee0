#include <gmock/gmock.h>

#include "platform/json/JsonValues.h"
#include "support/Test.h"

using namespace test;
using testing::HasSubstr;

namespace {

TEST(ModelCommands, TheExampleIsExportedAndDescribed) {
    const Folder folder;
    const String glb = folder.Path(u"m.glb"), description = folder.Path(u"m.json");
    const ProgramResult run =
        RunProgram({u"glb", SourcePath(u"examples/beacon_far.obj"), SourcePath(u"examples/beacon.obj"),
                    u"--out", glb, u"--option", u"glTFAlphaMode=1", u"--option", u"glTFMetallicFactor=0.5",
                    u"--option", u"glTFDisableTextures=false"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(ReadText(glb),
                testing::AllOf(HasSubstr(R"("alphaMode":"MASK")"), HasSubstr(R"("metallicFactor":0.5)")));

    ASSERT_EQ(RunProgram({u"describe", glb, u"--out", description}).status, 0);
    EXPECT_TRUE(Matches(json::ParseObject(ReadText(description)), R"({"textureDefinitions": {"0": {}},
        "model": {"name": "beacon", "geometries": [{}, {}], "mbb": [-1, -1, 0, 1, 1, 7.5]}})"));
}

TEST(ModelCommands, FailuresNameTheInputAndLeaveTheOutput) {
    const Folder folder;
    const String out = folder.Write(u"out", "earlier"), empty = folder.Write(u"empty.obj", "v 0 0 0");
    for (const auto& [command, input] : {std::pair<String, String>{u"glb", empty},
                                         {u"glb", folder.Path(u"none.obj")},
                                         {u"describe", empty}}) {
        const ProgramResult run = RunProgram({command, input, u"--out", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.errors, HasSubstr(ToUtf8(input)));
    }
    for (const String option : {u"Colour=red", u"glTFAlphaMode", u"glTFAlphaMode=mask", u"glTFJSONExtras={"})
        EXPECT_EQ(RunProgram({u"glb", SourcePath(u"examples/beacon.obj"), u"--out", out, u"--option", option})
                      .status,
                  2);
    EXPECT_EQ(ReadText(out), "earlier");
}

}  // namespace
