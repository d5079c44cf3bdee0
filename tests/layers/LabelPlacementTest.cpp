#include "support/Conversion.h"

namespace test {
namespace {

using std::string;

// A sub-object whose members arrive under their own names.
struct Part {
    string name, className, members;
};

// The values all differ, the flags too; an enumeration has the last value that is kept.
const string kStandard =
    R"("Kind5": 3, "Kind9": 3, "Kind15": 3, "Double21": 5.5, "Double23": 6.5, "Double25": 7.5, "Kind27": 3,
    "Text29": "t9", "Flag31": 10, "Kind33": 2, "Flag35": 12)";

const Part kStandardParts[] = {
    {"Options", "StandardOptions",
     R"("Flag5": 13, "Flag19": 14, "Flag17": 15, "Flag7": 16, "Flag25": 17, "Flag15": 18, "Flag11": 19,
        "Flag13": 20, "Flag9": 21, "Flag21": 22, "Flag23": 23, "Flag3": 24, "Double27": 25.5)"},
    {"Numbers", "StandardNumbers",
     R"("Long3": 26, "Long5": 27, "Long7": 28, "Long9": 29, "Long11": 30, "Long13": 31, "Long15": 32,
        "Long17": 33, "Long19": 34, "Long21": 35, "Long23": 36, "Long25": 37, "Long27": 38, "Long29": 39,
        "Long31": 40)"},
    {"PointPriorities", "PointPriorities",
     R"("AboveLeft": 41, "Above": 42, "AboveRight": 43, "Left": 44, "Right": 45, "BelowLeft": 46,
        "Below": 47, "BelowRight": 48)"},
};

const string kVardo =
    R"("FeatureType": 1, "PointPosition": 9, "Kind99": 7, "Kind137": 5, "Flag31": 52, "Flag139": 53, "Double151": 54.5,
    "Kind153": 4, "Double165": 56.5, "Kind49": 4, "Flag61": 58, "Flag159": 59, "Double113": 60.5,
    "Flag171": 61, "Double101": 62.5, "Flag41": 63, "Flag39": 64, "Flag173": 65, "Flag27": 66,
    "Flag5": 67, "Flag21": 68, "Flag43": 69, "Flag33": 70, "Flag119": 71, "Flag37": 72, "Flag177": 73,
    "Flag77": 74, "Flag3": 75, "Flag13": 76, "Double107": 77.5, "Double149": 78.5, "Double109": 79.5,
    "Double103": 80.5, "Double69": 81.5, "Double71": 82.5, "Double73": 83.5, "Double75": 84.5,
    "Double179": 85.5, "Double115": 86.5, "Long93": 87, "Long67": 88, "Long129": 89, "Long89": 90,
    "Text57": "t91", "Flag85": 92, "Flag65": 93, "Flag81": 94, "Flag83": 95, "Flag29": 96, "Flag35": 97,
    "Flag23": 98, "Flag63": 99, "Double169": 100.5, "Double167": 101.5, "Long55": 102, "Kind97": 4,
    "Kind181": 4, "Kind161": 4, "Kind111": 4, "Kind105": 4, "Kind79": 3, "Kind133": 3, "Kind127": 3,
    "Kind51": 0, "Kind53": 2, "Flag11": 113, "Flag17": 114, "Flag15": 115, "Flag19": 116, "Flag25": 117,
    "Flag189": 118, "Flag145": 119, "Flag141": 120, "Flag59": 121, "Flag91": 122, "Flag7": 123,
    "Flag157": 124, "Flag155": 125, "Double147": 126.5, "Double143": 127.5, "Long185": 128,
    "Text87": "t129", "Text183": "t130", "Text187": "t131", "Kind47": 0, "Kind117": 1,
    "Longs135": [1, 2, 3, 4, 5, 6, 7, 8, 9], "Longs131": [8, 7, 6, 5, 4, 3, 2, 1], "Longs175": [5, 1, 4, 2, 3])";

