/*
 * Checks what becomes of a layer's selection, label, symbol-level, tracking and annotation
 * settings when the layer is converted. The string helpers build the JSON of a source layer, the
 * fixture's run converts it, and Matches compares the result with a JSON pattern that names just
 * the members of interest. The fixture puts run in a map before a test starts, and the codes and
 * messages of its conversions gather in run in the order they arise. A group's children and a
 * stored selection are not inside the converted layer, so tests fetch them from the repository of
 * the same run.
 */
#include "com/Creation.h"
#include "layers/RendererFixtures.h"
#include "model/cim/data.h"
#include "model/cim/label_classes.h"
#include "model/older/labels.h"

namespace test {
namespace {

using std::string;
using testing::ElementsAre;
using testing::HasSubstr;

// The Size of 8 comes back as Height 8 in the converted text symbol, which is how the tests below
// recognise it.
const string kText = R"({"$class": "TextSymbol", "Size": 8})";
const string kFill = R"({"$class": "SimpleFillSymbol"})";
// Data in which the field ID goes by OBJ_ID in the service. NAME has no entry in the map, so it
// must come through unchanged.
const string kServiceData =
    RoadsData(R"(, "FieldNameMap": {"$class": "FieldNameMap", "ServiceNames": {"ID": "OBJ_ID"}})",
              "ServiceFeatureClass", "ServiceWorkspaceFactory");

// The members follow a comma, so they must not be empty and must not begin with one.
string Label(const string& members) {
    return R"({"$class": "LabelClass", )" + members + "}";
}

// Begins with a comma so that it can be passed on as extra members of a layer. Empty classes give
// a layer that shows labels but has an empty list.
string Labels(const string& classes) {
    return R"(, "ShowLabels": true, "LabelClasses": [)" + classes + "]";
}

// The members stand between two commas and so must not be empty; the children are layers separated
// by commas.
string GroupOf(const string& members, const string& children) {
    return R"({"$class": "GroupLayer", "Name": "All", )" + members + R"(, "Layers": [)" + children + "]}";
}

// The constructor sets the map context before a test converts anything. The one Conversion lasts
// for the whole test, so a second Convert adds its codes to those of the first.
class LayerSymbologyTest : public testing::Test {
protected:
    LayerSymbologyTest() { run.InMap(); }

    // A converted group lists its children as references, so the child itself has to be looked up
    // in the repository that the conversion filled.
    Ref<IUnknown> FirstChild(IUnknown* group) const {
        return run.repository->GetDefinition(Query<ICIMGroupLayer>(group)->Layers()->Item(0));
    }

    Conversion run;
};

// The source has no Renderer member. Its selection settings and the ShowLabels flag are still
// carried over, while both label classes are given up.
TEST_F(LayerSymbologyTest, SelectionSettingsArriveEvenWithoutARenderer) {
    const auto layer = Query<ICIMRenderedLayer>(run.Convert(
        RoadsLayer(R"(, "IntegerList": [3, 1],
        "UseSelectionSymbol": true, "SelectionColor": {"$class": "RgbColor", "Red": 9}, "SelectionSymbol": )" +
                   Line(4) + R"(, "DefinitionSelection": {"$class": "SelectionSet", "ObjectIDs": [5]})" +
                   Labels(Label(R"("Name": "A")") + ", " + Label(R"("Name": "")")))));

    EXPECT_TRUE(
        Matches(layer, R"({"IntegerList": [3, 1], "UseSelectionSymbol": true, "SelectionColor": {"Red": 9},
        "ShowLabels": true, "Renderer": null, "SelectionSymbol": )" +
                           Stroke(4) + "}"));
    // A layer without a renderer keeps no labels, which is said of each class.
    EXPECT_EQ(layer->LabelClasses()->Count(), 0);
    // The selection set is reported first, then the two label classes with one code each.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::SelectionLayersNotSupported,
                                         ResultCode::LabelClassWithoutRenderer,
                                         ResultCode::LabelClassWithoutRenderer));
    // The first message belongs to the selection set and is skipped. The class named A is quoted
    // by its name; the other has an empty name and is given by its place, counted from 1.
    const auto messages = run.Messages();
    EXPECT_THAT(std::vector(messages.begin() + 1, messages.end()), ElementsAre("Layer has no renderer, so its label class was dropped: \"A\"",
                                     "Layer has no renderer, so its label class was dropped: class 2"));
    // The object IDs are not part of the layer: its table holds a URI under which the repository
    // stores them as separate content.
    const auto stored =
        Query<ITargetStore>(run.repository)->GetContent(layer->FeatureTable()->DefinitionSelectionURI());
    EXPECT_TRUE(Matches(stored.AsObject(), R"({"ObjectIDs": [5]})"));
}

