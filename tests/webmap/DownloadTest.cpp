/*
 * Checks the layers of a web map whose content is downloaded: pictures, KML and CSV. A local HTTP
 * server offers the content, Fetch writes a layer that points to it and converts it, and files go
 * to a folder of the test's own, whose listing shows what was left behind. The later tests cover
 * the download budget, which is taken from the innermost DownloadBudgetScope and is charged both
 * for the bytes received and for what the readers make of them. Secrets in addresses must not
 * reach messages or layers.
 */
#include "com/Limits.h"
#include "model/older/spatial_references.h"
#include "model/older/symbols.h"
#include "platform/imaging/Codecs.h"
#include "support/Conversion.h"
#include "support/HttpServer.h"
#include "webmap/WebMapTest.h"

namespace {

// The size of 4 by 2 matters: a picture without an extent is placed by its pixels.
const std::string kPicture(AsChars(imaging::EncodePng(*imaging::Image::New(4, 2))));

// KML writes colours as alpha, blue, green, red, so 800000ff is a red of 255 with alpha 128. The
// coordinates are parted by a line break, which counts as white space like a blank.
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

    // A comma is always written before the members, so they must not be empty. The id in the
    // default becomes the layer's name.
    Ref<ILayer> Fetch(const std::string& type, TextView target,
                      const std::string& members = R"("id": "roads")") {
        return Layer(R"({"type": ")" + type + R"(", "url": ")" + ToUtf8(server.Url(target)) + "\", " +
                     members + "}");
    }

    const test::Folder folder;
    // The query belongs to the served address, so the CSV file is found only if the token is
    // really sent, however it is masked elsewhere.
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
    // Without an extent the width of 4 pixels becomes XMax 4.
    EXPECT_TRUE(
        Matches(Layer(R"({"type": "image", "imageData": ")" + EncodeBase64(AsBytes(kPicture)) + "\"}"),
                R"({"Extent": {"XMax": 4}})"));
    // The address answers, but with KML text, which is no picture. That gives no layer and also no
    // message, as the single message below shows.
    EXPECT_FALSE(Fetch("image", u"/a.kml"));
    EXPECT_FALSE(Layer(R"({"type": "image"})"));
    EXPECT_EQ(status, S_OK);
    EXPECT_THAT(Messages(), ElementsAre("Missing 'url' or 'imageData' in image layer."));

    // The layer also has to be usable by the conversion to CIM, not just look right by itself.
    test::Conversion run;
    run.InMap();
    EXPECT_TRUE(run.Convert(layer));
}

TEST_F(Downloads, KmlLeavesTheFolderAsItWas) {
    // A file of the user with the very name that the layer roads might use for its temporary data.
    // It must be neither overwritten nor removed.
    const String own = folder.Write(u"roads.znt", "mine");
    // The width of 4 pixels becomes 3 points, at 96 pixels and 72 points to the inch.
    EXPECT_TRUE(Matches(Fetch("kml", u"/a.kml"),
                        R"({"Name": "roads", "Layers": [{"Name": "Lines", "ShowLabels": false,
        "FeatureClass": {"Features": [{"Attributes": {"Name": "Quay"}, "Shape": {"Coordinates": [4, 52, 5, 53]}}]},
        "Renderer": {"LegendGroups": [{"Classes": [{"Symbol": {"Width": 3, "Color": {"Red": 255, "Transparency": 128}}}]}]}}]})"));
    // The archive is recognised by its content, as the address has no extension. The slash of the
    // id is replaced, so the name cannot lead out of the folder.
    EXPECT_TRUE(Matches(Fetch("kml", u"/packed", R"("id": "../up", "showLabels": true)"),
                        R"({"Name": ".._up", "Layers": [{"Name": "Points", "ShowLabels": true}]})"));
    EXPECT_FALSE(Fetch("kml", u"/a.png"));
    EXPECT_FALSE(Fetch("kml", u"/none?token=s3cret"));
    // The picture read as KML and the address that does not exist are each reported once, the
    // latter with its token masked.
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Failed to create layer from KML file at"),
                                        "Bad url: " + ToUtf8(server.Url(u"/none?token=***."))));
    // Whatever the reader unpacked or wrote on the way has to be gone, after failures as well.
    EXPECT_THAT(ListFolder(folder.Path()), ElementsAre(u"roads.znt"));
    EXPECT_EQ(test::ReadText(own), "mine");
}

