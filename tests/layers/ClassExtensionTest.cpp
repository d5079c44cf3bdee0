/*
 * Converts the property sets of annotation and dimension classes and checks both the typed result
 * and the messages logged on the way. ConvertAnnotation and ConvertDimensions build the set from a
 * string of JSON members and expect success even when settings are missing, since gaps are
 * reported as messages and not as a failure. The messages gather in a list outside the tests that
 * TakeMessages empties, so it has to be called after the conversion it is meant to judge.
 */
#include <gmock/gmock.h>

#include "com/Creation.h"
#include "model/cim/annotation.h"
#include "model/cim/dimensions.h"
#include "model/cim/label_classes.h"
#include "model/cim/labels.h"
#include "model/core/basics.h"
#include "model/library/class_extensions.h"
#include "model/older/spatial_references.h"
#include "platform/mapping/MappingErrors.h"
#include "support/Test.h"

namespace test {
namespace {

using std::string;
using testing::ElementsAre;

// The members are spliced in between the braces, so they come without braces of their own; an
// empty string gives an empty set.
Ref<IPropertySet> Properties(const string& members) {
    return FromJson<IPropertySet>(R"({"$class": "PropertySet", "Properties": {)" + members + "}}");
}

Ref<IMEAnnotationExtensionProps> ConvertAnnotation(const string& members) {
    Ref<IMEAnnotationExtensionProps> result;
    const auto converter = Create<IAnnoExtensionPropConverter>(CLSID_AnnoExtensionPropConverter);
    // A null source is refused before the real conversion, and without a message: the exact lists
    // expected below have no entry for it.
    EXPECT_EQ(converter->Convert(nullptr, result.Put()), E_POINTER);
    EXPECT_EQ(converter->Convert(Properties(members), result.Put()), S_OK);
    return result;
}

Ref<IMEDimensionExtensionProps> ConvertDimensions(const string& members) {
    Ref<IMEDimensionExtensionProps> result;
    const auto converter = Create<IDimensionExtensionPropConverter>(CLSID_DimensionExtensionPropConverter);
    EXPECT_EQ(converter->Convert(Properties(members), result.Put()), S_OK);
    return result;
}

// Each as its code, a space and its text.
std::vector<string> TakeMessages() {
    std::vector<string> lines;
    // Taking the messages also removes them, so a second call in the same test sees only what was
    // logged since the first.
    for (const auto& message : MappingErrorUtil::TakeErrorMessages()) {
        lines.push_back(std::to_string(message.code) + " " + ToUtf8(message.text));
    }
    return lines;
}

class ClassExtensionTest : public testing::Test {
protected:
    // Drops what earlier tests left behind; it would otherwise turn up in the exact lists.
    ClassExtensionTest() { TakeMessages(); }
};

TEST_F(ClassExtensionTest, MissingAnnotationSettingsAreReportedAndKeepTheirDefaults) {
    const auto result = ConvertAnnotation("");
    // With no collection to give a next ID, the last one is -1.
    EXPECT_EQ(result->GetLastSymbolID(), -1);
    EXPECT_EQ(result->GetLastClassID(), -1);
    EXPECT_FALSE(result->GetRequireSymbolID() || result->GetReferenceScaleUnits());
    EXPECT_TRUE(result->GetAllowSymbolOverrides() && result->GetAutoCreate() &&
                result->GetUpdateOnShapeChange());
    // Both lists exist even when nothing was given, so callers can count them without a check for
    // null.
    EXPECT_EQ(result->GetSymbols()->Count() + result->GetLabelClasses()->Count(), 0);
    EXPECT_TRUE(
        Matches(result->GetGeneralPlacementProperties(), R"({"$class": "CIMGeneralPlacementProperties"})"));
    // The list is exact in text and order, so it also fixes the order in which the settings are
    // read. AutoCreate is missing too, but has no message.
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre("274693 Cannot get Version property in AnnoExtensionPropConverter",
                    "274693 Cannot get RequireSymbolID property in AnnoExtensoinPropConverter",
                    "274693 Cannot get AllowSymbolOverride property in AnnoExtensionPropConverter",
                    "274693 Cannot get ReferenceScale property in AnnoExtensionPropConverter",
                    "274693 Cannot get SymbolCollection property in AnnoExtensionPropConverter",
                    "274693 Cannot get Label Class Collection property in AnnoExtensionPropConverter"));

