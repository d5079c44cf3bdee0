/*
 * Checks how renderers are converted, on their own or within a layer, and what is reported when a
 * symbol, field or unit cannot be carried over. String helpers build the JSON of legend classes,
 * groups and whole renderers; the fixture's InLayer puts a renderer into a layer, converts it and
 * hands back the renderer of the result. Symbols are told apart by line width, so Line(2) in the
 * source has to turn up as Stroke(2) in the pattern. Reports gather in a Conversion, so
 * table-driven tests that compare them use a new one for each case or look just at the messages
 * added by the case.
 */
#include "com/Creation.h"
#include "layers/RendererFixtures.h"
#include "model/cim/colors.h"
#include "model/cim/maps.h"
#include "model/cim/renderers.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"

namespace test {
namespace {

using std::string;
using testing::ElementsAre;
using testing::IsEmpty;

const string kMarker = R"({"$class": "SimpleMarkerSymbol", "Size": 6})";
const string kFill = R"({"$class": "SimpleFillSymbol"})";
// A symbol that no converter takes.
const string kUnconvertible = R"({"$class": "SimpleLineSymbol", "$without": ["IPersistStream"]})";
// An empty reference is not the same as null: it stands for a symbol that was there and failed,
// null for one that was absent.
const string kEmptyReference = R"({"Symbol": null})";  // what such a symbol becomes

// The label goes in without escaping, so it must not hold quotes. The symbol is raw JSON, which
// lets a test pass null or a $ref; the values are quoted strings separated by commas.
string Class(const string& label, const string& symbol, const string& values = "") {
    return R"({"$class": "UniqueValueLegendClass", "Label": ")" + label + R"(", "Symbol": )" + symbol +
           R"(, "Values": [)" + values + "]}";
}

// The heading is not escaped either. The classes may mix results of Class in whatever order a test
// needs.
string Group(const string& heading, const string& classes) {
    return R"({"$class": "RendererLegendGroup", "Heading": ")" + heading + R"(", "Classes": [)" + classes +
           "]}";
}

// The members stand before a comma and must not be empty, while the groups may be empty or include
// null.
string UniqueValues(const string& members, const string& groups) {
    return R"({"$class": "UniqueValueRenderer", )" + members + R"(, "LegendGroups": [)" + groups + "]}";
}

// Labels, bounds and widths run in step, a with 10 and 1, b with 20 and 2, c with 30 and 3, so a
// pattern shows which of them moved. The members close the object and must not be empty.
string Breaks(const string& members) {
    return R"({"$class": "ClassBreaksRenderer", "Breaks": [10, 20, 30], "Classes": [)" + Class("a", Line(1)) +
           ", " + Class("b", Line(2)) + ", " + Class("c", Line(3)) + "], " + members + "}";
}

// The warnings that name the classes kept without a symbol.
std::vector<string> ClassesNamed(const Conversion& run) {
    std::vector<string> messages;
    // Keeps the order of the reports, so that a caller can skip those it has already seen by their
    // number.
    for (const auto& result : run.Results()) {
        if (result->GetCode() == ResultCode::ClassSymbolsNotConverted)
            messages.push_back(ToUtf8(result->GetMessage()));
    }
    return messages;
}

class RendererTest : public testing::Test {
protected:
    // The map context is kept because one test changes its target kind after some renderers have
    // been converted.
    RendererTest() { mapContext = run.InMap(); }

    // The data has the fields DEPTH and NAME, so a test can name a field that is there or one that
    // is missing. A renderer that does not convert gives null here, as the layer is made without
    // it.
    Ref<ICIMRenderer> InLayer(const string& renderer, int shapeType = 3) {
        const auto layer = run.Convert(DrawnRoads(renderer, "", "FeatureLayer", DataOfShape(shapeType)));
        return Query<ICIMRenderedLayer>(layer)->Renderer();
    }

