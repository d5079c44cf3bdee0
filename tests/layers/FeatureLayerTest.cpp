/*
 * Converts feature layers of several kinds and compares the CIM layers that come out with the
 * members expected in them, along with the notices logged. The fixture sets up a map first,
 * because a layer gets its URI and common properties only inside one; tests that need another
 * setting make their own Conversion. What steers a conversion, such as the source map, the target
 * kind or the workspace path, has to be set before Convert is called. Status and codes are read
 * from the same run afterwards.
 */
#include "com/ClassRegistry.h"
#include "com/ComObject.h"
#include "com/Creation.h"
#include "layers/LayerFixtures.h"
#include "model/cim/data.h"
#include "model/cim/layer_parts.h"
#include "model/cim/maps.h"
#include "model/older/data.h"
#include "model/older/maps.h"

namespace test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class FeatureLayerTest : public testing::Test {
protected:
    // The context returned here is the one that later conversions of this run consult, so a test
    // can change it between two calls.
    FeatureLayerTest() { mapContext = run.InMap(); }

    Conversion run;
    // A plain pointer that keeps nothing alive; it is meant for use beside the run that handed it
    // out.
    IConverterContextMap* mapContext;
};

TEST_F(FeatureLayerTest, CarriesOverTheLayerAndItsTable) {
    // Set before the layer is converted, together with the ServiceIDExtension below whose 3 is
    // expected as ServiceLayerID.
    mapContext->PutSourceMap(FromJson<IMap>(R"({"$class": "Map", "UsesServiceLayerIDs": true})"));
    // Several members are given twice, once usable and once not: two legend groups with different
    // flags, a link with content and an empty one, and two property extensions of which only the
    // second has properties.
    const auto layer = Query<ICIMDefinition>(run.Convert(RoadsLayer(R"(, "Description": "Main roads",
        "Visible": false, "MinimumScale": 90000, "MaximumScale": 500, "Transparency": 15, "Selectable": false,
        "DefinitionQuery": "ID > 1", "DisplayField": "GONE", "Long9": 2,
        "LegendGroups": [{"$class": "RendererLegendGroup"}, {"$class": "RendererLegendGroup", "LegendFlag": false}],
        "LinkField": "URL", "LinkKind": 1,
        "Links": [{"$class": "LayerLink", "FeatureID": 4, "Link": "a", "Kind": 1}, {"$class": "LayerLink"}],
        "PageFilterEnabled": true, "PageField": "SHEET", "PageOperator": "<>",
        "TimeEnabled": true, "StartTimeField": "BUILT",
        "Extensions": [{"$class": "LayerPropertiesExtension"}, {"$class": "ServiceIDExtension", "ServiceID": 3},
            {"$class": "LayerPropertiesExtension",
             "Properties": {"$class": "PropertySet", "Properties": {"CopyrightText": "City"}}}])")));

    // One legend group with a false flag makes the layer's flag false. The display field GONE is
    // replaced by NAME, the empty link is dropped, the operator "<>" becomes Exclude, and the
    // credits come from the second extension, as the first has none. Without a template extension,
    // templates are left to be generated.
    EXPECT_TRUE(Matches(layer, R"({"$class": "CIMFeatureLayer", "Name": "Roads", "Description": "Main roads",
        "Credits": "City", "Visible": false, "MinimumScale": 90000, "MaximumScale": 500, "Transparency": 15,
        "LegendFlag": false, "ServiceLayerID": 3, "Double43": 5, "Selectable": false, "Draped": true,
        "FeatureTable": {"DataConnection": {"Dataset": "Roads"}, "DefinitionQuery": "ID > 1",
            "DisplayField": "NAME", "Long47": 2, "Flag49": false, "TimeFields": {"StartTimeField": "BUILT"}},
        "LinkField": "URL", "Links": [{"FeatureID": 4, "Link": "a"}], "PopupEnabled": false, "Popup": null,
        "GenerateTemplates": true, "Templates": null, "PageDefinition": {"FieldName": "SHEET", "Exclude": true},
        "TimeDefinition": {"Enabled": true}})"));
    // Converting the layer also entered its URI in the map, exactly once.
    EXPECT_THAT(Query<ICIMMap>(run.cimMap)->Layers()->Items(), ElementsAre(layer->URI()));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

TEST_F(FeatureLayerTest, EachKindHasItsCIMClass) {
    // All cases go through one run, so a converter that carried something over from the layer
    // before would be noticed. The last differs from a plain feature layer in Flag49, which is
    // false in the test above.
    const std::pair<std::string, const char*> cases[] = {
        {RoadsLayer("", "TrackingLayer"), R"({"$class": "CIMFeatureLayer"})"},
        {RoadsLayer("", "ImageServiceFeatureLayer"), R"({"$class": "CIMImageServiceFeatureLayer"})"},
        {RoadsLayer("", "AnnotationLayer"), R"({"$class": "CIMAnnotationLayer"})"},
        {RoadsLayer(R"(, "DisplayValue": 9)", "DimensionLayer"),
         R"({"$class": "CIMDimensionLayer", "DisplayValue": 9})"},
        {RoadsLayer("", "CatalogFeatureLayer"), R"({"FeatureTable": {"Flag49": true}})"},
    };
    for (const auto& [source, expected] : cases) EXPECT_TRUE(Matches(run.Convert(source), expected));

    // A layer that lacks a required interface gives no object, and the reason is left in the run's
    // status.
    EXPECT_FALSE(run.Convert(RoadsLayer(R"(, "$without": ["IRenderedLayer"])")));
    EXPECT_EQ(run.status, E_INVALIDARG);
}

TEST_F(FeatureLayerTest, TheReusedConverterRegistersEachLayerAsItself) {
    for (int i = 0; i < 2; ++i) {
        // The JSON is the same in both rounds but the object is new, and the lookup goes by
        // object. A converter that still held the first source or its layer would fail in the
        // second round.
        const auto source = FromJson(RoadsLayer());
        const auto layer = run.Convert(source);
        EXPECT_TRUE(layer && IsSameObject(run.managerImpl->FindObjectMappingBySource(source), layer));
    }
}

// Not built on the fixture, which would set up a map. The name still comes across, while the URI
// and the transparency of 15 don't, and the status is a success all the same.
TEST(FeatureLayerOutsideAMap, GetsNoCommonProperties) {
    Conversion run;
    EXPECT_TRUE(Matches(run.Convert(RoadsLayer(R"(, "Transparency": 15)")),
                        R"({"Name": "Roads", "URI": null, "Transparency": null})"));
    EXPECT_EQ(run.status, S_OK);
}

// The layer's own query, "ID > 1", is replaced by one made from its drawing layers. Each visible
// one adds a comparison, joined by OR, and the quote in O'Hare is doubled to stay inside the SQL
// literal. Rails is hidden and doesn't appear.
TEST_F(FeatureLayerTest, VisibleDrawingLayersBecomeTheQuery) {
    const auto source = [](const std::string& layers) {
        return RoadsLayer(R"(, "DefinitionQuery": "ID > 1", "DrawingLayers": [)" + layers + "]",
                          "DrawingFeatureLayer");
    };
    const std::string hidden = R"({"$class": "DrawingLayer", "Name": "Rails", "Visible": false})";
    const auto layer = run.Convert(source(R"({"$class": "DrawingLayer", "Name": "Roads"}, )" + hidden +
                                          R"(, {"$class": "DrawingLayer", "Name": "O'Hare"})"));
    EXPECT_TRUE(
        Matches(layer, R"({"FeatureTable": {"DefinitionQuery": "Layer = 'Roads' OR Layer = 'O''Hare'"}})"));
    // With no visible drawing layer left the query is empty, and the layer's own query doesn't
    // return.
    EXPECT_TRUE(Matches(run.Convert(source(hidden)), R"({"FeatureTable": {"DefinitionQuery": ""}})"));
}

// The displayed table wins over the layer's own feature class: the connection is a join, with the
// plain dataset inside it as source table.
TEST_F(FeatureLayerTest, AJoinedLayerConnectsToTheJoin) {
    const auto layer =
        run.Convert(RoadsLayer(R"(, "DisplayedTable": {"$class": "RelQueryTable", "SourceTable": )" +
                               RoadsData() + R"(, "Join": {"$class": "RelationshipClass",
        "PrimaryKey": "ID", "RelatedTable": )" +
                               RoadsData() + "}}"));
    EXPECT_TRUE(Matches(layer, R"({"FeatureTable": {"DataConnection":
        {"$class": "CIMJoinDataConnection", "PrimaryKey": "ID", "SourceTable": {"Dataset": "Roads"}}}})"));
}

// There is no feature class, so the connection is built from the dataset name alone, and that of
// the related table in the same way. The geometry type has to come from the layer too, and here
// leads to a multipatch template.
TEST_F(FeatureLayerTest, ALayerWithoutDataFallsBackOnNames) {
    const std::string name = R"({"$class": "DatasetName", "Name": "Towers",
        "WorkspaceName": {"$class": "WorkspaceName", "PathName": "city.db"}})";
    const auto layer =
        run.Convert(R"({"$class": "CatalogFeatureLayer", "GeometryType": 9, "DataSourceName": )" + name +
                    R"(, "TableLinks": [{"$class": "TableLink", "Name": "Owners",
        "Cardinality": 2, "PrimaryKey": "ID", "ForeignKey": "TOWER", "RelatedName": )" +
                    name + "}]}");

    EXPECT_TRUE(Matches(layer, R"({"FeatureTable": {"DataConnection": {"Dataset": "Towers"},
        "Relates": [{"Name": "Owners", "Cardinality": 2, "PrimaryKey": "ID", "ForeignKey": "TOWER",
                     "DataConnection": {"Dataset": "Towers"}}]},
        "GenerateTemplates": true, "Templates": [{"$class": "CIMMultipatchFeatureTemplate"}]})"));
    // Two names had to stand in for data, yet the layer gets a single notice.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::DataSourceInaccessible));
}

