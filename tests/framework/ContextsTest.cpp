/*
 * Tests how a converter reaches the map, layer and document contexts of its run, and what these
 * contexts hand on. Most tests build a Conversion, enter a map or layer through it, and then ask a
 * Probe made within that run what it sees. The contexts themselves are also tested alone: ground
 * surface lookup, clamping, cloning and symbol levels. The last two tests cover stopping a
 * conversion and a guard that changes the current folder and puts it back.
 */
#include "Probe.h"
#include "framework/SwitchDir.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/runtime/Paths.h"

namespace test {
namespace {

using testing::ElementsAre;

// Only the second surface has a data source, and it carries the given ID. The "custom" surface
// stands first, so code that simply took the first surface would be caught.
std::string MapWithGround(const std::string& id) {
    return R"({"$class": "CIMMap", "ElevationSurfaces": [
        {"$class": "CIMElevationSurface", "SurfaceKind": 1, "SurfaceID": "custom"},
        {"$class": "CIMElevationSurface", "SurfaceKind": 0, "SurfaceID": ")" +
           id + R"(", "ElevationSources": [{"$class": "CIMElevationSource",
            "DataConnection": {"$class": "CIMStandardDataConnection", "Dataset": "dem"}}]}]})";
}

TEST(MapContext, KnowsTheGroundSurfaceOfItsCurrentMap) {
    const auto context = Create<IConverterContextMap>(CLSID_ConverterContextMap);
    const auto dem = FromJson(R"({"$class": "CIMStandardDataConnection", "Dataset": "dem"})");
    context->PutCIMMap(FromJson(MapWithGround("first")));
    EXPECT_EQ(context->GetGroundSurfaceIdFor(dem), u"first");
    BString id;
    // A connection without a dataset matches no elevation source, so the call fails instead of
    // giving the ground surface anyway.
    EXPECT_EQ(
        context->GetGroundSurfaceIdFor(FromJson(R"({"$class": "CIMStandardDataConnection"})"), id.Put()),
        E_FAIL);

    context->PutCIMMap(FromJson(MapWithGround("second")));
    EXPECT_EQ(context->GetGroundSurfaceIdFor(dem), u"second");
    // A map without surfaces must also wipe out what was remembered of the map before it: the ID
    // becomes empty and does not stay "second".
    context->PutCIMMap(FromJson(R"({"$class": "CIMMap"})"));
    EXPECT_EQ(context->GetGroundSurfaceId(), u"");
}

TEST(MapContext, HandsItsTargetKindToClones) {
    Conversion run;
    IConverterContextMap* context = run.InMap();
    // With the target kind that the run starts with, the map context object is withheld. After the
    // kind is changed, a Probe newly made within the same run gets it.
    EXPECT_FALSE(Probe::Within(run)->GetMapContextObject());
    const auto kind = Query<IClassIdentity>(context->GetTargetKind());
    EXPECT_EQ(kind->Guid(), GUID_MapTargetKind);
    kind->SetGuid(GUID_PermissiveTargetKind);
    context->PutTargetKind(kind);
    EXPECT_TRUE(Probe::Within(run)->GetMapContextObject());
}

TEST(LayerContext, ClampsAndClonesWhatDescendantsNeed) {
    const auto context = Create<IConverterContextLayer>(CLSID_ConverterContextLayer);
    // A single negative level is refused, but the list below may bring one in. Its levels 3, -2,
    // 3, 1 come out sorted and without the duplicate as -2, 1, 3, and the clone then drops the
    // negative one.
    EXPECT_EQ(context->AddMapLevel(-1), E_INVALIDARG);
    context->AddMapLevels(FromJson<ILongArray>(R"({"$class": "LongArray", "Items": [3, -2, 3, 1]})"));
    context->PutTransparency(150);
    context->PutGroupTransparency(-5);
    context->PutAuxiliarySwitch(true);
    context->PutAuxiliaryObject(Create<FeatureLayer>());
    context->PutValue(Variant(7));
    EXPECT_THAT(context->GetMapLevels()->Items(), ElementsAre(-2, 1, 3));

    const auto clone = CloneOf(context);
    EXPECT_THAT(clone->GetMapLevels()->Items(), ElementsAre(1, 3));
    // 150 comes out as 100 and -5 as -1. The auxiliary switch goes on to the clone, while the
    // value and the auxiliary object stay behind.
    EXPECT_EQ(clone->GetTransparency(), 100);
    EXPECT_EQ(clone->GetGroupTransparency(), -1);
    EXPECT_TRUE(clone->GetAuxiliarySwitch() && clone->GetValue().IsEmpty());
    Ref<IUnknown> auxiliary;
    EXPECT_EQ(clone->GetAuxiliaryObject(auxiliary.Put()), E_FAIL);
}

TEST(LayerContext, ListsItsLevelsUnlessTheParentDoes) {
    const auto context = Create<IConverterContextLayer>(CLSID_ConverterContextLayer);
    context->AddMapLevel(2);
    context->AddMapLevel(1);
    EXPECT_FALSE(context->CreateSymbolLayerDrawing(false));
    context->PutUseSymbolLevels(true);
    // The levels were added as 2, 1 but are listed in ascending order. When the argument says that
    // the parent lists them, the drawing is still in use but has no list of its own.
    EXPECT_TRUE(Matches(context->CreateSymbolLayerDrawing(false), R"({"InUse": true,
        "SymbolLayers": [{"SymbolLayerName": "Level_1"}, {"SymbolLayerName": "Level_2"}]})"));
    EXPECT_TRUE(Matches(context->CreateSymbolLayerDrawing(true), R"({"InUse": true, "SymbolLayers": null})"));
}

