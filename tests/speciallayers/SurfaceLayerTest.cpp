/*
 * Converts TIN, terrain and LAS dataset layers, and the statistical DovelLayer, from JSON
 * fragments and matches the results against JSON patterns. Two fixtures derived from InMapTest put
 * the fragments together: SurfaceLayers around a dataset and a list of renderers,
 * StatisticalSurfaces around a model, a data source and a renderer collection. Both convert
 * through the fixture's shared run, whose results pile up over the conversions of a test, so
 * checks on codes and messages depend on the order of the calls. Source members mostly carry
 * distinct values, which makes a mix-up between similarly named members visible.
 */
#include "RasterFixtures.h"
#include "model/cim/surface_renderers.h"
#include "model/cim/surfaces.h"
#include "platform/mapping/PrepareResults.h"
#include "platform/mapping/SymbolColors.h"

namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

class SurfaceLayers : public InMapTest {
protected:
    // The renderers are objects joined by commas, without brackets, and may be empty. The members
    // and datasetMembers are pasted behind something already written, so each must start with a
    // comma if it is not empty. Every layer class gets a dataset of the same class, LasDataset, so
    // the layer class alone tells the kinds apart.
    Ref<IUnknown> Draw(const std::string& layerClass, const std::string& renderers,
                       const std::string& members = "", const std::string& datasetMembers = "") {
        return Convert(layerClass, R"(, "Dataset": )" + DatasetOf("LasDataset", "Soundings", datasetMembers) +
                                       R"(, "Renderers": [)" + renderers + "]" + members);
    }

    // LasOption 7 is a marker value: a test that finds it in the result knows that the renderer
    // itself was carried over rather than replaced.
    Ref<IUnknown> DrawPoints(int attribute, const std::string& datasetMembers = "") {
        return Draw(
            "LasDatasetLayer",
            ObjectOf("LasPointRenderer", R"(, "LasOption": 7, "Attribute": )" + std::to_string(attribute)),
            "", datasetMembers);
    }
};

// The source order is single, hidden, breaks. The expected order is breaks, single: the list is
// turned round and the invisible renderer is left out.
TEST_F(SurfaceLayers, ATinListsItsVisibleRenderersInReverse) {
    // The two texts change places on the way: "a" goes from Text5 to Text7 and "b" from Text7 to
    // Text5. Equal values would hide a plain copy by name.
    const std::string single =
        ObjectOf("SingleSymbolSurfaceRendererA",
                 R"(, "RendererFlag": true, "Text5": "a", "Text7": "b", "Symbol": )" + FillOf(1));
    const std::string hidden = ObjectOf("SingleSymbolSurfaceRendererB", R"(, "Visible": false)");
    // InOrder decides how the legend classes pair with the bounds, which stay ascending either
    // way. With false the classes run backwards, so 10 gets L2, 20 gets L1 and 30 gets L0; with
    // true, 10 gets L0.
    const auto breaks = [](const std::string& inOrder) {
        return ObjectOf("ClassBreaksSurfaceRenderer7",
                        R"(, "Double13": 5, "UpperBounds": [10, 20, 30], "InOrder": )" + inOrder +
                            R"(, "Classes": )" + LegendClasses(3));
    };
    EXPECT_TRUE(Matches(
        Draw("TinLayer", single + "," + hidden + "," + breaks("false"), R"(, "Text29": "c", "Flag31": true)"),
        R"({"$class": "CIMTinLayer", "DataConnection": {"Dataset": "Soundings"}, "Text5": "c", "Flag9": true, "Renderers": [
            {"Kind": 7, "Double21": 5, "InOrder": false, "RendererFlag": false, "Breaks": [
                {"UpperBound": 10, "Label": "L2", "Description": "D2", "Symbol": )" +
            FilledWith(102) + R"(},
                {"UpperBound": 20, "Label": "L1"}, {"UpperBound": 30, "Label": "L0"}]},
            {"RendererFlag": true, "Text7": "a", "Text5": "b", "Symbol": )" +
            FilledWith(1) + "}]}"));
    EXPECT_TRUE(Matches(Draw("TinLayer", breaks("true")),
                        R"({"Renderers": [{"Breaks": [{"Label": "L0"}, {}, {}]}]})"));
    // When no renderer is left the member is null, not an empty list, and that is not treated as a
    // failure: the status stays S_OK.
    EXPECT_TRUE(Matches(Draw("TinLayer", hidden), R"({"Renderers": null})"));
    EXPECT_EQ(run.status, S_OK);
}