TEST_F(Downloads, CsvRowsBecomePoints) {
    // The longitude is given as lon while the column is Lon, so columns are found without regard
    // to case.
    const auto located = [](const std::string& latitude) {
        return R"("locationInfo": {"longitudeFieldName": "lon", "latitudeFieldName": ")" + latitude + "\"}";
    };
    constexpr TextView kTarget = u"/a.csv?token=s3cret";
    EXPECT_FALSE(Fetch("csv", kTarget));
    // The column Name exists but holds text, so it does not serve as a coordinate.
    EXPECT_FALSE(Fetch("csv", kTarget, located("Name")));
    EXPECT_THAT(Messages(), ElementsAre("Missing or invalid 'locationInfo' in CSV layer.",
                                        "Missing or invalid coordinate fields in 'locationInfo'."));

    const auto layer = Fetch("csv", kTarget, located("Lat"));
    // Doubled quotes stand for one quote and the comma within quotes is no separator. The blank
    // line gives no feature, but the row without coordinates is kept with a null shape.
    EXPECT_TRUE(Matches(layer, R"({"FeatureClass": {"Features": [
        {"Shape": {"X": 4, "Y": 52.5}, "Attributes": {"Name": "Pier, \"old\""}}, {"Shape": null}]}})"));
    EXPECT_TRUE(Matches(Query<ILayerSpatialInfo>(layer)->SpatialReference(), R"({"FactoryCode": 4326})"));
    // The layer is likely to be saved and passed on, so the address in it must not carry the
    // token.
    EXPECT_THAT(model::WriteJson(layer), Not(HasSubstr("s3cret")));

    // The same address twice gives two files.
    EXPECT_TRUE(Fetch("csv", kTarget, located("Lat")));
    EXPECT_EQ(ListFolder(folder.Path()).size(), 2);
}