TEST_F(LayerSymbologyTest, LabelClassesKeepOneEnginesPlacementOrAreDroppedAndReported) {
    // Used both as source and as expectation, since these members keep their names and values. It
    // ends with a comma because more members follow in both places.
    const string copied = R"("Name": "Main", "Expression": "[NAME]", "WhereClause": "ID > 1", "Double11": 1,
        "Double13": 2, "Long17": 3, "Visible": false, )";
    // Of the four classes, the first names no placement and gets a standard one, the second has a
    // null placement, the third a standard placement with null Options, and the last a
    // VardoPlacementProperties. The second and third cannot be placed and are dropped.
    const auto layer = run.Convert(DrawnRoads(
        Simple(Line(1)),
        Labels(Label(copied + R"("TextSymbol": )" + kText +
                     R"(, "ExpressionParser": {"$class": "SecondExpressionParser", "Flag23": true})") +
               ", " + Label(R"("Placement": null)") + ", " +
               Label(R"("Name": "Quays", "Placement": {"$class": "StandardPlacementProperties",
                        "Options": null})") +
               ", " + Label(R"("Placement": {"$class": "VardoPlacementProperties", "Long67": 5},
                        "ExpressionParser": {"$class": "OtherExpressionParser"})"))));

    // Two classes remain, each with one placement filled and the other null. The engine number
    // goes with the parser: 1 for SecondExpressionParser, 2 for OtherExpressionParser.
    EXPECT_TRUE(Matches(layer, R"({"LabelClasses": [
        {)" + copied + R"("TextSymbol": {"Symbol": {"Height": 8}}, "ExpressionEngine": 1, "Flag23": true,
         "StandardPlacement": {"Flag37": true}, "VardoPlacement": null},
        {"ExpressionEngine": 2, "TextSymbol": null, "StandardPlacement": null,
         "VardoPlacement": {"FeatureType": 1, "Long67": 5}}]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LabelClassDropped, ResultCode::LabelClassDropped));
    // Each dropped class is told apart: by its name, else by its place among the layer's classes.
    EXPECT_EQ(ToUtf8(run.Results().at(0)->GetMessage()),
              "Layer has a label class whose placement could not be converted, which was dropped: class 2");
    EXPECT_EQ(ToUtf8(run.Results().at(1)->GetMessage()),
              "Layer has a label class whose placement could not be converted, which was dropped: \"Quays\"");
}

// Names clash when they are equal apart from case, and a clash is settled by putting a number
// after the name. The numbers are tried upwards until the result is free.
TEST_F(LayerSymbologyTest, LabelClassNamesAreMadeUnique) {
    const auto source = FromJson<IRenderedLayer>(DrawnRoads(Simple(Line(1)), Labels("")));
    // The first four names try out blanks and case. N_999 stands ahead of the loop so that,
    // together with N and N_1 to N_998 from the loop, it leaves the last N no free number below
    // 1000.
    std::vector<String> names = {u" Default ", u"Default", u"default", u" Default ", u"N_999"};
    for (int i = 0; i < 999; ++i) names.push_back(i == 0 ? u"N" : u"N_" + FromUtf8(std::to_string(i)));
    names.push_back(u"N");
    // The list of the parsed layer starts empty, as Labels was given no classes, so the positions
    // checked below are those of this vector.
    for (const String& name : names) {
        const auto labelClass = Create<LabelClass>();
        labelClass->SetName(name);
        source->LabelClasses()->Add(labelClass);
    }

    const auto classes = Query<ICIMRenderedLayer>(run.Convert(source))->LabelClasses()->Items();

    // Nothing is taken yet, so the first name just loses its blanks.
    EXPECT_EQ(classes[0]->Name(), u"Default");
    EXPECT_EQ(classes[1]->Name(), u"Default_1");
    // With case ignored, default_1 would clash with the Default_1 before it, so the number moves
    // on to 2.
    EXPECT_EQ(classes[2]->Name(), u"default_2");
    // The number goes after the name as written, blanks included, and that text is still free. Had
    // the blanks been cut first, the numbers 1 and 2 would be taken and the name would be
    // Default_3.
    EXPECT_EQ(classes[3]->Name(), u" Default _1");
    EXPECT_EQ(classes.back()->Name(), u"N_1000");
}

