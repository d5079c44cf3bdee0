#include "model/runtime/Value.h"
#include "support/Test.h"

namespace test {
namespace {

using model::Elements;
using model::Get;
using model::Value;

// Texts, lists and byte runs are held apart from the value, and an empty one holds nothing: each must still copy
// as a whole, compare by what it holds and keep every character, a NUL among them.
TEST(ValueTest, HeldApartValuesCopyAndCompareByWhatTheyHold) {
    const String withNul(u"a\0b\0", 4);
    const std::vector<Value> values = {
        Value(String()), Value(withNul), Value(String(1 << 20, u'x')), Value(Bytes{}), Value(Bytes{0, 1, 0, 255}),
        Value(std::vector<double>{}), Value(std::vector<double>{1.5, -0.5}), Value(std::vector<int32_t>{7}),
        Value(Elements{}), Value(Elements{Value(Elements{Value(String(u"in"))}), Value(int64_t{3})}),
        Value(Dictionary{{u"k", Variant(u"v")}}), Value(int64_t{0}),
    };
    for (size_t i = 0; i < values.size(); ++i) {
        Value copy = values[i];
        Value moved = std::move(copy);
        EXPECT_TRUE(moved == values[i]) << i;
        copy = moved;
        EXPECT_TRUE(copy == values[i]) << i;
        for (size_t j = 0; j < values.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(values[i] == values[j]) << i << " against " << j;
            }
        }
    }
    EXPECT_EQ(Get<String>(values[1]), withNul);
    EXPECT_EQ(Get<String>(values[2]).size(), size_t{1} << 20);

    // A change to a copy of a list of lists leaves the original as it was.
    Value copy = values[9];
    Get<String>(Get<Elements>(Get<Elements>(copy)[0])[0]) = u"changed";
    EXPECT_EQ(Get<String>(Get<Elements>(Get<Elements>(values[9])[0])[0]), u"in");
    // An empty text edited in place, and a text emptied, are texts like any other.
    Value edited{String()};
    Get<String>(edited) += u"abc";
    EXPECT_TRUE(edited == Value(String(u"abc")));
    Get<String>(edited).clear();
    EXPECT_TRUE(edited == values[0]);
}

}  // namespace
}  // namespace test
