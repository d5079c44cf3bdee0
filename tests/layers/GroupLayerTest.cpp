#include "com/Creation.h"
#include "com/Limits.h"
#include "layers/LayerFixtures.h"
#include "model/cim/maps.h"
#include "platform/mapping/PrepareResults.h"

namespace test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class GroupLayerTest : public testing::Test {
protected:
    GroupLayerTest() { run.InMap(); }

    static Ref<ILayer> Roads(TextView name, int16_t transparency = 0) {
        const auto layer = FromJson<ILayer>(RoadsLayer());
        layer->SetName(name);
        Query<ILayerTransparency>(layer)->SetTransparency(transparency);
        return layer;
    }

    static Ref<ILayer> Group(int16_t transparency, const std::vector<Ref<ILayer>>& children) {
        const auto group = Create<GroupLayer, ILayer>();
        group->SetName(u"Transport");
        Query<ILayerTransparency>(group)->SetTransparency(transparency);
        for (const auto& child : children) Query<ICompositeLayer>(group)->AddLayer(child);
        return group;
    }

    Ref<ICIMLayerDefinition> Child(IUnknown* group, int32_t index) const {
        const String uri = Query<ICIMGroupLayer>(group)->Layers()->Item(index);
        return Query<ICIMLayerDefinition>(run.repository->GetDefinition(uri));
    }

    std::vector<String> MapLayers() const { return Query<ICIMMap>(run.cimMap)->Layers()->Items(); }

    Conversion run;
};

TEST_F(GroupLayerTest, ListsItsConvertedChildrenAndReportsTheOthers) {
    const auto unknown = FromJson<ILayer>(
        RoadsLayer("", "FeatureLayer", RoadsData("", "FeatureClass", "UnsupportedWorkspaceFactory")));
    const auto excluded = FromJson<ILayer>(RoadsLayer(R"(, "Extensions": [
        {"$class": "LayerExclusionExtension", "Kind": 1, "Exclusion": {"$class": "ExclusionState"}}])"));
    const auto source = Group(40, {Roads(u"Roads"), unknown, nullptr, excluded, Roads(u"Rails")});
    Query<IGroupLayer>(source)->SetLegendFlag(false);
    source->SetMinimumScale(50000);
    run.text = u"Replaced by the group's own name";

    const auto group = Query<ICIMDefinition>(run.Convert(source));

    ASSERT_EQ(run.status, S_OK);
    EXPECT_TRUE(Matches(group, R"({"$class": "CIMGroupLayer", "Name": "Transport", "Transparency": 40,
        "LegendFlag": false, "Visible": true, "MinimumScale": 50000, "ServiceLayerID": -1, "Role": null})"));
    ASSERT_EQ(Query<ICIMGroupLayer>(group)->Layers()->Count(), 2);
    EXPECT_TRUE(Matches(Child(group, 0), R"({"Name": "Roads", "Transparency": 0})"));
    EXPECT_TRUE(Matches(Child(group, 1), R"({"Name": "Rails"})"));
    EXPECT_THAT(MapLayers(), ElementsAre(group->URI()));
    EXPECT_EQ(run.Collected().size(), 2u);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LayerTypeNotSupported));
    EXPECT_THAT(run.Messages(), ElementsAre("Layer type is not supported"));
}

TEST_F(GroupLayerTest, HandsItsTransparencyDownWhenAnOptionSaysSo) {
    const auto inner = Group(10, {Roads(u"Roads")});
    const auto outer = Group(40, {inner});
    const auto outerOption = run.AddOption(OptionKind::GroupTransparency, outer);
    const auto innerOption = run.AddOption(OptionKind::GroupTransparency, inner);

    EXPECT_TRUE(Matches(run.Convert(outer), R"({"Transparency": 0})"));
    EXPECT_TRUE(outerOption->GetFlag());
    EXPECT_FALSE(innerOption->GetFlag());
}

TEST_F(GroupLayerTest, OnlyTheOutermostTransparencyCountsWhenTakenFromTheContext) {
    run.AddOption(OptionKind::ContextTransparency);

    const auto transparent = run.Convert(Group(25, {Roads(u"Roads", 60)}));
    EXPECT_TRUE(Matches(transparent, R"({"Transparency": 25})"));
    EXPECT_EQ(Child(transparent, 0)->Transparency(), 0);

    EXPECT_EQ(Child(run.Convert(Group(0, {Roads(u"Roads", 60)})), 0)->Transparency(), 60);
}

