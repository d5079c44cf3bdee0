#include "model/older/spatial_references.h"
#include "platform/imaging/Codecs.h"
#include "support/Conversion.h"
#include "support/HttpServer.h"
#include "webmap/WebMapTest.h"

namespace {

const std::string kPicture(AsChars(imaging::EncodePng(*imaging::Image::New(4, 2))));

const std::string kKml = R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
    <Style id="red"><LineStyle><color>800000ff</color><width>4</width></LineStyle></Style>
    <Placemark><name>Quay</name><styleUrl>#red</styleUrl>
        <LineString><coordinates>4,52,0
            5,53,0</coordinates></LineString></Placemark></Document></kml>)";

// An archive whose doc.kml has one point.
constexpr std::string_view kKmz =
    "UEsDBBQAAAAIAAAAIQDX2Q8/NgAAAE8AAAAHAAAAZG9jLmttbLPJzs2xswnISUxOzU0sygYy8zPzSuxskvPzi1Iy8xJLUovtDHWM"
    "bPSRBWz0oar0kTTqg0wCAFBLAQIUAxQAAAAIAAAAIQDX2Q8/NgAAAE8AAAAHAAAAAAAAAAAAAACAAQAAAABkb2Mua21sUEsFBgAA"
    "AAABAAEANQAAAFsAAAAAAA==";

class Downloads : public WebMapTest {
protected:
    Downloads() { options->SetProperty(u"NotesWorkspace", Variant(folder.Path(u"notes"))); }

    Ref<ILayer> Fetch(const std::string& type, TextView target,
                      const std::string& members = R"("id": "roads")") {
        return Layer(R"({"type": ")" + type + R"(", "url": ")" + ToUtf8(server.Url(target)) + "\", " +
                     members + "}");
    }

    const test::Folder folder;
    const test::HttpServer server{{
        {"/a.png", {kPicture}},
        {"/a.kml", {kKml}},
        {"/packed", {std::string(AsChars(*DecodeBase64(kKmz)))}},
        {"/a.csv?token=s3cret", {"Name,Lat,Lon\r\n\"Pier, \"\"old\"\"\",52.5,4\r\n\r\nNowhere,,\r\n"}},
    }};
};

TEST_F(Downloads, APictureIsPlacedByItsExtent) {
    const auto layer = Fetch("image", u"/a.png", R"("extent": {"xmin": 1, "ymin": 2, "xmax": 3, "ymax": 9})");
    EXPECT_TRUE(Matches(layer, R"({"$class": "RasterLayer", "Extent": {"YMax": 9}})"));
    EXPECT_TRUE(
        Matches(Layer(R"({"type": "image", "imageData": ")" + EncodeBase64(AsBytes(kPicture)) + "\"}"),
                R"({"Extent": {"XMax": 4}})"));
    EXPECT_FALSE(Fetch("image", u"/a.kml"));
    EXPECT_FALSE(Layer(R"({"type": "image"})"));
    EXPECT_EQ(status, S_OK);
    EXPECT_THAT(Messages(), ElementsAre("Missing 'url' or 'imageData' in image layer."));

    test::Conversion run;
    run.InMap();
    EXPECT_TRUE(run.Convert(layer));
}

TEST_F(Downloads, KmlLeavesTheFolderAsItWas) {
    const String own = folder.Write(u"roads.znt", "mine");
    EXPECT_TRUE(Matches(Fetch("kml", u"/a.kml"),
                        R"({"Name": "roads", "Layers": [{"Name": "Lines", "ShowLabels": false,
        "FeatureClass": {"Features": [{"Attributes": {"Name": "Quay"}, "Shape": {"Coordinates": [4, 52, 5, 53]}}]},
        "Renderer": {"LegendGroups": [{"Classes": [{"Symbol": {"Width": 3, "Color": {"Red": 255, "Transparency": 128}}}]}]}}]})"));
    EXPECT_TRUE(Matches(Fetch("kml", u"/packed", R"("id": "../up", "showLabels": true)"),
                        R"({"Name": ".._up", "Layers": [{"Name": "Points", "ShowLabels": true}]})"));
    EXPECT_FALSE(Fetch("kml", u"/a.png"));
    EXPECT_FALSE(Fetch("kml", u"/none?token=s3cret"));
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Failed to create layer from KML file at"),
                                        "Bad url: " + ToUtf8(server.Url(u"/none?token=***."))));
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(u"roads.znt"));
    EXPECT_EQ(test::ReadText(own), "mine");
}

TEST_F(Downloads, CsvRowsBecomePoints) {
    const auto located = [](const std::string& latitude) {
        return R"("locationInfo": {"longitudeFieldName": "lon", "latitudeFieldName": ")" + latitude + "\"}";
    };
    constexpr TextView kTarget = u"/a.csv?token=s3cret";
    EXPECT_FALSE(Fetch("csv", kTarget));
    EXPECT_FALSE(Fetch("csv", kTarget, located("Name")));
    EXPECT_THAT(Messages(), ElementsAre("Missing or invalid 'locationInfo' in CSV layer.",
                                        "Missing or invalid coordinate fields in 'locationInfo'."));

    const auto layer = Fetch("csv", kTarget, located("Lat"));
    EXPECT_TRUE(Matches(layer, R"({"FeatureClass": {"Features": [
        {"Shape": {"X": 4, "Y": 52.5}, "Attributes": {"Name": "Pier, \"old\""}}, {"Shape": null}]}})"));
    EXPECT_TRUE(Matches(Query<ILayerSpatialInfo>(layer)->SpatialReference(), R"({"FactoryCode": 4326})"));
    EXPECT_THAT(model::WriteJson(layer), Not(HasSubstr("s3cret")));

    // The same address twice gives two files.
    EXPECT_TRUE(Fetch("csv", kTarget, located("Lat")));
    EXPECT_EQ(ListFolder(folder.Path()).size(), 2);
}

}  // namespace