    Conversion run;
    // A plain pointer that holds no reference, so it is valid just as long as run keeps the
    // context alive.
    IConverterContextMap* mapContext;
};

// RotationValues is read across the axes: the first axis takes the first and fourth numbers, 1 and
// 4, and the third axis takes the third and sixth, 3 and 6.
TEST_F(RendererTest, ASimpleRendererKeepsItsSymbolTextsAndVariables) {
    const auto renderer = InLayer(Simple(Line(2), R"(, "Label": "Road", "Description": "Paved",
        "RotationFlags": 43, "RotationLong7": 5, "RotationExpressions": ["[X]", "[Y]", "[Z]"],
        "RotationValues": [1, 2, 3, 4, 5, 6], "TransparencyField": "FADE",
        "SizeFlags": 2, "SizeExpression": "[W]", "SizeValues": [7, 8])"));

    // The variables come as rotation, transparency and size. The SizeValues 7 and 8 become Double7
    // and Double9 of the last.
    EXPECT_TRUE(Matches(renderer, R"({"$class": "CIMSimpleRenderer", "Label": "Road", "Description": "Paved",
        "Symbol": )" + Stroke(2) + R"(, "VisualVariables": [
            {"FirstAxis": {"RotationType": 1, "Expression": "[X]", "Double7": 1, "Double5": 4}, "Long11": 1,
             "SecondAxis": {"RotationType": 1}, "ThirdAxis": {"RotationType": 2, "Double7": 3, "Double5": 6}},
            {"Field": "FADE"}, {"SizeType": 2, "Expression": "[W]", "Double7": 7, "Double9": 8}]})"));
    // FADE is not a field of the layer's data, yet nothing is reported for it.
    EXPECT_THAT(run.Codes(), IsEmpty());
}

TEST(RendererDispatch, ReportsWhatItCannotConvertAndWhatDoesNotSuitTheShapes) {
    using enum ResultCode;
    // The marker lies in the background of a text symbol, and on shape type 1 this must not be
    // taken for a mismatch.
    const string numbers = R"({"$class": "SequenceNumberRenderer", "Symbol": {"$class": "TextSymbol",
        "Background": {"$class": "MarkerTextBackground", "MarkerSymbol": )" +
                           kMarker + "}}}";
    // A symbol that does not suit the shapes is reported but kept, while a null symbol or a
    // foreign renderer leaves the layer without a renderer. The class-breaks case puts line
    // symbols on shape type 1 and expects no code, so its classes are not held against the shapes.
    // In the last case the missing field is reported before the default symbol.
    const struct {
        string renderer;
        int shapeType;
        bool converts;
        std::vector<ResultCode> codes;
    } cases[] = {
        {Simple(Line(1)), 1, true, {SymbolGeometryMismatch}},
        {Simple(Line(1)), 17, true, {SymbolGeometryMismatch}},
        {Simple(Line(1)), 8, true, {}},
        {Simple(kFill), 9, true, {}},
        {numbers, 1, true, {}},
        {Breaks(R"("Field": "DEPTH")"), 1, true, {}},
        {Simple("null"), 3, false, {SymbologyNotSupported}},
        {R"({"$class": "ForeignRenderer"})", 3, false, {SymbologyNotSupported}},
        {UniqueValues(R"("FieldNames": ["GONE"], "DefaultSymbol": )" + kFill, ""),
         3,
         true,
         {RendererFieldNotFound, SymbolGeometryMismatch}},
    };
    for (const auto& [renderer, shapeType, converts, codes] : cases) {
        SCOPED_TRACE(renderer);
        // The codes are compared as a whole list, so each case needs a run of its own.
        Conversion run;
        run.InMap();
        const auto layer = run.Convert(DrawnRoads(renderer, "", "FeatureLayer", DataOfShape(shapeType)));
        EXPECT_EQ(Query<ICIMRenderedLayer>(layer)->Renderer() != nullptr, converts);
        EXPECT_EQ(run.Codes(), codes);
    }
}

TEST_F(RendererTest, UniqueValuesAreSplitIntoTheirFields) {
    // No FieldDelimiter is set, so the values are split at a comma followed by a blank.
    const auto source =
        FromJson<IUniqueValueRenderer>(R"({"$class": "UniqueValueRenderer", "FieldNames": ["A", "B"]})");
    // With two fields, "1, 2" gives the parts 1 and 2, and "1, " gives 1 and an empty text. The
    // value "1" has one part too few, and its FieldValues become null rather than a padded list.
    for (const TextView value : {u"1, 2", u"1, ", u"1"})
        source->AddValue(value, u"Kinds", FromJson<ISymbol>(Line(1)));

    EXPECT_TRUE(
        Matches(run.Convert(source), R"({"Fields": ["A", "B"], "Groups": [{"Heading": "Kinds", "Classes": [
        {"Label": "1, 2", "Values": [{"FieldValues": ["1", "2"]}]}, {"Values": [{"FieldValues": ["1", ""]}]},
        {"Values": [{"FieldValues": null}]}]}]})"));
    // After the conversion the source still finds a class by its whole value, blank included; a
    // single part such as 2 is not a key.
    EXPECT_EQ(source->GetClassOfValue(u"1, ")->Label(), u"1, ");
    EXPECT_FALSE(source->GetClassOfValue(u"2"));
}