// A wrapper that wraps nothing is the layer left out, and not the group that holds it.
TEST_F(GroupLayerTest, ConvertsTheLayerThatAWrapperStandsForAndNamesAnEmptyWrapper) {
    const auto group = run.Convert(R"({"$class": "GroupLayer", "Name": "Top group", "Layers": [
        {"$class": "WrapperLayer", "Name": "Empty wrapper"},
        {"$class": "WrapperLayer", "Name": "Wrapper", "WrappedLayer": )" +
                                   RoadsLayer() + R"(},
        {"$class": "GroupLayer", "Name": "Inner group", "Layers": [
            {"$class": "WrapperLayer", "Name": "Inner wrapper"}]}]})");
    EXPECT_TRUE(Matches(Child(group, 0), R"({"$class": "CIMFeatureLayer", "Name": "Roads"})"));
    EXPECT_TRUE(Matches(Child(group, 1), R"({"$class": "CIMGroupLayer", "Name": "Inner group"})"));
    std::vector<String> named;
    for (const auto& result : run.Results()) {
        const auto [layer, code] = ResultUtil::GetLayerAndCode(result);
        EXPECT_EQ(code, ResultCode::LayerTypeNotSupported);
        named.push_back(layer ? layer->Name() : u"");
    }
    EXPECT_THAT(named, ElementsAre(u"Empty wrapper", u"Inner wrapper"));
}

// What a member reports of a part of its own names the member, and not the group around it.
TEST_F(GroupLayerTest, AMembersReportsNameTheMember) {
    run.Convert(
        R"({"$class": "GroupLayer", "Name": "Top group", "Layers": [)" +
        RoadsLayer(R"(, "Renderer": {"$class": "SimpleRenderer", "Symbol": {"$class": "SimpleLineSymbol"}},
                    "ShowLabels": true, "LabelClasses": [{"$class": "LabelClass", "Placement": null}])") +
        "]}");
    ASSERT_THAT(run.Codes(), ElementsAre(ResultCode::LabelClassDropped));
    EXPECT_EQ(ResultUtil::GetLayerAndCode(run.Results().at(0)).layer->Name(), u"Roads");
}

TEST_F(GroupLayerTest, MarksABasemapAndItsChildren) {
    const auto group = run.Convert(R"({"$class": "DesktopGroupLayer", "Layers": [)" + RoadsLayer() + "]}");
    EXPECT_TRUE(Matches(group, R"({"Role": 1})"));
    EXPECT_EQ(Child(group, 0)->Role(), MapLayerRole::Basemap);
}

TEST_F(GroupLayerTest, StoresItsChildrenInTheInheritedRepositoryToo) {
    const auto inherited = Create<CIMRepository>();
    run.SharingLayer()->PutInheritedObject(inherited);

    const auto group = Query<ICIMGroupLayer>(run.Convert(Group(0, {Roads(u"Roads")})));

    EXPECT_TRUE(Matches(inherited->GetDefinition(group->Layers()->Item(0)), R"({"Name": "Roads"})"));
    EXPECT_THAT(MapLayers(), IsEmpty());
}

TEST_F(GroupLayerTest, CancellingLeavesOnlyTheChildrenStoredSoFar) {
    run.CancelAfter(1);
    EXPECT_FALSE(run.Convert(Group(0, {Roads(u"First"), Roads(u"Second"), Roads(u"Third")})));
    EXPECT_EQ(run.status, E_ABORT);
    EXPECT_EQ(run.StoredDefinitions().size(), 2u);
    EXPECT_THAT(MapLayers(), IsEmpty());
}

// A layer whose unique-value renderer has `count` classes, each with a symbol of its own.
Ref<ILayer> RenderedRoads(int count) {
    std::string classes;
    for (int i = 0; i < count; ++i) {
        classes += std::string(i ? "," : "") + R"({"$class": "UniqueValueLegendClass", "Values": [")" +
                   std::to_string(i) + R"("], "Symbol": {"$class": "SimpleLineSymbol", "Width": 2}})";
    }
    return FromJson<ILayer>(RoadsLayer(R"(, "Renderer": {"$class": "UniqueValueRenderer",
        "FieldNames": ["NAME"], "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [)" +
                                       classes + "]}]}"));
}

