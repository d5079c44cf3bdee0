/*
 * Checks how feature collections of a web map become layers with feature classes and renderers.
 * The free functions write fragments of JSON, LayerOf assembles a definition and its features into
 * a collection and converts it, and the outcome is compared with a pattern and with the reported
 * messages. Much of it concerns features that carry symbols of their own, which the target can
 * only express through extra classes, fields or layers. Messages are part of nearly each
 * expectation, since bad input is usually reported and skipped rather than failing the conversion.
 */
#include "model/older/data.h"
#include "model/older/features.h"
#include "model/older/renderers.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Paths.h"
#include "webmap/WebMapTest.h"

namespace {

// The attributes are bare members without braces, and the default symbol null means that the
// renderer draws the feature.
std::string Point(const std::string& attributes = "", const std::string& symbol = "null") {
    return R"({"geometry": {"x": 1, "y": 2}, "attributes": {)" + attributes + R"(}, "symbol": )" + symbol +
           "}";
}

// Gives members without the braces around them, so that callers can append more, such as a name or
// fields, before the definition is closed.
std::string Drawn(const std::string& type, const std::string& renderer) {
    return R"("geometryType": ")" + type + R"(", "drawingInfo": {"renderer": )" + renderer + "}";
}

std::string Simple(const std::string& symbol) {
    return R"({"type": "simple", "symbol": )" + symbol + "}";
}

class Collections : public WebMapTest {
protected:
    Ref<ILayer> LayerOf(const std::string& definition, const std::string& features) {
        return Layer("{" + Collection(definition, features) + "}");
    }

    // Descends into the first child of a group until it meets a feature layer, and gives null for
    // a layer that is neither. In a split collection the first child is the layer of the
    // overrides.
    static Ref<IFeatureClass> ClassOf(ILayer* layer) {
        const auto features = Query<IFeatureLayer>(layer);
        const auto group = Query<ICompositeLayer>(layer);
        return features ? features->FeatureClass() : group ? ClassOf(group->Layer(0)) : nullptr;
    }
};

TEST_F(Collections, OwnSymbolsAreSplitOffASimpleRenderer) {
    std::string features = Point();
    // Object ids follow the order of the features, starting from 1, so the symbols of their own
    // belong to features 3 and 7.
    for (int id = 2; id <= 7; ++id)
        features += "," + Point("", id == 3 ? Marker(20, 51) : id == 7 ? Marker(30) : "null");
    const auto json =
        Json("{" + Collection(Drawn("point", Simple(Marker(5))) + R"(, "name": "Notes")", features) + "}");
    // Kept to show that the conversion leaves the caller's JSON as it was.
    const String before = json->ToJSONString();
    const auto layer = converter->JSONToLayer(json, nullptr);
    // Features 3 and 7 move to a layer of their own, with one class for each distinct symbol, and
    // the query of the other layer excludes them, or they would be drawn twice.
    EXPECT_TRUE(Matches(layer, R"({"Name": "Notes", "Layers": [
        {"DefinitionQuery": null, "Renderer": {"FieldNames": ["SymbolID"], "TransparencyField": "Transparency",
            "LegendGroups": [{"Classes": [{"Values": ["Override 1"], "Symbol": {"Size": 20}}, {"Label": "Override 2"}]}]}},
        {"DefinitionQuery": "OBJECTID <> 3 AND OBJECTID <> 7", "Renderer": {"Symbol": {"Size": 5}}}]})"));
    // An alpha of 51 out of 255 is 20 percent opaque, hence the transparency of 80.
    EXPECT_TRUE(Matches(Query<IFeatureStore>(ClassOf(layer))->GetFeature(3),
                        R"({"Attributes": {"SymbolID": "Override 1", "Transparency": 80}})"));
    EXPECT_EQ(json->ToJSONString(), before);
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(Collections, NumericOverridesSkipTheRenderersValues) {
    // The field order is not editable but is kept, as the renderer draws by it, and is renamed to
    // order_ because the word is reserved in SQL. The values 1 and 2 are taken, the latter even
    // though it is written as text, so the first new class has to get 3.
    const auto layer =
        LayerOf(Drawn("point", R"({"type": "uniqueValue", "field1": "order", "defaultSymbol": )" + Marker(3) +
                                   R"(, "uniqueValueInfos": [{"value": 1, "symbol": )" + Marker(1) +
                                   R"(}, {"value": "2", "symbol": )" + Marker(2) + "}]}") +
                    R"(, "fields": [{"name": "order", "type": "integer", "editable": false}])",
                Point(R"("order": 1, "TITLE": "Big")", Marker(9)) + "," + Point(R"("order": 1)", Marker(2)) +
                    "," + Point("", Marker(9)) + "," + Point(R"("order": 1)", Marker(3)) + "," +
                    Point(R"("order": 1)", R"({"type": "star"})"));
    // The five features in turn: a new symbol gets value 3 and its label from the title; the
    // symbol of class 2 reuses that class; the second use of the new symbol shares value 3; the
    // default symbol becomes null, which matches no class; and an unreadable symbol is reported
    // and leaves the value 1.
    EXPECT_TRUE(Matches(layer, R"({"Renderer": {"FieldNames": ["order_"], "LegendGroups": [{"Classes": [
        {}, {}, {"Values": ["3"], "Label": "Big", "Symbol": {"Size": 9}}]}]}, "FeatureClass": {"Features": [
        {"Attributes": {"order_": 3}}, {"Attributes": {"order_": 2}}, {"Attributes": {"order_": 3}},
        {"Attributes": {"order_": null}}, {"Attributes": {"order_": 1}}]}})"));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("symbol")));
}

