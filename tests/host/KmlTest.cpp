/*
 * Converts KML files written into a temporary folder and looks at what comes out. One test packs
 * text just under and well over the size limit, and expects a layer file only for the first. The
 * other opens the layer file that the conversion wrote and counts the features in its store.
 */
#include <minizip/zip.h>

#include "com/Creation.h"
#include "com/Limits.h"
#include "model/older/data.h"
#include "model/older/features.h"
#include "model/older/layers.h"
#include "model/older/web_content.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace {

// Document and kml stay open here, since WriteKmz puts the padding before their closing tags.
constexpr std::string_view kPlacemark =
    R"(<kml><Document><Placemark><Point><coordinates>4,52</coordinates></Point></Placemark>)";

// An archive of one doc.kml, with `padding` bytes of white space before its end.
String WriteKmz(const test::Folder& folder, TextView name, size_t padding) {
    const String path = folder.Path(name);
    const zipFile archive = zipOpen64(NativePath(path).c_str(), APPEND_STATUS_CREATE);
    const std::string text = std::string(kPlacemark) + std::string(padding, ' ') + "</Document></kml>";
    zipOpenNewFileInZip64(archive, "doc.kml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
    zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(archive);
    // Closing writes the archive's directory, without which no reader finds doc.kml, so it must
    // come before the path is handed on.
    zipClose(archive, nullptr);
    return path;
}

// Packed text unpacks a thousand times over, and would then be built into one tree.
TEST(Kml, APackedFileIsReadOnlyWithinItsLimit) {
    const test::Folder folder;
    const auto converter = Create<KMLConverter, IKMLConverter>();
    // The closing tags take 17 bytes, so reserving 20 ends the text 3 bytes below the limit.
    const size_t room = limits::kKmlTextSize - kPlacemark.size() - 20;

    EXPECT_EQ(converter->Convert(WriteKmz(folder, u"fits.kmz", room), folder.Path(), u"fits"), S_OK);
    EXPECT_TRUE(FileExists(folder.Path(u"fits.znt")));
    // The padding alone fills the limit, so the placemark and closing tags push the text past it.
    const String bomb = WriteKmz(folder, u"bomb.kmz", limits::kKmlTextSize);
    // The archive itself stays small, which shows that the refusal depends on the unpacked size.
    EXPECT_LT(FileSize(bomb).value_or(0), 100'000u);
    EXPECT_EQ(converter->Convert(bomb, folder.Path(), u"bomb"), E_FAIL);
    EXPECT_FALSE(FileExists(folder.Path(u"bomb.znt")));
}

// A placemark inside a placemark is a feature of its own, and its point is not also the outer one's.
TEST(Kml, EachPlacemarkHasItsOwnShapesOnly) {
    const test::Folder folder;
    const String path = folder.Write(u"nested.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
        <Placemark><name>a</name><Point><coordinates>1,1</coordinates></Point>
            <Placemark><name>b</name><Point><coordinates>2,2</coordinates></Point>
                <Placemark><name>c</name><MultiGeometry><Point><coordinates>3,3</coordinates></Point>
                    <Point><coordinates>4,4</coordinates></Point></MultiGeometry></Placemark></Placemark></Placemark>
        </Document></kml>)");
    const auto converter = Create<KMLConverter, IKMLConverter>();
    ASSERT_EQ(converter->Convert(path, folder.Path(), u"nested"), S_OK);
    const auto file = Create<LayerFile, ILayerFile>();
    ASSERT_EQ(file->Open(folder.Path(u"nested.znt")), S_OK);
    const auto points = Query<IFeatureLayer>(Query<ICompositeLayer>(file->Layer())->Layer(0));
    ASSERT_TRUE(points);
    // One point each from a and b, two from c. If outer placemarks also took the points nested in
    // them, there would be 4 + 3 + 2 = 9.
    EXPECT_EQ(Query<IFeatureStore>(points->FeatureClass())->Features().size(), 4u);
}

}  // namespace