TEST_F(SurfaceLayers, EachKindKnowsItsOwnRendererClasses) {
    // The layers text is searched for the name of each kind. That works because none of "Tin",
    // "Terrain" and "LasDataset" is contained in another. A kind of 0 means that the pattern does
    // not mention Kind.
    const struct {
        std::string source, cim, layers;
        int kind = 0;
    } cases[] = {
        {"SingleSymbolSurfaceRendererA", "CIMSingleSymbolTinRendererA", "Tin Terrain"},
        {"SingleSymbolSurfaceRendererB", "CIMSingleSymbolTinRendererB", "Tin Terrain LasDataset"},
        {"SingleSymbolSurfaceRendererC", "CIMSingleSymbolTinRendererC", "Tin Terrain LasDataset"},
        {"SingleSymbolTerrainRenderer", "CIMSingleSymbolTerrainRenderer", "Terrain"},
        {"TwoSymbolSurfaceRenderer", "CIMTwoSymbolTinRenderer", "Tin Terrain LasDataset"},
        {"ClassBreaksSurfaceRenderer3", "CIMClassBreaksTinRenderer3", "Tin Terrain", 3},
        {"ClassBreaksSurfaceRenderer7", "CIMClassBreaksTinRenderer", "Tin Terrain LasDataset", 7},
        {"ClassBreaksSurfaceRenderer8", "CIMClassBreaksTinRenderer", "Tin Terrain LasDataset", 8},
        {"ClassBreaksSurfaceRenderer9", "CIMClassBreaksTinRenderer", "Tin Terrain LasDataset", 9},
        {"ClassBreaksTerrainRenderer11", "CIMClassBreaksTerrainRenderer11", "Terrain", 11},
        {"ClassBreaksTerrainRenderer12", "CIMClassBreaksTerrainRenderer12", "Terrain", 12},
        {"ClassBreaksLasRenderer", "CIMClassBreaksLasRenderer", "LasDataset", 11},
        {"UniqueValueSurfaceRendererA", "CIMUniqueValueTinRendererA", "Tin Terrain"},
        {"UniqueValueSurfaceRendererB", "CIMUniqueValueTinRendererB", "Tin Terrain"},
        {"UniqueValueSurfaceRendererC", "CIMUniqueValueTinRendererC", "Tin Terrain LasDataset"},
        {"UniqueValueTerrainRenderer", "CIMUniqueValueTerrainRenderer", "Terrain"},
        {"LasPointRenderer", "CIMLasPointRenderer", "LasDataset"},
    };
    // A renderer that the kind of surface does not know is left out and reported.
    std::vector<ResultCode> reported;
    for (const auto& [source, cim, layers, kind] : cases) {
        // The brackets make this a list of exactly one renderer, so a duplicate would fail as well
        // as a wrong class.
        const std::string converted =
            "[" + ObjectOf(cim, kind ? R"(, "Kind": )" + std::to_string(kind) : "") + "]";
        for (const std::string layer : {"Tin", "Terrain", "LasDataset"}) {
            const bool known = layers.find(layer) != layers.npos;
            // The renderers are given without members, so this also shows that each class converts
            // when everything in it is left at its default.
            EXPECT_TRUE(Matches(Draw(layer + "Layer", ObjectOf(source)),
                                R"({"Renderers": )" + (known ? converted : "null") + "}"))
                << source << " on " << layer;
            // The codes are gathered in the order of the conversions, since the comparison at the
            // end is sensitive to order.
            if (!known) reported.push_back(ResultCode::SymbologyNotSupported);
            // This renderer is reported even where it is known: it converts, but its point symbols
            // do not come along.
            if (source == "ClassBreaksLasRenderer" && known)
                reported.push_back(ResultCode::LasPointSymbolsNotSupported);
        }
    }
    // One comparison covers the whole table, so a surplus code from a known renderer fails here
    // too.
    EXPECT_EQ(run.Codes(), reported);
}

