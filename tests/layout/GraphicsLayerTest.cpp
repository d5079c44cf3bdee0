/*
 * Converts a map whose basic graphics layer holds elements and sublayers, and checks which
 * graphics layers end up in the map's list and in the store. A stored layer refers to its graphics
 * by URI, so the tests go from the layer to the repository to read them. Element names and the
 * count of graphics run on across the layers of one conversion, which makes the order of
 * conversion matter.
 */
#include "layout/LayoutFixtures.h"
#include "model/cim/layers.h"
#include "model/older/elements.h"
#include "model/older/layers.h"
#include "platform/mapping/PrepareResults.h"

namespace {

using namespace test;
using testing::ElementsAre;

const std::string kMarker = Object("MarkerElement", kPoint);

std::string SubLayer(const std::string& name, const std::string& elements) {
    return Object("GraphicsLayer", Named(name) + R"(, "Elements": )" + elements);
}

// MakeMap must run before AddGraphics, which needs the map's graphics layer, and Convert before
// GraphicsOf, which reads what the run has stored.
class GraphicsLayerTest : public testing::Test {
protected:
    // The map also has a layer "Roads".
    void MakeMap(const std::string& graphics, const std::string& more = "") {
        map = FromJson<IMap>(
            Object("Map", R"(, "Name": "M", "Layers": [{"$class": "GroupLayer", "Name": "Roads"}],
            "BasicGraphicsLayer": )" +
                              Object("BasicGraphicsLayer", graphics) + more));
    }

    // The same element object is added again and again, so thousands of graphics need only one
    // parse. A count of zero adds nothing.
    void AddGraphics(int count, const std::string& element) {
        const auto container = Query<IGraphicsContainer>(map->BasicGraphicsLayer());
        const auto one = FromJson<IElement>(element);
        while (count-- > 0) container->AddElement(one);
    }

    Ref<IUnknown> GraphicsOf(TextView layer) const {
        const String uri = Query<ICIMGraphicsLayer>(run.Stored(layer))->GraphicsURI();
        return Query<ITargetStore>(run.repository)->GetContent(uri).AsObject();
    }

    Conversion run;
    Ref<IMap> map;
};