TEST_F(RendererTest, AFieldThatTheLayerLacksIsKeptAsNamedWithTheClasses) {
    // The field name matches NAME in spite of its case and raises no report, though its spelling
    // is kept. Gone matches nothing, and is reported once for the renderer and not once for each
    // class.
    const auto renderer = InLayer(
        UniqueValues(R"("FieldNames": ["name", "Gone"], "FieldDelimiter": ";")",
                     Group("Kinds", Class("a", Line(1), R"("lane;1")") + ", " + Class("b", Line(2)))));
    // Both fields stay in the list, so lane;1 is still split into two parts. Class b has no values
    // and keeps its symbol all the same.
    EXPECT_TRUE(Matches(renderer, R"({"Fields": ["name", "Gone"], "Groups": [{"Heading": "Kinds", "Classes": [
        {"Label": "a", "Symbol": )" + Stroke(1) +
                                      R"(, "Values": [{"FieldValues": ["lane", "1"]}]},
        {"Label": "b", "Symbol": )" + Stroke(2) +
                                      "}]}]}"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::RendererFieldNotFound));
    EXPECT_THAT(run.Messages(), ElementsAre("Layer's renderer uses a field that the layer does not have; the "
                                            "field is kept as named"));
}

TEST_F(RendererTest, OnlyRealFieldsHaveTheirDecimalCommaReplaced) {
    // The same text 1,5 is given for both fields. DEPTH holds real numbers, so its part becomes
    // 1.5, while NAME holds text and keeps the comma. The delimiter is a semicolon, as a comma
    // would split the numbers themselves.
    const auto renderer = InLayer(UniqueValues(R"("FieldNames": ["DEPTH", "NAME"], "FieldDelimiter": ";",
        "ColorRamp": {"$class": "RandomColorRamp"})",
                                               Group("", Class("a", Line(1), R"("1,5;1,5")"))));
    EXPECT_TRUE(Matches(renderer, R"({"ColorRamp": {"$class": "CIMRandomColorRamp"},
        "Groups": [{"Classes": [{"Values": [{"FieldValues": ["1.5", "1,5"]}]}]}]})"));
}

TEST_F(RendererTest, ValuesFollowTheirClassWhateverIsDroppedBeforeIt) {
    // The $id lets the class Other refer to the very object that is the default symbol. That class
    // shares its label and symbol with the default, so it is dropped from the groups instead of
    // being listed twice.
    const string members = R"("FieldNames": ["NAME"], "UseDefaultSymbol": true, "DefaultLabel": "Other",
        "DefaultSymbol": )" +
                           Line(9, R"(, "$id": "default")");
    const string other = Class("Other", R"({"$ref": "default"})", R"("?")");
    const string a = Class("a", Line(1), R"("A", "AA")"), b = Class("b", Line(2), R"("B")");
    const string broken = Class("broken", kUnconvertible, R"("X")");
    // Class a has two values and b has one, while the dropped class has one of its own. Were
    // values handed out by a running count that passes over the dropped class, A and B would land
    // on the wrong classes.
    const string expected = R"({"UseDefaultSymbol": true, "DefaultLabel": "Other", "DefaultSymbol": )" +
                            Stroke(9) +
                            R"(, "Groups": [{"Heading": "Kinds", "Classes": [
            {"Label": "a", "Values": [{"FieldValues": ["A"]}, {"FieldValues": ["AA"]}]},
            {"Label": "b", "Symbol": )" +
                            Stroke(2) + R"(, "Values": [{"FieldValues": ["B"]}]}]}]})";

    // The default's class stands in a group of its own, then first and then last among the others.
    // The result must be the same, with no empty group left over from the first case.
    for (const string& groups : {
             Group("", other) + ", " + Group("Kinds", a + ", " + b),
             Group("Kinds", other + ", " + a + ", " + b),
             Group("Kinds", a + ", " + b + ", " + other),
         }) {
        EXPECT_TRUE(Matches(InLayer(UniqueValues(members, groups)), expected)) << groups;
    }
    // The null group is passed over. The class broken keeps its place with an empty reference, so
    // X stays with it and B with b.
    EXPECT_TRUE(Matches(InLayer(UniqueValues(members, Group("", other) + ", null, " +
                                                          Group("Kinds", broken + ", " + a + ", " + b))),
                        R"({"Groups": [{"Heading": "Kinds", "Classes": [{"Label": "broken", "Symbol": )" +
                            kEmptyReference + R"(,
            "Values": [{"FieldValues": ["X"]}]}, {"Label": "a"}, {"Label": "b", "Values": [{"FieldValues": ["B"]}]}]}]})"));
    // Here the default's class ends a second group, after another class. It stays a class like the
    // others, and UseDefaultSymbol turns false although the source says true.
    const auto unshown =
        InLayer(UniqueValues(members, Group("1", a + ", " + b) + ", " + Group("2", broken + ", " + other)));
    EXPECT_TRUE(Matches(unshown, R"({"UseDefaultSymbol": false, "Groups": [{}, {"Classes": [
        {"Label": "broken", "Symbol": )" +
                                     kEmptyReference + R"(}, {"Label": "Other"}]}]})"));
}