// The Probe gets its own copy of the map context, which still refers to the same source map, but
// the very object of the shared layer context.
TEST(Contexts, AreClonedFromAListAndSharedSingly) {
    Conversion run;
    IConverterContextMap* map = run.InMap();
    run.InLayer();
    IConverterContextLayer* shared = run.SharingLayer();
    const auto probe = Probe::Within(run);
    EXPECT_FALSE(IsSameObject(probe->MapContext(), map));
    EXPECT_EQ(probe->GetMapContextMap(), map->GetSourceMap());
    EXPECT_TRUE(IsSameObject(probe->LayerContext(), shared));
}

TEST(Contexts, AreFoundAgainWhenTheirListChangesFromOutside) {
    Conversion run;
    run.InMap();
    IConverterContextLayer* first = run.SharingLayer();
    const auto probe = Probe::Within(run);
    // Asking for both contexts here matters: a pointer remembered from this first lookup must not
    // be handed out once the list has changed.
    ASSERT_TRUE(IsSameObject(probe->LayerContext(), first) && probe->MapContext());

    Ref<IArrayOfIConverterContext> list;
    ASSERT_EQ(probe->GetContexts(list.Put()), S_OK);
    const int32_t count = list->GetCount();
    const auto second = Create<IConverterContextLayer>(CLSID_ConverterContextLayer);
    for (int32_t i = 0; i < count; ++i) {
        if (list->GetElement(i)->GetContextType() == ContextKind::Layer) list->Remove(i);
    }
    list->Add(second);
    // One layer context went out and one came in, so the length is as before. A check that
    // compared only lengths would miss the change.
    ASSERT_EQ(list->GetCount(), count);
    EXPECT_TRUE(IsSameObject(probe->LayerContext(), second));

    list->RemoveAll();
    EXPECT_FALSE(probe->LayerContext() || probe->MapContext());
    list->Add(first);
    EXPECT_TRUE(IsSameObject(probe->LayerContext(), first));
}

TEST(Contexts, SupplyTheMapAndLayerOfAResult) {
    Conversion run;
    const auto map = run.InMap()->GetSourceMap();
    // Reads the newest result at the time of the call, so it has to be called again after each
    // added result.
    const auto objectsOfLast = [&] { return Query<IArray>(run.Results().back()->GetObject())->Items(); };
    Probe::Within(run)->AddPrepareResult(ResultCode::TimeData);
    EXPECT_TRUE(objectsOfLast().size() == 2 && IsSameObject(objectsOfLast()[0], map));

    const auto layer = run.InLayer()->GetLayer();
    const auto extra = Create<PropertySet>();
    Probe::Within(run)->AddPrepareResult(ResultCode::TimeData, nullptr, nullptr, nullptr, extra, nullptr, {},
                                         5);
    const auto objects = objectsOfLast();
    ASSERT_EQ(objects.size(), 4u);
    // The layer comes first, then the map, then the extra object; the null arguments leave no
    // gaps. The number 5 travels in a container, as the array holds objects only.
    EXPECT_TRUE(IsSameObject(objects[0], layer) && IsSameObject(objects[1], map) &&
                IsSameObject(objects[2], extra));
    EXPECT_EQ(Query<IParamContainer>(objects[3])->GetValue().AsLong(), 5);

    run.managerImpl->PutPrepareResultsEnabled(false);
    Probe::Within(run)->AddPrepareResult(ResultCode::TimeData);
    EXPECT_EQ(run.Results().size(), 2u);
}

TEST(Cancelling, StopsWhenAskedOrWhenThereIsNobodyToAsk) {
    Conversion run;
    const auto probe = Probe::Within(run);
    const auto goesOn = [&] { return mapweave::ShouldContinueConversion(*probe.Get()); };
    EXPECT_TRUE(goesOn());
    // One question is answered with yes and the second with no. The later allowance of nine is far
    // from used up, so the last refusal comes from the missing document context alone.
    run.CancelAfter(1);
    EXPECT_TRUE(goesOn());
    EXPECT_FALSE(goesOn());
    run.CancelAfter(9);
    probe->RemoveContext(ContextKind::Document);
    EXPECT_FALSE(goesOn());
}

TEST(SwitchDir, RestoresTheFolderThatWasCurrentBeforeTheFirstSwitch) {
    const Folder folder;
    // Two names of 200 characters and a separator make 401 characters, well beyond the classic
    // Windows path limit of 260.
    const String deep = folder.Path(String(200, u'a') + u'/' + String(200, u'b'));
    ASSERT_TRUE(CreateFolder(deep));
    const String original = CurrentFolder();
    {
        mapweave::CSwitchDir guard;
        EXPECT_TRUE(guard.SwitchTo(folder.Path(u"city.pld")));
        EXPECT_FALSE(guard.SwitchTo(folder.Path(u"missing/city.pld")));
        // The failed switch has also undone the successful one before it, so the original folder
        // is current again.
        EXPECT_EQ(CurrentFolder(), original);
        EXPECT_TRUE(guard.SwitchTo(deep + u"\\city.pld"));
        EXPECT_EQ(CurrentFolder(), ResolvePath(deep));
    }
    EXPECT_EQ(CurrentFolder(), original);
}

}  // namespace
}  // namespace test
