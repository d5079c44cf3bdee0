/*
 * Runs the webmap command, which turns a web map's JSON into a .pld document, and in some tests
 * passes that document to convert to see what reaches the final JSON files. Small local servers
 * stand in for the network: one answers, one trickles and one lets no connection through. Settings
 * reach the program through a file named in its environment, which lets the tests shorten the
 * download limits. Layers that cannot be read or fetched cost a warning and status 0, while
 * unusable input gives status 1 and leaves an existing output as it was.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/Paths.h"
#include "support/HttpServer.h"
#include "support/Test.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;

// The program's temporary folder lies below this one for as long as it lives.
class OwnTemporaryFolder {
public:
    // An unset TMPDIR and an empty one are both kept as the empty string. The body then changes
    // this process's environment, so an object of this class has to exist before the run that it
    // watches.
    OwnTemporaryFolder() : m_old(getenv("TMPDIR") ? getenv("TMPDIR") : "") {
        setenv("TMPDIR", ToUtf8(folder.Path()).c_str(), 1);
    }
    // A copy would put the old value back a second time, perhaps while the first object is still
    // in use.
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    ~OwnTemporaryFolder() {
        // The body of a destructor runs before the members are destroyed, so TMPDIR has stopped
        // naming the folder by the time the folder goes.
        if (m_old.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_old.c_str(), 1);
        }
    }

    // Looks through subfolders as well, but leaves the folders themselves out, so an empty one
    // that remains does not count as something left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ToUtf8(folder.Path()))) {
            if (!entry.is_directory()) files.push_back(entry.path().string());
        }
        return files;
    }

    const test::Folder folder;

private:
    const std::string m_old;
};

TEST(WebMapCommand, TheExampleConvertsWithItsSymbols) {
    const test::Folder folder;
    const String document = folder.Path(u"town.pld");
    const auto imported =
        test::RunProgram({u"webmap", test::SourcePath(u"examples/webmap.json"), u"--out", document});
    ASSERT_EQ(imported.status, 0);
    // The import has to be silent, without so much as a warning; the conversion below may warn but
    // must not speak of an error.
    EXPECT_EQ(imported.errors, "");
    const auto converted = test::RunProgram({u"convert", document, u"--out", folder.Path(u"out")});
    ASSERT_EQ(converted.status, 0) << converted.errors;
    EXPECT_THAT(converted.errors, testing::Not(HasSubstr("error")));

    // Reads what the conversion stored for one layer. The files lie in a folder called Webmap,
    // although the document is town.pld.
    const auto stored = [&](const String& name) {
        return test::FromJson(test::ReadText(folder.Path(u"out/Webmap/" + name + u".json")));
    };
    EXPECT_TRUE(test::Matches(stored(u"Basemap"), R"({"Layers": ["Webmap/Streets.json"]})"));
    EXPECT_TRUE(
        test::Matches(stored(u"Outline"), R"({"Renderer": {"Field": "HECTARES", "Breaks": [{}, {}]}})"));
    // Follows one layer through both commands: its data connection and the label and line width of
    // its first class must survive. The second class only has to be there.
    EXPECT_TRUE(
        test::Matches(stored(u"Walks"), R"({"FeatureTable": {"DataConnection": {"WorkspaceFactory": 1}},
        "Renderer": {"Groups": [{"Classes": [{"Label": "Paved", "Symbol": {"Symbol": {"SymbolLayers": [{"Width": 2}]}}}, {}]}]}})"));
}

// The JSON blocks of the text from the heading on to the next heading.
std::vector<std::string> JsonBlocks(const std::string& text, std::string_view heading) {
    std::vector<std::string> blocks;
    // A heading that is not found gives npos. The search for blocks then finds nothing and the
    // result is empty, which the callers' checks of the size would catch.
    const size_t start = text.find(heading);
    const size_t end = text.find("\n## ", start + 1);
    // In the last section end is npos, so blocks count up to the end of the text. When no block is
    // left, at is npos too, which is not less than any end, and the loop stops.
    for (size_t at = text.find("```json\n", start); at < end; at = text.find("```json\n", at)) {
        // Steps over the opening fence: three backticks, the four letters of json and a newline
        // make 8 characters. The next search starts inside this block and passes its closing
        // fence, which has no json after it.
        at += 8;
        blocks.push_back(text.substr(at, text.find("```", at) - at));
    }
    return blocks;
}

TEST(WebMapCommand, EachKindOfLayerThatTheDocsShowConverts) {
    const std::string docs = test::ReadText(test::SourcePath(u"docs/webmaps.md"));
    const std::vector<std::string> layers = JsonBlocks(docs, "## The kinds of layers");
    const std::vector<std::string> catalogue = JsonBlocks(docs, "## Services");
    // The counts tie the test to the page: a layer added to that section of the docs needs a new
    // number here. They also stop the test before front() could be called on an empty list.
    ASSERT_EQ(layers.size(), 15U);
    ASSERT_EQ(catalogue.size(), 1U);

    // These paths answer for the sample addresses in the docs once the host has been replaced
    // below.
    const test::HttpServer server{{
        {"/harbour.png", {test::ReadText(test::SourcePath(u"examples/beacon.png"))}},
        {"/lights.kml",
         {R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>Pier light</name>
            <Point><coordinates>4.27,52.1</coordinates></Point></Placemark></Document></kml>)"}},
        {"/berths.csv", {"NAME,LAT,LON\r\nPier,52.1,4.27\r\n"}},
    }};
    const std::string files = ToUtf8(server.Url(u""));
    const test::Folder folder;
    const String services = folder.Write(u"services.json", catalogue.front());
    for (size_t i = 0; i < layers.size(); ++i) {
        std::string layer = layers[i];
        for (size_t at = layer.find("https://data.example"); at != std::string::npos;
             at = layer.find("https://data.example"))
            layer.replace(at, 20, files);
        // The index names the input, the document and the output folder, so no layer can pass on
        // files that an earlier one left.
        const String name = FromUtf8(std::to_string(i));
        const String document = folder.Path(name + u".pld");
        // The docs show a bare layer, so it is wrapped here as the only one of a web map. The
        // catalogue from the docs goes along in each run, whether or not the layer uses a service.
        const auto imported = test::RunProgram(
            {u"webmap", folder.Write(name + u".json", "{\"operationalLayers\": [" + layer + "]}"),
             u"--services", services, u"--out", document});
        EXPECT_EQ(imported.status, 0) << layer << imported.errors;
        EXPECT_EQ(imported.errors, "") << layer;
        const auto converted = test::RunProgram({u"convert", document, u"--out", folder.Path(name)});
        EXPECT_EQ(converted.status, 0) << layer << converted.errors;
        EXPECT_THAT(converted.errors, testing::Not(HasSubstr("error"))) << layer;
    }
}

TEST(WebMapCommand, UnusableInputLeavesTheOutputAlone) {
    const test::Folder folder;
    // Old contents that are easy to recognise; the last check reads them back after the four
    // failed runs.
    const String out = folder.Write(u"out.pld", "old");
    // JSON that is cut off, JSON whose root is an array, and 100,000 open brackets, which a parser
    // that recurses without a limit would not survive.
    for (const std::string& text : {std::string("{\"a\": "), std::string("[]"), std::string(100'000, '[')}) {
        const auto result = test::RunProgram({u"webmap", folder.Write(u"in.json", text), u"--out", out});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.errors, HasSubstr("in.json: "));
    }
    // Here the web map is sound and only the template is missing, so the failure comes from
    // another input and must still spare the output.
    const auto result = test::RunProgram({u"webmap", folder.Write(u"in.json", R"({"operationalLayers": []})"),
                                          u"--template", u"no.pld", u"--out", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr("\"no.pld\" does not exist"));
    EXPECT_EQ(test::ReadText(out), "old");
}

TEST(WebMapCommand, TheTitleReachesTheProjectAndNoDownloadOrCopyStaysBehind) {
    const test::Folder folder;
    // The layer's data have to be downloaded, which gives the command something that it could
    // leave behind.
    const test::HttpServer server{{{"/berths.csv", {"Name,Lat,Lon\r\nPier,52.5,4\r\n"}}}};
    const String input =
        folder.Write(u"in.json", R"({"operationalLayers": [{"type": "csv", "title": "Moorings",
        "url": ")" + ToUtf8(server.Url(u"/berths.csv")) +
                                     R"(",
        "locationInfo": {"longitudeFieldName": "Lon", "latitudeFieldName": "Lat"}}],
        "layoutOptions": {"titleText": "Harbour walk", "copyrightText": "Harbour office"}})");
    const String document = folder.Path(u"walk.pld");
    // Made before the first run and kept to the end of the test, so that both the successful and
    // the failing run are watched.
    const OwnTemporaryFolder temporary;

    const auto imported = test::RunProgram(
        {u"webmap", input, u"--template", test::SourcePath(u"examples/harbour.pld"), u"--out", document});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    // Checked straight after the import, before convert runs under the same temporary folder.
    EXPECT_THAT(temporary.Files(), testing::IsEmpty());
    const auto converted = test::RunProgram({u"convert", document, u"--out", folder.Path(u"out")});
    ASSERT_EQ(converted.status, 0) << converted.errors;
    EXPECT_THAT(
        test::ReadText(folder.Path(u"out/Metadata/walk.json")),
        AllOf(HasSubstr("<Title>Harbour walk</Title>"), HasSubstr("<Credits>Harbour office</Credits>")));
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(folder.Path(u"out/DocumentInfo.json"))),
                              R"({"Credits": "Harbour office"})"));
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(folder.Path(u"out/Webmap/Moorings.json"))),
                              R"({"Name": "Moorings"})"));

    // The same input with a template that cannot be read: a run that fails must clear up its
    // temporary files just as one that succeeds.
    const auto failed = test::RunProgram(
        {u"webmap", input, u"--template", folder.Write(u"bad.pld", "nonsense"), u"--out", document});
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(temporary.Files(), testing::IsEmpty());
}

// A server that sends a byte now and then is given up after a few seconds of it, which a setting makes one
// here, and the user learns that it was too slow rather than that its address is wrong; the other layers
// convert.
TEST(WebMapCommand, AServerThatTricklesIsGivenUp) {
    const test::Folder folder;
    const std::string kml =
        "<kml><Document><Placemark><Point><coordinates>4,52</coordinates></Point>"
        "</Placemark></Document></kml>";
    // At one byte in 100 milliseconds, the 101 bytes of the KML would take about ten seconds, far
    // beyond the one second set below. The quick address sends the same text without the delay.
    const test::HttpServer server{
        {{"/slow.kml", {kml, 200, "", std::chrono::milliseconds(100)}}, {"/quick.kml", {kml}}}};
    const String input = folder.Write(u"in.json", R"({"operationalLayers": [
        {"type": "kml", "id": "slow", "url": ")" + ToUtf8(server.Url(u"/slow.kml")) +
                                                      R"("},
        {"type": "kml", "id": "quick", "url": ")" + ToUtf8(server.Url(u"/quick.kml")) +
                                                      R"("}]})");
    // The limit for slow servers is well below the limit for downloads, so it is the one that is
    // reached first. The doubled backslashes are JSON escapes, as the raw string passes them on
    // unchanged.
    const String settings = folder.Write(u"settings.json", R"({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave":
        {"SlowDownloadSeconds": 1, "DownloadSeconds": 10}})");
    const test::Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings)}};

    const auto result = test::RunProgram({u"webmap", input, u"--out", folder.Path(u"o.pld")}, launch);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(result.errors, AllOf(HasSubstr("The data at " + ToUtf8(server.Url(u"/slow.kml")) +
                                               " were left out: the server sent them too slowly."),
                                     testing::Not(HasSubstr("Bad url"))));
    // The layer after the slow one is still in the document, so giving up one download does not
    // end the others.
    EXPECT_THAT(test::ReadText(folder.Path(u"o.pld")), HasSubstr("\"quick\""));
}

// A port on the loopback interface whose queue of connections is full, so that a new one is never made.
class FullListener {
public:
    FullListener() {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // getsockname below reads back which one it was.
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        m_sockets.push_back(socket(AF_INET, SOCK_STREAM, 0));
        bind(m_sockets[0], reinterpret_cast<sockaddr*>(&address), length);
        // Asks for the shortest queue there is. Nothing here calls accept, so a connection that
        // gets into the queue stays there.
        listen(m_sockets[0], 0);
        getsockname(m_sockets[0], reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // These connections fill the queue. They do not block, since a blocking connect would hang
        // the constructor as soon as the queue was full.
        for (int i = 0; i < 4; ++i) {
            m_sockets.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            connect(m_sockets.back(), reinterpret_cast<sockaddr*>(&address), length);
        }
    }
    // A copy would close the same descriptors a second time, and by then their numbers might
    // belong to other files.
    FullListener(const FullListener&) = delete;
    ~FullListener() {
        for (const int socket : m_sockets) close(socket);
    }

    // In host byte order, ready to be put into an address; the constructor sets it once the socket
    // is bound.
    int port = 0;

private:
    // The listening socket comes first, then the clients. They stay open for the life of the
    // object, because closing them could make room in the queue.
    std::vector<int> m_sockets;
};

// A server that never takes the connection did not send anything, slowly or otherwise.
TEST(WebMapCommand, AServerThatCannotBeReachedIsSaidNotToAnswer) {
    const test::Folder folder;
    // Has to live until the program has finished, or the port would refuse the connection at once
    // instead of leaving it without an answer.
    const FullListener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port) + "/far.kml";
    const String input = folder.Write(u"in.json", R"({"operationalLayers": [
        {"type": "kml", "id": "far", "url": ")" + url +
                                                      R"("}]})");
    // One second for the downloads keeps the test short, as the connection would otherwise be
    // waited for until some longer limit.
    const String settings = folder.Write(u"settings.json", R"({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave":
        {"DownloadSeconds": 1}})");
    const test::Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings)}};

    const auto result = test::RunProgram({u"webmap", input, u"--out", folder.Path(u"o.pld")}, launch);
    EXPECT_THAT(result.errors,
                AllOf(HasSubstr("The data at " + url + " were left out: the server did not answer."),
                      testing::Not(HasSubstr("too slowly"))));
}

// Once the downloads have taken all their time, the layers after them are not downloaded, and their messages
// say so, where they said that the address was bad.
TEST(WebMapCommand, ALayerLeftOutOnceTheTimeIsSpentSaysSo) {
    const test::Folder folder;
    const test::HttpServer server{{{"/quick.kml", {"<kml><Document/></kml>"}}}};
    const std::string kml = ToUtf8(server.Url(u"/quick.kml")), picture = ToUtf8(server.Url(u"/p.png"));
    const String input = folder.Write(u"in.json", R"({"operationalLayers": [
        {"type": "kml", "id": "quick", "url": ")" + kml + R"("},
        {"type": "image", "title": "Picture", "url": ")" + picture + R"("}]})");
    // With no seconds at all the time is spent before the first download, so both layers are left
    // out and the test depends on no timing.
    const String settings = folder.Write(u"settings.json", R"({"HKEY_CURRENT_USER\\Software\\OLVAN\\Mapweave":
        {"DownloadSeconds": 0}})");
    const test::Launch launch{.environment = {"MAPWEAVE_REGISTRY=" + NativePath(settings)}};

    const auto result = test::RunProgram({u"webmap", input, u"--out", folder.Path(u"o.pld")}, launch);
    EXPECT_EQ(result.status, 0) << result.errors;
    for (const std::string& url : {kml, picture})
        EXPECT_THAT(result.errors, HasSubstr("The data at " + url +
                                             " were left out: the time that downloads may take was spent."));
    EXPECT_THAT(result.errors, testing::Not(HasSubstr("Bad url")));
    // The server would have answered for the KML, so an empty list shows that the program did not
    // even ask.
    EXPECT_THAT(server.Requests(), testing::IsEmpty());
}

TEST(WebMapCommand, SaysWhatItLeftOut) {
    const test::Folder folder;
    // Each entry goes wrong in its own way: a base map that is a number, a layer that is a number,
    // a layer whose url is a number, and a service that the catalogue below does not list. Known
    // is the one that can be made.
    const String input =
        folder.Write(u"in.json", R"({"baseMap": 5, "operationalLayers": [7, {"id": "odd", "url": 1},
        {"title": "Known", "url": "https://a.example/services/A/MapServer"},
        {"title": "Lost", "url": "https://a.example/services/B/MapServer"}]})");
    const String services =
        folder.Write(u"s.json", R"({"services": [{"url": "https://a.example/services/A/MapServer"}]})");
    const auto result =
        test::RunProgram({u"webmap", input, u"--services", services, u"--out", folder.Path(u"o.pld")});
    // Leaving things out is not a failure: what could be read is still written, as the last check
    // shows.
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.errors,
                AllOf(HasSubstr("'baseMap' should be an object"), HasSubstr("'operationalLayers' should be"),
                      HasSubstr("'odd' could not be read"), HasSubstr("Lost: Failed to create layer")));
    EXPECT_THAT(test::ReadText(folder.Path(u"o.pld")), HasSubstr("\"Known\""));
}

// The members that the library reads as objects or arrays only inside another are looked at there, and only
// there: the same names elsewhere, in a layer or in another member, and the legend list inside the legend
// options, pass without a word. What else the web map holds is read all the same.
TEST(WebMapCommand, ANestedMemberOfAnotherKindIsNamed) {
    const test::Folder folder;
    // An empty warning means that no member may be complained of. The default for kept lets a case
    // leave it out when it has nothing to look for in the document.
    const struct {
        std::string json, warning, kept = {};
    } cases[] = {
        {R"({"widgets": {"timeSlider": 5}})", "'timeSlider' should be an object"},
        {R"({"widgets": {"timeSlider": {"properties": "soon"}}})", "'properties' should be an object"},
        {R"({"widgets": {"timeSlider": {"properties": {"startTime": 0, "endTime": 1, "timeStopInterval": 2}}}})",
         "'timeStopInterval' should be an object"},
        {R"({"layoutOptions": {"legendOptions": []}})", "'legendOptions' should be an object"},
        {R"({"layoutOptions": {"scaleBarOptions": "metric"}})", "'scaleBarOptions' should be an object"},
        {R"({"layoutOptions": {"legendOptions": {"operationalLayers": [{"id": "a"}, 3]}}})",
         "'operationalLayers' should be an array of objects"},
        {R"({"widgets": {"timeSlider": {"properties": {"startTime": 0, "endTime": 1,
            "timeStopInterval": {"interval": 1, "units": "esriTimeUnitsDays"}}}},
            "layoutOptions": {"legendOptions": {"operationalLayers": [{"id": "a", "subLayerIds": [1]}]},
                "scaleBarOptions": {"metricUnit": "esriKilometers"}}})",
         ""},
        {R"({"mapOptions": {"extent": [0, 0, 1, 1]}})", "'extent' should be an object"},
        {R"({"mapOptions": {"spatialReference": 4326}})", "'spatialReference' should be an object"},
        {R"({"mapOptions": {"time": 1000}})", "'time' should be an array"},
        {R"({"exportOptions": {"dpi": 300, "outputSize": "800x600"}})", "'outputSize' should be an array"},
        {R"({"bookmarks": [{"name": "Pier", "extent": "here"},
            {"name": "Quay", "extent": {"xmin": 0, "ymin": 0, "xmax": 1, "ymax": 1}}]})",
         "'extent' should be an object", "\"Quay\""},
        {R"({"layoutOptions": {"customTextElements": {"Title": "Harbour"}}})",
         "'customTextElements' should be an array of objects"},
        {R"({"widgets": {"timeSlider": 5}, "bookmarks": [{"name": "Quay", "extent": {"xmin": 0, "ymin": 0,
            "xmax": 1, "ymax": 1}}]})",
         "'timeSlider' should be an object", "\"Quay\""},
        {R"({"widgets": {"properties": 5, "timeStopInterval": 6}, "timeSlider": 7, "properties": 8,
            "mapOptions": {"legendOptions": 9, "scaleBarOptions": 10, "widgets": {"timeSlider": 14}},
            "operationalLayers": [{"id": "a", "timeSlider": 11, "properties": 12, "mapOptions": 15,
                "widgets": {"timeSlider": 16}, "layoutOptions": {"legendOptions": 17}, "extent": 18,
                "featureCollection": {"layers": [{"featureSet": {"features": [
                    {"attributes": {}, "properties": 13}]}}]}}],
            "bookmarks": [{"name": "b", "extent": {"xmin": 0, "ymin": 0, "xmax": 1, "ymax": 1}, "time": 19}]})",
         ""},
    };
    for (const auto& [json, warning, kept] : cases) {
        const auto result = test::RunProgram(
            {u"webmap", folder.Write(u"in.json", json), u"--out", folder.Path(u"o.pld")});
        EXPECT_EQ(result.status, 0) << json << "\n" << result.errors;
        if (warning.empty()) {
            // Looks for the words that the warnings share, so a complaint about any member fails
            // the case, not just one that was foreseen.
            EXPECT_THAT(result.errors, testing::Not(HasSubstr("should be"))) << json << "\n" << result.errors;
        } else {
            // With the newline in the pattern the warning has to end there, so nothing may follow
            // the expected kind.
            EXPECT_THAT(result.errors, HasSubstr("warning: " + warning + "\n")) << json;
        }
        if (!kept.empty()) {
            // In the cases that name Quay, a sound bookmark stands beside the faulty member, and
            // it must reach the document.
            EXPECT_THAT(test::ReadText(folder.Path(u"o.pld")), HasSubstr(kept)) << json;
        }
    }
}

// Every member that the library reads makes a web map, a time slider alone among them.
TEST(WebMapCommand, AWebMapOfAnyOneMemberThatTheLibraryReadsIsRead) {
    const test::Folder folder;
    // Most of these are empty or hold a single setting, so it is the presence of the member that
    // makes a web map and not what is in it.
    for (const char* member :
         {R"("operationalLayers": [])", R"("baseMap": {"baseMapLayers": []})",
          R"("mapOptions": {"scale": 5000})", R"("layoutOptions": {"titleText": "Harbour"})",
          R"("exportOptions": {"dpi": 200})", R"("bookmarks": [])", R"("widgets": {})"}) {
        const auto alone =
            test::RunProgram({u"webmap", folder.Write(u"alone.json", "{" + std::string(member) + "}"),
                              u"--out", folder.Path(u"alone.pld")});
        EXPECT_EQ(alone.status, 0) << member << "\n" << alone.errors;
    }
    // The times are in milliseconds: 172,800,000 / 86,400,000 is 2 days, and with 1970-01-01 as
    // day 25,569 the end falls on day 25,571.
    const String input = folder.Write(u"slider.json", R"({"widgets": {"timeSlider": {"properties":
        {"startTime": 0, "endTime": 172800000}}}})");
    const String out = folder.Path(u"slider.pld");
    const auto result = test::RunProgram({u"webmap", input, u"--out", out});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Two days after 1970-01-01, as a day count from 1899-12-30.
    EXPECT_TRUE(test::Matches(test::FromJson(test::ReadText(out)),
                              R"({"Maps": [{"TimeExtent": {"End": {"Date": 25571.0}}}]})"));
}

// A service that wants a token says so of every kind of layer that it refuses, whatever the address of the
// service's server the layer gives.
TEST(WebMapCommand, ALayerWithoutTheTokenOfItsServiceSaysSo) {
    const test::Folder folder;
    // Each service asks for the token t. Town is listed both as a MapServer and as a
    // FeatureServer, so that the two kinds of layer can be refused separately.
    const String services = folder.Write(u"s.json", R"({"services": [
        {"url": "https://maps.example/rest/services/Town/MapServer", "token": "t",
         "layers": [{"id": 3, "name": "Roads", "geometryType": "polyline", "fields": []}]},
        {"url": "https://maps.example/rest/services/Town/FeatureServer", "token": "t",
         "layers": [{"id": 3, "name": "Roads", "geometryType": "polyline", "fields": []}]},
        {"url": "https://maps.example/rest/services/Photo/ImageServer", "token": "t", "bandCount": 3},
        {"url": "https://tiles.example/{z}/{x}/{y}.png", "token": "t"}]})");
    // Two different messages: this one for a layer that gives no token, the next for a layer whose
    // token is not the one in the catalogue. Both start with a space, as they follow a sentence.
    const std::string missing = " The service needs a token, which the layer does not give.";
    const std::string refused = " The service does not take the layer's token.";
    const std::string failed = "Failed to create layer from service at https://maps.example/";
    // The second case writes the host in capitals, leaves out rest and ends in a slash, yet has to
    // find the Town service; its message repeats the address as the layer wrote it. Its token is u
    // where the service wants t.
    const struct {
        std::string layer;
        std::string message;
    } cases[] = {
        {R"("title": "Roads", "url": "https://maps.example/rest/services/Town/MapServer/3")",
         "Roads: " + failed + "rest/services/Town/MapServer/3." + missing},
        {R"("title": "Roads", "url": "https://MAPS.example/services/Town/MapServer/3/", "token": "u")",
         "Roads: Failed to create layer from service at https://MAPS.example/services/Town/MapServer/3/." +
             refused},
        {R"("title": "Roads", "url": "https://maps.example/rest/services/Town/FeatureServer/3")",
         "Roads: " + failed + "rest/services/Town/FeatureServer/3." + missing},
        {R"("title": "Photo", "url": "https://maps.example/rest/services/Photo/ImageServer")",
         "Photo: " + failed + "rest/services/Photo/ImageServer." + missing},
        {R"("title": "Tiles", "type": "WebTiledLayer", "templateUrl": "https://tiles.example/{z}/{x}/{y}.png")",
         "Tiles: Web tiled layer failed to connect." + missing},
    };
    for (const auto& [layer, message] : cases) {
        const String input =
            folder.Write(u"in.json", R"({"operationalLayers": [{"id": "a", )" + layer + "}]}");
        const auto result =
            test::RunProgram({u"webmap", input, u"--services", services, u"--out", folder.Path(u"o.pld")});
        EXPECT_EQ(result.status, 0) << result.errors;
        // Compares the whole error text, so a refused layer gives exactly one warning and nothing
        // besides.
        EXPECT_EQ(result.errors, "warning: " + message + "\n");
    }
    // The first case again, now with the right token: the silence shows that the token alone was
    // what the layer lacked.
    const String given = folder.Write(u"in.json", R"({"operationalLayers": [{"id": "a", "title": "Roads",
        "url": "https://maps.example/rest/services/Town/MapServer/3", "token": "t"}]})");
    const auto result =
        test::RunProgram({u"webmap", given, u"--services", services, u"--out", folder.Path(u"o.pld")});
    EXPECT_EQ(result.errors, "");
}

// The library fills an empty document from any JSON object, which would pass for a web map that has nothing
// in it.
TEST(WebMapCommand, JsonThatIsNoWebMapOrCatalogueIsRefused) {
    const test::Folder folder;
    const String out = folder.Write(u"out.pld", "old");
    // A web map that is accepted, so in the cases that use it the catalogue is the only thing at
    // fault.
    const String webMap = folder.Write(u"w.json", R"({"operationalLayers": []})");
    const String symbol = folder.Write(u"lane.json", R"({"$class": "SimpleLineSymbol", "Width": 1.5})");
    const String empty = folder.Write(u"empty.json", "{}");
    // The first argument is the web map, and a catalogue may follow it. The files are written
    // while this table is built, so s.json must keep its faulty contents until the loop is over.
    const std::pair<std::vector<String>, std::string> cases[] = {
        {{empty},
         "empty.json: not a web map, which has operationalLayers, baseMap, mapOptions, layoutOptions, "
         "exportOptions, bookmarks or widgets"},
        {{symbol}, "lane.json: not a web map"},
        {{webMap, u"--services", empty},
         "empty.json: not a catalogue of services, which has a \"services\" array"},
        {{webMap, u"--services", symbol}, "lane.json: not a catalogue of services"},
        {{webMap, u"--services", folder.Write(u"s.json", R"({"services": [{"url": 1}]})")},
         "s.json: not a catalogue of services, which has a \"services\" array of objects, each with its "
         "\"url\""},
    };
    for (const auto& [arguments, message] : cases) {
        // Puts the case between the command and its output, giving for the first one webmap,
        // empty.json, --out, out.pld.
        std::vector<String> run = {u"webmap"};
        run.insert(run.end(), arguments.begin(), arguments.end());
        run.insert(run.end(), {u"--out", out});
        const auto result = test::RunProgram(run);
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.errors, HasSubstr(message));
        // A single line, so the refusal is the only message and no warnings come with it.
        EXPECT_EQ(std::ranges::count(result.errors, '\n'), 1) << result.errors;
    }
    // Has to be read before the next run, which succeeds and writes to the same file.
    EXPECT_EQ(test::ReadText(out), "old");
    // A catalogue without any services is still a catalogue: it is the services array that counts,
    // not what it holds.
    const auto kept = test::RunProgram(
        {u"webmap", webMap, u"--services", folder.Write(u"s.json", R"({"services": []})"), u"--out", out});
    EXPECT_EQ(kept.status, 0) << kept.errors;
}

}  // namespace