// A class whose symbol does not convert keeps its place, values and texts, so that the others keep theirs;
// one warning for the renderer names each such class, by its label or else by its place. A class that has no
// symbol to begin with loses nothing and is not named.
TEST_F(RendererTest, ClassesWhoseSymbolDoesNotConvertAreKeptAndNamedOnce) {
    const auto values = InLayer(UniqueValues(
        R"("FieldNames": ["NAME"])",
        Group("Kinds", Class("a", Line(1), R"("A")") + ", " + Class("broken", kUnconvertible, R"("X")") +
                           ", " + Class("", kUnconvertible, R"("Y")") + ", " +
                           Class("plain", "null", R"("Z")"))));
    EXPECT_TRUE(Matches(values, R"({"Groups": [{"Classes": [{"Label": "a"},
        {"Label": "broken", "Symbol": )" +
                                    kEmptyReference + R"(, "Values": [{"FieldValues": ["X"]}]},
        {"Label": "", "Symbol": )" + kEmptyReference +
                                    R"(, "Values": [{"FieldValues": ["Y"]}]},
        {"Label": "plain", "Symbol": null, "Values": [{"FieldValues": ["Z"]}]}]}]})"));
    // A second renderer in the same run, to show that class breaks are treated as unique values
    // are. Its first and third classes fail, and the fourth has no symbol.
    const auto breaks =
        InLayer(R"({"$class": "ClassBreaksRenderer", "Breaks": [10, 20, 30, 40], "Classes": [)" +
                Class("a", kUnconvertible) + ", " + Class("b", Line(2)) + ", " + Class("c", kUnconvertible) +
                ", " + Class("d", "null") + "]}");
    EXPECT_TRUE(Matches(breaks, R"({"Breaks": [{"Label": "a", "Symbol": )" + kEmptyReference +
                                    R"(}, {"Label": "b"},
        {"Label": "c", "Symbol": )" +
                                    kEmptyReference + R"(}, {"Label": "d", "Symbol": null}]})"));
    // Both renderers were converted in one run, so there is one message for each, in that order.
    // Places are counted from 1, which makes the class without a label number 3.
    EXPECT_THAT(
        ClassesNamed(run),
        ElementsAre("Layer's symbology has classes whose symbol could not be converted, which are kept "
                    "without a symbol: \"broken\", class 3",
                    "Layer's symbology has classes whose symbol could not be converted, which are kept "
                    "without a symbol: \"a\", \"c\""));
}

