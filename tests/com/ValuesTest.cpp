/*
 * Checks how values turn into text, bytes and other types and back: formatting, number text,
 * UTF-8, variant coercion and streaming, byte reading and Base64. Several tests run a table of
 * inputs against literal results, while others make a round trip and then damage or shorten the
 * data to see how reading fails. Number text is checked against literals first and then against
 * std::to_chars over generated values.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <random>

#include "com/Format.h"
#include "com/Numbers.h"
#include "com/Persistence.h"
#include "com/ShortestDigits.h"
#include "support/NestedArrays.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(Text, FormatFollowsPrintf) {
    // The precision of %.*f comes from the argument before the value, and 2.25 lies exactly
    // halfway, so it goes to the even 2.2. The integer 3 is accepted for %f, and the last %s,
    // which has no argument left, writes nothing.
    const std::pair<String, String> cases[] = {
        {Format(u"%05d|%-4d|%+d|%ld%%", -42, 7, 7, INT32_MIN), u"-0042|7   |+7|-2147483648%"},
        {Format(u"%x %08X %u", E_FAIL, 255, -1), u"80004005 000000FF 4294967295"},
        {Format(u"%f %.3f %.*f %g %f", 2.0, 0.0005, 1, 2.25, 1e21, 3), u"2.000000 0.001 2.2 1e+21 3.000000"},
        {Format(u"%s|%.2s|%c|%s", String(u"é"), u"abc", u'x'), u"é|ab|x|"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(Text, ANumberIsTheShortestTextThatReadsBackAndTheNearestOfThose) {
    // Plain notation runs from 1e-5 up to but not including 1e16: 0x1p-16 is about 1.5e-5 and
    // stays plain, while 0x1p-20 gets an exponent. Negative zero keeps its sign.
    const std::pair<double, std::string_view> cases[] = {
        {0.1, "0.1"},
        {0.3, "0.3"},
        {1.0 / 3, "0.3333333333333333"},
        {2.0 / 3, "0.6666666666666666"},
        {4.35, "4.35"},
        {0.5, "0.5"},
        {-100.5, "-100.5"},
        {123456789.125, "123456789.125"},
        {1e15 + 0.5, "1000000000000000.5"},
        {-1e15 - 0.5, "-1000000000000000.5"},
        {-9999999999999998.0, "-9999999999999998"},
        {-0.000012345678901234568, "-0.000012345678901234568"},
        {-1e15, "-1000000000000000"},
        {3e9, "3000000000"},
        {-3, "-3"},
        {-0.0, "-0"},
        {9007199254740994, "9007199254740994"},
        {-9007199254740992, "-9007199254740992"},
        {0.000123, "0.000123"},
        {1e-5, "0.00001"},
        {0x1p-16, "0.0000152587890625"},
        {0x1p-20, "9.5367431640625e-07"},
        {9.999999999999999e-6, "9.999999999999999e-06"},
        {1e16, "1e+16"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ToUtf8(NumberText(value)), text) << value;

    // Every binary exponent of the plain and the scientific forms, with many and with few bits, and the
    // powers of two, below which numbers lie closer together, against the library's own shortest form.
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (uint64_t i = 0; i < 200'000; ++i) {
        uint64_t bits = random() & ~(uint64_t{0xFFF} << 52);
        if (i % 3 == 0) bits &= ~((uint64_t{1} << random() % 53) - 1);
        // Biased exponents 860 to 1099 stand for 2^-163 to 2^76, which reaches past both ends of
        // the plain range.
        values.push_back(std::bit_cast<double>(bits | (860 + i % 240) << 52 | (i % 2) << 63));
    }
    for (int exponent = -160; exponent < 80; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 1.0e300)});
    }
    for (const double value : values) {
        const bool plain = std::abs(value) >= 1e-5 && std::abs(value) < 1e16;
        char expected[64];
        const auto end = std::to_chars(std::begin(expected), std::end(expected), value,
                                       plain ? std::chars_format::fixed : std::chars_format::scientific);
        char actual[kNumberRoom];
        ASSERT_EQ(std::string_view(actual, WriteNumber(actual, value)), std::string_view(expected, end.ptr))
            << std::hexfloat << value;

        // The digits come from the same place for numbers that are written in the scientific form.
        const auto digits = ShortestDigits(value);
        if (!digits) continue;
        char scientific[64];
        const std::string_view text(scientific, std::to_chars(std::begin(scientific), std::end(scientific),
                                                              value, std::chars_format::scientific)
                                                    .ptr);
        // For -125 the text is -1.25e+02: the sign is skipped, the point erased, and 125 remains.
        // The exponent expected below belongs to the last digit, not the first: 2 - 3 + 1 = 0.
        std::string significand(text.substr(value < 0, text.find('e') - (value < 0)));
        std::erase(significand, '.');
        const int exponent = std::stoi(std::string(text.substr(text.find('e') + 1)));
        ASSERT_EQ(std::to_string(digits->digits), significand) << text;
        ASSERT_EQ(digits->exponent, exponent - static_cast<int>(significand.size()) + 1) << text;
    }
}

TEST(Text, Utf8SurvivesAndDamageBecomesTheReplacementCharacter) {
    EXPECT_EQ(FromUtf8(ToUtf8(u"aé€😀")), u"aé€😀");
    // The five bad bytes between a and z, an overlong form and an encoded surrogate, become three
    // replacement characters; the sequence cut off at the end becomes one.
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
    // Each row is copied because ChangeType works in place and the table is const. A refused
    // conversion must leave the value as it was: 40000 exceeds the VT_I2 maximum of 32767 and
    // stays 40000.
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
    // Drops one byte at a time down to the empty stream, so that a cut at any position has to be
    // reported as a fault instead of giving a shorter value.
    while (!bytes.empty()) {
        bytes.pop_back();
        EXPECT_EQ(read.Read(CreateMemoryStream(bytes)), STG_E_READFAULT) << bytes.size();
    }
}

TEST(Variant, EndlessNestingInAStreamFails) {
    Bytes bytes;
    // Each level is a two-byte type and a four-byte count of 1, so each array announces another
    // inside it. E_FAIL, unlike the STG_E_READFAULT of a short stream, shows that reading gives up
    // before the data runs out.
    for (int i = 0; i < 100'000; ++i) {
        AppendValue(bytes, VARTYPE{VT_ARRAY | VT_VARIANT});
        AppendValue(bytes, uint32_t{1});
    }
    EXPECT_EQ(Variant().Read(CreateMemoryStream(bytes)), E_FAIL);
}

// A host can nest arrays to any depth; each is copied, compared and released after the one that holds it,
// not inside it.
TEST(Variant, ArraysNestedAnyDepthCopyCompareAndGo) {
    // Deep enough that one nested call per level would exhaust a usual thread stack.
    constexpr int kDepth = 1'000'000;
    const Variant nested = NestedArrays(kDepth, 1);
    Variant copy = nested;
    EXPECT_TRUE(copy == nested);
    EXPECT_FALSE(NestedArrays(kDepth, 2) == nested);
    EXPECT_FALSE(NestedArrays(kDepth - 1, 1) == nested);
    copy = Variant();
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(ByteReader, ACountBeyondTheEndAllocatesNothingAndFailsForGood) {
    const Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.Read<uint16_t>(), 0x0201);
    EXPECT_EQ(reader.ReadBigEndian<uint16_t>(), 0x0304);
    // 2^62 elements of four bytes make 2^64 bytes, which wraps to 0 in 64 bits, so a limit check
    // on that product would let the count through.
    EXPECT_TRUE(reader.ReadArray<uint32_t>(uint64_t{1} << 62).empty());
    // Seeking back does not clear the failure: the first byte is 1, yet the read gives 0.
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