    // Now the settings are there, but some have the wrong kind. A plain number as reference scale
    // is reported like a missing one, while an object that is no collection is reported as an
    // empty collection. The flags given as 0 are accepted without a message.
    ConvertAnnotation(
        R"("Version": 1, "RequireSymbolID": 0, "AllowSymbolOverrides": 0, "ReferenceScale": 5000,
        "SymbolCollection": {"$class": "RgbColor"}, "AnnoProperties": {"$class": "RgbColor"})");
    EXPECT_THAT(TakeMessages(),
                ElementsAre("274693 Cannot get ReferenceScale property in AnnoExtensionPropConverter",
                            "274693 Empty Symbol Collection in AnnoExtensionPropConverter",
                            "274693 Empty Label Class Collection in AnnoExtensionPropConverter"));
}

TEST_F(ClassExtensionTest, AnnotationSettingsAreConverted) {
    const auto result =
        ConvertAnnotation(R"("Version": "3", "RequireSymbolID": true, "AllowSymbolOverrides": false,
        "AutoCreate": 0, "ReferenceScale": {"$class": "ReferenceScale", "ReferenceScale": 2400, "ScaleUnits": 9},
        "SymbolCollection": {"$class": "SymbolCollection", "NextSymbolID": 5, "Identifiers": [
            {"$class": "SymbolIdentifier", "ID": 1, "Name": "Streets", "Symbol": {"$class": "TextSymbol", "Size": 7}},
            {"$class": "SymbolIdentifier", "ID": 2},
            {"$class": "SymbolIdentifier", "ID": 4, "Symbol": {"$class": "TextSymbol"}}]},
        "AnnoProperties": {"$class": "LabelClassCollection", "NextClassID": 13, "Items": [
            {"$class": "LabelClass", "Name": "Streets", "AnnotationClassID": 12, "SymbolID": 4,
             "TextSymbol": {"$class": "TextSymbol", "Size": 9},
             "Placement": {"$class": "VardoPlacementProperties", "FeatureType": 1}}]},
        "OverposterProperties": {"$class": "VardoGeneralProperties", "EngineMode": 3, "Double12": 2,
                                 "Color": {"$class": "RgbColor", "Red": 200}})");

    // The version was given as text and is read as a number.
    EXPECT_EQ(result->GetVersion(), 3);
    EXPECT_TRUE(result->GetRequireSymbolID());
    EXPECT_FALSE(result->GetAllowSymbolOverrides() || result->GetAutoCreate());
    EXPECT_EQ(result->GetReferenceScale(), 2400);
    // Unit 9 of the source becomes a unit object with factory code 9001.
    EXPECT_TRUE(Matches(result->GetReferenceScaleUnits(), R"({"FactoryCode": 9001})"));
    // The source stores the next free ID and the result the last one used, so 5 gives 4, and 13
    // gives 12 below.
    EXPECT_EQ(result->GetLastSymbolID(), 4);
    EXPECT_EQ(result->GetLastClassID(), 12);
    // The identifier with ID 2 has no symbol and is left out. The others keep their IDs: 4 doesn't
    // move up to fill the gap.
    EXPECT_TRUE(Matches(result->GetSymbols(),
                        R"({"Items": [{"ID": 1, "Name": "Streets", "Symbol": {"Height": 7}}, {"ID": 4}]})"));
    // The symbol is named after the SymbolID, "4", but its height of 9 comes from the class's own
    // text symbol and not from symbol 4 of the collection.
    EXPECT_TRUE(Matches(result->GetLabelClasses()->Item(0), R"({"Name": "Streets", "AnnotationClassID": 12,
        "TextSymbol": {"Name": "4", "Symbol": {"Height": 9}}, "VardoPlacement": {"FeatureType": 1}})"));
    // The mode is one lower in the result, 3 becoming 2, and Double12 arrives as Double5.
    EXPECT_TRUE(
        Matches(result->GetGeneralPlacementProperties(), R"({"$class": "CIMVardoGeneralPlacementProperties",
        "EngineMode": 2, "Double5": 2, "Color": {"Red": 200}})"));
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre("274691 Layer contains representation rules which use custom geometric effects."));
}