TEST_F(Collections, PolygonsAreDrawnAsOutlinesAndFills) {
    // The outline has an alpha of 51 and the fill has no colour at all, so the two need different
    // transparencies, which one layer cannot give them.
    const auto map = MapOf(
        R"({"layoutOptions": {"legendOptions": {"operationalLayers": [{"id": "a"}]}},
        "operationalLayers": [{"id": "a", )" +
        Collection(Drawn("envelope", Simple(R"({"type": "olvanSFS", "outline": {"color": [1, 2, 3, 51]}})")) +
                       R"(, "name": "Parks")",
                   R"({"geometry": {"xmin": 0, "ymin": 0, "xmax": 1, "ymax": 1}})") +
        "}]}");
    // Only the fill layer is in the legend, or the collection would be listed twice. The outline
    // layer has a null fill colour and the fill layer no outline, so neither draws the other's
    // part. The envelope has become a polygon, and the outline's alpha a transparency of 80.
    EXPECT_TRUE(Matches(map->Layer(0), R"({"Name": "Parks", "Layers": [
        {"Name": "Outline", "LegendFlag": false, "Renderer": {"TransparencyField": "OutlineTransparency",
                                                  "Symbol": {"Color": {"NullColor": true}, "Outline": {}}},
         "FeatureClass": {"Features": [{"Shape": {"$class": "Polygon"},
                                        "Attributes": {"OutlineTransparency": 80, "FillTransparency": null}}]}},
        {"Name": "Parks", "LegendFlag": true,
         "Renderer": {"TransparencyField": "FillTransparency", "Symbol": {"Outline": null}}}]})"));
}

TEST_F(Collections, MissingOutlinesAndOutlineFieldsDoNoHarm) {
    EXPECT_TRUE(LayerOf(Drawn("polygon", Simple(R"({"type": "olvanSFS"})")),
                        R"({"geometry": {"rings": [[[0, 0], [0, 1], [1, 1]]]}})"));
    // An outline means nothing to a line symbol, so its alpha of 9 must not lead to a transparency
    // field.
    EXPECT_TRUE(
        Matches(LayerOf(R"("geometryType": "polyline")", R"({"geometry": {"paths": [[[0, 0], [0, 1]]]},
                                "symbol": {"type": "olvanSLS", "outline": {"color": [0, 0, 0, 9]}}})"),
                R"({"Renderer": {"TransparencyField": null}})"));
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(Collections, AttributesFitTheirFields) {
    // The raw string needs the delimiter j, since the field name area(Shape) is followed by a
    // quote and would end a plain one.
    const auto layer = LayerOf(
        R"j("geometryType": "point", "fields": [{"name": "OBJECTID", "type": "integer"},
        {"name": "area(Shape)", "type": "double"}, {"name": "Locked", "type": "text", "editable": false},
        {"name": "last seen", "type": "date"}, {"name": "Visible", "type": "integer"},
        {"name": "Image_Link_URL", "type": "text", "length": 5}])j",
        Point(
            R"("OBJECTID": 44, "Locked": "x", "Other": 1, "last seen": 86400000, "Visible": 0, "Image_Link_URL": ")" +
            std::string(2001, 'x') + "\""));
    // The given id 44 is replaced by 1, the computed area and the locked field are dropped, and a
    // space in a name becomes an underscore. The date 86400000 is one day in milliseconds after
    // 1970, which is day 25569 in OLE dates, so it gives 25570. The declared length 5 of the link
    // is raised to 2000, and its 2001 characters are cut to that.
    EXPECT_TRUE(Matches(
        layer, R"({"DefinitionQuery": "Visible = 1", "PopupKind": 2, "ShowTips": true, "FeatureClass": {
        "Fields": [{"Name": "OBJECTID"}, {"Name": "Shape"}, {"Name": "last_seen"}, {"Name": "Visible"}, {"Length": 2000},
                   {"Name": "Transparency"}, {"Name": "SymbolID"}],
        "Features": [{"ObjectID": 1, "Attributes": {"Locked": null, "last_seen": {"$value": 25570}, "Image_Link_URL": ")" +
                   std::string(2000, 'x') + "\"}}]}}"));
    EXPECT_THAT(ToUtf8(Query<IHTMLPopupInfo>(layer)->PopupStyleSheet()), HasSubstr("xsl:stylesheet"));
}

TEST_F(Collections, TextsBecomeAnnotation) {
    // Annotation needs a reference scale, which the collection does not hold, so it comes from
    // this option and must be set before the conversion.
    options->SetProperty(u"MapScale", Variant(25000.0));
    const auto layer =
        LayerOf(Drawn("point", R"({"type": "uniqueValue", "field1": "TYPEID", "uniqueValueInfos":
                                                 [{"value": 0, "label": "Note", "symbol": {"type": "olvanTS"}}]})") +
                    R"(, "fields": [{"name": "TYPEID", "type": "integer"}])",
                Point(R"("TEXT": "Pier", "TYPEID": 0, "Odd": 1)") + "," +
                    Point(R"("TEXT": "Old")", R"({"type": "olvanTS", "text": "New", "size": 14})"));
    // The first text finds its symbol through TYPEID 0 and only refers to the shared one in the
    // collection. The second has its own symbol, which is stored with the text, and the text in
    // that symbol wins over the attribute.
    EXPECT_TRUE(Matches(layer, R"({"$class": "AnnotationLayer", "FeatureClass": {"FeatureType": 11,
        "ExtensionProperties": {"Properties": {"ReferenceScale": {"ReferenceScale": 25000},
                                               "SymbolCollection": {"Identifiers": [{"Name": "Note"}]}}},
        "Features": [{"Attributes": {"TextString": "Pier"}, "Annotation": {"Text": "Pier", "SymbolID": 0, "SharedSymbol": {}}},
                     {"Annotation": {"Text": "New", "Symbol": {"Size": 14}}}]}})"));
    // TEXT is not declared as a field either, but it is used up as the annotation's text and so is
    // not reported.
    EXPECT_THAT(Messages(), ElementsAre("Field 'Odd' not part of schema for this feature collection."));
}