TEST_F(GraphicsLayerTest, LayersComeFirstAndShareTheirNames) {
    const std::string group =
        Object("GroupElement", R"(, "Elements": )" + List({Object("LineElement", kLine), kMarker}));
    // Elements come out in reverse: the last marker is named first, then the group's members, as
    // Line and Marker 1. Notes follows with Marker 2, although it is listed ahead of the main
    // layer. The empty sublayer gets no entry. The line ends at 2,1, so it is the marker that
    // stretches the group's frame to 3,4.
    MakeMap(
        R"(, "Name": "Mine", "ReferenceScale": 500, "DisplayValue": 2, "MinimumScale": 9000, "Elements": )" +
        List({group, Object("OleFrame"), kMarker}) + R"(, "Layers": )" +
        List({SubLayer("Empty", "[]"), SubLayer("Notes", List({kMarker}))}));
    EXPECT_TRUE(Matches(run.Convert(map),
                        R"({"Layers": ["M/Notes.json", "M/Graphics_Layer.json", "M/Roads.json"]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::GraphicsElementsDropped));
    EXPECT_EQ(ResultUtil::GetLayerAndCode(run.Results().at(0)).layer->Name(), u"Mine");
    EXPECT_TRUE(
        Matches(run.Stored(u"M/Graphics_Layer.json"),
                R"({"ReferenceScale": 500, "DisplayValue": 2, "MinimumScale": 9000, "Visible": true})"));
    EXPECT_TRUE(Matches(GraphicsOf(u"M/Graphics_Layer.json"), R"({"Elements": [{"Name": "Marker"},
        {"Frame": {"Coordinates": [0,0, 0,4, 3,4, 3,0, 0,0]}, "Elements": [{"Name": "Line"}, {"Name": "Marker 1"}]}]})"));
    EXPECT_TRUE(Matches(GraphicsOf(u"M/Notes.json"), R"({"Elements": [{"Name": "Marker 2"}]})"));
}

TEST_F(GraphicsLayerTest, ProjectsCopiesOfTheGeometries) {
    const std::string degrees =
        R"(, "SpatialReference": {"$class": "GeographicCoordinateSystem", "FactoryCode": 4326})";
    const std::string place = R"({"$class": "Point", "X": 1, "Y": 0)" + degrees + "}";
    // The layer has its own spatial reference, and that is the target, not the map's. One degree
    // of longitude at the equator is 6378137 * pi / 180, or about 111319.49 metres. The callout's
    // anchor has to move along with the text.
    MakeMap(
        R"(, "SpatialReference": {"$class": "ProjectedCoordinateSystem", "FactoryCode": 3857}, "Elements": [
        {"$class": "TextElement", "Text": "Null Island", "Geometry": )" +
            place + R"(, "Symbol": {"$class": "TextSymbol",
         "VerticalAlignment": 3, "Background": {"$class": "BalloonCallout", "Anchor": )" +
            place + "}}}]",
        R"(, "Scale": 10000)" + degrees);
    // Taken before the conversion, as the comparison at the end shows whether projecting touched
    // the source geometries.
    const auto before = CloneOf(map);
    run.Convert(map);
    const std::string projected = R"({"X": 111319.490793274, "Y": 0})";
    EXPECT_TRUE(Matches(GraphicsOf(u"M/Graphics_Layer.json"),
                        R"({"Elements": [{"Geometry": )" + projected + R"(, "Graphic": {"Shape": )" +
                            projected + R"(, "Leader": {"LeaderPoint": {"Geometry": )" + projected +
                            "}}}}]}"));
    EXPECT_TRUE(AreEqualObjects(map, before));
}

TEST_F(GraphicsLayerTest, ALayerThatIsNotStoredStaysOutOfTheMapsList) {
    MakeMap(R"(, "Elements": )" + List({kMarker}));
    run.documentContext->PutStoreSwitch(false);
    // With storing switched off, even the Roads layer is missing from the list, so the map refers
    // to nothing that isn't there.
    EXPECT_TRUE(Matches(run.Convert(map), R"({"Layers": null})"));
    EXPECT_TRUE(run.StoredDefinitions().empty());
}

TEST_F(GraphicsLayerTest, FourThousandGraphicsFit) {
    MakeMap(R"(, "Layers": )" + List({SubLayer("Notes", List({kMarker}))}));
    // The 4000 markers just fit, which leaves no room for the single one in Notes: that sublayer
    // is dropped and reported, while the main layer stays.
    AddGraphics(4000, kMarker);
    EXPECT_TRUE(Matches(run.Convert(map), R"({"Layers": ["M/Graphics_Layer.json", "M/Roads.json"]})"));
    EXPECT_THAT(run.Codes(), ElementsAre(ResultCode::GraphicsCountExceeded));
}

TEST_F(GraphicsLayerTest, ALayerBeyondALimitIsLeftOutAndNotCounted) {
    // Each text has 1 << 20, or 1048576, characters, so eleven of them pass the size limit long
    // before the count matters.
    const std::string novel = Object("TextElement", R"(, "Text": ")" + std::string(1 << 20, 'a') + '"');
    const std::tuple<int, std::string, ResultCode> cases[] = {
        {4001, kMarker, ResultCode::GraphicsCountExceeded}, {11, novel, ResultCode::GraphicsSizeExceeded}};
    for (const auto& [count, element, code] : cases) {
        Conversion fresh;
        // The main layer breaks the limit here, and its graphics must not use up the allowance:
        // Notes, converted after it, is still stored. Map and run are both new for each case, so
        // no count carries over.
        MakeMap(R"(, "Layers": )" + List({SubLayer("Notes", List({kMarker}))}));
        AddGraphics(count, element);
        EXPECT_TRUE(Matches(fresh.Convert(map), R"({"Layers": ["M/Notes.json", "M/Roads.json"]})"));
        EXPECT_THAT(fresh.Codes(), ElementsAre(code));
    }
}

}  // namespace