// Names do not line up between the two sides: "b" goes from Text13 to Text5, while "d" goes from
// Text19 to Text13. RendererFlag is set in the source and still expected to be null, as it is not
// carried over for this class.
TEST_F(SurfaceLayers, TwoSymbols) {
    EXPECT_TRUE(Matches(
        Draw("TinLayer",
             ObjectOf("TwoSymbolSurfaceRenderer", R"(, "RendererFlag": true, "Double3": 1,
        "Double5": 2, "Long7": 3, "Text11": "a", "Text13": "b", "Text17": "c", "Text19": "d", "FirstSymbol": )" +
                                                      FillOf(4) + R"(, "SecondSymbol": )" + FillOf(5))),
        R"({"Renderers": [{"RendererFlag": null, "Double21": 1, "Double7": 2, "Long15": 3, "Text9": "a", "Text5": "b",
        "Text17": "c", "Text13": "d", "FirstSymbol": )" +
            FilledWith(4) + R"(, "SecondSymbol": )" + FilledWith(5) + "}]}"));
}

// Headings are compared without regard to case: "X" and "x" form one group with two classes under
// the first spelling, and "Y" starts the next. The four values thus give three groups. The
// renderer's own Heading is "Y", that of the last group.
TEST_F(SurfaceLayers, UniqueValuesAreGroupedByTheirHeadings) {
    EXPECT_TRUE(Matches(
        Draw("TerrainLayer",
             ObjectOf("UniqueValueTerrainRenderer", R"(, "Text5": "a", "Text25": "b",
        "Text27": "c", "Flag7": true, "TerrainText": "d", "TerrainObject": )" +
                                                        RedOf(1) + R"(, "DefaultSymbol": )" + FillOf(2) + R"(,
        "Values": [{"$class": "SurfaceValue", "Heading": "???", "Value": "1", "Label": "e", "Description": "f", "Symbol": )" +
                                                        FillOf(3) + R"(},
            {"$class": "SurfaceValue", "Heading": "X"}, {"$class": "SurfaceValue", "Heading": "x"},
            {"$class": "SurfaceValue", "Heading": "Y"}])")),
        R"({"Renderers": [{"Text17": "a", "Text9": "b", "Text19": "c", "Flag23": true, "TerrainText": "d", "Heading": "Y",
        "TerrainObject": {"Red": 1}, "DefaultSymbol": )" +
            FilledWith(2) + R"(, "Groups": [
            {"Heading": "???", "Classes": [{"Values": [{"FieldValues": ["1"]}], "Label": "e", "Description": "f", "Symbol": )" +
            FilledWith(3) + R"(}]},
            {"Heading": "X", "Classes": [{}, {}]}, {"Heading": "Y", "Classes": [{}]}]}]})"));
    EXPECT_TRUE(Matches(Draw("TinLayer", ObjectOf("UniqueValueSurfaceRendererA")),
                        R"({"Renderers": [{"Heading": "???", "Groups": []}]})"));
}

