#include "model/runtime/Value.h"
#include "support/Test.h"

namespace test {
namespace {

using model::Elements;
using model::Get;
using model::Value;
using model::WeakRef;

// Texts, lists, byte runs, identities, variants and weak references are held apart from the value, and an empty
// one holds nothing: each must still copy as a whole, compare by what it holds and keep every character, a NUL
// among them, and a weak reference whose object is gone is no empty one.
TEST(ValueTest, HeldApartValuesCopyAndCompareByWhatTheyHold) {
    const String withNul(u"a\0b\0", 4);
    const std::vector<Value> values = {
        Value(String()), Value(withNul), Value(String(1 << 20, u'x')), Value(Bytes{}), Value(Bytes{0, 1, 0, 255}),
        Value(std::vector<double>{}), Value(std::vector<double>{1.5, -0.5}), Value(std::vector<int32_t>{7}),
        Value(Elements{}), Value(Elements{Value(Elements{Value(String(u"in"))}), Value(int64_t{3})}),
        Value(Dictionary{{u"k", Variant(u"v")}}), Value(int64_t{0}), Value(GUID_NULL),
        Value(MakeGuid("6F1C2B3A-9D4E-4F50-8A61-B7C8D9E0F1A2")), Value(Variant()), Value(Variant(u"v")),
        Value(WeakRef()), Value(std::make_shared<model::Object*>(nullptr)),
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
    // So are an identity and a variant first set in place.
    Value identity{GUID_NULL};
    Get<GUID>(identity) = Get<GUID>(values[13]);
    EXPECT_TRUE(identity == values[13]);
    Value variant{Variant()};
    Get<Variant>(variant) = Variant(u"v");
    EXPECT_TRUE(variant == values[15]);
}

}  // namespace
}  // namespace test
