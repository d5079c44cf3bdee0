#include <minizip/zip.h>

#include "com/Creation.h"
#include "com/Limits.h"
#include "model/older/web_content.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace {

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
    zipClose(archive, nullptr);
    return path;
}

// Packed text unpacks a thousand times over, and would then be built into one tree.
TEST(Kml, APackedFileIsReadOnlyWithinItsLimit) {
    const test::Folder folder;
    const auto converter = Create<KMLConverter, IKMLConverter>();
    const size_t room = limits::kKmlTextSize - kPlacemark.size() - 20;

    EXPECT_EQ(converter->Convert(WriteKmz(folder, u"fits.kmz", room), folder.Path(), u"fits"), S_OK);
    EXPECT_TRUE(FileExists(folder.Path(u"fits.znt")));
    const String bomb = WriteKmz(folder, u"bomb.kmz", limits::kKmlTextSize);
    EXPECT_LT(FileSize(bomb).value_or(0), 100'000u);
    EXPECT_EQ(converter->Convert(bomb, folder.Path(), u"bomb"), E_FAIL);
    EXPECT_FALSE(FileExists(folder.Path(u"bomb.znt")));
}

}  // namespace
