#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/older/layers.h"
#include "model/runtime/Graph.h"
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

}  // namespace
}  // namespace test
