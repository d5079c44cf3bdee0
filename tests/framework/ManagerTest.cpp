/*
 * Tests the manager that a conversion runs on: how it chooses converters, turns codes into
 * results, maps sources to definitions, applies options and stores what was converted. Each test
 * builds its own Conversion, or its own main converter, so no contexts or results pass from one to
 * the next. Codes go in through AddResultCode with an array of the objects concerned, and come out
 * as results with a type, a severity and a message. Resetting the main converter clears the
 * manager's records as well.
 */
#include "Probe.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/rasters.h"
#include "platform/runtime/Paths.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

Ref<IArray> ArrayOf(std::initializer_list<IUnknown*> objects) {
    const auto array = Create<ObjectSet>();
    for (IUnknown* object : objects) array->Add(object);
    return array;
}

// Wraps a plain value in an object so that it can stand in an array of objects. The type of the
// value is kept, so 1 and 1.0 are different parameters.
Ref<IUnknown> Holder(const Variant& value) {
    const auto holder = Create<IParamContainer>(CLSID_ParamContainer);
    holder->PutValue(value);
    return holder;
}

Ref<ICIMDefinition> Named(TextView name) {
    const auto layer = Create<CIMFeatureLayer, ICIMDefinition>();
    layer->SetName(name);
    return layer;
}

TEST(Manager, AsksConvertersInTheOrderOfTheirClassIDs) {
    Conversion run;
    run.manager->ClearConverters();
    const auto positive = MakeObject<Probe>(MakeGuid("10000000-0000-0000-0000-000000000001"));
    // The order is not that of the written text. The second half of a class ID counts as signed,
    // so the one starting with FF00 is negative and comes before the one ending in 1. The first
    // field counts as unsigned, so F0000000 comes last.
    const auto negative = MakeObject<Probe>(MakeGuid("10000000-0000-0000-FF00-000000000080"));
    const auto unsignedHigh = MakeObject<Probe>(MakeGuid("F0000000-0000-0000-0000-000000000000"));
    for (Probe* probe : {unsignedHigh.Get(), positive.Get(), negative.Get()})
        run.manager->RegisterConverter(probe);
    // This class ID is already taken. The loop below must meet the earlier object, and after three
    // removals nothing may be left.
    run.manager->RegisterConverter(MakeObject<Probe>(MakeGuid("10000000-0000-0000-FF00-000000000080")));

    for (Probe* next : {negative.Get(), positive.Get(), unsignedHigh.Get()}) {
        EXPECT_TRUE(IsSameObject(run.manager->FindConverter(nullptr), next));
        run.manager->UnregisterConverter(next);
    }
    Ref<IObjectConverter> found;
    EXPECT_EQ(run.manager->FindConverter(nullptr, found.Put()), S_FALSE);
}

TEST(Manager, ResetsReusableConvertersAndCreatesOthersAnew) {
    Conversion run;
    run.manager->ClearConverters();
    const auto probe = MakeObject<Probe>(CLSID_ColorConverter);
    run.manager->RegisterConverter(probe);
    // The context is a trace of earlier use: the same object must come back from the search
    // without it.
    probe->AddContexts(nullptr, run.documentContext);
    EXPECT_TRUE(IsSameObject(run.manager->FindConverter(nullptr), probe));
    EXPECT_FALSE(probe->ContextOf(ContextKind::Document));

    probe->reusable = false;
    // The manager creates a new object by class ID instead of handing out the registered one. The
    // Probe was registered under the ID of the colour converter, so the real colour converter
    // appears, recognisable by its name.
    EXPECT_EQ(run.manager->FindConverter(nullptr)->GetName(), u"Olvan Color Converter");
}

TEST(Manager, SendsSymbolsOnlyToTheSymbolConverterAndLeavesItAsItIs) {
    Conversion run;
    const auto symbol = FromJson(R"({"$class": "SimpleLineSymbol"})");
    const auto converter = run.manager->FindConverter(symbol);
    // Unlike the reusable converter in the test above, this one is not reset by the next search,
    // so the context must still be there.
    converter->AddContexts(nullptr, run.documentContext);
    EXPECT_TRUE(run.manager->FindConverter(symbol)->FindContext(ContextKind::Document));

    run.manager->UnregisterConverter(converter);
    // The Probe accepts anything, but a symbol must not be passed to it. The search fails with
    // E_FAIL, whereas a search that merely finds no converter gives S_FALSE.
    run.manager->RegisterConverter(MakeObject<Probe>());
    Ref<IObjectConverter> found;
    EXPECT_EQ(run.manager->FindConverter(symbol, found.Put()), E_FAIL);
}

