/*
 * Checks how objects survive being written and read: as XML text, as bytes in a blob stream and as
 * JSON. Round trips are judged by writing both ends as JSON or by matching the copy against
 * expected members, so a lost value shows as a difference in text.
 */
#include "com/Persistence.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "model/runtime/JsonForm.h"
#include "platform/json/JsonValues.h"
#include "support/Test.h"

namespace {

TEST(ObjectSerializer, TheXmlFormLosesNothing) {
    // Each value is a hard case for XML: markup characters, a carriage return that parsers
    // normalize, a control character XML 1.0 can't hold, text that looks like an escape, names
    // that are no XML names, and one object referred to twice.
    const auto original = test::FromJson(R"({"$class": "PropertySet", "Properties": {
        "": " <&>\r\n\u0001_x0041_ Ж", "1 odd/name": [1, 2.0, 0.1, true, null, [], ""],
        "blob": {"$class": "MemoryBlobStream", "$data": "AgAAAAEC"},
        "first": {"$class": "RgbColor", "$id": "c", "Red": 3}, "second": {"$ref": "c"}}})");
    const auto serializer = Create<ObjectSerializer>();
    const auto copy = serializer->LoadFromString(serializer->SaveToString(original));
    ASSERT_TRUE(copy);
    EXPECT_EQ(model::WriteJson(copy), model::WriteJson(original));

    // No document, no class, an unknown class and a value that doesn't parse as its kind all fail
    // alike.
    for (const TextView text : {u"", u"<Object/>", u"<Object class='None'/>",
                                u"<Object class='RgbColor'><Red kind='integer'>x</Red></Object>"}) {
        Ref<IUnknown> read;
        EXPECT_EQ(serializer->LoadFromString(text, read.Put()), E_FAIL) << ToUtf8(text);
    }
}

TEST(MemoryBlobStream, ACloneHasTheContentAndTheOriginalItsPosition) {
    const auto blob = Create<MemoryBlobStream>();
    const auto stream = Query<IStream>(blob);
    WriteBytes(stream, AsBytes("ab"));
    const auto copy = CloneOf(blob);
    EXPECT_TRUE(AreEqualObjects(blob, copy));
    // The write goes on at position 2. Had cloning rewound the original, its content would be
    // "cb".
    WriteBytes(stream, AsBytes("c"));
    EXPECT_EQ(AsChars(blob->ExportToMemory()), "abc");
    EXPECT_EQ(AsChars(copy->ExportToMemory()), "ab");
}

TEST(JsonObjects, KeepTheirOrderAndShareWhatIsAdded) {
    const auto root = json::ParseObject(R"({"z": 1, "a": null, "gone": 0})");
    const auto list = Create<JSONArray>();
    // The array is added while still empty; the number put in later shows up in the text because
    // root holds the same array.
    root->AddJSONArray(u"list", list);
    root->AddString(u"z", u"again");
    root->RemoveMember(u"gone");
    // As a double, 0.2f is about 0.200000003, yet the text must read 0.2.
    list->AddDouble(0.2f, 4);
    EXPECT_EQ(root->ToJSONString(), uR"({"z":"again","a":null,"list":[0.2]})");

    // Now root contains itself through the list, and writing has to fail instead of recursing
    // without end.
    list->AddJSONObject(root);
    BString text;
    EXPECT_EQ(root->ToJSONString(text.Put()), E_FAIL);
    // Breaks the cycle, in which each object would otherwise keep the other alive.
    list->RemoveAt(1);
}

TEST(JsonObjects, AValueOfAnotherKindCountsAsAbsent) {
    const auto root = json::ParseObject(R"({"text": "7", "big": 86400000000, "real": 2.0, "none": null})");
    double number = 96;
    for (const TextView name : {u"text", u"none", u"missing"})
        EXPECT_EQ(root->GetDouble(name, &number), S_FALSE);
    // None of the three calls touched the variable.
    EXPECT_EQ(number, 96);
    EXPECT_EQ(root->GetLong(u"real"), 2);
    // 86400000000 doesn't fit in 32 bits and reads as 0.
    EXPECT_EQ(root->GetLong(u"big"), 0);
    // The number counts milliseconds from 1970: 86400000000 are 1000 days, added to 25569, the day
    // number of 1970-01-01.
    EXPECT_EQ(root->GetDate(u"big"), 26569);
    EXPECT_FALSE(root->GetArray(u"text"));
    EXPECT_TRUE(root->IsNull(u"none"));
    EXPECT_FALSE(json::ParseObject("[]") || json::ParseObject("{"));
}

TEST(JsonObjects, CarryObjectsOfTheModels) {
    const auto color = test::FromJson<IJSONReadable>(R"({"$class": "RgbColor"})");
    // Without a class the members are read into the object; naming a different class fails.
    ASSERT_EQ(color->ReadFromJSON(nullptr, Query<IJSONReader>(json::ParseObject(R"({"Red": 9})"))), S_OK);
    EXPECT_EQ(
        color->ReadFromJSON(nullptr, Query<IJSONReader>(json::ParseObject(R"({"$class": "HsvColor"})"))),
        E_FAIL);

    const auto blob = Create<MemoryBlobStream>();
    const auto writer = Create<JSONWriter>();
    writer->SetOutputStream(Query<IStream>(blob));
    ASSERT_EQ(writer->WriteObject(nullptr, color), S_OK);
    const auto array = Create<JSONArray>();
    array->Add(json::Parse(AsChars(blob->ExportToMemory())));
    EXPECT_TRUE(test::Matches(array->ReadObject(nullptr, 0), R"({"$class": "RgbColor", "Red": 9})"));
}

}  // namespace
