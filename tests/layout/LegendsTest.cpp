/*
 * Converts layouts with a legend and checks which converted layer each legend item points to, how
 * the legend's settings carry over, and which patch shapes reach the renderers of the layers. The
 * builders assemble layers, items and renderers whose "$id" and "$ref" tie the legend to the map.
 * ConvertDocument converts the maps before the page, so by the time the legend is read the layers
 * are already stored. Legend results are therefore checked in the layout, patch results through
 * run.Stored.
 */
#include "layout/LayoutFixtures.h"

namespace {

using namespace test;

// The name doubles as the "$id", so Item can refer to the layer by its name. Names must be unique
// within one document.
std::string Layer(const std::string& name, const std::string& more = "", int shapeType = 4) {
    return Object("FeatureLayer", R"(, "$id": ")" + name + '"' + Named(name) + R"(, "FeatureClass": )" +
                                      DataOfShape(shapeType) + more);
}

std::string Item(const std::string& layer, const std::string& more = "") {
    return Object("ArrangedLegendItem", R"(, "Layer": {"$ref": ")" + layer + "\"}" + more);
}

// The legend is the second element here but comes first in the converted layout, so the patterns
// below end with {} for the map frame.
std::string PageWithLegend(const std::string& items, const std::string& more = "") {
    return List({MapFrameJson(),
                 SurroundFrame(Object("Legend", kOfMap + R"(, "Items": )" + items + more), kOfFrame)});
}

std::string ClassFormat(const std::string& members) {
    return R"(, "Format": )" + Object("LegendClassFormat", members);
}

// Legend classes, by the members of their formats.
std::string Classes(std::initializer_list<std::string> formats, const std::string& symbol = Pen(1)) {
    std::string classes;
    for (const std::string& format : formats) {
        classes += (classes.empty() ? "" : ", ") +
                   Object("RendererLegendClass", R"(, "Symbol": )" + symbol + ClassFormat(format));
    }
    return R"(, "Classes": [)" + classes + "]";
}

std::string Renderer(const std::string& className, const std::string& members) {
    return R"(, "Renderer": )" + Object(className, members);
}

std::string AreaPatch(const std::string& name) {
    return R"(, "AreaPatch": )" + Object("Patch", Named(name));
}

using LegendTest = LayoutTest;

// The foreign layer comes first and is not converted, so pairing layers by position would shift
// the others by one. The null item vanishes, the item of the foreign layer keeps its name but has
// an empty URI, and the layer without an item is listed as excluded.
TEST_F(LegendTest, ItemsNameTheirOwnLayersAfterAnUnconvertedOne) {
    const std::string layers =
        List({Object("ForeignLayer", R"(, "$id": "X", "Name": "X")"), Layer("A"), Layer("B"), Layer("C")});
    const auto layout = ConvertDocument(
        R"(, "Layers": )" + layers,
        PageWithLegend(List({Item("A", R"(, "Short7": -1, "Arrangement": 1)"), "null", Item("C"), Item("X")}),
                       R"(, "FirstFitting": true, "SecondFitting": true,
                          "Format": {"$class": "LegendFormat", "TitleSetting": -1, "Double9": 2, "Double38": 3})"));
    // The title setting -1 becomes 0 because this legend has no title; with the title "Key" in a
    // later test it stays -1.
    EXPECT_TRUE(
        Matches(layout, R"({"Elements": [{"MapFrameName": "Layers Map Frame", "Spacing": 6, "FittingMode": 2,
        "TitleSetting": 0, "Double41": 2, "Double15": 3, "DirectionFlag": true, "ExcludedLayers": ["Layers/B.json"],
        "Items": [{"Name": "A", "LayerURI": "Layers/A.json", "Short5": 0, "Arrangement": 3},
                  {"LayerURI": "Layers/C.json", "Arrangement": 5}, {"Name": "X", "LayerURI": ""}]}, {}]})"));
    EXPECT_THAT(run.Codes(), testing::Contains(ResultCode::LegendsMayDiffer));
    // The reversed item has Short5 0 and Arrangement 3 in the result, but the source must keep its
    // -1 and its null entry: the conversion may not write into its input.
    EXPECT_TRUE(Matches(
        source,
        R"({"PageLayout": {"Elements": [{}, {"Surround": {"Items": [{"Short7": -1}, null, {}, {}]}}]}})"));
}

