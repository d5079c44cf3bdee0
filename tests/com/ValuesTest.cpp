#include "com/Format.h"
#include "com/Numbers.h"
#include "com/Persistence.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Text, FormatFollowsPrintf) {
    const std::pair<String, String> cases[] = {
        {Format(u"%05d|%-4d|%+d|%ld%%", -42, 7, 7, INT32_MIN), u"-0042|7   |+7|-2147483648%"},
        {Format(u"%x %08X %u", E_FAIL, 255, -1), u"80004005 000000FF 4294967295"},
        {Format(u"%f %.3f %.*f %g %f", 2.0, 0.0005, 1, 2.25, 1e21, 3), u"2.000000 0.001 2.2 1e+21 3.000000"},
        {Format(u"%s|%.2s|%c|%s", String(u"é"), u"abc", u'x'), u"é|ab|x|"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Text, Utf8SurvivesAndDamageBecomesTheReplacementCharacter) {
    EXPECT_EQ(FromUtf8(ToUtf8(u"aé€😀")), u"aé€😀");
    EXPECT_EQ(FromUtf8("a\xC0\xAF\xED\xA0\x80z\xE2\x82"), u"a\uFFFD\uFFFD\uFFFDz\uFFFD");
    EXPECT_EQ(FromUtf8("plain \xC3\xA9t\xC3\xA9 and more\xF0\x9F\x98\x80!"), u"plain été and more😀!");
    EXPECT_EQ(ToUtf8(String(1, 0xD800)), "\xEF\xBF\xBD");
    EXPECT_TRUE(EqualsNoCase(u"ÉΩ", u"éω"));
}

TEST(Variant, CoercionRoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
    const struct {
        Variant value;
        VARTYPE type;
        HRESULT result;
        Variant expected;
    } cases[] = {
        {2.5, VT_I4, S_OK, 2},
        {u" 3.5 ", VT_I2, S_OK, int16_t{4}},
        {0.1, VT_BSTR, S_OK, u"0.1"},
        {true, VT_R8, S_OK, -1.0},
        {u"FALSE", VT_BOOL, S_OK, false},
        {40000, VT_I2, DISP_E_OVERFLOW, 40000},
        {u"12 m", VT_R8, DISP_E_TYPEMISMATCH, u"12 m"},
        {Variant::Null(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant::Null()},
    };
    for (auto [value, type, result, expected] : cases) {
        EXPECT_EQ(value.ChangeType(type), result);
        EXPECT_TRUE(value == expected) << "to type " << type;
    }
    EXPECT_FALSE(Variant(kNaN).ToLong());
}

TEST(Variant, TheStreamFormSurvivesAndEveryTruncationFails) {
    const Variant values[] = {u"text", 1.5, Variant::Real(VT_DATE, 45000), SAFEARRAY(Bytes{1, 2}), Variant()};
    const Variant original = SAFEARRAY::Of(VT_VARIANT, values);
    const auto stream = CreateMemoryStream();
    ASSERT_EQ(original.Write(stream), S_OK);
    Bytes bytes;
    ASSERT_EQ(ReadWholeStream(stream, bytes), S_OK);

    Variant read;
    EXPECT_EQ(read.Read(CreateMemoryStream(bytes)), S_OK);
    EXPECT_TRUE(read == original);
    while (!bytes.empty()) {
        bytes.pop_back();
        EXPECT_EQ(read.Read(CreateMemoryStream(bytes)), STG_E_READFAULT) << bytes.size();
    }
}

TEST(Variant, EndlessNestingInAStreamFails) {
    Bytes bytes;
    for (int i = 0; i < 100'000; ++i) {
        AppendValue(bytes, VARTYPE{VT_ARRAY | VT_VARIANT});
        AppendValue(bytes, uint32_t{1});
    }
    EXPECT_EQ(Variant().Read(CreateMemoryStream(bytes)), E_FAIL);
}

TEST(ByteReader, ACountBeyondTheEndAllocatesNothingAndFailsForGood) {
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.Read<uint16_t>(), 0x0201);
    EXPECT_EQ(reader.ReadBigEndian<uint16_t>(), 0x0304);
    EXPECT_TRUE(reader.ReadArray<uint32_t>(uint64_t{1} << 62).empty());
    reader.Seek(0);
    EXPECT_EQ(reader.Read<uint8_t>(), 0);
    EXPECT_FALSE(reader.Ok());
}

TEST(Base64, EncodesWithPaddingAndRefusesForeignCharacters) {
    for (const auto& [plain, encoded] : {std::pair{"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(EncodeBase64(AsBytes(plain)), encoded);
        EXPECT_EQ(DecodeBase64(encoded), CopyBytes(AsBytes(plain)));
    }
    EXPECT_FALSE(DecodeBase64("Zm9*"));
}

}  // namespace
}  // namespace test