TEST_F(FeatureLayerTest, OnlyAStyleSheetPopupKeepsItsStyleSheet) {
    // The conversions differ only in the kind of popup, so any difference in the result comes from
    // it.
    const auto convert = [&](const std::string& kind) {
        return run.Convert(RoadsLayer(R"(, "PopupEnabled": true, "PopupField": "NAME", "PopupText11": "a",
            "PopupText13": "b", "PopupFlag7": true, "PopupStyleSheet": "<x/>", "PopupKind": )" +
                                      kind));
    };
    // The texts and the flag arrive under other numbers: PopupText11 as Text5, PopupText13 as
    // Text7 and PopupFlag7 as Flag11.
    EXPECT_TRUE(Matches(convert("2"), R"({"PopupEnabled": true, "Popup": {"Kind": 2, "StyleSheet": "<x/>",
        "Field": "NAME", "Text5": "a", "Text7": "b", "Flag11": true, "Flag13": false}})"));
    // Kind 7 falls back to 0, and the style sheet is emptied although the source has one.
    EXPECT_TRUE(Matches(convert("7"), R"({"Popup": {"Kind": 0, "StyleSheet": ""}})"));
}

TEST_F(FeatureLayerTest, TemplatesKeepTheValuesThatHaveBothNameAndValue) {
    // Two field names but a single value: ID is paired with 4, and NAME, left without a value, is
    // expected as null.
    const std::string source = RoadsLayer(R"(, "Extensions": [{"$class": "FeatureTemplateExtension",
        "TemplatesPresent": true, "Templates": [{"$class": "FeatureTemplate", "Name": "Lane", "Tags": "t",
            "Description": "d", "Tool": "{0A0B0C0D-0000-0000-0000-00000000000E}",
            "FieldNames": ["ID", "NAME"], "FieldValues": [4]}]}])");
    // As the layer brings templates of its own, GenerateTemplates is not set, unlike for a layer
    // without the extension.
    EXPECT_TRUE(Matches(run.Convert(source), R"({"GenerateTemplates": null, "Templates": [
        {"$class": "CIMFeatureTemplate", "Name": "Lane", "Tags": "t", "Description": "d", "ToolIDs": null,
         "Tool": "{0A0B0C0D-0000-0000-0000-00000000000E}",
         "DefaultValues": {"Properties": {"ID": 4, "NAME": null}}}]})"));

    // The same JSON is converted again, now with a scene as the source map, and only then does the
    // template get its list of tool IDs.
    mapContext->PutSourceMap(FromJson<IMap>(R"({"$class": "Scene"})"));
    const auto inScene = Query<ICIMFeatureLayerDefinition>(run.Convert(source));
    EXPECT_EQ(Query<ICIMTemplateTools>(inScene->Templates()->Item(0))->ToolIDs()->Count(), 7);
}