// A class whose symbol does not convert keeps its place, values and texts without a symbol, so that the
// others keep theirs; one warning for the renderer names each such class, by its label or else by its place.
// A class that has no symbol to begin with loses nothing.
TEST_F(SurfaceLayers, ClassesWhoseSymbolDoesNotConvertAreKeptAndNamedOnce) {
    // Withholding IPersistStream is what makes this fill symbol fail. It has to be told apart from
    // a symbol given as "null", which means that the class never had one: the first becomes an
    // empty reference and is named in the warning, the second stays null and is not.
    const std::string unconvertible = R"({"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]})";
    const std::string empty = R"({"Symbol": null})";  // the reference that such a symbol becomes
    // The label is pasted inside quotes and the symbol as raw JSON, so the symbol argument must be
    // a whole object or the word null.
    const auto legendClass = [](const std::string& label, const std::string& symbol) {
        return ObjectOf("RendererLegendClass", R"(, "Label": ")" + label + R"(", "Symbol": )" + symbol);
    };
    const auto value = [](const std::string& heading, const std::string& text, const std::string& label,
                          const std::string& symbol) {
        return ObjectOf("SurfaceValue", R"(, "Heading": ")" + heading + R"(", "Value": ")" + text +
                                            R"(", "Label": ")" + label + R"(", "Symbol": )" + symbol);
    };
    // The last member is the tail of the warning. In the first case L1 is named by its label, the
    // third class has an empty label and becomes "class 3", counted from one, and L3 is passed
    // over because it had no symbol. A default symbol that fails is named after the others, as
    // "the default class".
    const struct {
        std::string layer, renderer, expected, names;
    } cases[] = {
        {"TinLayer",
         ObjectOf("ClassBreaksSurfaceRenderer7",
                  R"(, "UpperBounds": [10, 20, 30, 40], "Classes": [)" + legendClass("L0", FillOf(1)) + ", " +
                      legendClass("L1", unconvertible) + ", " + legendClass("", unconvertible) + ", " +
                      legendClass("L3", "null") + "]"),
         R"({"Breaks": [{"UpperBound": 10, "Label": "L0", "Symbol": )" + FilledWith(1) + R"(},
            {"UpperBound": 20, "Label": "L1", "Symbol": )" +
             empty + R"(}, {"UpperBound": 30, "Label": "", "Symbol": )" + empty + R"(},
            {"UpperBound": 40, "Label": "L3", "Symbol": null}]})",
         R"("L1", class 3)"},
        {"TerrainLayer",
         ObjectOf("UniqueValueTerrainRenderer", R"(, "Values": [)" + value("X", "1", "", unconvertible) +
                                                    ", " + value("X", "2", "pier", FillOf(2)) + ", " +
                                                    value("Y", "3", "quay", unconvertible) + ", " +
                                                    value("Y", "4", "slip", "null") + "]"),
         R"({"Groups": [{"Heading": "X", "Classes": [{"Values": [{"FieldValues": ["1"]}], "Symbol": )" +
             empty + R"(}, {"Label": "pier", "Symbol": )" + FilledWith(2) + R"(}]},
            {"Heading": "Y", "Classes": [{"Values": [{"FieldValues": ["3"]}], "Label": "quay", "Symbol": )" +
             empty + R"(}, {"Label": "slip", "Symbol": null}]}]})",
         R"(class 1, "quay")"},
        {"TinLayer",
         ObjectOf("UniqueValueSurfaceRendererB", R"(, "DefaultSymbol": )" + unconvertible +
                                                     R"(, "Values": [)" +
                                                     value("X", "1", "quay", unconvertible) + "]"),
         R"({"DefaultSymbol": )" + empty + R"(, "Groups": [{"Heading": "X", "Classes": [{"Label": "quay",
            "Symbol": )" +
             empty + "}]}]}",
         R"("quay", the default class)"},
        {"LasDatasetLayer",
         ObjectOf("TwoSymbolSurfaceRenderer",
                  R"(, "FirstSymbol": )" + FillOf(3) + R"(, "SecondSymbol": )" + unconvertible),
         R"({"FirstSymbol": )" + FilledWith(3) + R"(, "SecondSymbol": )" + empty + "}", "class 2"},
        {"TinLayer", ObjectOf("SingleSymbolSurfaceRendererA", R"(, "Symbol": )" + unconvertible),
         R"({"Symbol": )" + empty + "}", "class 1"},
    };
    for (const auto& [layer, renderer, expected, names] : cases) {
        // The run keeps the results of earlier cases, so the count taken before the conversion
        // marks where those of this case begin.
        const size_t before = run.Results().size();
        EXPECT_TRUE(Matches(Draw(layer, renderer), R"({"Renderers": [)" + expected + "]}")) << renderer;
        // The symbol converter names the kind of each symbol that it does not take, and the layer the
        // classes.
        std::vector<std::string> warnings;
        const auto results = run.Results();
        for (size_t i = before; i < results.size(); ++i) {
            // A result need not belong to a layer, so the name is read only after a null check; a
            // missing layer gives an empty name and fails the comparison instead of crashing.
            const auto [named, code] = ResultUtil::GetLayerAndCode(results[i]);
            if (code != ResultCode::ClassSymbolsNotConverted) continue;
            EXPECT_EQ(named ? ToUtf8(named->Name()) : "", "Depths");
            warnings.push_back(ToUtf8(results[i]->GetMessage()));
        }
        // Exactly one message is expected even when two classes failed, so the names must have
        // been gathered before the warning was issued.
        EXPECT_THAT(warnings,
                    ElementsAre("Layer's symbology has classes whose symbol could not be converted, "
                                "which are kept without a symbol: " +
                                names))
            << renderer;
    }
}

