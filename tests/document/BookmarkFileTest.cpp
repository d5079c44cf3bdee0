/*
 * Feeds small place files and JSON texts to a bookmark converter and compares the set that comes
 * out with expected JSON. The fixture builds a binary file from geometry JSON, or takes a JSON
 * text as it is, and keeps the result in a member that the checks read. Target reference, file
 * version and entry count are members too, so a test sets them before converting and they hold for
 * its later calls.
 */
#include "document/Fixtures.h"
#include "model/cim/document_files.h"
#include "model/cim/map_parts.h"
#include "model/cim/maps.h"
#include "model/library/files.h"
#include "model/older/geometry.h"
#include "platform/projection/SpatialReferences.h"

namespace test {
namespace {

const std::string kDegrees =
    R"(, "SpatialReference": {"$class": "GeographicCoordinateSystem", "FactoryCode": 4326})";
const std::string kMercator =
    R"(, "SpatialReference": {"$class": "ProjectedCoordinateSystem", "FactoryCode": 3857})";
constexpr int32_t kGlobeViewMode = 2;

// The numbers are flat x, y, z triples, and the reference is a fragment that brings its own
// leading comma.
std::string Place3D(const std::string& numbers, const std::string& reference) {
    return R"({"$class": "Multipoint", "PointsZ": [)" + numbers + "]" + reference + "}";
}

class BookmarkFileTest : public testing::Test {
protected:
    // An empty place stands for an entry of a later version.
    HRESULT Convert(const std::vector<std::string>& places, int32_t viewMode = 0) {
        const auto stream = CreateMemoryStream();
        WriteValue(stream, version);
        WriteValue(stream, count.value_or(static_cast<int32_t>(places.size())));
        for (const std::string& place : places) {
            WriteValue(stream, GUID_NULL);
            WriteValue<int16_t>(stream, place.empty() ? 2 : 1);
            if (place.empty()) continue;
            WriteText(stream, u"place");
            SaveObject(stream, FromJson(place));
        }
        Bytes content;
        ReadWholeStream(stream, content);
        WriteCompoundFile(folder.Path(u"places"), u"PlaceCollection", content);
        return converter->ConvertBookmarkFile(folder.Path(u"places"), target, false, viewMode, set.Put());
    }

    HRESULT ConvertJson(const std::string& text) {
        return converter->ConvertBookmarkFile(folder.Write(u"set.json", text), target, true, kGlobeViewMode,
                                              set.Put());
    }

    // Needs a conversion that gave at least one bookmark, since nothing on the way is checked for
    // null.
    Ref<ICIMCamera> Camera() const { return Query<ICIMBookmarkSet>(set)->Bookmarks()->Item(0)->Camera(); }

    const Folder folder;
    const Ref<IBookmarkConverter> converter = Create<IBookmarkConverter>(CLSID_BookmarkConverter);
    Ref<ISpatialReference> target = projection::MakeSpatialReference({projection::kWgs84});
    int16_t version = 1;
    std::optional<int32_t> count;
    Ref<IUnknown> set;
};

// The point at 100, -50 is widened to an extent of 0.00002 by 0.00001. The envelope's
// 111319.490793 metres along the equator are one degree, so its XMax becomes 1 in the target
// reference.
TEST_F(BookmarkFileTest, PlacesGetExtentsInTheTargetReference) {
    ASSERT_EQ(Convert({R"({"$class": "Point", "X": 100, "Y": -50)" + kDegrees + "}", "",
                       R"({"$class": "Polygon")" + kDegrees + "}", Place3D("1, 2, 3", kDegrees),
                       R"({"$class": "GeometryBag"})",
                       R"({"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 111319.490793, "YMax": 0)" +
                           kMercator + "}"}),
              S_OK);
    EXPECT_TRUE(Matches(set, R"({"SpatialReference": {"FactoryCode": 3857}, "Bookmarks": [
        {"Name": "place", "Camera": null, "Location": {"XMin": 99.99999, "YMin": -50.000005, "XMax": 100.00001, "YMax": -49.999995}},
        {"Location": null},
        {"Location": {"XMax": 1, "SpatialReference": {"FactoryCode": 4326}}}]})"));
}

TEST_F(BookmarkFileTest, APlaceInASceneKeepsItsCornersOrElseLiesAtItsCamera) {
    target = projection::MakeSpatialReference({projection::kWebMercator});
    // The camera looks at 500, 600 from 2000 away, at azimuth 90 and inclination 30: X is 500 +
    // 2000 * cos 30 = 2232.05 and Z is 2000 * sin 30 = 1000. The second place has only zeros for
    // corners, so its extent shrinks to the camera's position.
    const std::string view = ", 0, 500, 600, 0, 90, 30, 5, 2000, 90";
    ASSERT_EQ(Convert({Place3D("1, 2, 3, 4, 5, 6" + view, kMercator),
                       Place3D("0, 0, 0, 0, 0, 0" + view, kMercator)}),
              S_OK);
    EXPECT_TRUE(Matches(set, R"({"Bookmarks": [
        {"Location": {"XMin": 1, "YMin": 2, "ZMin": 3, "XMax": 4, "YMax": 5, "ZMax": 6},
         "Camera": {"X": 2232.0508076, "Y": 600, "Z": 1000, "Heading": 90, "Pitch": -30, "Roll": 5, "Scale": 3200}},
        {"Location": {"XMin": 2232.0508076, "XMax": 2232.0508076, "YMin": 600, "YMax": 600}}]})"));
}