// The default symbol is named with the classes when it does not convert: by the default label, or else as
// the default class. One that is not there, or that converts, is not.
TEST_F(RendererTest, ADefaultSymbolThatDoesNotConvertIsNamedWithTheClasses) {
    const string classes =
        Group("Kinds", Class("a", Line(1), R"("A")") + ", " + Class("b", Line(2), R"("B")"));
    const string broken =
        Group("Kinds", Class("a", Line(1), R"("A")") + ", " + Class("broken", kUnconvertible));
    // The last string is the end of the expected warning, and is empty where no warning is due.
    // Classes are named before the default, and a failed default is named even when
    // UseDefaultSymbol is false.
    const struct {
        string members, groups, defaultSymbol, names;
    } cases[] = {
        {R"("DefaultLabel": "Other", "DefaultSymbol": )" + kUnconvertible, broken, kEmptyReference,
         R"("broken", "Other")"},
        {R"("DefaultSymbol": )" + kUnconvertible, classes, kEmptyReference, "the default class"},
        {R"("DefaultLabel": "Other", "UseDefaultSymbol": false, "DefaultSymbol": )" + kUnconvertible, classes,
         kEmptyReference, R"("Other")"},
        {R"("DefaultLabel": "Other", "DefaultSymbol": null)", classes, "null", ""},
        {R"("DefaultLabel": "Other", "DefaultSymbol": )" + Line(9), classes, Stroke(9), ""},
    };
    for (const auto& [members, groups, defaultSymbol, names] : cases) {
        // The cases share one run, so the number of warnings so far marks where those of this case
        // begin.
        const size_t before = ClassesNamed(run).size();
        EXPECT_TRUE(Matches(InLayer(UniqueValues(R"("FieldNames": ["NAME"], )" + members, groups)),
                            R"({"DefaultSymbol": )" + defaultSymbol + "}"))
            << members;
        const auto named = ClassesNamed(run);
        // Comparing whole lists catches a second warning for the same renderer as well as a
        // missing one.
        EXPECT_EQ(std::vector<string>(named.begin() + before, named.end()),
                  names.empty()
                      ? std::vector<string>{}
                      : std::vector<string>{"Layer's symbology has classes whose symbol could not be "
                                            "converted, which are kept without a symbol: " +
                                            names})
            << members;
    }
}

// Bounds and symbols keep their order, from 10 with width 1 to 30 with width 3, while the labels
// a, b, c come out as c, b, a.
TEST_F(RendererTest, DescendingBreaksReverseOnlyTheirTexts) {
    EXPECT_TRUE(Matches(run.Convert(Breaks(R"("Ascending": false)")), R"({"Ascending": false, "Breaks": [
        {"UpperBound": 10, "Label": "c", "Symbol": )" + Stroke(1) + R"(}, {"UpperBound": 20, "Label": "b"},
        {"UpperBound": 30, "Label": "a", "Symbol": )" + Stroke(3) + "}]}"));
}

TEST_F(RendererTest, ABreakWhoseSymbolDoesNotConvertKeepsItsPlace) {
    // Were b removed, c would move up to the bound 20. The empty reference holds the place of b,
    // so 30 stays with c.
    const auto renderer =
        InLayer(R"({"$class": "ClassBreaksRenderer", "Breaks": [10, 20, 30], "Classes": [)" +
                Class("a", Line(1)) + ", " + Class("b", kUnconvertible) + ", " + Class("c", Line(3)) + "]}");
    EXPECT_TRUE(Matches(renderer, R"({"Breaks": [{"UpperBound": 10, "Label": "a", "Symbol": )" + Stroke(1) +
                                      R"(}, {"UpperBound": 20, "Label": "b", "Symbol": )" + kEmptyReference +
                                      R"(},
        {"UpperBound": 30, "Label": "c", "Symbol": )" +
                                      Stroke(3) + "}]}"));
}

TEST_F(RendererTest, ClassBreaksKeepTheirSettings) {
    // Stands in both source and pattern because these members carry over unchanged, and ends with
    // a comma for what follows. The field is written as name to show that case does not matter
    // when it is looked up.
    const string copied = R"("Field": "DEPTH", "Heading": "Depth", "Double17": 2.5, "Flag21": true,
        "RendererSetting": 4, "NormalizationField": "name", "NormalizationTotal": 80, "ShowExclusion": true,
        "ExclusionClause": "DEPTH < 0", "ExclusionText5": "five", "ExclusionText7": "seven", )";
    const auto renderer = InLayer(Breaks(
        copied + R"("LegendFlag6": true, "BackgroundSymbol": )" + Line(7) + R"(, "ExclusionSymbol": )" +
        Line(8) + R"(, "Method": {"$class": "UID", "Guid": ")" + ToUtf8(GuidText(GUID_QuantileMethod)) +
        R"("}, "NumberFormat": {"$class": "NumericFormat", "RoundingValue": 1})"));

    // LegendFlag6 becomes the number 1 in Long9, and the GUID of the quantile method becomes
    // ClassificationMethod 4. The source gives no NormalizationType; as the layer has the
    // normalization field, the type is 0.
    EXPECT_TRUE(Matches(renderer, "{" + copied + R"("Long9": 1, "BackgroundSymbol": )" + Stroke(7) +
                                      R"(, "ExclusionSymbol": )" + Stroke(8) +
                                      R"(, "ClassificationMethod": 4, "NormalizationType": 0,
        "NumberFormat": {"RoundingValue": 1}, "Breaks": [{"Label": "a"}, {}, {}]})"));
    // A normalization field that the layer lacks gives type 3 instead. Where the source states a
    // type, 2 is kept, but 4 also becomes 3.
    EXPECT_TRUE(Matches(InLayer(Breaks(R"("NormalizationField": "GONE")")), R"({"NormalizationType": 3})"));
    EXPECT_TRUE(Matches(InLayer(Breaks(R"("NormalizationType": 2)")), R"({"NormalizationType": 2})"));
    EXPECT_TRUE(Matches(InLayer(Breaks(R"("NormalizationType": 4)")), R"({"NormalizationType": 3})"));
}