// Every setting has its own value and a differently numbered target. Flag36 holds 2, for example,
// and must arrive as Flag69, so two crossed settings would show up as swapped numbers.
TEST_F(SurfaceLayers, TerrainSettings) {
    // Flags are copied as they are, so they can be told apart.
    EXPECT_TRUE(Matches(
        Draw("TerrainLayer", "", R"(, "Double50": 1, "Flag36": 2, "Double41": 3, "Text30": "a", "Flag44": 4,
        "Long48": 5, "Flag38": 6, "Flag32": 7, "Flag42": 8, "Double39": 9, "Flag34": 10, "Flag46": 11)"),
        R"({"$class": "CIMTerrainLayer", "DataConnection": {"Dataset": "Soundings"}, "Double67": 1, "Flag69": 2, "Double71": 3,
        "Text75": "a", "Flag77": 4, "Long79": 5, "Flag81": 6, "Flag83": 7, "Flag85": 8, "Double89": 9, "Flag91": 10, "Flag93": 11})"));
}

// The first half gives Symbol45 a colour where a symbol belongs. It becomes null, while the
// settings around it and Symbol41 still arrive, so one bad member must not end the conversion of
// the rest.
TEST_F(SurfaceLayers, LasSettingsSurviveASymbolThatDoesNotConvert) {
    const std::string settings =
        R"(, "Double51": 1, "Text32": "a", "Short53": 2, "Long49": 3, "Long47": 4, "Short39": 5,
        "Short43": 6, "Short37": 7, "Short55": 8, "Short34": 9, "Object23": )" +
        RedOf(10) + R"(, "Symbol41": )" + FillOf(11);
    EXPECT_TRUE(Matches(
        Draw("LasDatasetLayer", "", settings + R"(, "Symbol45": )" + RedOf(0)),
        R"({"$class": "CIMLASDatasetLayer", "DataConnection": {"Dataset": "Soundings"}, "Double43": null, "Double67": 1,
        "Text71": "a", "Short83": 2, "Long85": 3, "Long87": 4, "Short93": 5, "Short95": 6, "Short97": 7, "Short99": 8,
        "Short91": 9, "Object81": {"Red": 10}, "Symbol75": null,
        "Symbol73": {"Symbol": {"SymbolLayers": [{"Color": {"Red": 11, "Alpha": 100}}]}}})"));

    // Setting another map affects the conversions that follow. The same Symbol41 now gets Alpha 20
    // instead of the 100 it had in the first map.
    run.InMap(FromJson(R"({"$class": "Scene"})"));
    EXPECT_TRUE(
        Matches(Draw("LasDatasetLayer", "", settings + R"(, "Symbol45": )" + FillOf(12)),
                R"({"Symbol73": {"Symbol": {"SymbolLayers": [{"Color": {"Alpha": 20}}]}}, "Symbol75": )" +
                    FilledWith(12) + "}"));
}

TEST_F(SurfaceLayers, LasPointsInAScenePaintTheirMarkersTransparent) {
    run.InMap(FromJson(R"({"$class": "Scene"})"));
    // Both kinds of marker have the same size and colour, so a difference in the result can only
    // come from the kind of symbol.
    const std::string markers[] = {
        ObjectOf("SimpleMarkerSymbol", R"(, "Size": 4, "Color": )" + RedOf(30)),
        ObjectOf("CharacterMarkerSymbol", R"(, "CharacterIndex": 65, "Size": 4, "Color": )" + RedOf(30)),
    };
    for (const std::string& marker : markers) {
        const auto layer =
            Query<ICIMLASDatasetLayer>(Draw("LasDatasetLayer", "", R"(, "Symbol41": )" + marker));
        const auto symbol = layer->Symbol73()->Symbol();
        // The colour is read through the helper because the two markers need not keep it in the
        // same place within the symbol.
        const auto color = Mirel::GetSymbolColor(symbol);
        // The colour is used in the next lines, so a missing one has to stop the test, which also
        // skips any marker still to come.
        ASSERT_TRUE(color) << marker;
        EXPECT_EQ(color->Alpha(), 20) << marker;
        // The red value shows that the marker keeps its own colour and that transparency is merely
        // added to it.
        EXPECT_EQ(Query<ICIMRGBColor>(color)->Red(), 30) << marker;
    }
}