TEST_F(FeatureLayerTest, LinearReferencingDataIsNotedOnceInTheMap) {
    const std::string source = RoadsLayer("", "FeatureLayer", RoadsData(R"(, "LocationReferencing": true)"));
    run.Convert(source);
    // Both layers report the same data, but the map must hold the key once.
    run.Convert(source);
    EXPECT_TRUE(Matches(run.cimMap, R"({"ContextKeys": ["olvan_map_locationReferencing"]})"));
}

TEST_F(FeatureLayerTest, TransientFeaturesAreCopiedIntoTheTargetsWorkspace) {
    const Folder folder;
    // The copy goes to this folder, so the path has to be set before the conversion.
    run.repository->Location()->SetWorkspacePath(folder.Path());
    // Kept as an object and not only as text, because its data is opened again after the
    // conversion.
    const auto source =
        FromJson<IFeatureLayer>(RoadsLayer("", "FeatureLayer", RoadsData("", "TransientFeatureClass")));

    const auto layer = Query<ICIMFeatureLayerDefinition>(run.Convert(source));

    const auto connection = Query<ICIMStandardDataConnection>(layer->FeatureTable()->DataConnection());
    // The connection leads to the copy in the folder.
    EXPECT_EQ(connection->WorkspaceConnection(), u"DATABASE=" + folder.Path());
    // The source's data must still open by its full name, so the conversion may copy it but not
    // take it away.
    EXPECT_TRUE(Query<IDataset>(source->FeatureClass())->FullName()->Open());
}