TEST_F(RendererTest, ALoneRendererThatFailsGivesSuccessAndNoObject) {
    // A break without a class to go with it gives no object, and neither does the dot-density
    // renderer below, which has no dot symbol.
    EXPECT_FALSE(run.Convert(R"({"$class": "ClassBreaksRenderer", "Breaks": [1]})"));
    // The status is a success even so, which means that a caller must test the object and not the
    // status.
    EXPECT_EQ(run.status, S_OK);
    EXPECT_FALSE(run.Convert(R"({"$class": "DotDensityRenderer"})", CLSID_RendererConverter));
    // The two failures leave one code between them.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::SymbologyNotSupported));

    // A simple renderer converted by itself must do without a repository.
    run.repository = nullptr;
    EXPECT_TRUE(run.Convert(Simple(Line(1))));
}

TEST(ProportionalRenderer, UnitsGiveSizeInformationAndMustSuitTheMap) {
    const string geographic = R"({"$class": "GeographicCoordinateSystem", "FactoryCode": 4326})";
    // The reference is that of the map, and reported tells whether the units are refused. Units 3
    // gives a unit with a factory code. Units 2 under a geographic reference, and Units 11, leave
    // Unit null and are reported, though the rest of the size information remains. Without Units
    // there is no size information and no report.
    const struct {
        string members, reference, sizeInfo;
        bool reported;
    } cases[] = {
        {R"("Units": 3, "ValueRepresentation": 4, "Symbol": {"$class": "SimpleMarkerSymbol", "Style": 1})",
         "null", R"({"Unit": {"FactoryCode": 9003}, "ValueRepresentation": 3, "SymbolShape": 2})", false},
        {R"("Units": 2, "Symbol": )" + kMarker, geographic, R"({"Unit": null, "SymbolShape": 1})", true},
        {R"("Units": 11, "Symbol": )" + Line(1), "null", R"({"Unit": null, "SymbolShape": 0})", true},
        {R"("Symbol": )" + kMarker, geographic, "null", false},
    };
    const string copied =
        R"("Field": "ID", "Heading": "Size", "Flag9": true, "Long11": 3, "Double13": 1, "Double15": 9, )";
    for (const auto& [members, reference, sizeInfo, reported] : cases) {
        SCOPED_TRACE(members);
        Conversion run;
        // Whether units suit is judged by the map's spatial reference, so the map has to be in the
        // context before the layer is converted.
        run.InMap(FromJson(R"({"$class": "Map", "SpatialReference": )" + reference + "}"));
        const auto layer =
            run.Convert(DrawnRoads(R"({"$class": "ProportionalSymbolRenderer", )" + copied + members + "}"));
        EXPECT_TRUE(Matches(layer, R"({"Renderer": {)" + copied +
                                       R"("Symbol": {"Symbol": {}}, "SizeInfo": )" + sizeInfo + "}}"));
        // The bool serves as the length of the vector: false gives an empty list, true a list with
        // one code.
        EXPECT_EQ(run.Codes(), std::vector(reported, ResultCode::ProportionalUnitsNotSupported));
    }
}

