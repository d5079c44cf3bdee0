#include "com/Creation.h"
#include "com/Limits.h"
#include "com/Persistence.h"
#include "com/Stream.h"
#include "model/core/basics.h"
#include "model/core/json.h"
#include "model/older/layers.h"
#include "model/runtime/Graph.h"
#include "model/runtime/JsonForm.h"
#include "support/NestedArrays.h"
#include "support/Test.h"

namespace test {
namespace {

// Groups each holding the next, `depth` of them.
Ref<ILayer> Groups(int depth) {
    Ref<ILayer> inner = Create<GroupLayer, ILayer>();
    for (int i = 1; i < depth; ++i) {
        const auto outer = Create<GroupLayer, ILayer>();
        Query<ICompositeLayer>(outer)->AddLayer(inner);
        inner = outer;
    }
    return inner;
}

// Copying and comparing walk everything that an object holds; past the depth, or where the thread's stack
// runs short, a copy fails and the objects compare as different, instead of overflowing the stack.
TEST(GraphDepthTest, CopiesAndComparisonsStopAtTheDepth) {
    const auto shallow = Groups(1000);
    const auto copy = CloneOf(shallow);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(AreEqualObjects(shallow, copy));
    EXPECT_TRUE(model::AreEqualGraphs(shallow, copy));

    const auto deep = Groups(2000);
    EXPECT_EQ(CloneOf(deep), nullptr);
    EXPECT_FALSE(AreEqualObjects(deep, Groups(2000)));
    EXPECT_FALSE(model::AreEqualGraphs(deep, Groups(2000)));

    Ref<IUnknown> onSmallStack;
    RunOnStack(size_t{320} << 10, [&] { onSmallStack = CloneOf(shallow); });
    EXPECT_EQ(onSmallStack, nullptr);
}

// A chain of any length is released one object after another, not each inside the one that held it.
TEST(GraphDepthTest, AChainOfAnyLengthIsReleased) {
    Ref<ILayer> chain = Groups(1'000'000);
    chain = nullptr;
}

// What the host's writer of JSON values answers for `value`, and what it writes.
std::pair<HRESULT, std::string> WrittenByTheHost(const Variant& value) {
    const auto stream = CreateMemoryStream();
    const auto writer = Create<JSONWriter>();
    EXPECT_EQ(writer->SetOutputStream(stream), S_OK);
    const HRESULT written = writer->WriteValue(value);
    Bytes printed;
    EXPECT_EQ(Rewind(stream), S_OK);
    EXPECT_EQ(ReadWholeStream(stream, printed), S_OK);
    return {written, std::string(AsChars(printed))};
}

// What the writer says of a graph: its text, or the error of the model's writer; the host's writers give the
// same text or fail, and write nothing where they fail.
std::string WrittenAs(IUnknown* root) {
    std::string text;
    try {
        text = model::WriteJson(root, model::JsonLayout::Compact);
    } catch (const model::JsonError& error) {
        text = error.what();
    }
    Bytes persisted;
    const HRESULT saved = SaveObjectToBytes(root, persisted);
    const auto [written, printed] = WrittenByTheHost(Variant(root));
    if (text.starts_with("{")) {
        EXPECT_EQ(saved, S_OK);
        EXPECT_EQ(written, S_OK);
        EXPECT_EQ(printed, text);
    } else {
        EXPECT_EQ(saved, E_FAIL);
        EXPECT_EQ(written, E_FAIL);
        EXPECT_TRUE(printed.empty());
    }
    return text;
}

// The writer goes into every object that is held, and stops at the same depth, or where the stack runs short,
// with an error that names the object that it was asked for.
TEST(GraphDepthTest, WritingStopsAtTheDepth) {
    const std::string refused =
        "GroupLayer cannot be written as JSON: the objects that it holds are nested too deeply";
    const std::string written = R"({"$class":"GroupLayer","Layers":[{"$class":"GroupLayer",)";
    EXPECT_TRUE(WrittenAs(Groups(500)).starts_with(written));
    constexpr int kDeepest = static_cast<int>(limits::kObjectWalkDepth);
    EXPECT_TRUE(WrittenAs(Groups(kDeepest)).starts_with(written));
    EXPECT_EQ(WrittenAs(Groups(kDeepest + 1)), refused);
    EXPECT_EQ(WrittenAs(Groups(100'000)), refused);

    std::string onSmallStack;
    const auto shallow = Groups(500);
    RunOnStack(size_t{320} << 10, [&] { onSmallStack = WrittenAs(shallow); });
    EXPECT_EQ(onSmallStack, refused);
}

// Arrays of variants that each hold the next, as a host may give a property set: the survey collects what
// they hold in a loop, and the writing, copying and comparing of the set stop at the depth.
TEST(GraphDepthTest, ArraysNestedInVariantsStopAtTheDepth) {
    const auto setOf = [](int depth) {
        const auto set = Create<PropertySet>();
        EXPECT_EQ(set->SetProperty(u"nested", NestedArrays(depth, 1)), S_OK);
        return set;
    };
    const auto shallow = setOf(100);
    EXPECT_TRUE(WrittenAs(shallow).starts_with(R"({"$class":"PropertySet","Properties":{"nested":[[[)"));
    EXPECT_TRUE(AreEqualObjects(shallow, CloneOf(shallow)));

    const auto deep = setOf(1'000'000);
    EXPECT_EQ(WrittenAs(deep),
              "PropertySet cannot be written as JSON: the objects that it holds are nested too deeply");
    EXPECT_EQ(CloneOf(deep), nullptr);
    EXPECT_FALSE(AreEqualObjects(deep, setOf(1'000'000)));
}

// The host's writer of JSON values, given the nested arrays themselves rather than a set that holds them,
// refuses them nested deeper than JSON goes, as it refuses objects, and writes nothing.
TEST(GraphDepthTest, ArraysNestedInAValueStopAtTheDepthOfJson) {
    const auto writtenAs = [](int depth) { return WrittenByTheHost(NestedArrays(depth, 1)); };
    EXPECT_EQ(writtenAs(100), std::pair(S_OK, std::string(100, '[') + "1" + std::string(100, ']')));
    EXPECT_EQ(writtenAs(1'000'000), std::pair(E_FAIL, std::string()));
}

}  // namespace
}  // namespace test