TEST_F(LegendTest, LayersArePairedByPositionWhenAnotherManagerConvertedThem) {
    // This runs after the maps and before the layout, so the layout is converted with a converter
    // that has been reset in between. It has to be set before ConvertDocument is called.
    afterMaps = [this] {
        run.converter->Reset();
        run.converter->AddContexts(nullptr, run.documentContext);
    };
    // Positions are hard to match here: the graphics layer exists on the converted side without an
    // entry in "Layers", a group adds a level, and the wrapper stands for the layer inside it. The
    // foreign layer has no converted partner and ends with an empty URI.
    const std::string map =
        R"(, "BasicGraphicsLayer": {"$class": "BasicGraphicsLayer", "Elements": [{"$class": "TextElement"}]},
        "Layers": )" +
        List({Layer("A"),
              Object("GroupLayer",
                     Named("G") + R"(, "Layers": )" +
                         List({Layer("B"), Object("WrapperLayer", R"(, "WrappedLayer": )" + Layer("C"))})),
              Object("ForeignLayer", R"(, "$id": "X")")});
    EXPECT_TRUE(Matches(
        ConvertDocument(map, PageWithLegend(List({Item("A"), Item("C"), Item("X")}))),
        R"({"Elements": [{"ExcludedLayers": ["Layers/Graphics_Layer.json", "Layers/G.json", "Layers/B.json"],
                                          "Items": [{"LayerURI": "Layers/A.json"}, {"LayerURI": "Layers/C.json"},
                                                    {"LayerURI": ""}]}, {}]})"));
}

// With Direction -1 the item keeps Short5 -1 and Arrangement 1, which become 0 and 3 in the first
// test. The label alignment changes instead, from 2 to 0.
TEST_F(LegendTest, TheOtherDirectionAlignsLabelsInsteadOfReversingItems) {
    const std::string item =
        Item("A", R"(, "Short7": -1, "Arrangement": 1, "ClassFormat": {"$class": "LegendClassFormat",
        "Symbol3": {"$class": "TextSymbol", "HorizontalAlignment": 2}})");
    const auto layout =
        ConvertDocument(R"(, "Layers": )" + List({Layer("A", R"(, "Renderer": )" + Simple(Pen(1)), 3)}),
                        PageWithLegend(List({item}), R"(, "Direction": -1, "Spacing": 0.5, "Title": "Key",
                                            "Format": {"$class": "LegendFormat", "TitleSetting": -1})"));
    EXPECT_TRUE(Matches(layout, R"({"Elements": [{"Spacing": 0.5, "FittingMode": 3, "TitleSetting": -1,
        "DirectionFlag": false, "ExcludedLayers": [], "Items": [{"Short5": -1, "Arrangement": 1, "Short19": 1,
        "Symbol25": {"Symbol": {"HorizontalAlignment": 0}}}]}, {}]})"));
}

// The class in the first group uses the renderer's default symbol, so its ellipse, 16, becomes the
// patch of the renderer itself and the group is not among the converted ones. The second group
// keeps its order: two patches known by name, an unnamed one known by its six corners, and a class
// without a patch. That last one takes "Natural Area", 20, from the legend item, which is
// converted after the layer and so has to change a stored one.
TEST_F(LegendTest, AreaPatchesGoIntoTheRendererWithTheFirstGroupLast) {
    const std::string unnamed = R"(, "AreaPatch": {"$class": "Patch",
        "Shape": {"$class": "Polygon", "Coordinates": [0,0, 0,1, 1,2, 2,2, 2,1, 1,0, 0,0]}})";
    const std::string fill = Object("SimpleFillSymbol");
    const std::string groups =
        List({Object("RendererLegendGroup", Classes({AreaPatch("Ellipse")}, R"({"$ref": "other"})")),
              Object("RendererLegendGroup",
                     Classes({AreaPatch("Water Body"), AreaPatch("Diamond"), unnamed, ""}, fill))});
    const std::string renderer =
        Renderer("UniqueValueRenderer", R"(, "FieldNames": ["NAME"], "UseDefaultSymbol": true,
        "DefaultSymbol": {"$class": "SimpleFillSymbol", "$id": "other"}, "LegendGroups": )" +
                                            groups);
    ConvertDocument(
        R"(, "Layers": )" +
            List({Object("ForeignLayer"), Layer("A", renderer),
                  Layer("B", Renderer("SimpleRenderer",
                                      R"(, "Symbol": )" + fill + ClassFormat(AreaPatch("Ellipse"))))}),
        PageWithLegend(
            List({Item("A", R"(, "ClassFormat": )" + Object("LegendClassFormat", AreaPatch("Natural Area"))),
                  Item("B")})));
    EXPECT_TRUE(
        Matches(run.Stored(u"Layers/A.json"), R"({"Renderer": {"PatchShape": 16, "Groups": [{"Classes": [
        {"PatchShape": 19}, {"PatchShape": 12}, {"PatchShape": 18}, {"PatchShape": 20}]}]}})"));
    EXPECT_TRUE(Matches(run.Stored(u"Layers/B.json"), R"({"Renderer": {"PatchShape": 16}})"));
}