TEST(Manager, GivesAResultTheKindOfItsBand) {
    using enum ResultType;
    using enum ResultSeverity;
    // The number decides the type: 10000 is still an error and 10001 already a warning. Severity
    // normally follows the type, but 10038 is raised to high within a band that is otherwise
    // medium. A code without a text of its own gives an empty message.
    const std::tuple<int, ResultType, ResultSeverity, const char*> cases[] = {
        {0, Error, High, ""},
        {3, Error, High, "Layer's data source is inaccessible"},
        {10000, Error, High, ""},
        {10001, Warning, Medium, ""},
        {10038, Warning, High, "Data Frame uses the Vardo Label Engine"},
        {20041, ChangeWarning, Medium, "Neatlines were converted to rectangles."},
        {24500, OtherWarning, Medium, ""},
        {30004, Information, Low, "Layer uses a gradient fill"},
    };
    for (const auto& [code, type, severity, message] : cases) {
        SCOPED_TRACE(code);
        Conversion run;
        ASSERT_EQ(run.manager->AddResultCode(ResultCode{code}, ArrayOf({})), S_OK);
        const auto result = run.Results().at(0);
        EXPECT_EQ(result->GetType(), type);
        EXPECT_EQ(result->GetSeverity(), severity);
        EXPECT_EQ(run.Messages().at(0), message);
        EXPECT_TRUE(Answers<IArrayOfIPrepareSolution>(result->GetSecondObject()));
        EXPECT_EQ(run.managerImpl->GetHasErrors(), type == Error);
        // Information sets neither of the two flags.
        EXPECT_EQ(run.managerImpl->GetHasWarnings(), type != Error && type != Information);
    }
}

TEST(Manager, RefusesWhatIsNoResultAndNotesWhatItCannotRecord) {
    Conversion run;
    EXPECT_EQ(run.manager->AddResultCode(ResultCode{40001}, ArrayOf({})), E_INVALIDARG);
    EXPECT_EQ(run.manager->AddResultCode(ResultCode{-1}, ArrayOf({})), E_INVALIDARG);
    EXPECT_EQ(run.manager->AddResultCode(ResultCode{5}, nullptr), E_INVALIDARG);
    // The refused calls must leave no trace, not even the error flag.
    EXPECT_FALSE(run.managerImpl->GetHasErrors());

    // Results are kept with the document context, so without it there is nowhere to record one.
    // The call then returns S_FALSE but still sets the error flag.
    run.converter->RemoveContext(ContextKind::Document);
    EXPECT_EQ(run.manager->AddResultCode(ResultCode{5}, ArrayOf({})), S_FALSE);
    EXPECT_TRUE(run.managerImpl->GetHasErrors());
    EXPECT_THAT(run.Codes(), IsEmpty());
}

TEST(Manager, NamesTheSymbolAndWhereItIsUsed) {
    Conversion run;
    const auto layer = Create<FeatureLayer>();
    const auto marker = FromJson(R"({"$class": "CharacterMarkerSymbol"})");
    const auto line = FromJson(R"({"$class": "SimpleLineSymbol"})");
    run.manager->AddResultCode(ResultCode{13}, ArrayOf({layer, Create<Map>(), marker, Holder(1)}));
    run.manager->AddResultCode(ResultCode{13}, ArrayOf({layer, Holder(1)}));
    // The symbol named is the one in third place, here the line, although markers stand on both
    // sides of it. The second call above has no third object, so its symbol is unknown. The place
    // is named only in the first call, where the integer 1 stands for the background symbol.
    run.manager->AddResultCode(ResultCode{20}, ArrayOf({marker, nullptr, line, marker, Holder(1.0)}));
    EXPECT_THAT(
        run.Messages(),
        ElementsAre(
            "Layer uses a symbol that is not supported: (Character Marker Symbol in Background Symbol)",
            "Layer uses a symbol that is not supported: (Unknown Symbol)",
            "Annotation layer uses a symbol that is not supported: (Simple Line Symbol)"));
    EXPECT_EQ(run.Results()[0]->GetDetail(), u"Layer uses a symbol that is not supported");
}