// Ghost has a null placement and Rivers a usable one. Only the class at fault is dropped, and the
// message names it, so that the loss can be traced to its class.
TEST_F(ClassExtensionTest, AnAnnotationClassWithoutAPlacementIsDroppedAndNamed) {
    const auto result = ConvertAnnotation(R"("Version": 1, "RequireSymbolID": 0, "AllowSymbolOverrides": 0,
        "ReferenceScale": {"$class": "ReferenceScale", "ReferenceScale": 2400, "ScaleUnits": 9},
        "SymbolCollection": {"$class": "SymbolCollection", "Identifiers": []},
        "AnnoProperties": {"$class": "LabelClassCollection", "Items": [
            {"$class": "LabelClass", "Name": "Ghost", "Placement": null},
            {"$class": "LabelClass", "Name": "Rivers",
             "Placement": {"$class": "VardoPlacementProperties", "FeatureType": 1}}]})");
    EXPECT_TRUE(Matches(result->GetLabelClasses(), R"({"Items": [{"Name": "Rivers"}]})"));
    // Contains allows for other messages beside this one.
    EXPECT_THAT(TakeMessages(), testing::Contains("274693 Label class (Ghost) has no placement that can be "
                                                  "converted and was dropped in AnnoExtensionPropConverter"));
}

TEST_F(ClassExtensionTest, MissingDimensionSettingsAreReported) {
    // The styles are an empty list, not null, even when nothing was given.
    EXPECT_EQ(ConvertDimensions("")->GetStyles()->Count(), 0);
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre("274694 Cannot get Version property in DimensionExtensionPropConverter",
                    "274694 Cannot get ReferenceScale property in DimensionExtensionPropConverter",
                    "274694 Cannot get ReferenceScaleUnits property in DimensionExtensionPropConverter",
                    "274694 Cannot get DimensionStyles property in DimensionExtensionPropConverter"));
}

TEST_F(ClassExtensionTest, DimensionStylesAreConverted) {
    // These members pass through unchanged, so one string serves as both input and expectation.
    // The doubles differ from each other, as do the flags and the texts, so that two swapped
    // members show up. Flags such as 163 must arrive as they are and not as 1.
    const string copied = R"("Name": "Plain", "Long37": 1,
        "Double33": 159.5, "Double29": 160.5, "Kind39": 2, "Double41": 162.5, "Flag19": 163,
        "Double5": 164.5, "Flag3": 165, "Flag9": 166, "Long15": 167, "Kind53": 3, "Text23": "t169",
        "Text25": "t170", "Text47": "t171", "Text49": "t172", "Kind51": 2, "Flag27": 174)";
    // The first style has every kind of symbol, one of them of the wrong type for its member. The
    // second has little more than a name and a line symbol that can't be converted, because it
    // lacks the interface for saving.
    const auto result = ConvertDimensions(R"("Version": 2, "RefScale": 500, "RefScaleUnits": 0,
        "StylesCollection": {"$class": "DimensionStyles", "Styles": [
            {"$class": "DimensionStyle", "Kind11": 1, "Kind31": 2, "Kind43": 3, "Units": 9,
             "Line13": {"$class": "SimpleLineSymbol", "Width": 2}, "Line35": {"$class": "SimpleLineSymbol", "Width": 3},
             "Marker7": {"$class": "SimpleMarkerSymbol", "Size": 4}, "Marker21": {"$class": "SimpleLineSymbol"},
             "TextSymbol": {"$class": "TextSymbol", "Size": 5}, )" +
                                          copied + R"(},
            {"$class": "DimensionStyle", "Name": "Odd", "Kind31": 4, "Line13": 
             {"$class": "SimpleLineSymbol", "$without": ["IPersistStream"]}}]})");

    EXPECT_EQ(result->GetVersion(), 2);
    EXPECT_EQ(result->GetReferenceScale(), 500);
    // Units of 0 mean no unit object, and this is not reported, as the list of messages below
    // shows.
    EXPECT_FALSE(result->GetReferenceScaleUnits());
    // Kind11, Kind31 and Kind43 are one lower in the result: 1, 2 and 3 become 0, 1 and 2, and the
    // 4 of the second style becomes 3. A Kind11 that isn't given comes out as 3. Marker21 holds a
    // line symbol and becomes null.
    EXPECT_TRUE(Matches(result->GetStyles(), R"({"Items": [
        {"Kind11": 0, "Kind31": 1, "Kind43": 2, "Units": {"FactoryCode": 9001},
         "Line13": {"SymbolLayers": [{"Width": 2}]}, "Line35": {"SymbolLayers": [{"Width": 3}]},
         "Marker7": {"SymbolLayers": [{"Size": 4}]}, "Marker21": null, "TextSymbol": {"Height": 5}, )" +
                                                 copied + R"(},
        {"Kind11": 3, "Kind31": 3, "Line13": null}]})"));
    // Only the symbol that failed to convert is reported, with the name of its style. The line
    // symbol given for a marker is left out without a message.
    EXPECT_THAT(TakeMessages(),
                ElementsAre("274691 Dimension layer uses a symbol that is not supported: (Odd)"));
}

}  // namespace
}  // namespace test