// With the option set, a group transparency of 40 leaves 100 - 40 = 60 as the alpha of the child's
// colours. The group itself gets 0, or the child would be faded twice.
TEST_F(LayerSymbologyTest, AGroupsTransparencyGoesIntoItsChildrensColoursAndNoFurther) {
    run.AddOption(OptionKind::GroupTransparency);
    const auto group = run.Convert(GroupOf(R"("Transparency": 40)", DrawnRoads(Simple(Line(1)))));
    EXPECT_TRUE(Matches(group, R"({"Transparency": 0})"));
    EXPECT_TRUE(
        Matches(FirstChild(group),
                R"({"Renderer": {"Symbol": {"Symbol": {"SymbolLayers": [{"Color": {"Alpha": 60}}]}}}})"));

    // As graphics do it: the shared converter, without a Reset.
    const auto symbol = FromJson(Line(1));
    // An alpha of 100 shows that the group's 40 did not stay behind in the converter once the
    // group was done.
    const auto next = run.manager->FindConverter(symbol)->Convert(run.manager, symbol, nullptr, {}, run.code);
    EXPECT_TRUE(Matches(next, R"({"Symbol": {"SymbolLayers": [{"Color": {"Alpha": 100}}]}})"));
}

// The children use the levels 5 and 2, and the group lists them in ascending order rather than in
// that of its layers. Level 7 belongs to a selection symbol and is not listed.
TEST_F(LayerSymbologyTest, SymbolLevelsGatherInTheTopmostGroup) {
    const auto group = run.Convert(GroupOf(
        R"("UseSymbolLevels": true)", DrawnRoads(Simple(Line(1, R"(, "MapLevel": 5)")),
                                                 R"(, "SelectionSymbol": )" + Line(1, R"(, "MapLevel": 7)")) +
                                          ", " + DrawnRoads(Simple(Line(1, R"(, "MapLevel": 2)")))));

    EXPECT_TRUE(Matches(group, R"({"SymbolLayerDrawing": {"InUse": true,
        "SymbolLayers": [{"SymbolLayerName": "Level_2"}, {"SymbolLayerName": "Level_5"}]}})"));
    // The child still says that levels are in use, but it has no list of its own: the names are
    // kept in the group alone.
    EXPECT_TRUE(
        Matches(FirstChild(group), R"({"SymbolLayerDrawing": {"InUse": true, "SymbolLayers": null}})"));
}

TEST_F(LayerSymbologyTest, WhatHindersSymbolLevelsIsReportedAndATransparentColourOnlyOnce) {
    const auto entry = [](const string& symbol) {
        return R"({"$class": "RendererLegendClass", "Symbol": )" + symbol + "}";
    };
    // A fill drawn with lines is not a simple fill. Its line symbol has a colour too, so the
    // transparent colour turns up in more than one class.
    const string hatch =
        entry(R"({"$class": "LineFillSymbol", "Outline": null, "LineSymbol": )" + Line(1) + "}");
    // The option puts the group's 40 into the colours, which is what makes them transparent here.
    run.AddOption(OptionKind::GroupTransparency);
    run.Convert(GroupOf(
        R"("Transparency": 40, "UseSymbolLevels": true)",
        DrawnRoads(
            R"({"$class": "ClassBreaksRenderer", "TransparencyField": "ID", "Breaks": [1, 2, 3], "Classes": [)" +
            entry(Line(1)) + ", " + hatch + ", " + hatch + "]}")));

    using enum ResultCode;
    // The transparent colours give one code together, the two hatches one each, and the renderer's
    // TransparencyField one more at the end.
    EXPECT_THAT(run.Codes(), ElementsAre(LevelsWithTransparentColor, LevelsWithNonSimpleFill,
                                         LevelsWithNonSimpleFill, LevelsWithFieldTransparency));
}