TEST_F(SurfaceLayers, LasIntensitiesAndColoursAreStretched) {
    // This is the answer when no usable statistics are at hand: the stretch runs from 0 to 65535,
    // the range of an unsigned 16-bit number, and the labels show both ends with three decimals.
    const std::string fullRange =
        R"({"Renderers": [{"$class": "CIMStretchTinRenderer", "Long17": -1, "Settings": {},
        "Colorizer": {"Minimum": 0, "Maximum": 65535, "Long23": 1, "Long25": 6, "Long31": 2,
            "Labels": [{"Text": "0.000", "Value": 0}, {"Text": "65535.000", "Value": 65535}],
            "ColorRamp": {"ColorSpace": {"URL": "Default RGB"}, "OptionA": 4, "FromColor": {"Hue": -1, "Value": 0},
                "ToColor": {"Value": 100}}}}]})";
    EXPECT_TRUE(Matches(DrawPoints(1), fullRange));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LasStretchRendererUsed));
    // Three kinds of missing statistics must lead to the same range: the dataset says nothing
    // about them, it claims to have them but lists none, or the layer has no dataset at all.
    EXPECT_TRUE(Matches(DrawPoints(1, R"(, "HasStatistics": true)"), fullRange));
    EXPECT_TRUE(Matches(
        Convert("LasDatasetLayer", R"(, "Renderers": [{"$class": "LasPointRenderer", "Attribute": 1}])"),
        fullRange));

    // The null entry in front must be skipped. The next one then supplies 2.5 and 900, which
    // replace the full range and are written as "2.500" and "900.000".
    EXPECT_TRUE(Matches(
        DrawPoints(1, R"(, "HasStatistics": true,
        "Statistics": [null, {"$class": "LasStatisticsItem", "Minimum": 2.5, "Maximum": 900}])"),
        R"({"Renderers": [{"Colorizer": {"Maximum": 900, "Labels": [{"Text": "2.500"}, {"Text": "900.000"}]}}]})"));
    // Attribute 8192 is still stretched but without a range or a colour ramp, and its two labels
    // have empty texts at 0 and 1.
    EXPECT_TRUE(Matches(DrawPoints(8192), R"({"Renderers": [{"Colorizer": {"Maximum": null, "ColorRamp": null,
        "Long25": 1, "Long31": 0, "Labels": [{"Text": "", "Value": 0}, {"Text": "", "Value": 1}]}}]})"));
}