const Part kVardoParts[] = {
    {"Numbers", "VardoNumbers",
     R"("Long3": 134, "Long5": 135, "Long7": 136, "Long9": 137, "Long11": 138, "Long13": 139, "Long15": 140,
        "Long17": 141)"},
    {"EntrySettings", "VardoEntrySettings", R"("Long5": 142, "Long7": 143, "Long9": 144, "Kind3": 4)"},
    {"Measures", "VardoMeasures",
     R"("Kind3": 4, "Kind5": 2, "Double7": 148.5, "Double9": 149.5, "Kind11": 4, "Flag13": 151)"},
    {"TextSettings", "VardoTextSettings",
     R"("Flag3": 152, "Kind5": 3, "Text7": "t154", "Flag9": 155, "Flag11": 156, "Kind13": 2, "Long15": 158)"},
};

Ref<IUnknown> Convert(const string& className, const string& members) {
    return Conversion().Convert(R"({"$class": ")" + className + "\", " + members + "}");
}

void ExpectCopied(const string& className, const string& members, std::span<const Part> parts) {
    string source = members, pattern = members;
    for (const Part& part : parts) {
        source += ", \"" + part.name + R"(": {"$class": ")" + part.className + "\", " + part.members + "}";
        pattern += ", \"" + part.name + "\": {" + part.members + "}";
    }
    EXPECT_TRUE(
        Matches(Convert(className, source), R"({"$class": "CIM)" + className + "\", " + pattern + "}"));
}

TEST(LabelPlacement, EveryValueReachesItsNamesake) {
    ExpectCopied("StandardPlacementProperties", kStandard, kStandardParts);
    ExpectCopied("VardoPlacementProperties", kVardo, kVardoParts);
}

TEST(LabelPlacement, TheStandardEngineTranslatesAndStops) {
    const std::pair<string, string> cases[] = {
        {R"("Kind5": 4, "Kind7": 3, "Kind33": -1)",
         R"({"Kind5": 0, "Kind7": 2, "Kind33": 0, "Flag37": true})"},
        {R"("Kind7": 0, "NotFlag37": true)", R"({"Kind7": 0, "Flag37": false, "Doubles19": []})"},
        {R"("Doubles19": {"$type": "R8", "$items": [0, 90, 45]})", R"({"Doubles19": [0, 90, 45]})"},
        {R"("Text29": "A", "$without": ["IStandardPlacementExtension"])",
         R"({"Text29": null, "Flag37": null})"},
        {R"("Kind9": 1, "Kind15": 1, "Options": null)", R"({"Kind9": 1, "Kind15": null})"},
        {R"("Kind15": 1, "Numbers": null)", R"({"Kind15": 1})"},
    };
    for (const auto& [members, pattern] : cases) {
        EXPECT_TRUE(Matches(Convert("StandardPlacementProperties", members), pattern)) << members;
    }
}

TEST(LabelPlacement, TheVardoEngineTranslatesAndStops) {
    const std::pair<string, string> cases[] = {
        {R"("FeatureType": 5, "Kind99": 9, "Kind137": 6, "Kind51": 7, "Kind53": 3, "Kind47": 2, "Kind117": -1)",
         R"({"FeatureType": 2, "Kind99": 6, "Kind137": 2, "Kind51": 1, "Kind53": 1, "Kind47": 1, "Kind117": 2,
             "EntrySettings": {"Entries": []}, "Longs175": [0, 0, 0, 0, 0]})"},
        {R"("EntrySettings": {"$class": "VardoEntrySettings",
             "Entries": [{"$class": "VardoEntry", "Text3": "-", "Flag5": 2, "Flag7": 3, "Flag9": 4}]})",
         R"({"EntrySettings": {"Entries": [{"Text3": "-", "Flag5": 2, "Flag7": 3, "Flag9": 4}]}})"},
        {R"("Flag61": true, "Numbers": null)", R"({"Flag61": true, "Flag159": null})"},
        {R"("Flag41": true, "EntrySettings": null)", R"({"Flag41": true, "Flag39": null, "Flag11": null})"},
    };
    for (const auto& [members, pattern] : cases) {
        EXPECT_TRUE(Matches(Convert("VardoPlacementProperties", members), pattern)) << members;
    }
}

}  // namespace
}  // namespace test