TEST(SymbolLevels, EachKindOfSymbolThatHindersThemHasItsCode) {
    using enum ResultCode;
    // The first string continues the text after the symbol's $class, so it begins with the class
    // name in quotes and may go on with members.
    const std::pair<string, ResultCode> cases[] = {
        {R"("CharacterMarkerSymbol")", LevelsWithCharacterMarker},
        {R"("SimpleMarkerSymbol", "MaskStyle": 1, "MaskSize": 2, "MaskSymbol": )" + kFill,
         LevelsWithMarkerHalo},
        {R"("TextSymbol")", LevelsWithTextSymbol},
        {R"("TextSymbol", "Background": {"$class": "BalloonCallout"})", LevelsWithCallout},
    };
    for (const auto& [symbol, code] : cases) {
        // A new run for each symbol keeps the codes of one case out of the next.
        Conversion run;
        run.InMap();
        run.Convert(DrawnRoads(Simple(R"({"$class": )" + symbol + "}"), R"(, "UseSymbolLevels": true)"));
        // Contains is enough, because a symbol may be reported for other reasons as well.
        EXPECT_THAT(run.Codes(), testing::Contains(code)) << symbol;
    }
}

TEST_F(LayerSymbologyTest, AFeatureServicesNamesReachRenderersAndLabels) {
    // Source and expected members for each renderer class. Names are replaced in plain field
    // members and also inside expressions and clauses: [ID] * 2 becomes [OBJ_ID] * 2, and ID = 0
    // becomes OBJ_ID = 0.
    const std::pair<string, string> cases[] = {
        {R"("UniqueValueRenderer", "FieldNames": ["NAME", "ID"], "TransparencyField": "ID", "RotationFlags": 1,
            "RotationExpressions": ["[ID]"], "SizeFlags": 1, "SizeExpression": "[ID] * 2")",
         R"("Fields": ["NAME", "OBJ_ID"], "VisualVariables": [{"FirstAxis": {"Expression": "[OBJ_ID]"}},
            {"Field": "OBJ_ID"}, {"Expression": "[OBJ_ID] * 2"}])"},
        {R"("ClassBreaksRenderer", "Field": "ID", "NormalizationField": "ID", "ExclusionClause": "ID = 0")",
         R"("Field": "OBJ_ID", "NormalizationField": "OBJ_ID", "ExclusionClause": "OBJ_ID = 0")"},
        {R"("ProportionalSymbolRenderer", "Field": "ID", "Symbol": )" + Line(1), R"("Field": "OBJ_ID")"},
        {R"("DotDensityRenderer", "FieldNames": ["ID"], "DotSymbol": {"$class": "DotDensityFillSymbol"})",
         R"("Fields": ["OBJ_ID"])"},
        {R"("ChartRenderer", "FieldNames": ["ID"], "SizeField": "ID", "ChartSymbol": {"$class": "PieChartSymbol"})",
         R"("Fields": ["OBJ_ID"], "SizeInfo": {"SizeField": "OBJ_ID"})"},
    };
    // The same label class goes with each renderer, so one conversion checks both. ID must be
    // replaced in the expression, in the where clause and in the Text29 of the placement.
    const string labels = Labels(Label(R"("Expression": "[ID]", "WhereClause": "ID > 1",
        "Placement": {"$class": "StandardPlacementProperties", "Text29": "ID"})"));
    for (const auto& [renderer, expected] : cases) {
        EXPECT_TRUE(Matches(
            run.Convert(DrawnRoads(R"({"$class": )" + renderer + "}", labels, "FeatureLayer", kServiceData)),
            R"({"Renderer": {)" + expected + R"(}, "LabelClasses": [{"Expression": "[OBJ_ID]",
                                "WhereClause": "OBJ_ID > 1", "StandardPlacement": {"Text29": "OBJ_ID"}}]})"));
    }
}