// Attribute 2 keeps its point renderer, recognisable by LasOption 7, and reports nothing.
// Attribute 16 is replaced by a stretch renderer and reported. The check for no codes must come
// before the second conversion, which adds one.
TEST_F(SurfaceLayers, LasScanFlagsGetTheDefaultRendererAndOtherAttributesTheirValues) {
    EXPECT_TRUE(
        Matches(DrawPoints(2),
                R"({"Renderers": [{"$class": "CIMLasPointRenderer", "Attribute": 2, "LasOption": 7}]})"));
    EXPECT_THAT(run.Codes(), IsEmpty());
    EXPECT_TRUE(
        Matches(DrawPoints(16), R"({"Renderers": [{"$class": "CIMStretchTinRenderer", "Long17": null}]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::LasScanFlagsNotSupported));
    // On a layer without a dataset, attribute 8 yields no renderer at all, unlike attribute 1,
    // which falls back to the full range.
    EXPECT_TRUE(Matches(
        Convert("LasDatasetLayer", R"(, "Renderers": [{"$class": "LasPointRenderer", "Attribute": 8}])"),
        R"({"Renderers": null})"));
}

// The helpers return fragments that begin with a comma, so a test can chain model, data and
// collection in one expression and leave out any of them.
class StatisticalSurfaces : public InMapTest {
protected:
    // Five break values enclose four intervals, yet there are five legend classes, one too many.
    // In order, the intervals take symbols 100 to 103 and the fifth is left over; the surplus
    // makes it visible from which end the classes are taken.
    static std::string Renderer(const std::string& className, const std::string& members = "") {
        return ObjectOf(
            className,
            R"(, "Breaks": [1, 2, 3, 4, 5], "LegendGroups": [{"$class": "RendererLegendGroup", "Classes": )" +
                LegendClasses(5) + "}]" + members);
    }

    // The two lists run in parallel: the first visibility belongs to the first renderer, and so
    // on. Both come without brackets.
    static std::string Collection(const std::string& renderers, const std::string& visibilities) {
        return R"(, "RendererCollection": {"$class": "DovelRendererCollection", "Renderers": [)" + renderers +
               R"(], "Visibilities": [)" + visibilities + "]}";
    }

    // Single quotes spare the escaping inside the JSON text. The result has double quotes, since
    // the model element is written out anew and not cut from the source text.
    const std::string kModel = R"(, "XMLText": "<layer><model kind='a'/></layer>")";
    // The workspace among the inputs is not a dataset and must not become a connection, so one
    // connection is expected from two inputs.
    const std::string kData = R"(, "DataSourceName": {"$class": "DovelDataSource", "XMLText": "<data/>",
        "Inputs": [{"$class": "WorkspaceName"}, )" +
                              DatasetOf("DatasetName", "Samples") + "]}";
};

TEST_F(StatisticalSurfaces, ModelDataAndRenderer) {
    // Two members are translated by name: the method "quantile" becomes 3, and the ramp name
    // yields a colour ramp whose first colour has Red 49.
    const std::string renderer =
        Renderer("DovelRenderer2", R"(, "MethodName": "quantile", "RampName": "Temperature",
        "XMLText": "<drawn/>", "Text3": "a", "Long4": 6, "Short6": 7, "Symbol": )" +
                                       FillOf(8));
    // The XML of the data source and that of the renderer are joined, in this order, under one new
    // root element. Of the breaks 1 to 5 the first becomes Minimum, and the other four are the
    // upper bounds.
    EXPECT_TRUE(Matches(Convert("DovelLayer", kModel + kData + Collection(renderer, "true") +
                                                  R"(, "AreaOfInterest": {"$class": "Envelope"})"),
                        R"({"AreaOfInterest": {}, "Model": {"XMLText": "<model kind=\"a\"/>", "DataSource": {
            "XMLText": "<dovellayerx><data/><drawn/></dovellayerx>", "DataConnections": [{"Dataset": "Samples"}]}},
        "Renderers": [{"Method": 3, "Minimum": 1, "Text47": "a", "Long45": 6, "Short51": 7,
            "ColorRamp": {"FromColor": {"Red": 49}}, "Symbol": )" +
                            FilledWith(8) + R"(,
            "Breaks": [{"UpperBound": 2, "Symbol": )" +
                            FilledWith(100) + R"(}, {}, {},
                {"UpperBound": 5, "Symbol": )" +
                            FilledWith(103) + "}]}]}"));
    EXPECT_THAT(run.Codes(), IsEmpty());
}

// A break keeps no label, so one whose symbol does not convert is named by its place.
TEST_F(StatisticalSurfaces, BreaksWhoseSymbolDoesNotConvertAreKeptAndNamedOnce) {
    const std::string unconvertible = R"({"$class": "SimpleFillSymbol", "$without": ["IPersistStream"]})";
    // Here there are four classes, one for each interval between the five break values, so a
    // class's place is also that of its break. The second and fourth cannot convert and the third
    // has no symbol.
    const std::string classes =
        "[" + ObjectOf("RendererLegendClass", R"(, "Symbol": )" + FillOf(1)) + ", " +
        ObjectOf("RendererLegendClass", R"(, "Label": "sand", "Symbol": )" + unconvertible) + ", " +
        ObjectOf("RendererLegendClass") + ", " +
        ObjectOf("RendererLegendClass", R"(, "Symbol": )" + unconvertible) + "]";
    const std::string renderer = ObjectOf("DovelRenderer2", R"(, "Breaks": [1, 2, 3, 4, 5], "LegendGroups": [
        {"$class": "RendererLegendGroup", "Classes": )" + classes +
                                                                "}]");
    // The bounds remain complete although two symbols are lost: the second class still ends at 3
    // and the fourth at 5.
    EXPECT_TRUE(Matches(Convert("DovelLayer", kModel + kData + Collection(renderer, "true")),
                        R"({"Renderers": [{"Breaks": [{"UpperBound": 2, "Symbol": )" + FilledWith(1) + R"(},
            {"UpperBound": 3, "Symbol": {"Symbol": null}}, {"UpperBound": 4, "Symbol": null},
            {"UpperBound": 5, "Symbol": {"Symbol": null}}]}]})"));
    // A single conversion precedes this, so the results can be read from the start. Those of other
    // codes are skipped, since the symbols may be reported separately.
    std::vector<std::string> warnings;
    for (const auto& result : run.Results()) {
        const auto [named, code] = ResultUtil::GetLayerAndCode(result);
        if (code != ResultCode::ClassSymbolsNotConverted) continue;
        EXPECT_EQ(named ? ToUtf8(named->Name()) : "", "Depths");
        warnings.push_back(ToUtf8(result->GetMessage()));
    }
    // The label "sand" must not appear; its class is called "class 2". The third class, which had
    // no symbol, is not mentioned.
    EXPECT_THAT(warnings,
                ElementsAre("Layer's symbology has classes whose symbol could not be converted, which "
                            "are kept without a symbol: class 2, class 4"));
}