// A feature that cannot be written is left out, and those on both sides of it are kept.
TEST_F(Collections, AFileWorkspaceKeepsTheFeaturesAroundOneThatCannotBeWritten) {
    const test::Folder folder;
    options->SetProperty(u"NotesWorkspace", Variant(folder.Path(u"notes.db")));
    EXPECT_TRUE(LayerOf(R"("geometryType": "point")", Point()));
    // The middle feature has text where its geometry should be. Both collections are unnamed, so
    // the second class has to avoid the name Points that the first took.
    EXPECT_TRUE(LayerOf(R"("geometryType": "point")", Point() + R"(, {"geometry": "here"}, )" + Point()));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Not all features")));
    // Opened anew from the file, so this sees what was really stored, and the edit session has to
    // be closed even though a feature failed.
    EXPECT_TRUE(Matches(Create<FileWorkspaceFactory>()->OpenFromFile(folder.Path(u"notes.db"), 0),
                        R"({"BeingEdited": false, "Datasets": [{"Name": "Points"}, {"Name": "Points_2",
                            "Features": [{}, {}]}]})"));
}

TEST_F(Collections, AMemberThatCannotBeReadLeavesTheOthersAndIsNamed) {
    const auto member = [](const std::string& name, const std::string& renderer) {
        return R"({"layerDefinition": {"name": ")" + name + R"(", )" + Drawn("point", renderer) +
               R"(}, "featureSet": {"features": [)" + Point() + "]}}";
    };
    const auto layer = Layer(R"({"featureCollection": {"layers": [)" + member("Good", Simple(Marker(5))) +
                             "," + member("Bad", R"({"type": "bogus"})") + "]}}");
    EXPECT_TRUE(Matches(layer, R"({"Name": "Good"})"));
    // A bad member does not fail the whole: it is seen in the messages and not in the status.
    EXPECT_EQ(status, S_OK);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("A renderer has no known 'type'")));

    // Without a message of its own, a member is named all the same.
    MappingErrorUtil::TakeErrorMessages();
    // The number 5 is no object, so it is rejected before any reader could say what is wrong with
    // it.
    EXPECT_FALSE(Layer(R"({"featureCollection": {"layers": [5]}})"));
    const auto silent = MappingErrorUtil::TakeErrorMessages();
    // Must stop the test if nothing was reported, since the next line reads the first message.
    ASSERT_FALSE(silent.empty());
    EXPECT_EQ(silent[0].text, u"The layer 'layers[0]' could not be read.");
}

TEST_F(Collections, WithoutAClassThereIsNoLayer) {
    // Neither features nor fields is an ordinary empty collection and is passed over silently,
    // whereas the unreadable field below is reported.
    EXPECT_FALSE(LayerOf(R"("geometryType": "point")", ""));
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_FALSE(LayerOf(R"("geometryType": "point", "fields": [5])", Point()));
    EXPECT_EQ(status, S_OK);
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Failed to create a feature class")));
}

}  // namespace
