#include <gmock/gmock.h>

#include <functional>

#include "com/Creation.h"
#include "model/older/colors.h"
#include "model/older/elements.h"
#include "model/older/layers.h"
#include "model/older/legends.h"
#include "model/older/maps.h"
#include "model/older/symbols.h"
#include "model/older/templates.h"
#include "support/Conversion.h"

namespace test {
namespace {

using testing::Contains;
using testing::Not;

// Objects that each hold the next, `depth` of them, made through the interfaces as a host may make them: the
// readers of files keep what they read far shallower.
struct Chain {
    const char* name;
    std::function<Ref<IUnknown>(int depth)> make;
};

template <class Class, class Interface, class Add>
Ref<IUnknown> Nest(int depth, Ref<IUnknown> innermost, Add add) {
    Ref<IUnknown> inner = innermost;
    for (int i = 1; i < depth; ++i) {
        const auto outer = Create<Class, Interface>();
        add(*outer, inner);
        inner = outer;
    }
    return inner;
}

const Chain kChains[] = {
    {"group layers",
     [](int depth) {
         return Nest<GroupLayer, ICompositeLayer>(
             depth, Create<GroupLayer>(),
             [](auto& group, IUnknown* inner) { group.AddLayer(Query<ILayer>(inner)); });
     }},
    {"multi-layer markers",
     [](int depth) {
         return Nest<MultiLayerMarkerSymbol, IMultiLayerMarkerSymbol>(
             depth, Create<SimpleMarkerSymbol>(),
             [](auto& marker, IUnknown* inner) { marker.AddLayer(Query<IMarkerSymbol>(inner)); });
     }},
    {"multi-layer fills",
     [](int depth) {
         return Nest<MultiLayerFillSymbol, IMultiLayerFillSymbol>(
             depth, Create<SimpleFillSymbol>(),
             [](auto& fill, IUnknown* inner) { fill.AddLayer(Query<IFillSymbol>(inner)); });
     }},
    {"group elements",
     [](int depth) {
         return Nest<GroupElement, IGroupElement>(
             depth, Create<GroupElement>(),
             [](auto& group, IUnknown* inner) { group.AddElement(Query<IElement>(inner)); });
     }},
    {"multipart colour ramps",
     [](int depth) {
         return Nest<MultipartColorRamp, IMultipartColorRamp>(
             depth, Create<AlgorithmicColorRamp>(),
             [](auto& ramp, IUnknown* inner) { ramp.AddRamp(Query<IColorRamp>(inner)); });
     }},
};

// Past the depth the innermost objects are left out, and said to be, while the outer ones convert.
TEST(NestingTest, ObjectsNestedPastTheDepthAreLeftOutAndSaidToBe) {
    for (const Chain& chain : kChains) {
        SCOPED_TRACE(chain.name);
        for (const int depth : {20, 1000}) {
            Conversion run;
            run.InMap();
            const auto result = run.Convert(chain.make(depth));
            EXPECT_NE(result, nullptr);
            if (depth == 20) {
                EXPECT_THAT(run.Codes(), Not(Contains(ResultCode::ObjectNestedTooDeeply)));
            } else {
                EXPECT_THAT(run.Codes(), Contains(ResultCode::ObjectNestedTooDeeply));
            }
        }
    }
}

// A map lists its layers for the converter, groups and what they hold too, however deep they nest.
TEST(NestingTest, AMapOfGroupsNestedAnyDepthConverts) {
    const auto map = Create<Map>();
    map->AddLayer(Query<ILayer>(kChains[0].make(100'000)));
    Conversion run;
    EXPECT_NE(run.Convert(map), nullptr);
    EXPECT_THAT(run.Codes(), Contains(ResultCode::ObjectNestedTooDeeply));
}

// A legend of the map gets an item for each layer with a legend in a group put on top, however deep it lies.
TEST(NestingTest, ALegendFindsTheLayersOfGroupsNestedAnyDepth) {
    const auto map = Create<Map>();
    const auto legend = Create<Legend>();
    const auto surrounds = Query<IMapSurrounds>(map);
    EXPECT_EQ(surrounds->AttachSurround(legend), S_OK);
    const auto groups = Nest<GroupLayer, ICompositeLayer>(
        100'000, Create<FeatureLayer>(),
        [](auto& group, IUnknown* inner) { group.AddLayer(Query<ILayer>(inner)); });
    EXPECT_EQ(surrounds->AddLayerOnTop(Query<ILayer>(groups)), S_OK);
    EXPECT_EQ(legend->ItemCount(), 1);
}

// A host may put a group inside itself: each layer is listed once on each way down to it, and the group
// that holds itself is not listed again inside itself, nor its conversion waited for without end.
TEST(NestingTest, AMapOfAGroupThatHoldsItselfListsEachLayerOnce) {
    const auto map = Create<Map>();
    const auto outer = Create<GroupLayer, ICompositeLayer>();
    const auto inner = Create<GroupLayer, ICompositeLayer>();
    const auto shared = Create<GroupLayer, ILayer>();
    outer->AddLayer(Query<ILayer>(inner));
    outer->AddLayer(shared);
    inner->AddLayer(shared);
    inner->AddLayer(Query<ILayer>(outer));
    map->AddLayer(Query<ILayer>(outer));
    map->AddLayer(shared);
    std::vector<IUnknown*> listed;
    for (const auto& layer : map->EnumerateLayers(GUID_NULL, true)->Items())
        listed.push_back(Identity(layer));
    EXPECT_THAT(listed, testing::ElementsAre(Identity(outer), Identity(inner), Identity(shared),
                                             Identity(shared), Identity(shared)));
    Conversion run;
    EXPECT_NE(run.Convert(map), nullptr);
    inner->RemoveAllLayers();
}

// A host may call on a thread whose stack is far smaller than the depth allows for.
TEST(NestingTest, OnASmallStackDeepObjectsAreLeftOutBeforeItOverflows) {
    const auto groups = kChains[0].make(200);
    std::vector<ResultCode> codes;
    RunOnStack(size_t{384} << 10, [&] {
        Conversion run;
        run.InMap();
        EXPECT_NE(run.Convert(groups), nullptr);
        codes = run.Codes();
    });
    EXPECT_THAT(codes, Contains(ResultCode::ObjectNestedTooDeeply));

    Conversion run;
    run.InMap();
    EXPECT_NE(run.Convert(groups), nullptr);
    EXPECT_THAT(run.Codes(), Not(Contains(ResultCode::ObjectNestedTooDeeply)));
}

}  // namespace
}  // namespace test
