/*
 * Checks a fast JSON parser against a general one, which serves as the reference. A recursive
 * comparison walks two node trees in step, and the tests feed it from a fixed list of plain texts
 * and from randomly damaged ones. A separate list holds texts that the fast parser must hand back
 * as an empty result instead of a tree. Giving up is thus acceptable for the fast parser on odd
 * input, while a tree that differs from the reference is not.
 */
#include <cmath>
#include <random>
#include <ranges>

#include "model/runtime/JsonQuickParser.h"
#include "support/Test.h"

namespace test {
namespace {

using model::JsonNode;

// Compares everything that a node holds, the key and the number fields too, which printing would hide.
void ExpectSame(const JsonNode& quick, const JsonNode& general, const std::string& where) {
    EXPECT_EQ(quick.type, general.type) << where;
    EXPECT_EQ(quick.key, general.key) << where;
    EXPECT_EQ(quick.text, general.text) << where;
    EXPECT_EQ(quick.integer, general.integer) << where;
    // Needed beside the next check because -0.0 == 0.0 holds, so equality alone would let a lost
    // minus sign through.
    EXPECT_EQ(std::signbit(quick.real), std::signbit(general.real)) << where;
    EXPECT_TRUE(quick.real == general.real || (std::isnan(quick.real) && std::isnan(general.real))) << where;
    // Has to be an ASSERT: it returns from this call on a mismatch, so the loop below can't index
    // past the end of the shorter list.
    ASSERT_EQ(quick.items.size(), general.items.size()) << where;
    for (size_t i = 0; i < quick.items.size(); ++i)
        ExpectSame(quick.items[i], general.items[i], where + "/" + std::to_string(i));
}

TEST(JsonQuickParser, ReadsWhatItTakesAsTheGeneralParserDoes) {
    // The integers sit on the edges of the 64-bit types: 9223372036854775807 is the largest signed
    // value, the next one fits only unsigned, and 18446744073709551615 is the largest unsigned.
    const char* const texts[] = {
        R"({"$class": "RgbColor", "Red": 200, "Name": "Sea", "On": true, "Off": false, "None": null})",
        " [ 0, -0, 7, -12, 9223372036854775807, 9223372036854775808, 18446744073709551615 ] ",
        "[-9223372036854775808, 0.5, -0.0, 1e3, 1E-3, 2.5e+2, 0.1, 1.7976931348623157e308, 5e-324]",
        R"(["tab\there", "quote\" slash\/ back\\", "\b\f\n\r", "\u00e9\u20AC\ud83d\ude00", "\u0000"])",
        "[\"d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"]",
        R"({"a": {"b": [[], {}, [{}]]}, "a": 1, "": ""})",
        "\t\r\n{}\n",
        "\"a lone text\"",
        "42",
    };
    for (const char* text : texts) {
        const auto quick = model::ParsePlainJson(text);
        // Ends the test on an empty result, which the next line would otherwise dereference.
        ASSERT_TRUE(quick) << text;
        ExpectSame(*quick, model::ParseAnyJson(text), text);
    }
}

TEST(JsonQuickParser, LeavesToTheGeneralParserWhatItIsUnsureOf) {
    // The byte sequences near the end are malformed UTF-8: overlong forms (C0 AF, E0 80 AF), an
    // encoded surrogate (ED A0 80), a code point above U+10FFFF (F4 90 80 80), a cut sequence and
    // a stray continuation byte. The last entry nests 201 arrays, one more than the depth accepted
    // below.
    const std::string texts[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "{1: 2}",
        "tru",
        "nul",
        "[true false]",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "+1",
        "0x10",
        "1e400",
        "-1e400",
        "-9223372036854775809",
        "18446744073709551616",
        "NaN",
        "[Infinity]",
        "\"open",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"control \x01 char\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xC3\"",
        "\"\x80\"",
        "\xEF\xBB\xBF{}",
        "{} {}",
        "[1]x",
        std::string(201, '[') + std::string(201, ']'),
    };
    for (const std::string& text : texts) EXPECT_FALSE(model::ParsePlainJson(text)) << text;

    // What it leaves, the general parser reads or refuses in its own words.
    EXPECT_EQ(model::ParseJson("\xEF\xBB\xBF[1]").items.size(), 1u);
    // One above the unsigned 64-bit maximum, so the value comes back as a Real.
    EXPECT_EQ(model::ParseJson("18446744073709551616").type, JsonNode::Type::Real);
    const std::string deepest = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(model::ParsePlainJson(deepest));
    EXPECT_THROW(model::ParseJson("[1,]"), model::JsonError);
}

// Texts cut, spliced and sprinkled with what is hard to read: whatever the quick parser takes, the general
// one takes alike, and nothing that the general one refuses gets past the quick one.
TEST(JsonQuickParser, AgreesWithTheGeneralParserOnDamagedTexts) {
    const std::string seeds[] = {
        R"({"$class": "SimpleLineSymbol", "Width": 1.5, "Color": {"$class": "RgbColor", "Red": 200}})",
        R"([0, -0, 1e3, -1.5E-3, 0.1, 9223372036854775807, "a\u00e9\ud83d\ude00\n\/", true, false, null])",
        "{\"a\": {\"b\": [[[1]], {}]}, \"\": \"d\xC3\xA9j\xC3\xA0\"}",
    };
    // Apart at each bar.
    using namespace std::literals;
    // The sv suffix carries the length of the joined literal. Built from a plain pointer, the view
    // would stop at the \0 piece and lose those after it.
    const std::string_view joined =
        "\\u|\\ud800|\\udc00|\"|\\|\0|\x01|\f|\xC3|\xE0\x80|\xF4\x90|\xEF\xBB\xBF|e|-|+|.|0|[|]|{|}|,|:|tru|"
        "1e999|4e-330|9223372036854775808|-9223372036854775809|18446744073709551616"sv;
    std::vector<std::string_view> pieces;
    for (const auto piece : std::views::split(joined, '|')) pieces.emplace_back(piece.begin(), piece.end());
    // A fixed seed repeats the same texts on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    // The bound must not be zero, hence the size() + 1 for a text that earlier changes may have
    // emptied.
    const auto below = [&](size_t bound) { return static_cast<size_t>(random() % bound); };
    // Stops after the first failing round, so one disagreement doesn't flood the log.
    for (int round = 0; round < 20'000 && !HasFailure(); ++round) {
        std::string text = seeds[below(std::size(seeds))];
        for (size_t change = below(4) + 1; change > 0; --change) {
            const size_t at = below(text.size() + 1);
            // Erasing, overwriting and inserting each get about a third of the draws. At the very
            // end of the text only inserting is possible, and erase clips a count that runs past
            // the end.
            if (below(3) == 0 && at < text.size()) {
                text.erase(at, below(3) + 1);
            } else if (below(2) == 0 && at < text.size()) {
                text[at] = static_cast<char>(random());
            } else {
                text.insert(at, pieces[below(pieces.size())]);
            }
        }
        const auto quick = model::ParsePlainJson(text);
        // A refusal proves nothing either way, since the quick parser may leave even valid text to
        // the other.
        if (!quick) continue;
        try {
            ExpectSame(*quick, model::ParseAnyJson(text), text);
        } catch (const model::JsonError& error) {
            ADD_FAILURE() << "taken, though the general parser says " << error.what() << ": " << text;
        }
    }
}

}  // namespace
}  // namespace test