// The target folder is set as in the test above, yet a view is not copied: the connection still
// names city.db. The layer's extent is handed on to the connection.
TEST_F(FeatureLayerTest, AViewStaysWhereItIsAndItsConnectionGetsTheExtent) {
    const Folder folder;
    run.repository->Location()->SetWorkspacePath(folder.Path());
    const auto layer = run.Convert(RoadsLayer(R"(, "Extent": {"$class": "Envelope"})", "FeatureLayer",
                                              RoadsData("", "ViewFeatureClass")));
    EXPECT_TRUE(Matches(layer, R"({"FeatureTable": {"DataConnection":
        {"WorkspaceConnection": "DATABASE=city.db", "Extent": {"$class": "Envelope"}}}})"));
}

// Stands in for the host's analyzer and records the layers it is asked about.
class Analyzer : public ComObject<IMapCheckerSetup, ILayerAnalyzer> {
public:
    HRESULT SetUp(IUID*) override { return S_OK; }
    HRESULT Check(ILayer* layer, IMapCheckSource* map, IPrepareResultsUpdater* receiver) override {
        // Asked without a map or a receiver, it records nothing, so the name in the list also
        // proves that both were passed.
        if (map && receiver) checked.push_back(layer->Name());
        // A failing check must not stop the conversion, which both rounds below expect to succeed.
        return E_FAIL;
    }

    std::vector<String> checked;
};

TEST(FeatureLayerCheck, TheHostIsAskedOnlyWhileResultsAreWanted) {
    const auto analyzer = MakeObject<Analyzer>();
    // Within this scope, creating the class gives this one object, so both rounds write to the
    // same list.
    const ClassOverride override(CLSID_LayerAnalyzer, [&] { return Query<IUnknown>(analyzer); });
    for (const bool enabled : {true, false}) {
        Conversion run;
        run.InMap();
        // Decides whether the analyzer is asked at all, and so has to come before the conversion.
        run.managerImpl->PutPrepareResultsEnabled(enabled);
        EXPECT_TRUE(run.Convert(RoadsLayer()));
    }
    // Two conversions, one entry: only the round with results enabled reached the analyzer.
    EXPECT_THAT(analyzer->checked, ElementsAre(u"Roads"));
}