TEST(Manager, KeepsSomeResultsOnlyOnce) {
    const auto first = Create<FeatureLayer>();
    // Each code is added for one layer twice and for another layer once. So 1 means kept once in
    // the run, 2 once for each layer, and 3 each time.
    for (const auto& [code, kept] :
         {std::pair{16, 1}, {5, 3}, {20008, 2}, {20042, 1}, {20043, 3}, {20049, 1}}) {
        Conversion run;
        for (const auto& layer : {first, first, Create<FeatureLayer>()}) {
            run.manager->AddResultCode(ResultCode{code}, ArrayOf({layer}));
        }
        EXPECT_EQ(std::ssize(run.Codes()), kept) << code;
    }
}

TEST(Manager, ReportsAgainWhatTheCallerTookOutOfTheResults) {
    Conversion run;
    const auto add = [&](int code) { run.manager->AddResultCode(ResultCode{code}, ArrayOf({})); };
    for (const int code : {16, 5, 16}) add(code);
    // The list is 16, 5 before this, as the second 16 was dropped. With the first entry gone, 16
    // has to be accepted once more, which a separate memory of codes already seen would prevent.
    // The list ends as 5, 4, 16.
    run.documentContext->GetResultsUpdater()->GetResults()->Remove(0);
    for (const int code : {4, 16, 16}) add(code);
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode{5}, ResultCode{4}, ResultCode{16}));
}

