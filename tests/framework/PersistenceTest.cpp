/*
 * Checks what model objects bring back from streams, XML and JSON, and which HRESULT bad input or
 * a failing stream yields. Most binary tests go through two helpers: Saved writes an object to a
 * memory stream and returns the bytes, and Load reads such bytes into an object that the caller
 * has made. The dirty state is tested alongside, as it has to follow real changes and outlast a
 * failed save or load.
 */
#include "model/core/basics.h"
#include "model/core/json.h"
#include "model/core/server.h"
#include "model/core/server_objects.h"
#include "model/core/versions.h"
#include "model/core/xml.h"
#include "model/library/publishing.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/json/JsonValues.h"
#include "support/Conversion.h"

namespace test {
namespace {

// The document version goes onto the stream because Save has no parameter for it. A failed Save is
// reported without ending the test, so the bytes may then be incomplete.
Bytes Saved(IUnknown* object, int32_t documentVersion = kCurrentDocumentVersion) {
    const auto stream = CreateMemoryStream();
    stream->PutDocumentVersion(documentVersion);
    EXPECT_EQ(Query<IPersistStream>(object)->Save(stream, true), S_OK);
    Bytes bytes;
    ReadWholeStream(stream, bytes);
    return bytes;
}

HRESULT Load(IUnknown* object, Bytes bytes) {
    return Query<IPersistStream>(object)->Load(CreateMemoryStream(std::move(bytes)));
}

// S_FALSE, the answer of an unchanged object, is a success code too, hence the comparison with
// S_OK.
bool IsDirty(IUnknown* object) {
    return Query<IPersistStream>(object)->IsDirty() == S_OK;
}

Ref<IConverterOption> Option(OptionKind kind) {
    const auto option = Create<IConverterOption>(CLSID_ConverterOption);
    option->PutKind(kind);
    return option;
}

Ref<IArrayOfIConverterOption> NewOptions() {
    return Create<IArrayOfIConverterOption>(CLSID_ArrayOfIConverterOption);
}

Ref<IMapOptimizationLayoutExtension> NewExtension() {
    return Create<IMapOptimizationLayoutExtension>(CLSID_MapOptimizationLayoutExtension);
}

TEST(Arrays, CheckTheirIndexes) {
    const auto array = NewOptions();
    const auto option = Option(OptionKind::Snapping);
    EXPECT_EQ(array->Insert(1, option), E_INVALIDARG);
    EXPECT_EQ(array->Insert(-2, option), E_INVALIDARG);
    // Both -1 and the count itself are accepted as places to insert. The array grows to [option,
    // option], and with the null put at 1 to [option, null, option], so index 3 is the first that
    // Remove must refuse.
    for (const int32_t index : {-1, 1}) EXPECT_EQ(array->Insert(index, option), S_OK);
    array->Insert(1, nullptr);
    EXPECT_EQ(array->Remove(3), E_INVALIDARG);

    // Only the first of the two entries for the same option goes: [option, null, option] becomes
    // [null, option].
    EXPECT_EQ(Query<IXMLObjectArrayImpl>(array)->RemoveObject(Query<IPersistStream>(option)), S_OK);
    EXPECT_TRUE(array->GetCount() == 2 && !array->GetElement(0) && array->GetElement(1) == option);
}

TEST(Arrays, KeepTheirOptionsThroughAStreamAndThroughXml) {
    const auto array = NewOptions();
    array->Add(Option(OptionKind::AlwaysOn));
    array->Add(Option(OptionKind::Snapping));
    array->GetElement(1)->PutFlag(true);
    array->GetElement(1)->PutObject(FromJson(R"({"$class": "PropertySet", "Properties": {"a": 1}})"));
    EXPECT_TRUE(IsDirty(array));

    const auto serializer = Create<ObjectSerializer>();
    const String xml = serializer->SaveToString(array);
    EXPECT_TRUE(Contains(xml, u"ArrayOfIConverterOption"));
    for (const auto& copy :
         {CloneOf(array), Query<IArrayOfIConverterOption>(serializer->LoadFromString(xml))}) {
        ASSERT_TRUE(copy && copy->GetCount() == 2);
        EXPECT_TRUE(AreEqualObjects(copy, array) && !IsDirty(copy));
        EXPECT_TRUE(copy->GetElement(0)->GetFlag() && !copy->GetElement(1)->GetFlag());
        EXPECT_TRUE(Matches(copy->GetElement(1)->GetObject(), R"({"Properties": {"a": 1}})"));
    }
}

TEST(Arrays, RefuseStreamsThatLie) {
    // All three streams are six bytes long. Those that begin with 1 are read on until the bytes
    // run out, hence the read fault, while the one that begins with 2 is refused with E_FAIL.
    const std::pair<Bytes, HRESULT> cases[] = {
        {{2, 0, 0, 0, 0, 0}, E_FAIL},
        {{1, 0, 0xFF, 0xFF, 0xFF, 0x7F}, STG_E_READFAULT},
        {{1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, STG_E_READFAULT},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(Load(NewOptions(), bytes), expected);

    // The array takes a null, and Saved expects its Save to succeed, so a null element is noticed
    // only on reading back.
    const auto withNull = NewOptions();
    withNull->Add(nullptr);
    EXPECT_EQ(Load(NewOptions(), Saved(withNull)), E_UNEXPECTED);
}

TEST(Arrays, WriteOnlyElementsWithAJsonFormAndRefuseWhatTheyCannotRead) {
    const auto array = NewOptions();
    array->Add(Option(OptionKind::Snapping));
    const auto stream = CreateMemoryStream();
    const auto writer = Create<JSONWriter>();
    writer->SetOutputStream(stream);
    const auto serializable = Query<IJSONArraySerialize>(array);
    // The array holds one option, yet the text is an empty array: an element without a JSON form
    // is left out and WriteArray still succeeds.
    EXPECT_EQ(writer->WriteArray(nullptr, serializable), S_OK);
    Bytes text;
    ReadWholeStream(stream, text);
    EXPECT_EQ(AsChars(text), "[]");

    const auto json = Create<JSONArray>();
    json->AddJSONObject(json::ParseObject(R"({"$class": "ConverterOption"})"));
    // Reading replaces the contents: index 0 held the Snapping option and now holds the one from
    // the JSON, which names no kind.
    EXPECT_EQ(serializable->FromJSON(nullptr, json), S_OK);
    EXPECT_EQ(array->GetElement(0)->GetKind(), OptionKind::None);
    json->Add(Variant(5));
    EXPECT_EQ(serializable->FromJSON(nullptr, json), E_FAIL);
}

TEST(Holders, CheckWhatTheyAreGiven) {
    // A VARIANT_BOOL is true as -1 and false as 0, so 1 is neither and is turned down instead of
    // being taken for true.
    EXPECT_EQ(Option(OptionKind::None)->PutFlag(VARIANT_BOOL{1}), E_INVALIDARG);
    EXPECT_FALSE(Answers<IPersist>(CreateRunning(CLSID_ParamContainer)));

    const auto wrapper = Create<IVariantWrapper>(CLSID_VariantWrapper);
    EXPECT_EQ(wrapper->PutValue(Variant(true)), E_INVALIDARG);
    EXPECT_FALSE(IsDirty(wrapper));

    const auto document = Create<IConvertiblePLD>(CLSID_ConvertiblePLD);
    EXPECT_EQ(document->PutMaps(nullptr), E_INVALIDARG);
    EXPECT_EQ(document->PutFocusMap(wrapper), E_INVALIDARG);
}

TEST(Holders, KnowTheirFirstDocumentVersion) {
    for (const auto& [classID, first] : {std::pair{CLSID_ConverterOption, 3},
                                         {CLSID_ArrayOfIPrepareResult, 1},
                                         {CLSID_ArrayOfIConverterOption, 4}}) {
        const auto support = Create<IDocumentVersionSupport>(classID);
        EXPECT_TRUE(support->SupportsDocumentVersion(first) && !support->SupportsDocumentVersion(first - 1));
    }
    const auto wrapper = Create<IDocumentVersionSupportGEN>(CLSID_VariantWrapper);
    EXPECT_TRUE(wrapper->SupportsDocumentVersion(5) && !wrapper->SupportsDocumentVersion(4));
}

TEST(Holders, ReportFailingStreamsAndStayDirty) {
    // Only Write answers with STG_E_WRITEFAULT, so a Save that returns this code has passed on the
    // error of the write itself.
    struct FullStream : ComObject<IStream> {
        HRESULT Read(void*, uint32_t, uint32_t*) override { return STG_E_READFAULT; }
        HRESULT Write(const void*, uint32_t, uint32_t*) override { return STG_E_WRITEFAULT; }
        HRESULT Seek(int64_t, SeekFrom, uint64_t*) override { return E_FAIL; }
        HRESULT SetSize(uint64_t) override { return E_FAIL; }
        HRESULT GetSize(uint64_t*) override { return E_FAIL; }
    };
    const auto wrapper = Create<IVariantWrapper>(CLSID_VariantWrapper);
    wrapper->PutValue(Variant(u"text"));
    EXPECT_EQ(Query<IPersistStream>(wrapper)->Save(MakeObject<FullStream>(), true), STG_E_WRITEFAULT);
    // Neither the failed Save, though asked to clear the flag, nor a Load from no bytes at all may
    // mark the unsaved text as clean.
    EXPECT_EQ(Load(wrapper, {}), STG_E_READFAULT);
    EXPECT_TRUE(IsDirty(wrapper));
    EXPECT_EQ(Load(NewExtension(), {1, 0, 3, 0, 0, 0}), STG_E_READFAULT)
        << "three results that are not there";
}

TEST(LayoutExtension, IsDirtyOnlyAfterARealChange) {
    const auto extension = NewExtension();
    EXPECT_EQ(extension->GetServerType(), 4);
    // These three puts match what a new extension holds, so none counts as a change. The text is
    // compared without regard to case: NEW is taken as equal to New, and the old spelling stays.
    extension->PutText(u"NEW");
    extension->PutFlag1(true);
    extension->PutServerObject(nullptr);
    EXPECT_TRUE(extension->GetText() == u"New" && !IsDirty(extension));
    extension->PutValue2(1);
    EXPECT_TRUE(IsDirty(extension));
}

TEST(LayoutExtension, KeepsAllAtVersion5AndOnlyTheResultsAt4) {
    const auto result = Create<IPrepareResult>(CLSID_PrepareResult);
    result->PutCode(ResultCode::TimeData);
    Query<IPrepareResultConverterOption>(result)->PutConverterOption(Option(OptionKind::Snapping));
    const auto extension = NewExtension();
    Query<IPrepareResultsContainer>(extension)->AddPersistedPrepareResult(result);
    ASSERT_EQ(extension->CreateServerObject(false, Create<ServerConnectionName>(), 1, 2), S_OK);
    extension->PutFlag1(false);
    extension->PutFlag2(true);
    extension->PutValue1(7);
    extension->PutText(u"Roads");

    for (const auto& [documentVersion, streamVersion] : {std::pair{4, 1}, {5, 6}}) {
        const Bytes bytes = Saved(extension, documentVersion);
        EXPECT_EQ(bytes.at(0), streamVersion);
        const auto loaded = NewExtension();
        ASSERT_EQ(Load(loaded, bytes), S_OK);
        const auto kept =
            Query<IPrepareResultsContainer>(loaded)->GetPersistedPrepareResults()->GetElement(0);
        EXPECT_EQ(kept->GetCode(), ResultCode::TimeData);
        EXPECT_EQ(Query<IPrepareResultConverterOption>(kept)->GetConverterOption()->GetKind(),
                  OptionKind::Snapping);

        // At document version 4 only the results are written, so everything else has to read as in
        // a new extension; at 5 it has to match the original. Flag1 and the text were put to
        // something other than their defaults above, so losing them would show.
        const auto expected = documentVersion == 5 ? extension : NewExtension();
        const auto values = [](IMapOptimizationLayoutExtension* e) {
            return std::tuple(e->GetServerType(), e->GetServerValue(), e->GetFlag1(), e->GetFlag2(),
                              e->GetValue1(), e->GetText(), e->GetServerConnection() != nullptr);
        };
        EXPECT_EQ(values(loaded), values(expected));
        EXPECT_TRUE(AreEqualObjects(loaded->GetServerObject(), expected->GetServerObject()));
    }
}

TEST(LayoutExtension, PassesTheUsersDecisionOnToAFreshResult) {
    Conversion run;
    const auto layer = Create<FeatureLayer>();
    // Two calls with the same arguments give two like results. The first gets the decision and is
    // kept in the container, then leaves the list, so that the second moves to index 0 and plays
    // the fresh one.
    for (int i = 0; i < 2; ++i) {
        run.managerImpl->AddPrepareResult(ResultCode::TimeData, run.InMap()->GetSourceMap(), layer, nullptr,
                                          nullptr, nullptr, Variant(), Variant());
    }
    const auto results = run.documentContext->GetResultsUpdater()->GetResults();
    const auto container = Query<IPrepareResultsContainer>(NewExtension());
    results->GetElement(0)->PutStatus(ResultStatus{2});
    container->AddPersistedPrepareResult(results->GetElement(0));
    results->Remove(0);
    // After this round trip the container holds what the stream kept, so the status found at the
    // end must have been saved, loaded and then copied by SyncResults.
    ASSERT_EQ(Load(container, Saved(container)), S_OK);
    container->SyncResults(results);
    EXPECT_EQ(results->GetElement(0)->GetStatus(), ResultStatus{2});
}

TEST(LayoutExtension, ConfiguresAServerObjectWithTheServersExtensions) {
    const auto connection = FromJson<IServerConnectionName>(R"({"$class": "ServerConnectionName",
        "Server": {"$class": "ServerObjectTypes", "Types": [{"$class": "ServerObjectType", "Name": "mapserver",
            "Extensions": [{"$class": "ServerObjectType", "Name": "kmlserver"},
                           {"$class": "ServerObjectType", "Name": "Plain"},
                           {"$class": "ServerObjectType", "Name": "Own",
                            "Info": {"$class": "PropertySet", "Properties": {"WebEnabled": "TRUE"}}}]}]}})");
    const auto extension = NewExtension();
    EXPECT_EQ(extension->CreateServerObject(false, connection, 4, 0), E_FAIL);
    EXPECT_EQ(extension->CreateServerObject(false, nullptr, 1, 0), E_FAIL);
    ASSERT_EQ(extension->CreateServerObject(false, connection, 1, 0), S_OK);
    // The extensions keep the order in which the server lists them. The one named kmlserver is
    // enabled without any Info, Plain is not, and Own is, as its Info has WebEnabled set to TRUE.
    EXPECT_TRUE(Matches(extension->GetServerObject(), R"({"TypeName": "MapServer", "Configuration": {
        "Properties": {"Properties": {"FilePath": ""}},
        "Info": {"Properties": {"WebEnabled": "true", "WebCapabilities": "Map,Query,Data"}},
        "InstanceSettings": {"Properties": {"IsRunning": "false", "MaxInstances": "2", "Isolation": "high"}},
        "Extensions": [{"Enabled": true}, {"Enabled": false},
                       {"Enabled": true, "Info": {"Properties": {"WebCapabilities": "Query"}}}]}})"));
}

}  // namespace
}  // namespace test