TEST_F(FeatureLayerTest, NoticesDoNotStopTheConversion) {
    // Each member here is the cause of a notice. Of the two hatch extensions only one shows its
    // hatches.
    const auto source = FromJson<IFeatureLayer>(RoadsLayer(R"(, "TimeEnabled": true, "UseSymbolLevels": true,
        "Transparency": 10, "DefinitionSelection": {"$class": "SelectionSet", "ObjectIDs": [1, 2, 3]},
        "Extensions": [{"$class": "RouteHatchExtension", "ShowHatches": true}, {"$class": "RouteHatchExtension"}])"));
    const auto workspace = FromJson<IWorkspace>(R"({"$class": "Workspace", "BeingEdited": true})");
    // The workspace is exchanged on the finished object, so the rest of the source stays as
    // RoadsLayer builds it.
    Query<IDataset>(source->FeatureClass())->SetWorkspace(workspace);
    const auto permissive = Create<UID, IClassIdentity>();
    permissive->SetGuid(GUID_PermissiveTargetKind);
    // The target kind belongs to the map context and is put there before the layer is converted.
    mapContext->PutTargetKind(permissive);

    EXPECT_TRUE(run.Convert(source));
    // The order of the codes is part of what is checked. The hatches are noted once, and the layer
    // still converts despite five notices.
    EXPECT_THAT(run.Codes(),
                ElementsAre(ResultCode::RouteHatchesNotSupported, ResultCode::WorkspaceBeingEdited,
                            ResultCode::SelectionLayersNotSupported, ResultCode::TimeData,
                            ResultCode::LevelsWithLayerTransparency));
}

TEST_F(FeatureLayerTest, ACancelledLayerGivesNoObjectAndNoLaterNotices) {
    // Cancels from the start. Symbol levels combined with transparency lead to a notice in the
    // test above; the empty list of codes shows that the conversion ended before it got that far.
    run.CancelAfter(0);
    EXPECT_FALSE(run.Convert(RoadsLayer(R"(, "UseSymbolLevels": true, "Transparency": 10)")));
    EXPECT_EQ(run.status, E_ABORT);
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// Adds a map from the layer's field names to those of the service. The factory can be changed,
// which lets a test give the same map to data that doesn't come from a service.
std::string ServiceRoads(const std::string& members, const std::string& serviceNames,
                         const std::string& factory = "ServiceWorkspaceFactory") {
    const std::string map =
        R"(, "FieldNameMap": {"$class": "FieldNameMap", "ServiceNames": )" + serviceNames + "}";
    return RoadsLayer(members, "FeatureLayer", RoadsData(map, "ServiceFeatureClass", factory));
}

// Names are replaced only as whole words and outside quoted text. FULLNAME and ID_2 stay although
// they contain a field's name, and so does ÉID, as a letter beyond ASCII still belongs to the
// word. In brackets a name is replaced, and a doubled quote doesn't end the literal.
TEST_F(FeatureLayerTest, AFeatureServiceQueryUsesTheServicesFieldNames) {
    const std::string both = R"({"ID": "OBJ_ID", "NAME": "LABEL"})";
    // The fourth case swaps two names and needs a single pass: replacing ID first and NAME after
    // it would turn "ID < NAME" into "NAME < NAME" and then "ID < ID". In the last, an empty
    // service name and one that differs only in case leave the query as it was.
    const struct {
        std::string names, query;
        String expected;
    } cases[] = {
        {both, "ID > 1 AND NAME = FULLNAME", u"OBJ_ID > 1 AND LABEL = FULLNAME"},
        {both, "[ID]+ID_2+ÉID+ID", u"[OBJ_ID]+ID_2+ÉID+OBJ_ID"},
        {both, "NAME = 'O''s ID' OR ID = 2", u"LABEL = 'O''s ID' OR OBJ_ID = 2"},
        {R"({"ID": "NAME", "NAME": "ID"})", "ID < NAME", u"NAME < ID"},
        {R"({"ID": "", "NAME": "Name"})", "ID < NAME", u"ID < NAME"},
    };
    for (const auto& [names, query, expected] : cases) {
        // The query goes into the JSON as it stands, so a case can use single quotes but not
        // double ones.
        const auto layer = run.Convert(ServiceRoads(R"(, "DefinitionQuery": ")" + query + '"', names));
        EXPECT_EQ(Query<ICIMFeatureLayerDefinition>(layer)->FeatureTable()->DefinitionQuery(), expected);
    }
}

TEST_F(FeatureLayerTest, OnlyAFeatureServiceHasItsFieldsRenamed) {
    // Puts a field name in each place that refers to one: display, link, popup, time, field infos,
    // the key of a relate and an expression.
    const std::string members = R"(, "DisplayField": "NAME", "LinkField": "NAME", "LinkKind": 1,
        "PopupEnabled": true, "PopupField": "NAME", "StartTimeField": "NAME",
        "FieldInfos": [{"$class": "FieldInfo", "FieldName": "ID", "Alias": "Number", "Visible": false}],
        "Relates": [{"$class": "RelationshipClass", "PrimaryKey": "ID", "RelatedTable": )" +
                                RoadsData() + R"(}],
        "Extensions": [{"$class": "SurfaceLayerExtension", "ZExpression": "[ID]"}])";
    const std::string names = R"({"ID": "OBJ_ID", "NAME": "LABEL"})";

    // Each of these places must show the service's name. The first field's alias is OBJ_ID and not
    // the Number given in the source, and FULLNAME, which the map doesn't list, keeps its name.
    EXPECT_TRUE(Matches(run.Convert(ServiceRoads(members, names)), R"({"ZExpression": "[OBJ_ID]",
        "LinkField": "LABEL", "Popup": {"Field": "LABEL"}, "FeatureTable": {"DisplayField": "LABEL",
        "FieldDescriptions": [{"FieldName": "OBJ_ID", "Alias": "OBJ_ID"}, {}, {"FieldName": "FULLNAME"}],
        "Relates": [{"PrimaryKey": "OBJ_ID"}], "TimeFields": {"StartTimeField": "LABEL"}}})"));
    // The same members and map, but from a file workspace: the map is there and must be ignored.
    EXPECT_TRUE(Matches(run.Convert(ServiceRoads(members, names, "FileWorkspaceFactory")),
                        R"({"ZExpression": "[ID]", "FeatureTable": {"DisplayField": "NAME"}})"));
}

}  // namespace
}  // namespace test