TEST_F(StatisticalSurfaces, TheFirstKindIsChosenOnlyWhenItAloneIsVisible) {
    // InOrder is false so that the choice also shows in the symbols: the four breaks then take 104
    // down to 101, and class 100 is the one left over.
    const std::string first = Renderer("DovelRenderer1", R"(, "Text3": "first", "InOrder": false)");
    const std::string both = first + "," + Renderer("DovelRenderer2", R"(, "Text3": "second")");
    EXPECT_TRUE(Matches(Convert("DovelLayer", kModel + kData + Collection(both, "true, false")),
                        R"({"Renderers": [{"Text47": "first", "Minimum": null, "Method": 0, "ColorRamp": null,
        "Breaks": [{"UpperBound": 2, "Symbol": )" +
                            FilledWith(104) + R"(}, {}, {}, {"Symbol": )" + FilledWith(101) + "}]}]}"));
    // As soon as the second kind is visible too it takes precedence, although it comes later in
    // the collection.
    EXPECT_TRUE(Matches(Convert("DovelLayer", kModel + kData + Collection(both, "true, true")),
                        R"({"Renderers": [{"Text47": "second", "Minimum": null}]})"));
    // With nothing visible the layer still comes, with an empty list of renderers and no renderer
    // part in the joined XML.
    EXPECT_TRUE(Matches(
        Convert("DovelLayer", kModel + kData + Collection(first, "false")),
        R"({"Renderers": [], "Model": {"DataSource": {"XMLText": "<dovellayerx><data/></dovellayerx>"}}})"));
    // This covers the three conversions above together, so just one of them may report anything.
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::SymbologyNotSupported));
}

TEST_F(StatisticalSurfaces, WithoutItsAnalysisThereIsNoLayer) {
    // In order: no model element, XML that does not parse, no data source, a data source without
    // content, a renderer whose XML does not parse, and a renderer without breaks. The last two
    // show that a broken visible renderer costs the whole layer, whereas having no visible one
    // does not.
    const std::string cases[] = {
        R"(, "XMLText": "<layer/>")" + kData,
        R"(, "XMLText": "<layer>")" + kData,
        kModel,
        kModel + R"(, "DataSourceName": {"$class": "DovelDataSource"})",
        kModel + kData + Collection(Renderer("DovelRenderer2", R"(, "XMLText": "<")"), "true"),
        kModel + kData + Collection(ObjectOf("DovelRenderer2"), "true"),
    };
    for (const std::string& members : cases) {
        EXPECT_FALSE(Convert("DovelLayer", members)) << members;
        EXPECT_EQ(run.status, E_INVALIDARG);
    }
    // Checked once after the loop, this covers every case: a conversion that gives up must not
    // leave a definition behind.
    EXPECT_THAT(run.StoredDefinitions(), IsEmpty());
}

}  // namespace