TEST_F(BookmarkFileTest, CamerasOnAGlobe) {
    // A hundredth of a radius south of, and as much above, the point where the equator meets 90 degrees east.
    ASSERT_EQ(Convert({Place3D("1, 2, 0, 3, 4, 0, 0, 0, 1, 0, 180, 45, 0, 0.01414213562, 90", kDegrees)},
                      kGlobeViewMode),
              S_OK);
    // Lengths are in earth radii here: the camera is 0.01 south and 1.01 out, so its latitude is
    // -atan(0.01 / 1.01) = -0.567 degrees and its height 0.0100495 * 6378137 = 64097 metres. The
    // pitch of -45 gains the same 0.567 because the local vertical has turned by that much.
    EXPECT_TRUE(Matches(Camera(), R"({"X": 90, "Heading": 0})"));
    EXPECT_NEAR(Camera()->Y(), -0.567, 0.001);
    EXPECT_NEAR(Camera()->Z(), 64097, 1);
    EXPECT_NEAR(Camera()->Pitch(), -45.567, 0.001);

    // 1113194.90793 metres are 10 degrees of longitude. The distance of 1000 gives a height of
    // 1000 on a flat map but 1000000 on the globe, while the scale is the same in both modes.
    const std::string projected =
        Place3D("1, 2, 0, 3, 4, 0, 0, 1113194.90793, 0, 0, 180, 90, 0, 1000, 90", kMercator);
    ASSERT_EQ(Convert({projected}), S_OK);
    EXPECT_TRUE(Matches(Camera(), R"({"X": 10, "Y": 0, "Z": 1000})"));
    const double scale = Camera()->Scale();
    EXPECT_NEAR(scale, 3200 * 111320.0, 1);
    ASSERT_EQ(Convert({projected}, kGlobeViewMode), S_OK);
    EXPECT_TRUE(Matches(Camera(), R"({"X": 10, "Y": 0, "Z": 1000000})"));
    EXPECT_NEAR(Camera()->Pitch(), -90, 0.001);
    EXPECT_EQ(Camera()->Scale(), scale);
}

TEST_F(BookmarkFileTest, DamagedPlaceFiles) {
    const std::string point = R"({"$class": "Point", "X": 1, "Y": 1})";
    EXPECT_EQ(Convert({R"({"$class": "RgbColor"})", point}), S_OK);
    // The entry that is no geometry was forgiven above, where a good one followed it, but decides
    // the result when it comes last. The bookmark made before it is still handed out.
    EXPECT_EQ(Convert({point, R"({"$class": "RgbColor"})"}), E_NOINTERFACE);
    EXPECT_TRUE(Matches(set, R"({"Bookmarks": [{}]})"));

    count = INT32_MAX;
    EXPECT_EQ(Convert({point}), STG_E_READFAULT);
    EXPECT_TRUE(Matches(set, R"({"Bookmarks": [{}]})"));
    // The count is still INT32_MAX, yet the answer is no longer a read fault, so the version is
    // judged before the entries.
    version = 2;
    EXPECT_EQ(Convert({}), E_FAIL);
    EXPECT_FALSE(set);
    EXPECT_EQ(converter->ConvertBookmarkFile({}, target, false, 0, set.Put()), E_INVALIDARG);
    // The path is empty here too, so the missing result pointer takes precedence over it.
    EXPECT_EQ(converter->ConvertBookmarkFile({}, target, true, 0, nullptr), E_POINTER);
}

TEST_F(BookmarkFileTest, JsonCamerasAreOnlyReprojected) {
    // The outer object is left open so that a reference can be added or not. With 3857 the metres
    // become 10 degrees; without one the numbers stay and are labelled with the target reference.
    // Z and Heading stay as given although the globe mode is passed.
    const std::string bookmarks = R"({"Bookmarks": [{"$class": "CIMBookmark",
        "Location": {"$class": "Envelope", "XMin": 0, "YMin": 0, "XMax": 1113194.90793, "YMax": 0},
        "Camera": {"$class": "CIMCamera", "X": 1113194.90793, "Y": 0, "Z": 50, "Heading": 12}}])";
    ASSERT_EQ(ConvertJson(bookmarks + kMercator + "}"), S_OK);
    EXPECT_TRUE(Matches(
        set, R"({"Bookmarks": [{"Location": {"XMax": 10}, "Camera": {"X": 10, "Z": 50, "Heading": 12}}]})"));
    ASSERT_EQ(ConvertJson(bookmarks + "}"), S_OK);
    EXPECT_TRUE(Matches(
        set,
        R"({"Bookmarks": [{"Location": {"XMax": 1113194.90793, "SpatialReference": {"FactoryCode": 4326}}}]})"));

    for (const char* text : {"{}", "{", R"({"Bookmarks": 1})"}) {
        EXPECT_TRUE(FAILED(ConvertJson(text)));
        EXPECT_FALSE(set);
    }
}

}  // namespace
}  // namespace test