TEST_F(LayerSymbologyTest, RenamingLeavesTheWordsOfALabelAlone) {
    // Once the JSON is read, the expression is "ID: " & [ID] & "<b>[ID]</b> [ID" & ID, so the name
    // occurs inside and outside quotes, with and without brackets.
    const string labels = Labels(Label(R"("Expression": "\"ID: \" & [ID] & \"<b>[ID]</b> [ID\" & ID")"));
    const auto layer = run.Convert(DrawnRoads(Simple(Line(1)), labels, "FeatureLayer", kServiceData));
    // Inside quotes the name is replaced where it stands in a closed pair of brackets; the word ID
    // and the unclosed [ID stay. Outside quotes both the bracketed and the bare name are replaced.
    EXPECT_EQ(Query<ICIMRenderedLayer>(layer)->LabelClasses()->Item(0)->Expression(),
              uR"("ID: " & [OBJ_ID] & "<b>[OBJ_ID]</b> [ID" & OBJ_ID)");
}

// ShowEvents is false, so there is no main renderer, and the new name has to reach the two other
// renderers and the label made from TrackingLabelField.
TEST_F(LayerSymbologyTest, RenamingReachesAllOfATrackingLayer) {
    const string breaks = R"({"$class": "ClassBreaksRenderer", "Field": "ID"})";
    const auto layer = run.Convert(DrawnRoads(
        R"({"$class": "TrackingRenderer", "ShowEvents": false, "ShowLatest": true, "ShowTrackLines": true,
            "LatestRenderer": )" +
            breaks + R"(, "TrackLineRenderer": )" + breaks + "}",
        R"(, "TrackingLabelField": "ID", "TrackingLabelSymbol": )" + kText +
            Labels(Label(R"("Name": "TrackingLayerLabelClass")")),
        "TrackingLayer", kServiceData));
    // The tracking label becomes a label class ahead of the layer's own. It takes the name
    // TrackingLayerLabelClass, so the layer's class of that name gets the suffix _1.
    EXPECT_TRUE(Matches(layer, R"({"Renderer": null, "LatestRenderer": {"Field": "OBJ_ID"},
        "TrackLineRenderer": {"Field": "OBJ_ID"},
        "LabelClasses": [{"Expression": "[OBJ_ID]"}, {"Name": "TrackingLayerLabelClass_1"}]})"));
}

// For a fill, a surface extension alone gives true, but a globe extension beside it gives false,
// as does a line symbol. A renderer without symbols goes by the extension alone, and with none the
// setting stays null.
TEST_F(LayerSymbologyTest, ExtensionsDecideOnRealWorldSizes) {
    const string scene = R"({"$class": "SurfaceLayerExtension"})",
                 globe = R"({"$class": "GlobeLayerExtension"})";
    const string noSymbols = R"({"$class": "RepresentationRenderer"})";
    // The pattern continues the text after RealWorldSymbolSizes, so the first case can go on to
    // check the symbol as well.
    const struct {
        string renderer, extensions, pattern;
    } cases[] = {
        {Simple(kFill), scene,
         R"(true, "Renderer": {"Symbol": {"Symbol": {"UseRealWorldSymbolSizes": true}}})"},
        {Simple(kFill), scene + ", " + globe, "false"},
        {Simple(Line(1)), scene, "false"},
        {noSymbols, "", "null"},
        {noSymbols, scene, "true"},
        {noSymbols, globe, "false"},
    };
    for (const auto& [renderer, extensions, pattern] : cases) {
        EXPECT_TRUE(Matches(run.Convert(DrawnRoads(renderer, R"(, "Extensions": [)" + extensions + "]")),
                            R"({"RealWorldSymbolSizes": )" + pattern + "}"))
            << renderer << extensions;
    }
}

TEST_F(LayerSymbologyTest, MultipatchesInASceneGetMeshSymbols) {
    // The map with MapType 1 must be in the context before a layer is converted, as the symbols
    // are chosen for it.
    run.InLayer()->PutObject(FromJson(R"({"$class": "CIMMap", "MapType": 1})"));
    const string data = R"({"$class": "FeatureClass", "Name": "Houses", "HasZ": true, "ShapeType": 9})";
    const string raised = R"(, "Extensions": [{"$class": "GlobeLayerExtension",
        "ElevationProperties": {"$class": "ElevationProperties", "ElevationKind": 1}, "ExtensionKind": 1}])";
    EXPECT_TRUE(
        Matches(run.Convert(DrawnRoads(Simple(kFill), raised, "FeatureLayer", data)),
                R"({"Draped": false, "Renderer": {"Symbol": {"Symbol": {"$class": "CIMMeshSymbol"}}}})"));
    // The same renderer and extension over shape type 4 still give a polygon symbol, so the mesh
    // depends on the data and not on the scene alone.
    EXPECT_TRUE(Matches(run.Convert(DrawnRoads(Simple(kFill), raised, "FeatureLayer", DataOfShape(4))),
                        R"({"Renderer": {"Symbol": {"Symbol": {"$class": "CIMPolygonSymbol"}}}})"));
}

