#include <gmock/gmock.h>

#include "support/Test.h"

namespace test {
namespace {

using testing::HasSubstr;

class ObjectFiles : public testing::Test {
protected:
    ProgramResult Convert(std::string_view json) {
        return RunProgram({u"object", folder.Write(u"in.json", json), u"--out", folder.Path(u"out.json")});
    }
    Ref<IUnknown> Output() { return FromJson(ReadText(folder.Path(u"out.json"))); }

    const Folder folder;
};

TEST_F(ObjectFiles, ConvertsAColourAndARamp) {
    EXPECT_EQ(Convert(R"({"$class": "RgbColor", "Green": 128})").status, 0);
    EXPECT_TRUE(Matches(Output(), R"({"$class": "CIMRGBColor"})"));
    EXPECT_EQ(Convert(R"({"$class": "PresetColorRamp", "Colors": [{"$class": "RgbColor"}]})").status, 0);
    EXPECT_TRUE(Matches(Output(), R"({"Colors": [{"$class": "CIMRGBColor"}]})"));
    EXPECT_THAT(ListFolder(folder.Path()), testing::ElementsAre(u"in.json", u"out.json"));
}

TEST_F(ObjectFiles, SaysWhyNothingCameOutAndLeavesTheOutputAlone) {
    const String out = folder.Write(u"out.json", "earlier");
    const auto result = Convert(R"({"$class": "PropertySet"})");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("in.json: no converter takes this kind of object"));
    EXPECT_EQ(ReadText(out), "earlier");
}

}  // namespace
}  // namespace test