TEST_F(RendererTest, TheHostKnowsEveryUnitOfProportionalSymbols) {
    // The values 2, 3 and 11 are missing here because the test above covers them; these are the
    // others from 1 to 12.
    const std::pair<int, int> codes[] = {{1, 109009}, {4, 109002}, {5, 9035},  {6, 9030},   {7, 1025},
                                         {8, 1033},   {9, 9001},   {10, 9036}, {12, 109005}};
    for (const auto& [units, code] : codes) {
        EXPECT_TRUE(Matches(InLayer(R"({"$class": "ProportionalSymbolRenderer", "Symbol": )" + kMarker +
                                    R"(, "Units": )" + std::to_string(units) + "}"),
                            R"({"SizeInfo": {"Unit": {"FactoryCode": )" + std::to_string(code) + "}}}"));
    }
}

TEST_F(RendererTest, RepresentationRulesNameTheirLevels) {
    // Rule 8 has no Rule object, so it disappears from the rules and from the flagged IDs. Rule 1
    // has a level of its own, 2, which replaces the 9 of its first layer. Rule 7 has none, so the
    // levels 0 and 4 of its layers count.
    const auto layer =
        run.Convert(DrawnRoads(R"({"$class": "RepresentationRenderer", "FlaggedRuleIDs": [7, 8],
        "Flag5": true, "Color7": {"$class": "RgbColor", "Red": 7},
        "Relates": [{"$class": "RelationshipClass", "RelatedTable": )" +
                                   RoadsData() + R"(}],
        "RepresentationClass": {"$class": "RepresentationClass", "Name": "Roads_Rep", "Rules": [
            {"$class": "NumberedRule", "RuleID": 1, "Rule": {"$class": "RepresentationRule", "MapLevel": 2,
             "Layers": [{"$class": "BasicLineSymbol", "MapLevel": 9}, {"$class": "BasicFillSymbol"}]}},
            {"$class": "NumberedRule", "RuleID": 8},
            {"$class": "NumberedRule", "RuleID": 7, "Rule": {"$class": "RepresentationRule",
             "Layers": [{"$class": "BasicLineSymbol", "MapLevel": 0}, {"$class": "BasicLineSymbol", "MapLevel": 4}]}}]}})",
                               R"(, "UseSymbolLevels": true)"));

    // The names of a rule run in the reverse order of its source layers, Level_4 before Level_0
    // for rule 7. The layer's drawing list is ascending and holds Level_2 once, although both
    // layers of rule 1 use it.
    EXPECT_TRUE(Matches(layer, R"({"RelatedData": [{"RelatedTable": {"Dataset": "Roads"}}],
        "Renderer": {"RepresentationClassName": "Roads_Rep", "Flag3": true, "Flag5": true, "Color7": {"Red": 7},
            "FlaggedRuleIDs": [7], "Rules": [{"RuleID": 1, "SymbolLayerNames": ["Level_2", "Level_2"]},
                                             {"RuleID": 7, "SymbolLayerNames": ["Level_4", "Level_0"]}]},
        "SymbolLayerDrawing": {"SymbolLayers": [{"SymbolLayerName": "Level_0"}, {"SymbolLayerName": "Level_2"},
                                                {"SymbolLayerName": "Level_4"}]}})"));
}