// The three renderers differ in their symbols, a fill and lines of width 2 and 3, so a test can
// tell which one was kept. ShowLatest is not set here. The members begin with a comma.
string Tracking(const string& members) {
    return DrawnRoads(R"({"$class": "TrackingRenderer", "EventRenderer": )" + Simple(kFill) +
                          R"(, "ShowTrackLines": true, "TrackLineRenderer": )" + Simple(Line(2)) +
                          R"(, "LatestRenderer": )" + Simple(Line(3)) + "}",
                      members, "TrackingLayer");
}

// The rule of EffectKind 3 and the disabled rule are left out, and the nested TrackingRules is
// replaced by the rule it holds. The two rules that remain keep their order.
TEST_F(LayerSymbologyTest, ATrackingLayerKeepsItsShownRenderersAndItsRules) {
    const auto layer = run.Convert(Tracking(R"(, "DisplayRules": {"$class": "TrackingRules", "Rules": [
        {"$class": "TrackingRule", "EffectKind": 3}, {"$class": "TrackingRule", "EffectKind": 2, "Enabled": false},
        {"$class": "TrackingRules", "Rules": [{"$class": "TrackingRule", "Name": "Near", "EffectKind": 2, "QueryKind": 2,
            "SpatialMode": 1, "RelationFlag": true,
            "Geometry": {"$class": "GeometryBag", "Members": [{"$class": "Point"}, {"$class": "Point"}]}}]},
        {"$class": "TrackingRule", "EffectKind": 1, "QueryKind": 3, "Condition": "ID = 1", "Symbol": )" +
                                            Line(5) + R"(,
         "Relation": {"$class": "FirstTrackingRelation"}, "Geometry": {"$class": "Point"}}]})"));

    // LatestRenderer is null because ShowLatest was not set. Near gets one geometry for each point
    // in its bag. The last rule, of QueryKind 3, gets two filter parts, the condition before the
    // relation.
    EXPECT_TRUE(Matches(layer, R"({"Renderer": {"$class": "CIMSimpleRenderer"}, "LatestRenderer": null,
        "TrackLineRenderer": {"Symbol": )" +
                                   Stroke(2) + R"(}, "DisplayRules": [
            {"Name": "Near", "Effect": [{"$class": "CIMPlainEffectPart"}], "Filter": [{"RelationCode": 2, "Geometries": [{}, {}]}]},
            {"Effect": [{"Symbol": )" +
                                   Stroke(5) + R"(}],
             "Filter": [{"Condition": "ID = 1"}, {"RelationCode": 3, "Geometries": [{}]}]}]})"));
    // The rules and the renderer left out above are passed over without a report.
    EXPECT_TRUE(run.Codes().empty());
}