TEST(Manager, LooksAtEachOfManyResultsOnlyAFewTimes) {
    Conversion run;
    const auto objects = ArrayOf({Create<FeatureLayer>()});
    // Code 5 is kept each time and comes first, so the list already has 10,000 entries when the
    // others arrive. Searching all of it on each call would take about 100 million looks for each
    // of them. Codes 16 and 20008 are kept once, which gives 10,002.
    for (const int code : {5, 16, 20008}) {
        for (int i = 0; i < 10'000; ++i) run.manager->AddResultCode(ResultCode{code}, objects);
    }
    EXPECT_EQ(run.Results().size(), 10'002u);
}

TEST(Manager, MapsSourcesToDefinitionsByPointer) {
    Conversion run;
    std::vector<std::pair<Ref<IUnknown>, Ref<IUnknown>>> pairs;
    for (int i = 0; i < 10'000; ++i) {
        const auto& [source, cim] =
            pairs.emplace_back(Create<FeatureLayer, IUnknown>(), Create<CIMFeatureLayer>());
        ASSERT_EQ(run.managerImpl->RegisterObjectMapping(source, cim, nullptr, Query<ILayer>(source)), S_OK);
    }
    for (const auto& [source, cim] : pairs)
        ASSERT_EQ(run.managerImpl->FindObjectMappingBySource(source), cim);

    const auto& [source, cim] = pairs[0];
    // Both objects already belong to other pairs, so nothing is changed, and the lookup below
    // still leads from the definition to its first source.
    EXPECT_EQ(run.managerImpl->RegisterObjectMapping(pairs[1].first, cim, nullptr, nullptr), S_FALSE);
    Ref<IUnknown> found;
    Ref<ILayer> layer;
    EXPECT_EQ(run.manager->LookupObjectMapping(cim, nullptr, layer.Put(), found.Put()), S_OK);
    EXPECT_TRUE(found == source && IsSameObject(layer, source));
    // The layer is the same object as the source, but seen through another interface and so
    // another pointer, and the mapping compares pointers only. An unknown pointer gives E_FAIL
    // while mappings exist, and S_FALSE once a reset has removed them.
    EXPECT_EQ(run.managerImpl->FindObjectMappingBySource(layer, found.Put()), E_FAIL);

    run.converter->Reset();
    EXPECT_EQ(run.managerImpl->FindObjectMappingBySource(source, found.Put()), S_FALSE);
}

TEST(Manager, FindsTheOptionForAllObjectsBeforeAnObjectsOwn) {
    Conversion run;
    const auto layer = Create<FeatureLayer>();
    const auto own = run.AddOption(OptionKind::BasemapLayer, layer);
    // An option tied to one layer does not count as an option for all objects.
    EXPECT_FALSE(run.managerImpl->HasObjectOption(nullptr, OptionKind::BasemapLayer));

    const auto general = run.AddOption(OptionKind::BasemapLayer);
    run.manager->AddResultCode(ResultCode::BasemapLayerNotPublishable, ArrayOf({layer}));
    // The flag shows which option was applied: the general one is found first, so the layer's own
    // stays untouched.
    EXPECT_TRUE(general->GetFlag() && !own->GetFlag());
    EXPECT_EQ(run.Results().at(0)->GetType(), ResultType::Warning);
}

TEST(Manager, EmptiesTheEarlierOptionsOnlyWhenGivenOthers) {
    Conversion run;
    run.AddOption(OptionKind::Snapping);
    const auto options = run.managerImpl->GetOptions();
    // The same list is given back. Emptying the old list before taking the new one would lose the
    // options here, since both are one object.
    run.managerImpl->PutOptions(options);
    EXPECT_EQ(options->GetCount(), 1);
    run.managerImpl->PutOptions(nullptr);
    EXPECT_EQ(options->GetCount(), 0);
}

TEST(Manager, MarksEachDataSourceOfAHolderOnce) {
    Conversion run;
    // The first and third features are one and the same layer, and the second is missing. The
    // layer also has an option already, yet its feature class may appear in the set only once.
    const auto holder = FromJson<IMosaicLayer>(R"({"$class": "MosaicLayer",
        "FirstFeatures": {"$class": "FeatureLayer", "$id": "twice", "FeatureClass": {"$class": "FeatureClass"}},
        "ThirdFeatures": {"$ref": "twice"}})");
    run.AddOption(OptionKind::DataSource, holder->FirstFeatures());
    run.managerImpl->AddDataSourceOptions(holder);
    EXPECT_TRUE(Matches(run.managerImpl->GetOptionObjectSet(), R"({"Items": [{"$class": "FeatureClass"}]})"));
}

TEST(Manager, StoresUnderTheMapContextsNameUnlessStoringIsOff) {
    Conversion run;
    // Without a map context the definition has no address to be stored under, so this fails.
    EXPECT_EQ(Probe::Within(run)->StoreConvertedObject(Named(u"Roads")), E_FAIL);

    run.InMap();
    const auto roads = Named(u"Roads");
    EXPECT_EQ(Probe::Within(run)->StoreConvertedObject(roads), S_OK);
    EXPECT_TRUE(IsSameObject(run.Stored(u"Layers/Roads.json"), roads));

    run.documentContext->PutStoreSwitch(false);
    // With storing switched off the call reports S_FALSE rather than an error, and the store keeps
    // its single definition.
    EXPECT_EQ(Probe::Within(run)->StoreConvertedObject(Named(u"Rivers")), S_FALSE);
    EXPECT_EQ(run.StoredDefinitions().size(), 1u);
}

TEST(Manager, ResetForgetsTheRunButKeepsItsDocumentContext) {
    Conversion run;
    run.InMap();
    const auto probe = Probe::Within(run);
    probe->ApplyDocumentContextObject(Named(u"Roads"));
    probe->AddPrepareResult(ResultCode::LayerTypeNotSupported);
    // The name is found regardless of case.
    EXPECT_TRUE(run.manager->FindResultByName(u"ROADS"));

    run.converter->Reset();
    EXPECT_TRUE(run.Collected().empty() && run.Codes().empty() && !run.managerImpl->GetHasErrors());
    // The document context outlives the reset, while the map context is gone, which leaves exactly
    // one in the list.
    EXPECT_EQ(run.converter->GetContexts()->GetCount(), 1);
    EXPECT_TRUE(IsSameObject(run.converter->FindContext(ContextKind::Document), run.documentContext));
}

TEST(Manager, MakesTheDefaultLogFolder) {
    Conversion run;
    // Asking for a folder of one's own with these arguments is refused. With false no path is
    // needed, and the folder is made below the user's documents.
    EXPECT_EQ(run.manager->SetLogFolder(true, u"logs", nullptr), E_INVALIDARG);
    EXPECT_EQ(run.manager->SetLogFolder(false, nullptr, nullptr), S_OK);
    EXPECT_TRUE(FolderExists(JoinPath(DocumentsFolder(), u"ConverterLogs")));
}

TEST(MainConverter, ConvertsOneObjectWithoutATarget) {
    const auto converter = Create<IMapweaveImpl>(CLSID_Mapweave);
    const auto color = FromJson(R"({"$class": "RgbColor", "Red": 9})");
    VARIANT_BOOL accepted = VARIANT_FALSE;
    EXPECT_EQ(converter->CanConvert(color, 2, &accepted), E_FAIL);
    EXPECT_TRUE(converter->CanConvert(color, 3));
    EXPECT_TRUE(Matches(converter->Convert(color, 0), R"({"$class": "CIMRGBColor"})"));

    // The Probe accepts the colour and reports success but delivers nothing, and the main
    // converter must turn that into a failure.
    Query<IConverterAdmin>(converter)->RegisterConverter(MakeObject<Probe>());
    Ref<IUnknown> result;
    EXPECT_EQ(converter->Convert(color, 0, result.Put()), E_FAIL) << "success without a result";
}

}  // namespace
}  // namespace test