// All that a web map brings in shares one budget: what its downloads unpack to and what its readers make of
// it.
TEST_F(Downloads, OneBudgetBoundsAllThatTheLayersBringIn) {
    const std::string gzip = "Content-Encoding: gzip\r\n";
    const std::string rows = "Name,Lat,Lon\nA,1,1\nB,2,2\nC,3,3\n";
    std::string wide;
    // Two fields more than a CSV file may have, so that f0 up to the one before the limit are kept
    // and the last two are dropped.
    for (size_t i = 0; i < limits::kCsvFields + 2; ++i) wide += (i ? ",f" : "f") + std::to_string(i);
    const test::HttpServer packed{{
        {"/zeros", {test::Gzip(std::string(2 * limits::kDownloadedPictureSize, '\0')), 200, gzip}},
        {"/rows.csv", {rows}},
        {"/wide.csv", {wide + "\n" + std::string(limits::kCsvFields + 1, ',') + "1\n"}},
        {"/a.kml", {kKml}},
    }};
    const auto fetch = [&](const std::string& type, TextView target, const std::string& members = "") {
        return Layer(R"({"type": ")" + type + R"(", "url": ")" + ToUtf8(packed.Url(target)) + "\"" + members +
                     "}");
    };
    const std::string located =
        R"(, "locationInfo": {"longitudeFieldName": "Lon", "latitudeFieldName": "Lat"})";
    const auto dataLeftOut = [&](TextView target) {
        return "The data at " + ToUtf8(packed.Url(target)) +
               " were left out: they pass what a web map may bring in.";
    };

    // Room for the names and two rows of the CSV file, and for the KML file, but not for reading it.
    const auto budget =
        std::make_shared<net::DownloadBudget>(std::chrono::seconds(60), net::DownloadBudget::SteadyClock,
                                              rows.size() + 3 * 4 * limits::kCsvValuePrice + 2 * kKml.size());
    // Current until the end of the test, except in the block below, whose own scope takes its
    // place and gives it back at the closing brace.
    const net::DownloadBudgetScope scope(budget);
    // A download stops once it unpacks to more than its reader can use.
    {
        const net::DownloadBudgetScope plenty(
            std::make_shared<net::DownloadBudget>(std::chrono::seconds(60)));
        EXPECT_FALSE(fetch("kml", u"/zeros"));
        EXPECT_FALSE(fetch("image", u"/zeros"));
        EXPECT_FALSE(converter->JSONToSymbol(
            Json(R"({"type": "olvanPMS", "url": ")" + ToUtf8(packed.Url(u"/zeros")) + "\"}")));
        // The zeros unpack to twice the size of the largest picture. What was spent stays within
        // one KML limit and two picture limits, so each download stopped at its own reader's limit
        // and did not unpack to the end.
        EXPECT_LE(limits::kDownloadedBytes - net::CurrentDownloadBudget()->BytesLeft(),
                  limits::kKmlTextSize + 2 * limits::kDownloadedPictureSize);
        EXPECT_TRUE(fetch("kml", u"/a.kml"));
        const std::string kept = model::WriteJson(
            fetch("csv", u"/wide.csv",
                  R"(, "locationInfo": {"longitudeFieldName": "f0", "latitudeFieldName": "f1"})"));
        // The closing quote is part of the text sought, or f1 would also be found in f10.
        const auto field = [](size_t i) { return "\"Name\": \"f" + std::to_string(i) + "\""; };
        EXPECT_THAT(kept, testing::AllOf(HasSubstr(field(limits::kCsvFields - 1)),
                                         Not(HasSubstr(field(limits::kCsvFields)))));
    }
    // Past the budget, the rows that fit are kept, and a KML file is not read.
    const auto cut = fetch("csv", u"/rows.csv", located);
    EXPECT_EQ(status, S_OK);
    EXPECT_TRUE(Matches(
        cut,
        R"({"FeatureClass": {"Features": [{"Attributes": {"Name": "A"}}, {"Attributes": {"Name": "B"}}]}})"));
    // The file's own bytes and three lines at the price of four values each are gone, and exactly
    // the share meant for KML is left, so the third row was turned away without being charged.
    EXPECT_EQ(budget->BytesLeft(), 2 * kKml.size());
    // The download takes one of the two remaining sizes, and reading the text costs more than the
    // other.
    EXPECT_FALSE(fetch("kml", u"/a.kml"));
    // The messages come in the order of the calls. The symbol's oversized picture is reported as
    // unreadable, not as data left out, and the KML file that fitted the ample budget adds
    // nothing.
    EXPECT_THAT(Messages(),
                ElementsAre(dataLeftOut(u"/zeros"), dataLeftOut(u"/zeros"),
                            "A symbol has no known 'type', or no readable picture.",
                            "Some rows or fields of the CSV file at " + ToUtf8(packed.Url(u"/wide.csv")) +
                                " were left out: they pass what a web map may bring in.",
                            "Some rows or fields of the CSV file at " + ToUtf8(packed.Url(u"/rows.csv")) +
                                " were left out: they pass what a web map may bring in.",
                            dataLeftOut(u"/a.kml")));
}

// A host converts one web map after another, and each of its calls has all the downloads of a run for itself,
// while the calls within a command share the command's.
TEST_F(Downloads, EachCallOfAHostHasADownloadBudgetOfItsOwn) {
    // As if the host's earlier web maps had spent all that a run may bring in.
    ASSERT_TRUE(net::CurrentDownloadBudget()->SpendBytes(limits::kDownloadedBytes));
    EXPECT_TRUE(Fetch("kml", u"/a.kml"));
    EXPECT_TRUE(Fetch("kml", u"/a.kml"));
    // Still 0, so both calls drew on budgets of their own and gave nothing back to the exhausted
    // one.
    EXPECT_EQ(net::CurrentDownloadBudget()->BytesLeft(), 0u);

    const auto budget = std::make_shared<net::DownloadBudget>(
        std::chrono::seconds(60), net::DownloadBudget::SteadyClock, limits::kDownloadedBytes);
    // With a scope in place the call uses its budget instead of a new one.
    const net::DownloadBudgetScope command(budget);
    EXPECT_TRUE(Fetch("kml", u"/a.kml"));
    // The KML file is paid for once as a download and kKmlTextPrice times over for reading its
    // text.
    EXPECT_EQ(budget->BytesLeft(), limits::kDownloadedBytes - kKml.size() * (1 + limits::kKmlTextPrice));
}

}  // namespace