TEST_F(LayerSymbologyTest, ATrackingLabelLiesWhereItsAlignmentPutIt) {
    // Position and priorities are JSON text, so that a position can be null. For 0 and 0 the
    // position is 5, and BelowRight gets priority 1 while Below stays 0. A horizontal value of 4
    // leaves the position unset and BelowRight at 0.
    const struct {
        int horizontal, vertical;
        string position, priorities;
    } cases[] = {
        {0, 0, "5", R"("BelowRight": 1, "Below": 0)"},
        {1, 3, "2", R"("Above": 1)"},
        {3, 2, "8", R"("Left": 1)"},
        {4, 0, "null", R"("BelowRight": 0)"},
    };
    for (const auto& [horizontal, vertical, position, priorities] : cases) {
        const auto layer = run.Convert(Tracking(R"(, "ShowTrackingLabel": true, "TrackingLabelField": "NAME",
            "TrackingLabelSymbol": {"$class": "TextSymbol", "HorizontalAlignment": )" +
                                                std::to_string(horizontal) + R"(, "VerticalAlignment": )" +
                                                std::to_string(vertical) + "}"));
        // The label class comes out with Visible false, even though the tracking label is switched
        // on and the layer shows labels.
        EXPECT_TRUE(Matches(
            layer, R"({"ShowLabels": true, "LabelClasses": [{"Name": "TrackingLayerLabelClass",
            "Expression": "[NAME]", "Visible": false, "TextSymbol": {}, "VardoPlacement": {"PointPosition": )" +
                       position + R"(}, "StandardPlacement": {"PointPriorities": {)" + priorities + "}}}]}"));
    }
}

TEST_F(LayerSymbologyTest, AnAnnotationLayerKeepsItsSymbolsAndClasses) {
    const auto layer =
        run.Convert(RoadsLayer(R"(, "DisplayValue": 2, "DrawGeometry": true, "DrawUnplaced": true,
        "SecondGeometrySymbol": )" +
                                   Line(2) + R"(, "UnplacedColor": {"$class": "RgbColor", "Red": 1},
        "SubstitutionKind": 7, "SecondSubstituteColor": {"$class": "RgbColor", "Red": 2},
        "SubstituteSymbols": {"$class": "SymbolCollection", "Identifiers": [{"$class": "SymbolIdentifier"},
            {"$class": "SymbolIdentifier", "ID": 3, "Name": "Small", "Symbol": )" +
                                   kText + R"(},
            {"$class": "SymbolIdentifier", "ID": 41, "Symbol": 
             {"$class": "SimpleLineSymbol", "$without": ["ISimpleLineSymbol"]}}]},
        "Layers": [{"$class": "ForeignLayer"}, {"$class": "AnnotationClassLayer", "AnnotationClassID": 12,
                    "Name": "Streets", "MinimumScale": 9000, "MaximumScale": 100}])",
                               "AnnotationLayer"));

    // The SubstitutionKind of 7 becomes 0. The identifier without a symbol is left out, whereas ID
    // 41 stays in the list. The ForeignLayer is passed over, and the annotation class becomes a
    // sublayer whose ID is the text 12, not the number.
    EXPECT_TRUE(Matches(layer, R"({"DisplayValue": 2, "DrawGeometry": true, "DrawUnplaced": true,
        "FirstGeometrySymbol": null, "SecondGeometrySymbol": )" +
                                   Stroke(2) + R"(, "UnplacedColor": {"Red": 1},
        "SubstitutionKind": 0, "SecondSubstituteColor": {"Red": 2},
        "SubstituteSymbols": [{"ID": 3, "Name": "Small", "Symbol": {"Height": 8}}, {"ID": 41}],
        "Sublayers": [{"SublayerID": "12", "Name": "Streets", "MinimumScale": 9000, "MaximumScale": 100, "Visible": true}]})"));
    // There is a single message, and it names the part of the layer that it concerns.
    EXPECT_THAT(run.Messages(), ElementsAre(HasSubstr("in Annotation Substitution Symbology")));
}

}  // namespace
}  // namespace test