// The seed goes in unquoted, as a number, and the scheme is the name by which a colour ramp is
// looked up. DotSize and Seed belong to the symbol here but to the renderer in the result.
string Dots(const string& seed, const string& scheme) {
    return R"({"$class": "DotDensityRenderer", "DotValue": 50, "Double25": 3, "FieldNames": ["DEPTH"],
        "ColorScheme": ")" +
           scheme + R"(", "DotSymbol": {"$class": "DotDensityFillSymbol", "DotSize": 2,
        "Flag7": true, "Symbols": [)" +
           kMarker + R"(], "Seed": )" + seed + "}}";
}

TEST_F(RendererTest, DotsKeepTheirSeedUnlessItAsksForARandomOne) {
    // The seed -5 is kept without its sign, as 5, and the scheme's name finds a ramp. The data is
    // of shape type 4, for which the dot symbol becomes a polygon symbol.
    EXPECT_TRUE(Matches(InLayer(Dots("-5", "Black to White"), 4), R"({"Seed": 5, "DotSize": 2, "DotValue": 50,
        "Double25": 3, "Fields": ["DEPTH"], "Flag11": true, "Flag17": true, "Flag19": true, "UsesMaskingLayer": false,
        "ColorRamp": {}, "DotSymbol": {"Symbol": {"$class": "CIMPolygonSymbol"}}})"));
    // Both ends of the 32-bit range ask for a random seed. The lowest has no positive counterpart
    // in 32 bits, so its sign could not simply be dropped. The result must lie from 0 to below
    // INT32_MAX, which shows that the source's number did not come through.
    for (const string seed : {"2147483647", "-2147483648"}) {
        const auto dots = Query<ICIMDotDensityRenderer>(InLayer(Dots(seed, "No such ramp"), 4));
        EXPECT_THAT(dots->Seed(), testing::AllOf(testing::Ge(0), testing::Lt(INT32_MAX)));
        // No ramp goes by that name, so the renderer converts without one.
        EXPECT_FALSE(dots->ColorRamp());
    }
}

TEST(DotDensity, TheConvertedMapNamesTheLayerThatMasksTheDots) {
    Conversion run;
    const string dots = R"({"$class": "DotDensityRenderer", "MaskingLayer": {"$ref": "mask"},
        "DotSymbol": {"$class": "DotDensityFillSymbol", "Flag5": true}})";
    // The whole map is converted, because the mask is another layer and is known in the result by
    // the URI under which the map lists it.
    const auto map =
        Query<ICIMMap>(run.Convert(R"({"$class": "Map", "Layers": [)" + RoadsLayer(R"(, "$id": "mask")") +
                                   ", " + DrawnRoads(dots) + "]}"));

    const auto uris = map->Layers()->Items();
    // Ends the test here if a layer is missing, before uris[1] is read past the end of the list.
    ASSERT_EQ(uris.size(), 2u);
    // The mask is the first layer of the map, so the dots of the second have to name uris[0].
    EXPECT_TRUE(Matches(run.repository->GetDefinition(uris[1]),
                        R"({"Renderer": {"MaskingLayerURI": ")" + ToUtf8(uris[0]) + R"("}})"));
}

// There are two fields but one alias, so the conversion has to supply the other. The members close
// the object and must not be empty.
string Chart(const string& symbolClass, const string& members) {
    return R"({"$class": "ChartRenderer", "FieldNames": ["A", "B"], "FieldAliases": ["First"], "FieldValues": [4, 5],
        "ChartSymbol": {"$class": ")" +
           symbolClass + R"(", "ChartDouble5": 90, "Symbols": [)" + kFill + ", " + kFill +
           R"(], "Background": {"$class": "BalloonCallout"}}, )" + members + "}";
}

TEST_F(RendererTest, ChartsKeepTheirFieldsLeaderAndSize) {
    // Goes into the source and again into the expected SizeInfo, as these members keep their names
    // and values there.
    const string size = R"("SizeField": "C", "SizeFlag3": true, "SizeDouble5": 1, "SizeDouble7": 2)";
    // The missing alias becomes an empty text, so the aliases match the fields in number.
    // ChartDouble5 of the symbol becomes Double15 of the renderer, and the size field C also
    // serves as the heading of the size legend.
    EXPECT_TRUE(Matches(
        InLayer(Chart("PieChartSymbol", size + R"(, "Text13": "t", "Short17": 3, "BaseSymbol": )" + Line(1))),
        R"({"Fields": ["A", "B"], "FieldAliases": ["First", ""], "FieldValues": [4, 5], "Double15": 90, "Text13": "t",
            "Short17": 3, "BaseSymbol": )" +
            Stroke(1) + R"(, "ChartSymbol": {"Symbol": {"Callout": {}}},
            "SizeLegendHeading": "C", "SizeInfo": {)" +
            size + "}}"));
    // With SizeFlag9 and no size field, the heading is made from the chart's field names, joined
    // by a plus sign.
    EXPECT_TRUE(Matches(InLayer(Chart("PieChartSymbol", R"("SizeFlag9": true)")),
                        R"({"SizeLegendHeading": "A + B"})"));
    // The same size members give a bar chart no size information, and that is not reported.
    EXPECT_TRUE(Matches(InLayer(Chart("BarChartSymbol", size)), R"({"SizeInfo": null})"));
    // A, B and C are not fields of the layer's data, yet the charts raise no report for them.
    EXPECT_THAT(run.Codes(), IsEmpty());

    const auto kind = Create<UID, IClassIdentity>();
    // This comes last because the new target kind stays in the context for the conversions that
    // follow. For it, the sized pie chart that converted above is refused and reported.
    kind->SetGuid(GUID_PermissiveTargetKind);
    mapContext->PutTargetKind(kind);
    EXPECT_FALSE(InLayer(Chart("PieChartSymbol", size)));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::SymbologyNotSupported));
}

}  // namespace
}  // namespace test