// The first two patches differ in one coordinate, level against rising, and get 2 and 4. The third
// class has just an area patch, which does not count for a line layer, so the legend's default "S
// Curve" applies and gives 6.
TEST_F(LegendTest, UnnamedLinePatchesAreKnownByTheirShape) {
    const auto line = [](const std::string& coordinates) {
        return R"(, "LinePatch": {"$class": "Patch", "Shape": {"$class": "Polyline", "Coordinates": )" +
               coordinates + "}}";
    };
    const std::string renderer = Renderer(
        "ClassBreaksRenderer", R"(, "Field": "DEPTH", "Breaks": [1, 2, 3])" +
                                   Classes({line("[0,0, 5,0]"), line("[0,0, 5,1]"), AreaPatch("Ellipse")}));
    ConvertDocument(R"(, "Layers": )" + List({Layer("A", renderer, 3)}),
                    PageWithLegend(List({Item("A")}), R"(, "Format": {"$class": "LegendFormat",
                        "DefaultLinePatch": {"$class": "Patch", "Name": "S Curve"}})"));
    EXPECT_TRUE(
        Matches(run.Stored(u"Layers/A.json"),
                R"({"Renderer": {"Breaks": [{"PatchShape": 2}, {"PatchShape": 4}, {"PatchShape": 6}]}})"));
}

// Without a layer the item has no name, not even its own "Mine", because the name comes from the
// layer. FormatShort5 -1 turns Flag35 off, while an item that does not set it has the flag on.
TEST_F(LegendTest, AnItemByItselfKeepsItsKind) {
    const std::pair<std::string, std::string> cases[] = {
        {Object("NestedStyleLegendItem",
                R"(, "Arrangement": 4, "NestedLong15": 2, "NestedSymbol4": )" + Pen(2)),
         R"({"$class": "CIMNestedStyleLegendItem", "Arrangement": 4, "NestedLong15": 2, "NestedSymbol9": )" +
             Stroke(2) + "}"},
        {Object("ArrangedLegendItem", R"(, "Name": "Mine", "FormatShort5": -1, "FormatText9": "a")"),
         R"({"$class": "CIMArrangedLegendItem", "Name": null, "Flag35": false, "Text53": "a"})"},
        {Object("DoubleValueLegendItem", R"(, "Code": 3, "FirstValue": 1, "SecondValue": 2)"),
         R"({"$class": "CIMDoubleValueLegendItem", "Code": 3, "FirstValue": 1, "SecondValue": 2, "Flag35": true})"},
        {Object("CodedLegendItem", R"(, "Code": 3)"), R"({"$class": "CIMCodedLegendItem", "Code": 3})"},
    };
    for (const auto& [item, converted] : cases) EXPECT_TRUE(Matches(run.Convert(item), converted));

    // An item lacking the interface of its own class gives null and a failure status, not a
    // half-filled item.
    EXPECT_FALSE(run.Convert(Object("CodedLegendItem", R"(, "$without": ["ICodedLegendItem"])")));
    EXPECT_EQ(run.status, E_FAIL);
}

}  // namespace