// A layer drawn with a picture line of about 100 KB, which each conversion writes out whole.
Ref<ILayer> PicturedRoads() {
    Bytes picture(100'000, 7);
    picture[0] = 'B', picture[1] = 'M';
    return FromJson<ILayer>(RoadsLayer(R"(, "Renderer": {"$class": "SimpleRenderer", "Symbol": {
        "$class": "PictureLineSymbol", "Width": 4, "Picture": {"$class": "Picture", "Content": ")" +
                                       EncodeBase64(picture) + R"("}}})"));
}

// Groups that each name the one below twice: 17 levels of empty groups, 12 over a layer whose renderer has 40
// classes, which costs as much through its symbols, or 11 over a layer whose picture would be written out
// 2,048 times. The message names one of the shared layers that repeat, whatever part of it spends the last of
// the budget, and never the top group, which is converted once.
TEST_F(GroupLayerTest, StopsWhenSharedGroupsExpandPastTheBudget) {
    for (const auto& [leaf, levels] :
         {std::pair{Group(0, {}), 17}, std::pair{RenderedRoads(40), 12}, std::pair{PicturedRoads(), 11}}) {
        std::vector<Ref<ILayer>> shared = {leaf};
        for (int level = 1; level < levels; ++level)
            shared.push_back(Group(0, {shared.back(), shared.back()}));
        const auto top = Group(0, {shared.back(), shared.back()});
        Conversion bounded;
        bounded.InMap();

        EXPECT_EQ(bounded.Convert(top), nullptr);

        EXPECT_EQ(bounded.status, E_ABORT);
        EXPECT_LE(bounded.StoredDefinitions().size(), limits::kConvertedObjects);
        const auto results = bounded.Results();
        const auto stopped = std::ranges::find_if(
            results, [](const auto& result) { return result->GetCode() == ResultCode::ConversionTooLarge; });
        ASSERT_NE(stopped, results.end());
        EXPECT_EQ(ToUtf8((*stopped)->GetMessage()),
                  "The conversion was stopped: the document's shared layers or elements repeat too often.");
        const auto subject = Query<IArray>((*stopped)->GetObject())->Item(0);
        EXPECT_TRUE(std::ranges::any_of(shared, [&](const auto& layer) { return IsSameObject(layer, subject); }))
            << levels;
    }
}

// A layer named twice, then a layer converted anew whose classes share one symbol past the budget: what
// stops the conversion is that symbol, so the message does not name the layer repeated before it, but the
// layer whose classes repeat the symbol, not the group that holds it.
TEST_F(GroupLayerTest, AStopNamesNoLayerThatWasRepeatedBeforeIt) {
    std::string classes;
    for (int i = 0; i < 100'002; ++i) {
        classes += std::string(i ? "," : "") + R"({"$class": "UniqueValueLegendClass", "Values": [")" +
                   std::to_string(i) + R"("], "Symbol": )" +
                   (i ? R"({"$ref": "line"})" : R"({"$class": "SimpleLineSymbol", "$id": "line"})") + "}";
    }
    const auto many = FromJson<ILayer>(RoadsLayer(R"(, "Renderer": {"$class": "UniqueValueRenderer",
        "FieldNames": ["NAME"], "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": [)" +
                                                  classes + "]}]}"));
    const auto once = Roads(u"Shared once");
    Conversion bounded;
    bounded.InMap();

    bounded.Convert(Group(0, {once, once, many}));

    const auto results = bounded.Results();
    const auto stopped = std::ranges::find_if(
        results, [](const auto& result) { return result->GetCode() == ResultCode::ConversionTooLarge; });
    ASSERT_NE(stopped, results.end());
    EXPECT_TRUE(IsSameObject(Query<IArray>((*stopped)->GetObject())->Item(0), many));
}

// The budget answers repetition, not size: groups of 60,000 distinct layers convert whole, however much work
// they take.
TEST_F(GroupLayerTest, ConvertsLargeDocumentsWithoutRepeatsWhole) {
    std::vector<Ref<ILayer>> layers;
    for (int i = 0; i < 60'000; ++i) layers.push_back(Group(0, {}));
    Conversion whole;
    whole.InMap();

    const auto group = whole.Convert(Group(0, layers));

    ASSERT_EQ(whole.status, S_OK);
    EXPECT_EQ(Query<ICIMGroupLayer>(group)->Layers()->Count(), 60'000);
    EXPECT_THAT(whole.Codes(), IsEmpty());
}

}  // namespace
}  // namespace test
